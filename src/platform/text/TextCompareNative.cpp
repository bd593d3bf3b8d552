// The native build has no Windows locale. The stand-in compares byte by byte after folding the upper-case
// letters of Windows-1252 (ASCII A-Z, the accented capitals C0-DE except the multiplication sign, and
// S, OE, Z, Y with their marks) to their lower-case forms. It agrees with Windows on letters and digits;
// unlike Windows it does not give punctuation its own weights (Windows sorts "-" and "'" almost as if
// absent, and symbols before digits).

#include "platform/text/TextCompare.h"

namespace {

unsigned char FoldCase(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
    case 0x8A: // S caron
    case 0x8C: // OE
    case 0x8E: // Z caron
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Y diaeresis
        return 0xFF;
    default:
        return c;
    }
}

} // namespace

int CompareTextUserLocale(const std::string& A, const std::string& B) {
    const size_t n = A.size() < B.size() ? A.size() : B.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char a = FoldCase(static_cast<unsigned char>(A[i]));
        const unsigned char b = FoldCase(static_cast<unsigned char>(B[i]));
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}
