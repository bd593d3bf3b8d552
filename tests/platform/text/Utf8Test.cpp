// ANSI text as UTF-8, for the service's arguments. The Windows tree runs under Wine's English locale,
// whose ANSI code page is Windows-1252, like the native stand-in.

#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8Test, Windows1252TextBecomesUtf8AndAsciiStaysAsItIs) {
    struct Case {
        std::string Ansi;
        std::string Utf8;
    } cases[] = {
        {"", ""},
        {"beach,puppy \"new york\"", "beach,puppy \"new york\""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"Z\xFCrich", "Z\xC3\xBCrich"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        // The bytes 80 to 9F are Windows-1252's own, not Latin-1's control characters.
        {"\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},
        {"\x93\x94", "\xE2\x80\x9C\xE2\x80\x9D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiToUtf8(c.Ansi), c.Utf8) << c.Ansi;
    }
}
