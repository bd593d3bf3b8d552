// Grouped thousands, and the pseudo-random draw that the photo choice makes.

#include "platform/text/NumberFormat.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

// The sign stays outside the grouping, so -1234 gives "-1,234". INT64_MIN has its own row because
// its magnitude does not fit int64_t.
TEST(NumberFormatTest, DigitsGroupInThreesFromTheRight) {
    struct Case {
        int64_t Value;
        const char* Separator;
        const char* Text;
    } cases[] = {
        {0, ",", "0"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {1234, ",", "1,234"},
        {1234567, ".", "1.234.567"},
        {123456, "\xA0",
         "123\xA0"
         "456"},
        {-1, ",", "-1"},
        {-1234, ",", "-1,234"},
        {INT64_MIN, ",", "-9,223,372,036,854,775,808"},
        {2147483647, "", "2147483647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatGrouped(c.Value, c.Separator), c.Text) << c.Value;
    }
    // The user's separator depends on the machine's settings, so only its presence can be checked.
    EXPECT_FALSE(UserThousandSeparator().empty());
}

TEST(NumberFormatTest, RandomDrawsEveryValueBelowTheBoundAndRepeatsForASeed) {
    // The fixed seed gives the same counts on each run, so the limits around 5000 / 5 = 1000
    // cannot fail by chance.
    Randomize(12345);
    std::array<int, 5> seen{};
    for (int i = 0; i < 5000; ++i) {
        const int32_t value = Random(5);
        // Asserted rather than expected, because the value indexes seen just below.
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 5);
        ++seen[static_cast<size_t>(value)];
    }
    for (int count : seen) {
        EXPECT_GT(count, 850) << "about 1000 each";
        EXPECT_LT(count, 1150);
    }
    Randomize(7);
    const int32_t first = Random(1000000);
    Randomize(7);
    EXPECT_EQ(Random(1000000), first);
    // A bound of 1 leaves only 0, and a bound of zero or less gives 0 too.
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-3), 0);
}
