/*
 * Pins the text and rounding rules for numbers shown to the user, mostly as tables of a value and
 * its exact expected text. The formatters differ in how many decimals they keep: four for
 * FormatValueAuto, thirteen for FormatNumberShortest, a fixed two for FormatThousands.
 * FormatValueByPrecision can also depend on mirror setting 40, which is shared state, so its tests
 * run in a fixture that puts the setting back. The remaining tests cover float helpers and the
 * split of a packed version number.
 */
#include "foundation/util/NumberFormat.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/VersionNumber.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct ValueCase {
    float value;
    const char* text;
};

TEST(FormatValueAuto, FewestDecimalsThatRepresentTheValue)
{
    // At most four decimals are kept and trailing zeros are dropped. A value that rounds to zero
    // loses its minus sign, so -0.000001 prints as "0".
    const ValueCase cases[] = {
        {3.0f, "3"},
        {2.9999998f, "3"},
        {1.5f, "1.5"},
        {0.125f, "0.125"},
        {1.0f / 3.0f, "0.3333"},
        {-2.25f, "-2.25"},
        {-0.000001f, "0"},
        {-7.0f, "-7"},
        {0.0f, "0"},
        {16777216.0f, "16777216"},
        // Beyond the int range a whole number still prints its digits.
        {3.0e10f, "30000001024"},
        {-1.0e12f, "-999999995904"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValueAuto(c.value), c.text) << c.value;
}

class IndicatorDecimals : public ::testing::Test {
protected:
    // Setting 40 outlives a single test, so the old value is kept here and restored in TearDown
    // even when an expectation fails.
    void SetUp() override { saved_ = GetMirrorSettingExact(40); }
    void TearDown() override { SetMirrorSetting(40, saved_); }
    double saved_ = 0;
};

TEST_F(IndicatorDecimals, ValuesNeedingThreeOrMoreDecimalsTakeTheSetting)
{
    // 0.125 needs three decimals, so the setting takes over and pads it to five.
    SetMirrorSetting(40, 5);
    EXPECT_EQ(FormatValueByPrecision(0.125f, true), "0.12500");
    EXPECT_EQ(FormatValueByPrecision(1.0f / 3.0f, true), "0.33333");
    // Values that need at most two decimals are not affected by the setting.
    EXPECT_EQ(FormatValueByPrecision(1.25f, true), "1.25");
    EXPECT_EQ(FormatValueByPrecision(4.0f, true), "4");
    SetMirrorSetting(40, 1);
    EXPECT_EQ(FormatValueByPrecision(0.125f, true), "0.1");
    // A negative setting acts as zero decimals.
    SetMirrorSetting(40, -3);
    EXPECT_EQ(FormatValueByPrecision(0.125f, true), "0");
}

TEST(FormatValueByPrecision, WithoutTheSettingMatchesAuto)
{
    for (float v : {3.0f, 1.5f, 0.125f, 1.0f / 3.0f, -12.75f})
        EXPECT_EQ(FormatValueByPrecision(v, false), FormatValueAuto(v)) << v;
}

TEST(FormatParamList, BracketsAndSeparators)
{
    const float values[] = {5, 10, 20};
    EXPECT_EQ(FormatParamList(3, values), "(5, 10, 20)");
    const float mixed[] = {0.5f, -1.25f};
    EXPECT_EQ(FormatParamList(2, mixed), "(0.5, -1.25)");
    EXPECT_EQ(FormatParamList(0, values), "");
    EXPECT_EQ(FormatParamList(-1, values), "");
    // Without values the count still sets the number of places, so three empty entries remain
    // between the brackets.
    EXPECT_EQ(FormatParamList(3, nullptr), "(, , )");
}

TEST(FormatNumberShortest, NoTrailingZerosAtMostThirteenDecimals)
{
    EXPECT_EQ(FormatNumberShortest(2.5), "2.5");
    EXPECT_EQ(FormatNumberShortest(100.0), "100");
    EXPECT_EQ(FormatNumberShortest(-0.125), "-0.125");
    EXPECT_EQ(FormatNumberShortest(1.0 / 3.0), "0.3333333333333");
    // At thirteen decimals this rounds to zero, and the negative one below must not become "-0".
    EXPECT_EQ(FormatNumberShortest(1e-14), "0");
    EXPECT_EQ(FormatNumberShortest(-1e-14), "0");
    EXPECT_EQ(FormatNumberShortest(123456789012.0), "123456789012");
}

TEST(RoundToDecimals, HalfAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Negative decimals round to the left of the point: -1250 with -2 is halfway between hundreds
    // and goes away from zero to -1300.
    const Case cases[] = {
        {1.25, 1, 1.3},   {-1.25, 1, -1.3}, {2.5, 0, 3},       {-2.5, 0, -3},
        {1.2346, 3, 1.235}, {7.0, 2, 7.0},  {1234.5, -2, 1200}, {-1250, -2, -1300},
        {1249.9, -2, 1200}, {0.004, 2, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RoundToDecimals(c.value, c.decimals), c.expected, 1e-9) << c.value << " " << c.decimals;
}

TEST(FormatThousands, GroupsKeepTheSignAndALeadingZero)
{
    struct Case {
        double value;
        const char* text;
    };
    // Rounding to two decimals comes before grouping: 999999.999 gains a digit and with it a
    // second comma.
    const Case cases[] = {
        {0, "0.00"},
        {0.5, "0.50"},
        {12, "12.00"},
        {123, "123.00"},
        {1234, "1,234.00"},
        {1234567.891, "1,234,567.89"},
        {-1234567.891, "-1,234,567.89"},
        {-0.75, "-0.75"},
        {-0.001, "0.00"},
        {999999.999, "1,000,000.00"},
        {1e15, "1,000,000,000,000,000.00"},
        {-9.87654321e17, "-987,654,321,000,000,000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
    // The largest double needs far more than any fixed buffer.
    std::string big = FormatThousands(DBL_MAX);
    // DBL_MAX has 309 digits before the point, which take (309 - 1) / 3 = 102 commas, and ".00"
    // adds three characters.
    EXPECT_EQ(big.size(), 309u + 102u + 3u);
    EXPECT_EQ(big.substr(0, 4), "179,");
    EXPECT_EQ(FormatThousands(-DBL_MAX)[0], '-');
}

TEST(GetDecimalExponent, IntegerPartOfTheLogarithm)
{
    EXPECT_EQ(GetDecimalExponent(5.0f, 1), 0);
    EXPECT_EQ(GetDecimalExponent(10.0f, 1), 0);
    // The logarithm of 150 is about 2.18, and taking off the second argument leaves 1. For 5.0
    // above, the result is 0 and not -1.
    EXPECT_EQ(GetDecimalExponent(150.0f, 1), 1);
    EXPECT_EQ(GetDecimalExponent(123456.0f, 2), 3);
    EXPECT_EQ(GetDecimalExponent(-500.0f, 0), 0);
    EXPECT_EQ(GetDecimalExponent(INFINITY, 0), 0);
    EXPECT_EQ(GetDecimalExponent(FLT_MAX, 0), 38);
}

TEST(FloatHelpers, EqualityFractionAndTruncation)
{
    EXPECT_TRUE(FloatEqual(1.0f, 1.0f));
    EXPECT_FALSE(FloatEqual(1.0f, std::nextafter(1.0f, 2.0f)));
    EXPECT_TRUE(FloatEqual(0.0f, -0.0f));
    EXPECT_FLOAT_EQ(FloatFraction(2.75f), 0.75f);
    EXPECT_FLOAT_EQ(FloatFraction(-2.75f), -0.75f);

    // Values outside the int range stop at INT_MAX or INT_MIN and NaN gives 0. A plain cast would
    // be undefined for these.
    const std::pair<float, int> truncs[] = {
        {0.99f, 0}, {-0.99f, 0}, {1.0f, 1}, {2.7f, 2}, {-2.7f, -2}, {8388609.0f, 8388609},
        {1.0e9f, 1000000000}, {-1.0e9f, -1000000000}, {3.0e9f, INT_MAX}, {-3.0e9f, INT_MIN},
        {NAN, 0}, {INFINITY, INT_MAX},
    };
    for (const auto& [value, expected] : truncs)
        EXPECT_EQ(FloatToIntTrunc(value), expected) << value;
}

TEST(VersionNumber, PartsAndText)
{
    EXPECT_EQ(FormatVersionNumber(kHostVersion), "2.0.120505");
    // The build is the low six decimal digits. The two digits above them are the minor number and
    // the rest is the major number, so 199999999 reads as 1.99.999999.
    EXPECT_EQ(GetVersionBuild(100120326), 120326u);
    EXPECT_EQ(FormatVersionNumber(4294967295u), "42.94.967295");
    EXPECT_EQ(FormatVersionNumber(199999999u), "1.99.999999");
    EXPECT_EQ(FormatVersionNumber(0), "0.0.0");
}

} // namespace
