/*
 * Checks the comparison of two texts without regard to letter case, then the sort that has to
 * agree with it. The comparison is tested in both directions, since a sort needs swapped arguments
 * to give the opposite sign. The sort is checked for its order and for leaving the spelling of its
 * entries alone.
 */
#include "platform/text/TextCompare.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tests depend on the sign of a comparison only, so its size is dropped here.
int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

TEST(TextCompare, IgnoresLetterCaseAndComparesWholeStrings) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // By bytes "tagsZoo" would come before "tagsapple", as 'Z' is 0x5A and 'a' is 0x61. "x10"
    // comes before "x9" because digits compare as characters, not as numbers.
    const Case cases[] = {
        {"abc", "ABC", 0}, {"Beach", "beach", 0},       {"a", "b", -1},    {"B", "a", 1},
        {"B", "c", -1},    {"ab", "abc", -1},           {"abc", "ab", 1},  {"", "", 0},
        {"", "a", -1},     {"tagsZoo", "tagsapple", 1}, {"x10", "x9", -1}, {"123", "abc", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareTextUserLocale(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareTextUserLocale(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(TextCompare, FoldsWindows1252Capitals) {
    EXPECT_EQ(CompareTextUserLocale("caf\xC9", "caf\xE9"), 0);
    EXPECT_EQ(CompareTextUserLocale("\xC0", "\xE0"), 0);
}

TEST(TextCompare, SortPlacesCapitalsAmongTheirLowerCaseForms) {
    // A byte-wise order would put every capital before every lower-case letter.
    std::vector<std::string> items = {"perms", "Zebra", "method", "api_key", "Beach", "auth_token", "beachy"};
    SortTextUserLocale(items);
    EXPECT_EQ(items, (std::vector<std::string>{"api_key", "auth_token", "Beach", "beachy", "method", "perms",
                                               "Zebra"}));
}

TEST(TextCompare, SortKeepsEqualEntries) {
    std::vector<std::string> items = {"tagB", "taga", "tagb", "TAGA", "tagb"};
    SortTextUserLocale(items);
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        EXPECT_LE(CompareTextUserLocale(items[i], items[i + 1]), 0) << i;
    }
    // The count compares exactly, so a sort that changed case or merged equal entries would fail.
    EXPECT_EQ(std::count(items.begin(), items.end(), "tagb"), 2);
    EXPECT_EQ(std::count(items.begin(), items.end(), "tagB"), 1);
    // "taga" and "TAGA" compare equal, so either may come first.
    EXPECT_EQ(CompareTextUserLocale(items[0], "taga"), 0);
    EXPECT_EQ(CompareTextUserLocale(items[1], "taga"), 0);
}

} // namespace
