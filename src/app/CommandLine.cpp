/*
 * Counts arguments by pulling them one at a time from a reader that keeps its position between
 * calls, so the path must be read first.
 */
#include "app/CommandLine.h"

namespace {

class TArgumentReader {
public:
    TArgumentReader(const std::string& Text, const std::function<bool(unsigned char)>& IsLeadByte)
        : FText(Text), FIsLeadByte(IsLeadByte) {}

    std::string Next() {
        SkipSeparators();
        std::string argument;
        while (At(FPos) > 32) {
            // Quotes are dropped without ending the argument: "a b"c comes out as a bc.
            if (At(FPos) == '"') {
                ++FPos;
                while (FPos < FText.size() && At(FPos) != '\0' && At(FPos) != '"') {
                    Take(argument);
                }
                if (At(FPos) == '"') {
                    ++FPos;
                }
            } else {
                Take(argument);
            }
        }
        return argument;
    }

private:
    unsigned char At(size_t Pos) const {
        // Zero past the end stops the scans as an embedded zero does, and lets callers look one
        // character ahead.
        return Pos < FText.size() ? static_cast<unsigned char>(FText[Pos]) : 0;
    }

    void SkipSeparators() {
        for (;;) {
            while (At(FPos) >= 1 && At(FPos) <= 32) {
                ++FPos;
            }
            if (At(FPos) == '"' && At(FPos + 1) == '"') {
                FPos += 2;
                continue;
            }
            return;
        }
    }

    // One character of the code page: a double-byte character is taken whole.
    void Take(std::string& Argument) {
        // A lead byte with nothing after it is taken alone, which keeps FPos from passing the end.
        const bool pair = FIsLeadByte(At(FPos)) && At(FPos + 1) != 0;
        Argument += FText[FPos++];
        if (pair) {
            Argument += FText[FPos++];
        }
    }

    // Held by reference, so the text and the predicate must outlive the reader.
    const std::string& FText;
    const std::function<bool(unsigned char)>& FIsLeadByte;
    size_t FPos = 0;
};

} // namespace

int CountArguments(const std::string& CommandLine, const std::function<bool(unsigned char)>& IsLeadByte) {
    TArgumentReader reader(CommandLine, IsLeadByte);
    reader.Next(); // the program's path
    int count = 0;
    while (!reader.Next().empty()) {
        ++count;
    }
    return count;
}
