#include "platform/text/DelimitedText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Fields = std::vector<std::string>;

struct ReadCase {
    std::string text;
    Fields fields;
};

// '#'-delimited, as the settings string is read.
const ReadCase SettingsCases[] = {
    {"10#1#1#0#beach#puppy", {"10", "1", "1", "0", "beach", "puppy"}},
    // an empty or all-blank text gives no field
    {"", {}},
    {" \t\r\n\x01 ", {}},
    // a blank outside quotes ends a field, and what follows starts the next one
    {"a b", {"a", "b"}},
    {"a\tb\x01"
     "c",
     {"a", "b", "c"}},
    // blanks next to a delimiter vanish, at the start of the text too
    {"  a  #\t b ", {"a", "b"}},
    // two delimiters in a row give an empty field, a leading one too
    {"a##b", {"a", "", "b"}},
    {"#a", {"", "a"}},
    {"a# #b", {"a", "", "b"}},
    // a delimiter that is the last character adds an empty field; one followed by blanks does not
    {"a#", {"a", ""}},
    {"#", {"", ""}},
    {"a##", {"a", "", ""}},
    {"a# ", {"a"}},
    // quoted fields: blanks and delimiters inside, doubled quotes standing for one
    {"\"new york\"#x", {"new york", "x"}},
    {"\"a#b\"", {"a#b"}},
    {"\"a\"\"b\"", {"a\"b"}},
    {"\"\"\"\"", {"\""}},
    {"\"   \"", {"   "}},
    {"\"\"", {""}},
    {"\"\"#\"\"", {"", ""}},
    {"\"a b\" # c", {"a b", "c"}},
    // text after a closing quote starts the next field
    {"\"ab\"cd#x", {"ab", "cd", "x"}},
    // a quote inside an unquoted field is an ordinary character
    {"ab\"c d\"#x", {"ab\"c", "d\"", "x"}},
    // an open quote runs to the end less the last character, doubled quotes decoded first
    {"\"abc", {"ab"}},
    {"\"a\"\"b", {"a\""}},
    {"\"ab\"\"", {"ab"}},
    {"\"", {""}},
    {"a#\"b", {"a", ""}},
    {"\"new york", {"new yor"}},
    // bytes from 127 on are characters like any other
    {"caf\xE9#\x7F#\xFF\xFE", {"caf\xE9", "\x7F", "\xFF\xFE"}},
    // a zero byte ends the text
    {std::string("a#b\0#c", 6), {"a", "b"}},
    {std::string("\"a\0b\"", 5), {""}},
};

TEST(DelimitedTextRead, SettingsDelimiter) {
    for (const auto& c : SettingsCases) {
        EXPECT_EQ(ReadDelimitedText(c.text, '#'), c.fields) << "text: " << c.text;
    }
}

TEST(DelimitedTextRead, DelimiterAndQuoteAreParameters) {
    EXPECT_EQ(ReadDelimitedText("beach,puppy", ','), (Fields{"beach", "puppy"}));
    EXPECT_EQ(ReadDelimitedText("a#b,\"c,d\"", ','), (Fields{"a#b", "c,d"}));
    EXPECT_EQ(ReadDelimitedText("'a b'#'it''s'#\"x\"", '#', '\''), (Fields{"a b", "it's", "\"x\""}));
}

struct WriteCase {
    Fields items;
    char delimiter;
    std::string text;
};

const WriteCase WriteCases[] = {
    {{"10", "1", "1", "0", "beach", "puppy"}, '#', "10#1#1#0#beach#puppy"},
    {{"beach", "puppy"}, ',', "beach,puppy"},
    {{"new york"}, ',', "\"new york\""},
    {{"a\"b"}, ',', "\"a\"\"b\""},
    {{"\""}, '#', "\"\"\"\""},
    // only the list's own delimiter needs quotes
    {{"a#b", "c,d"}, '#', "\"a#b\"#c,d"},
    {{"a#b", "c,d"}, ',', "a#b,\"c,d\""},
    // every character of code 1 to 32 needs them; 0x7F and bytes above do not
    {{"a\tb", "\x01", "x\r\n"}, '#', "\"a\tb\"#\"\x01\"#\"x\r\n\""},
    {{"caf\xE9", "\x7F", "!$%&'()*+-./:;<=>?@[\\]^_`{|}~"},
     '#',
     "caf\xE9#\x7F#!$%&'()*+-./:;<=>?@[\\]^_`{|}~"},
    // empty items are written as they are
    {{"", "x"}, '#', "#x"},
    {{"x", ""}, '#', "x#"},
    {{"", ""}, '#', "#"},
    {{""}, '#', ""},
    {{}, '#', ""},
};

TEST(DelimitedTextWrite, Cases) {
    for (const auto& c : WriteCases) {
        EXPECT_EQ(WriteDelimitedText(c.items, c.delimiter), c.text) << "expected: " << c.text;
    }
    EXPECT_EQ(WriteDelimitedText({"it's", "a\"b"}, '#', '\''), "'it''s'#a\"b");
}

// Writing then reading gives the items back, whatever they hold, with two exceptions:
// - a list of one empty item writes as the empty text, which reads as no field;
// - a zero byte ends the text when it is read, so an item holding one comes back cut.
TEST(DelimitedTextRoundTrip, GeneratedItems) {
    const std::string alphabet = std::string("ab #,\"\t\x01\x1F\x7F\xE9\xFF") + "'";
    std::mt19937 rnd(20261221);
    auto below = [&](size_t n) { return static_cast<size_t>(rnd() % n); };
    for (const char delimiter : {'#', ','}) {
        for (int round = 0; round < 3000; ++round) {
            Fields items(below(7));
            for (auto& item : items) {
                const size_t length = below(6);
                for (size_t i = 0; i < length; ++i) {
                    item += alphabet[below(alphabet.size())];
                }
            }
            if (items == Fields{""}) {
                continue;
            }
            const std::string text = WriteDelimitedText(items, delimiter);
            ASSERT_EQ(ReadDelimitedText(text, delimiter), items) << "text: " << text;
        }
    }
}

TEST(DelimitedTextRoundTrip, TheCasesThatCannot) {
    EXPECT_EQ(ReadDelimitedText(WriteDelimitedText({""}, '#'), '#'), Fields{});
    EXPECT_EQ(ReadDelimitedText(WriteDelimitedText({std::string("a\0b", 3), "c"}, '#'), '#'), Fields{"a"});
}

} // namespace
