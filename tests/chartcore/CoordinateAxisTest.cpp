// The value axis: ticks of every scale kind, flat and negative ranges, and the
// conversions between values and pixels.

#include "chartcore/axes/CoordinateAxis.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

class CoordinateAxisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetMirrorSetting(SET_RATIO_AXIS_PERCENT, 10);
        SetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS, 3);
    }

    // A right-hand axis of pixelSpan pixels over min..max with the scale kind.
    void Make(int kind, float max, float min, int pixelSpan = 400, bool log = false)
    {
        axis.SetScaleType(kind, log ? 1 : 0);
        axis.SetAxisRect(0, 0, 50, pixelSpan);
        axis.SetValueRange(max, min, TRUE, TRUE);
    }

    static void ExpectTicks(const std::vector<float>& got, const std::vector<float>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], std::fabs(want[i]) * 1e-5 + 1e-5) << "tick " << i;
    }

    CCoordinateAxis axis;
};

TEST_F(CoordinateAxisTest, ArithmeticTicksAreRoundStepsFromTheTop)
{
    Make(AXIS_SCALE_ARITHMETIC, 100, 0);
    ExpectTicks(axis.Ticks(), {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0});
    EXPECT_FLOAT_EQ(axis.m_fMinorStep, 2.5f);
}

TEST_F(CoordinateAxisTest, ArithmeticTicksOfOddRangesAndNegativeValues)
{
    struct Case {
        float max, min;
        int pixels;
        std::vector<float> ticks;
    } cases[] = {
        // 6 ticks wanted over 0.37: raw 0.0617, step 0.05, top 12.35 rounded to 12.35
        {12.37f, 12.0f, 400, {12.35f, 12.3f, 12.25f, 12.2f, 12.15f, 12.1f, 12.05f, 12.0f}},
        // a range below zero keeps its top and bottom ticks
        {-10, -50, 160, {-10, -20, -30, -40, -50}},
        // across zero, step 5
        {5.5f, -5.5f, 80, {5, 0, -5}},
        // the rounded top 6 lies above the maximum and is left out
        {5.9f, 0.1f, 80, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        Make(AXIS_SCALE_ARITHMETIC, c.max, c.min, c.pixels);
        ExpectTicks(axis.Ticks(), c.ticks);
    }
}

TEST_F(CoordinateAxisTest, RatioTicksStepByThePercentOfTheBase)
{
    axis.m_fBase = 10;
    Make(AXIS_SCALE_RATIO, 12, 8);
    ExpectTicks(axis.Ticks(), {11, 10, 9, 8.1f});
    // A base outside the range is taken to its nearest end.
    axis.m_fBase = 50;
    Make(AXIS_SCALE_RATIO, 12, 8);
    ExpectTicks(axis.Ticks(), {12, 10.8f, 9.72f, 8.748f});
    SetMirrorSetting(SET_RATIO_AXIS_PERCENT, 0);
    EXPECT_FALSE(axis.ComputeTicks(TRUE));
    EXPECT_TRUE(axis.Ticks().empty());
}

TEST_F(CoordinateAxisTest, EqualDivisionAndGoldenTicks)
{
    Make(AXIS_SCALE_EQUAL, 30, 0);
    ExpectTicks(axis.Ticks(), {30, 20, 10, 0});
    Make(AXIS_SCALE_GOLDEN, 100, 0);
    ExpectTicks(axis.Ticks(), {100, 80.9f, 61.8f, 50, 38.2f, 19.1f, 0});
    // Logarithmic divisions are equal in the logarithm.
    Make(AXIS_SCALE_EQUAL, 1000, 1, 400, true);
    ExpectTicks(axis.Ticks(), {1000, 100, 10, 1});
    SetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS, 0);
    EXPECT_FALSE(axis.ComputeTicks(TRUE));
}

TEST_F(CoordinateAxisTest, PercentTicksAreInPercentOfTheBase)
{
    axis.m_fBase = 10;
    Make(AXIS_SCALE_PERCENT, 11, 9, 160);
    // span 20 %, 3 ticks wanted: step 5 from the top 10 %
    ExpectTicks(axis.Ticks(), {10, 5, 0, -5, -10});
}

TEST_F(CoordinateAxisTest, TickCountFollowsThePixelSpanUpTo2048Pixels)
{
    Make(AXIS_SCALE_ARITHMETIC, 100, 0, 4000);
    // capped at 2048 pixels: 26 ticks wanted, step 2
    EXPECT_EQ(axis.Ticks().size(), 51u);
    // The span the conversions use is the axis's own.
    EXPECT_EQ(axis.GetPixelSpan(), 4000);
    EXPECT_DOUBLE_EQ(axis.ValueToPixel(0), 4000.0);
}

