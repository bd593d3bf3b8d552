/*
 * Runs one table of texts through both integer conversions: the one that reports failure through
 * its return value and the one that throws. Each row says whether a text is accepted and which
 * number it gives, so both functions are held to the same grammar. That grammar is optional
 * leading spaces, an optional sign, then decimal digits or a hexadecimal prefix with its digits,
 * and nothing after them.
 */
#include "platform/text/IntConvert.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    bool ok;
    // Read only where ok is true; the 0 in the failing rows is filler.
    int32_t value;
};

const Case Cases[] = {
    {"0", true, 0},
    {"42", true, 42},
    {"+42", true, 42},
    {"-42", true, -42},
    {"   7", true, 7},
    {"000123", true, 123},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},
    {"00000000000000000002147483647", true, 2147483647},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999999", false, 0},
    // hexadecimal: the sign goes before the prefix, and the signed range binds it too
    {"$1F", true, 31},
    {"x1f", true, 31},
    {"X1F", true, 31},
    {"0x10", true, 16},
    {"0XfF", true, 255},
    {"-$10", true, -16},
    {"+0x10", true, 16},
    {" -x7FFFFFFF", true, -2147483647},
    {"$7FFFFFFF", true, 2147483647},
    {"-$80000000", true, INT32_MIN},
    {"-0x80000000", true, INT32_MIN},
    {"$80000000", false, 0},
    {"$FFFFFFFF", false, 0},
    {"-$80000001", false, 0},
    {"$-10", false, 0},
    {"0x-1", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"-x", false, 0},
    {"$1G", false, 0},
    {"1F", false, 0}, // hexadecimal digits need a prefix
    {"00x1", false, 0},
    // anything else fails
    {"", false, 0},
    {"   ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"12 ", false, 0},
    {"1 2", false, 0},
    {"- 1", false, 0},
    {"\t1", false, 0},
    {"--1", false, 0},
    {"1.0", false, 0},
    {"1e3", false, 0},
    {"abc", false, 0},
};

TEST(IntConvert, TryStrToInt) {
    for (const auto& c : Cases) {
        // No row yields 12345, so a failing call that still wrote to its output would be noticed.
        int32_t value = 12345;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.value : 12345) << '"' << c.text << '"';
    }
    int32_t value = 1;
    // The explicit length keeps the NUL inside the string; built from the bare literal it would be
    // "1" and convert.
    EXPECT_FALSE(TryStrToInt(std::string("1\0", 2), value));
}

TEST(IntConvert, StrToIntRaisesWithTheText) {
    for (const auto& c : Cases) {
        if (c.ok) {
            EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
            continue;
        }
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "no exception for \"" << c.text << '"';
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, std::string("'") + c.text + "' is not a valid integer value");
        }
    }
    EXPECT_THROW(StrToInt("x"), Exception);
}

} // namespace
