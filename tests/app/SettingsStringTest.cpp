#include "app/SettingsString.h"

#include "app/CommandLine.h"

#include "platform/text/IntConvert.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Fields = std::vector<std::string>;

TEST(SettingsString, Build) {
    EXPECT_EQ(BuildSettingsString(10, 1, 1, false, {"beach", "puppy"}), "10#1#1#0#beach#puppy");
    EXPECT_EQ(BuildSettingsString(-3, -1, 0, true, {"new york", "a#b", "say \"hi\""}),
              "-3#-1#0#1#\"new york\"#\"a#b\"#\"say \"\"hi\"\"\"");
    EXPECT_EQ(BuildSettingsString(INT16_MIN, INT32_MAX, INT32_MIN, false, {}),
              "-32768#2147483647#-2147483648#0");
}

struct SplitCase {
    std::string argument;
    Fields fields;
};

const SplitCase SplitCases[] = {
    {"\"10#1#1#0#beach#puppy\"", {"10", "1", "1", "0", "beach", "puppy"}},
    // without its enclosing quotes the argument loses its first and last character
    {"10#1#1#0#beach#puppy", {"0", "1", "1", "0", "beach", "pupp"}},
    // too short to hold anything, and fewer than four fields
    {"", {}},
    {"\"\"", {}},
    {"ab", {}},
    {"abc", {"b"}},
    {"\"10#1#1\"", {"10", "1", "1"}},
    // exactly four: the options and no tag
    {"\"10#1#1#0\"", {"10", "1", "1", "0"}},
    // a blanks-only tag, enclosed, and an empty one stay fields for the window to pass over
    {"\"10#1#1#0#\"   \"#beach\"", {"10", "1", "1", "0", "   ", "beach"}},
    {"\"10#1#1#0##beach\"", {"10", "1", "1", "0", "", "beach"}},
    {"\"10#1#1#0#beach#\"", {"10", "1", "1", "0", "beach", ""}},
    // a blank outside quotes splits a tag in two
    {"\"10#1#1#0#new york\"", {"10", "1", "1", "0", "new", "york"}},
    // the form written before, a tag with a blank enclosed inside the argument's own quotes
    {"\"10#1#1#0#beach#\"new york\"#puppy\"", {"10", "1", "1", "0", "beach", "new york", "puppy"}},
    // the '#'-enclosed form written now for such tags
    {"#10#1#1#0#beach#\"new york\"#puppy#", {"10", "1", "1", "0", "beach", "new york", "puppy"}},
};

TEST(SettingsString, SplitArgument) {
    for (const auto& c : SplitCases) {
        EXPECT_EQ(SplitSettingsArgument(c.argument), c.fields) << "argument: " << c.argument;
    }
}

TEST(SettingsString, NumericFields) {
    const Fields fields = SplitSettingsArgument("\"45#-5# $1F#01\"");
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(StrToInt(fields[0]), 45);
    EXPECT_EQ(StrToInt(fields[1]), -5);
    EXPECT_EQ(StrToInt(fields[2]), 31);
    EXPECT_NE(fields[3], "1"); // only an exact "1" ticks show-size

    const Fields bad = SplitSettingsArgument("\"abc#1#1#0#beach\"");
    ASSERT_EQ(bad.size(), 5u);
    try {
        StrToInt(bad[0]);
        FAIL() << "abc converted";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    // an empty numeric field is no integer either
    EXPECT_THROW(StrToInt(SplitSettingsArgument("\"#1#1#0\"")[0]), EConvertError);
}

// The argument text, and the number of command-line arguments it makes after the program's path.
struct ArgumentsCase {
    std::vector<std::string> tags;
    std::string arguments;
    int count;
};

const ArgumentsCase ArgumentsCases[] = {
    {{"beach", "puppy"}, "\"10#1#1#0#beach#puppy\"", 1},
    // quotes and '#' alone keep the quoted form: with no blank they cannot split it
    {{"a#b", "a\"b"}, "\"10#1#1#0#\"a#b\"#\"a\"\"b\"\"", 1},
    // a blank or a control character: the tags' own quotes must do the enclosing
    {{"beach", "new york", "puppy"}, "#10#1#1#0#beach#\"new york\"#puppy#", 1},
    {{"a\tb", "say \"hi there\"", " "}, "#10#1#1#0#\"a\tb\"#\"say \"\"hi there\"\"\"#\" \"#", 1},
};

TEST(SettingsString, ShortcutArguments) {
    for (const auto& c : ArgumentsCases) {
        const std::string settings = BuildSettingsString(10, 1, 1, false, c.tags);
        const std::string arguments = BuildShortcutArguments(settings);
        EXPECT_EQ(arguments, c.arguments);
        Fields expected{"10", "1", "1", "0"};
        expected.insert(expected.end(), c.tags.begin(), c.tags.end());
        EXPECT_EQ(SplitSettingsArgument(arguments), expected) << "arguments: " << arguments;
    }
}

// Every tag list reads back from its argument text, except that the reader cannot give back a zero byte.
TEST(SettingsString, ShortcutArgumentsReadBack) {
    const std::string alphabet = "ab #\"\t\x01\xE9";
    std::mt19937 rnd(7);
    auto below = [&](size_t n) { return static_cast<size_t>(rnd() % n); };
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> tags(below(5));
        for (auto& tag : tags) {
            const size_t length = below(6);
            for (size_t i = 0; i < length; ++i) {
                tag += alphabet[below(alphabet.size())];
            }
        }
        const std::string arguments = BuildShortcutArguments(BuildSettingsString(-7, 2, 0, true, tags));
        Fields expected{"-7", "2", "0", "1"};
        expected.insert(expected.end(), tags.begin(), tags.end());
        ASSERT_EQ(SplitSettingsArgument(arguments), expected) << "arguments: " << arguments;
        ASSERT_EQ(CountArguments("C:\\Lumaro.exe " + arguments, [](unsigned char) { return false; }), 1)
            << "arguments: " << arguments;
    }
}

// The program counts its arguments with CountArguments (app/CommandLine.h); the startup shortcut must
// give exactly one. The expected counts are those of the table; the last rows are the quoted form that
// a tag with a blank would have had, which splits into two arguments and would start nothing.
TEST(SettingsString, ShortcutArgumentsCountAsOne) {
    const auto noLeadByte = [](unsigned char) { return false; };
    for (const auto& c : ArgumentsCases) {
        EXPECT_EQ(CountArguments("\"C:\\Program Files\\Lumaro.exe\" " + c.arguments, noLeadByte), c.count)
            << "arguments: " << c.arguments;
    }
    EXPECT_EQ(CountArguments("\"C:\\Lumaro.exe\" \"10#1#1#0#beach#\"new york\"#puppy\"", noLeadByte), 2);
    EXPECT_EQ(CountArguments("\"C:\\Lumaro.exe\" \"10#1#1#0#\"a b\"#\"c\td\"#x\"", noLeadByte), 3);
}

TEST(SettingsString, ShortcutArgumentsFit) {
    EXPECT_TRUE(
        ShortcutArgumentsFit(BuildShortcutArguments(BuildSettingsString(10, 1, 1, false, {"beach"}))));
    EXPECT_TRUE(ShortcutArgumentsFit(std::string(259, 'a')));
    EXPECT_FALSE(ShortcutArgumentsFit(std::string(260, 'a')));
    // 50 tags of five letters: 11 + 50 * 6 characters
    const std::vector<std::string> tags(50, "beach");
    EXPECT_FALSE(ShortcutArgumentsFit(BuildShortcutArguments(BuildSettingsString(10, 1, 1, false, tags))));
}

} // namespace
