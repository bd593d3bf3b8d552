// The native build has no Windows code page: it reads the text as Windows-1252, like the stand-in
// comparison in TextCompareNative.cpp. The five bytes that Windows-1252 leaves unassigned (81, 8D, 8F,
// 90, 9D) stand for the control characters of the same number, as Windows maps them.

#include "platform/text/Utf8.h"

#include <cstdint>

namespace {

// The characters of the bytes 80 to 9F; the rest of Windows-1252 is Latin-1.
const char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string AnsiToUtf8(const std::string& Text) {
    std::string utf8;
    utf8.reserve(Text.size());
    for (const char c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(utf8, byte >= 0x80 && byte <= 0x9F ? Windows1252High[byte - 0x80] : byte);
    }
    return utf8;
}
