// The argument count that chooses the run mode.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

bool NoLeadBytes(unsigned char) {
    return false;
}

TEST(CommandLineTest, CountsArgumentsAfterTheProgramsPath) {
    const struct {
        const char* Line;
        int Count;
    } cases[] = {
        {"C:\\Lumaro\\Lumaro.exe", 0},
        {"\"C:\\Program Files\\Lumaro\\Lumaro.exe\"", 0},
        {"\"C:\\Program Files\\Lumaro\\Lumaro.exe\" \"10#1#1#0#beach#puppy\"", 1},
        {"Lumaro.exe 10#1#1#0#beach#puppy", 1},
        {"Lumaro.exe \"10#1#1#0#\"\"new york\"\"#puppy\"", 1},
        {"Lumaro.exe new york", 2},
        {"Lumaro.exe \"new york\"", 1},
        {"Lumaro.exe a\"b c\"d", 1},
        {"Lumaro.exe \"unclosed with blanks", 1},
        {"Lumaro.exe \"\" \"\"", 0},
        {"Lumaro.exe \"\"\"\"", 0},
        {"Lumaro.exe \"\" x", 1},
        {"Lumaro.exe \"\"x", 1},
        {"Lumaro.exe \"", 0},
        {"Lumaro.exe  \t\r\n ", 0},
        {"Lumaro.exe\tone\ttwo\x01three", 3},
        {"Lumaro.exe a b c d", 4},
        {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountArguments(c.Line, NoLeadBytes), c.Count) << c.Line;
    }
}

TEST(CommandLineTest, ADoubleByteCharacterIsSteppedOverWhole) {
    // 0x81 leads a double-byte character whose second byte is the quote: the quoted stretch goes on.
    const std::string line = "Lumaro.exe \"\x81\" x\"";
    EXPECT_EQ(CountArguments(line, [](unsigned char c) { return c == 0x81; }), 1);
    EXPECT_EQ(CountArguments(line, NoLeadBytes), 2);
    // A lead byte at the very end takes nothing beyond the line.
    EXPECT_EQ(CountArguments("Lumaro.exe a\x81", [](unsigned char c) { return c == 0x81; }), 1);
}

} // namespace
