/*
 * Checks URLEncode against two tables: raw byte strings in both blank modes, and tag lists that
 * pass through WriteDelimitedText first. The second table pins the two steps together, since the
 * quotes and commas added by the delimiting must themselves come out escaped.
 */
#include "app/UrlEncode.h"

#include "platform/text/DelimitedText.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string text;
    bool spaceAsPlus;
    std::string encoded;
};

// Escaping works byte by byte, so \xE9 gives the single group %E9. The control-character text
// needs its explicit length of 5, because a plain literal would end at its leading NUL.
const Case Cases[] = {
    {"", true, ""},
    {"AZaz09-._", true, "AZaz09-._"},
    {"a b", true, "a+b"},
    {"a b", false, "a%20b"},
    {"beach,puppy", true, "beach%2Cpuppy"},
    {"~", true, "%7E"},
    {"/\"%+#&=?", true, "%2F%22%25%2B%23%26%3D%3F"},
    {"\xE9", true, "%E9"},
    {"\xFF\x80", true, "%FF%80"},
    {std::string("\0\x01\t\n\x7F", 5), true, "%00%01%09%0A%7F"},
};

TEST(URLEncode, Cases) {
    for (const auto& c : Cases) {
        EXPECT_EQ(URLEncode(c.text, c.spaceAsPlus), c.encoded) << "text: " << c.text;
    }
}

struct TagCase {
    std::vector<std::string> tags;
    std::string encoded;
};

// The search's tag text: the tags comma-delimited, then encoded with blanks as "+".
const TagCase TagCases[] = {
    {{"beach", "puppy"}, "beach%2Cpuppy"},
    {{"new york"}, "%22new+york%22"},
    {{"a\"b"}, "%22a%22%22b%22"},
    {{"caf\xE9", "new york", "x,y"}, "caf%E9%2C%22new+york%22%2C%22x%2Cy%22"},
};

TEST(URLEncode, TagText) {
    for (const auto& c : TagCases) {
        EXPECT_EQ(URLEncode(WriteDelimitedText(c.tags, ','), true), c.encoded);
    }
}

} // namespace
