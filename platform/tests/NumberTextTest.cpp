/*
 * Tests the number-text helpers. It covers int32 rounding with ties to even and a fallback, and
 * fixed-decimal text checked against the C library's %.*Lf on fixed and seeded random values. It
 * also compares the double overload of FormatFixedTo with its long double one, and covers
 * whole-string parsing and shortest float text.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include <limits>

using namespace orv;

TEST(NumberText, RoundGoesToEvenOnHalves)
{
    // Each row pairs an input with its int32 result. The last rows sit on the int32 edges:
    // -2147483647.5 lies halfway between -2147483648 and -2147483647 and goes to the even one,
    // -2147483648.
    struct {
        long double In;
        int32_t Out;
    } rows[] = {{0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.4999L, 2},
                {2.5001L, 3}, {-2.6L, -3}, {2147483647.0L, 2147483647}, {3.5L, 4}, {-3.5L, -4},
                {-0.4999L, 0}, {1e-30L, 0}, {-2147483648.5L, -2147483647 - 1},
                {2147483646.5L, 2147483646}, {-2147483647.5L, -2147483647 - 1}};
    for (auto r : rows) {
        SCOPED_TRACE(static_cast<double>(r.In));
        EXPECT_EQ(Round(r.In), r.Out);
    }
}

TEST(NumberText, ConversionsOutOfRangeGiveTheFallback)
{
    long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_EQ(Round(nan, -7), -7);
    // The second argument comes back when the value is NaN or rounds outside int32; Trunc uses its
    // second argument the same way for infinity.
    EXPECT_EQ(Round(9e9L, -7), -7);
    EXPECT_EQ(Round(2147483647.5L, -7), -7); // rounds to 2^31: one past the edge
    EXPECT_EQ(Trunc(-2.9L), -2);
    EXPECT_EQ(Trunc(std::numeric_limits<long double>::infinity(), 5), 5);
    EXPECT_FALSE(FitsInt32(-2147483649.0L));
    EXPECT_TRUE(FitsInt32(-2147483648.0L));
}

TEST(NumberText, FixedTextUsesPointAndPadsDigits)
{
    EXPECT_EQ(FormatFixed(1.0L, 4), "1.0000");
    // The third argument pads the whole part with zeros to Width minus Decimals digits: 6 - 4
    // gives two digits, 01. The sign stays in front of the padding.
    EXPECT_EQ(FormatFixed(1.0L, 4, 6), "01.0000");
    EXPECT_EQ(FormatFixed(12.5L, 3, 7), "0012.500");
    EXPECT_EQ(FormatFixed(-12.5L, 3, 7), "-0012.500");
    // -0.0001 rounds to zero at three decimals, and the minus sign goes with it.
    EXPECT_EQ(FormatFixed(-0.0001L, 3), "0.000");
    EXPECT_EQ(FormatFixed(3.14159L, 0), "3");
}

// Every text is the C library's "%.*Lf" of the value (with "-0.000" read as
// "0.000") for every count of decimals from 0 to 9: ties go to even on the
// exact binary value, values a double cannot hold keep their extra digits.
TEST(NumberText, FixedTextMatchesTheCLibrary)
{
    auto reference = [](long double Value, int Decimals) {
        char text[128];
        std::snprintf(text, sizeof text, "%.*Lf", Decimals, Value);
        std::string s = text;
        // In C a negative value that rounds to zero prints as -0.000; dropping the minus makes it
        // match FormatFixed.
        if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
            s.erase(0, 1);
        return s;
    };
    const long double fixed[] = {0.0L, -0.0L, 0.125L, 0.375L, 2.5L, -2.5L, 1e-5L, -1e-5L,
                                 0.00005L, -0.00005L, 123456789.0005L, 1e22L, -9e9L,
                                 1.0L / 3, 2.0L / 3 * 1e-3L, 0.1L, 1e29L, 5e-324L, 0x1p62L,
                                 -0x1p63L + 1024, 9e18L / 7, 0.5L, 1.5L, -0.5L, 1e-25L};
    std::mt19937_64 random(16);
    std::vector<long double> values(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 5000; ++i) {
        // A power of ten from 1e-6 to 1e9, since random() % 16 - 6 spans -6 to 9.
        double magnitude = std::pow(10.0, static_cast<int>(random() % 16) - 6);
        double value = (static_cast<double>(random() % 2000001) - 1000000) / 1000000 * magnitude;
        values.push_back(i % 4 == 0 ? value / 1000.0L : value);
        // A three-decimal value moved by +0.0005 or -0.00005 lands near a tie at three or four
        // decimals.
        values.push_back(std::round(value * 1000) / 1000 + (i % 2 ? 0.0005 : -0.00005));
        values.push_back(std::atan2(static_cast<long double>(value), 7.0L) * 180 / 3.14159L);
        // k / 2^17 with k below 100000 has at most 17 decimals, so rounding to fewer decimals can
        // meet exact halves; k = 65536 gives 0.5.
        values.push_back(std::ldexp(static_cast<long double>(random() % 100000), -17) *
                         (i % 2 ? 1 : -1)); // exact ties at several decimals
    }
    for (long double v : values)
        for (int decimals = 0; decimals <= 9; ++decimals) {
            // Twenty-five decimals show the exact value behind a failure.
            SCOPED_TRACE(reference(v, 25));
            // ASSERT ends the test at the first mismatch rather than reporting one per value and
            // decimal count.
            ASSERT_EQ(FormatFixed(v, decimals), reference(v, decimals)) << decimals;
            // The X prefix checks that AppendFixed adds after the text already there.
            std::string line = "X";
            AppendFixed(line, v, decimals);
            ASSERT_EQ(line, "X" + reference(v, decimals)) << decimals;
            // A value a double holds: the same text from the double.
            const double narrow = static_cast<double>(v);
            // Below 2^63 in magnitude too, where the double overload still gives text.
            if (narrow == v && std::fabs(v) < 0x1p63L) {
                char text[FixedTextSize];
                char *end = FormatFixedTo(text, narrow, decimals);
                ASSERT_TRUE(end) << decimals;
                ASSERT_EQ(std::string(text, end), reference(v, decimals)) << decimals;
            }
        }
}

// A double read from its bits gives the text of the same value widened to
// long double: ties on the exact binary value, whole numbers past 2^53, the
// 2^63 edge (below it formats, at it the quick path declines), the smallest
// values, signed zero; no text for infinities and NaN.
TEST(NumberText, FixedTextOfADoubleIsTheTextOfItsValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 0x1p63 - 1024 is the largest double below 2^63, since doubles in [2^62, 2^63) are 1024
    // apart.
    const double rows[] = {0.0,        -0.0,       0.5,        -0.5,        2.5,
                           0.00005,    -0.00005,   0.125,      10.00005,    -0.00001,
                           0x1p52,     0x1p53 + 2, 0x1p62,     0x1p63 - 1024, -0x1p63 + 1024,
                           5e-324,     -5e-324,    2.2250738585072014e-308, 1e-20, 123456.7895,
                           9e9,        -1.234,     0.1,        1.0 / 3,    299.9999};
    for (double v : rows)
        for (int decimals = 0; decimals <= 9; ++decimals) {
            SCOPED_TRACE(FormatFixed(v, 20));
            char fromDouble[FixedTextSize];
            char fromExtended[FixedTextSize];
            char *endDouble = FormatFixedTo(fromDouble, v, decimals);
            char *endExtended = FormatFixedTo(fromExtended, static_cast<long double>(v), decimals);
            ASSERT_TRUE(endDouble && endExtended) << decimals;
            EXPECT_EQ(std::string(fromDouble, endDouble), std::string(fromExtended, endExtended))
                << decimals;
        }
    char text[FixedTextSize];
    for (double v : {0x1p63, -0x1p63, 1e300, inf, -inf, std::nan("")}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(FormatFixedTo(text, v, 4), nullptr);
    }
    EXPECT_EQ(FormatFixedTo(text, 1.0, 10), nullptr); // ten decimals: the long path
}

TEST(NumberText, NumberTextsParseWholeOrNotAtAll)
{
    long double v = 0;
    EXPECT_TRUE(TryStrToFloat(" 12.5 ", v));
    EXPECT_EQ(v, 12.5L);
    EXPECT_TRUE(TryStrToFloat("-1e3", v));
    EXPECT_EQ(v, -1000.0L);
    for (const char *bad : {"", "1,5", "12a", "--1", "1.2.3", "nan", "inf"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TryStrToFloat(bad, v));
    }
    int32_t i = 0;
    // $1F is read as hexadecimal: 31.
    EXPECT_TRUE(TryStrToInt("$1F", i));
    EXPECT_EQ(i, 31);
    EXPECT_FALSE(TryStrToInt("2147483648", i));
    EXPECT_EQ(StrToIntDef("x", 9), 9);
}

TEST(NumberText, FloatToStrIsShortest)
{
    EXPECT_EQ(FloatToStr(0.1L), "0.1");
    EXPECT_EQ(FloatToStr(25.0L), "25");
    EXPECT_EQ(FloatToStr(-3.25L), "-3.25");
}