TEST_F(CoordinateAxisTest, FlatAndReversedRanges)
{
    struct Case {
        float max, min, wantMax, wantMin;
        bool swapped;
    } cases[] = {
        {5, 10, 10, 5, true},
        {0, 0, 1, -1, false},
        {20, 20, 20, 19.8f, false},
        // equal negative bounds widen downward as well, never turning over
        {-20, -20, -20, -20.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_TRUE(axis.SetValueRange(c.max, c.min, FALSE, FALSE));
        EXPECT_FLOAT_EQ(axis.GetMax(), c.wantMax);
        EXPECT_FLOAT_EQ(axis.GetMin(), c.wantMin);
        EXPECT_GT(axis.GetValueSpan(), 0);
        EXPECT_EQ(axis.m_bSwapped, c.swapped);
    }
    EXPECT_FALSE(axis.SetValueRange(NAN, 1, TRUE, TRUE));
    EXPECT_FALSE(axis.SetValueRange(INFINITY, 1, TRUE, TRUE));
    // The bounds of a range that met no value: their span is past a float.
    EXPECT_FALSE(axis.SetValueRange(-FLT_MAX, FLT_MAX, TRUE, TRUE));
    EXPECT_FLOAT_EQ(axis.GetMax(), -20);
}

TEST_F(CoordinateAxisTest, ConversionsBothWaysUp)
{
    Make(AXIS_SCALE_ARITHMETIC, 100, 0, 200);
    EXPECT_DOUBLE_EQ(axis.ValueToPixel(100), 0);
    EXPECT_DOUBLE_EQ(axis.ValueToPixel(25), 150);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(150), 25);
    axis.m_bUpsideDown = true;
    EXPECT_DOUBLE_EQ(axis.ValueToPixel(25), 50);
    EXPECT_DOUBLE_EQ(axis.PixelToValue(50), 25);
    EXPECT_DOUBLE_EQ(axis.LinearValueToPixel(25), 50);
    axis.m_bReverse = true;
    EXPECT_DOUBLE_EQ(axis.LinearValueToPixel(25), 150);
    EXPECT_DOUBLE_EQ(axis.LinearPixelToValue(150), 25);
}

TEST_F(CoordinateAxisTest, LogarithmicConversions)
{
    Make(AXIS_SCALE_EQUAL, 1000, 10, 200, true);
    EXPECT_NEAR(axis.ValueToPixel(100), 100, 1e-3);
    EXPECT_NEAR(axis.PixelToValue(100), 100, 1e-2);
    // At the ends the bounds come back exactly.
    EXPECT_EQ(axis.PixelToValue(0), 1000.0f);
    EXPECT_EQ(axis.PixelToValue(200), 10.0f);
    // Values at or below zero are held at the smallest positive float.
    EXPECT_GT(axis.ValueToPixel(0), 200);
}

TEST_F(CoordinateAxisTest, TickLabelsAndUnitExponents)
{
    struct Case {
        float value, magnitude;
        int exponent, decimals;
        const char* text;
    } cases[] = {
        {123456, 123456, 1, -1, "12346"},
        {8.5f, 8.5f, 0, -1, "8.50"},
        {1234.5f, 1234.5f, 0, -1, "1234.5"},
        {12345, 12345, 0, -1, "12345"},
        {-150, 150, 0, -1, "-150.0"},
        {8.5f, 8.5f, 0, 3, "8.500"},
        {8.5f, 8.5f, 0, 0, "8"},
        // three decimals do not fit a magnitude of 100 and more
        {150, 150, 0, 3, "150.00"},
    };
    for (const Case& c : cases) {
        axis.m_nDecimals = c.decimals;
        EXPECT_EQ(axis.FormatTickLabel(c.value, c.magnitude, c.exponent), c.text) << c.value;
    }
    EXPECT_EQ(FormatValueByMagnitude(1234.7f, 1000, 100), "1234");
    EXPECT_EQ(FormatValueByMagnitude(123.46f, 1000, 100), "123.5");
    EXPECT_EQ(FormatValueByMagnitude(12.345f, 1000, 100), "12.35");
}

TEST_F(CoordinateAxisTest, ShiftMovesTheRangeOrTheBase)
{
    Make(AXIS_SCALE_ARITHMETIC, 100, 0, 200);
    ASSERT_TRUE(axis.ShiftRange(20, TRUE, FALSE)); // 2 pixels per unit
    EXPECT_FLOAT_EQ(axis.GetMax(), 110);
    EXPECT_FLOAT_EQ(axis.GetMin(), 10);
    ASSERT_TRUE(axis.ShiftRange(20, FALSE, FALSE));
    EXPECT_FLOAT_EQ(axis.GetMax(), 120);
    EXPECT_FLOAT_EQ(axis.GetMin(), 10);
    axis.SetScaleType(AXIS_SCALE_PERCENT, 0);
    axis.m_fBase = 50;
    // The shift moves the base by pixels at the scale of the last layout
    // (2 pixels per unit); the range stays.
    ASSERT_TRUE(axis.ShiftRange(10, TRUE, TRUE));
    EXPECT_FLOAT_EQ(axis.GetMax(), 120);
    EXPECT_FLOAT_EQ(axis.m_fBase, 45);
}

class CBaseOwner : public IValueAxisOwner {
public:
    bool GetAxisBasePrices(float* lastClose, float* firstOpen) const override
    {
        *lastClose = 12.5f;
        *firstOpen = 9.5f;
        return true;
    }
};

TEST_F(CoordinateAxisTest, RatioAndPercentKindsTakeTheirBaseFromTheOwner)
{
    CBaseOwner owner;
    CCoordinateAxis owned(&owner);
    owned.SetScaleType(AXIS_SCALE_RATIO, 0);
    EXPECT_FLOAT_EQ(owned.m_fBase, 12.5f);
    owned.SetScaleType(AXIS_SCALE_PERCENT, 0);
    EXPECT_FLOAT_EQ(owned.m_fBase, 9.5f);
    owned.SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
    EXPECT_FLOAT_EQ(owned.m_fBase, 9.5f);
    owned.SetScaleType(9, 3);
    EXPECT_EQ(owned.GetScaleKind(), AXIS_SCALE_EQUAL);
    EXPECT_FALSE(owned.IsLogarithmic());
}

} // namespace
