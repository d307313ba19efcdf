// The output series base: values from formula results with the leading
// offset, visible ranges, value texts and ranges, the hit test at 3 pixels,
// the style-to-series table and the indicator group's range.

#include "tests/chartcore/ChartFixture.h"

#include "chartcore/series/ChartObjArrFactory.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/StickLineObjArr.h"
#include "chartcore/series/VolumeObjArr.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "formula/FormulaObject.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using charttest::Result;
using charttest::SBar;
using charttest::SChartFixture;

std::vector<SBar> FlatBars(int n)
{
    return std::vector<SBar>(n, SBar{10, 11, 9, 10, 100});
}

class ChartObjArrTest : public ::testing::Test {
protected:
    ChartObjArrTest() : chart(FlatBars(11)), series(&chart.owner)
    {
        ClearMirrorSettings();
        SetMirrorSetting(SET_DEFAULT_LINE_WIDTH, 1);
        series.m_nWidth = 1;
        chart.Bind(series);
    }

    void Show(const std::vector<float>& values, int first = 0)
    {
        ASSERT_TRUE(series.SetValues(Result(values, first)));
        series.CalcVisibleRange();
    }

    SChartFixture chart;
    CChartObjArr series;
};

TEST_F(ChartObjArrTest, LeadingOffsetShiftsTheValuesRight)
{
    series.m_nLeadingOffset = 3;
    std::vector<float> values(11, 1.0f);
    values[5] = 5;
    ASSERT_TRUE(series.SetValues(Result(values, 5)));
    EXPECT_EQ(series.m_nFirstValid, 8);
    EXPECT_EQ(series.m_nLastValid, 13);
    EXPECT_EQ(series.GetCount(), 14);
    EXPECT_EQ(series.m_nValidCount, 6);
    EXPECT_FLOAT_EQ(series.ValueAt(8), 5);
    // The last three results lie past the last bar and are never visible.
    series.CalcVisibleRange();
    EXPECT_EQ(series.m_nFirstVisible, 8);
    EXPECT_EQ(series.m_nLastVisible, 10);
}

TEST_F(ChartObjArrTest, ResultsWithoutAValidValueLeaveTheSeriesAsItWas)
{
    Show({1, 2, 3});
    EXPECT_FALSE(series.SetValues(Result({1, 2, 3}, 3)));
    EXPECT_FALSE(series.SetValues(CDataObjArr()));
    EXPECT_EQ(series.GetCount(), 3);
    EXPECT_FLOAT_EQ(series.ValueAt(2), 3);
}

TEST_F(ChartObjArrTest, ValueTextsNameTheMoveFromTheBarBefore)
{
    series.SetName("MA5");
    series.m_nDecimals = 2;
    Show({0, 10.2f, 10.5f, 10.5f, 10.1f}, 1);
    EXPECT_EQ(series.GetValueText(0), " ");
    EXPECT_EQ(series.GetValueText(1), "MA5: 10.20");
    EXPECT_EQ(series.GetValueText(2), "MA5:↑10.50");
    EXPECT_EQ(series.GetValueText(3), "MA5:  10.50");
    EXPECT_EQ(series.GetValueText(4), "MA5:↓10.10");
    series.m_nDecimals = 0;
    EXPECT_EQ(series.FormatValue(4), "10");
    series.m_nDecimals = -1;
    EXPECT_EQ(series.FormatValue(2), "10.5");
    // Beyond the visible range the nearest visible value is shown.
    EXPECT_EQ(series.FormatValue(40), "10.1");
    EXPECT_EQ(series.FormatValue(-1), "");
}

TEST_F(ChartObjArrTest, ValueRangeSkipsValuesThatAreNotNumbers)
{
    float hi = 99, lo = -99;
    Show({NAN, 4, NAN, 9, 2});
    ASSERT_TRUE(series.GetValueRange(&hi, &lo));
    EXPECT_FLOAT_EQ(hi, 9);
    EXPECT_FLOAT_EQ(lo, 2);
    Show({NAN, NAN});
    hi = 99;
    EXPECT_FALSE(series.GetValueRange(&hi, &lo));
    EXPECT_FLOAT_EQ(hi, 99);
    series.m_nWidth = 0;
    Show({1, 2});
    EXPECT_FALSE(series.GetValueRange(&hi, &lo));
}

TEST_F(ChartObjArrTest, ValueRangeSkipsInfinitiesAndKeepsTheFirstOfEqualZeros)
{
    // The range is the first number and every smaller or larger one after
    // it: of equal zeros the first one's sign stays.
    struct SCase {
        std::vector<float> values;
        float hi, lo;
    };
    const SCase cases[] = {
        {{INFINITY, 3, -INFINITY, 5}, 5, 3},
        {{+0.0f, -0.0f}, +0.0f, +0.0f},
        {{-0.0f, +0.0f}, -0.0f, -0.0f},
        {{-0.0f, 1, +0.0f}, 1, -0.0f},
        {{-FLT_MAX, FLT_MAX}, FLT_MAX, -FLT_MAX},
    };
    for (const SCase& c : cases) {
        Show(c.values);
        float hi = 99, lo = -99;
        ASSERT_TRUE(series.GetValueRange(&hi, &lo));
        EXPECT_EQ(hi, c.hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(std::signbit(hi), std::signbit(c.hi)) << c.values.size();
        EXPECT_EQ(std::signbit(lo), std::signbit(c.lo)) << c.values.size();
    }
}

TEST_F(ChartObjArrTest, OneVisibleBarStillHasARange)
{
    chart.ShowBars(4, 6, 10);
    Show({1, 2, 3, 4, 7});
    float hi = 0, lo = 0;
    ASSERT_TRUE(series.GetValueRange(&hi, &lo));
    EXPECT_FLOAT_EQ(hi, 7);
    EXPECT_FLOAT_EQ(lo, 7);
}

// A new tick's run makes new series; each takes the range its series before
// kept of the bars the tick leaves (AdoptKeptRange), and its range is then
// bit for bit the one a pass over every visible value gives, whatever the
// last bar's value became, whatever else changed and wherever the view went.
TEST_F(ChartObjArrTest, ARangeFromTheKeptPartIsThatOfAWholePass)
{
    const float nan = NAN;
    const std::vector<float> base = {5, 4, 6, +0.0f, 7, 3, 5, 6, 4, 5, 5};
    struct SCase {
        const char* name;
        std::vector<float> before;
        int changed;    // the bar whose value the tick changed
        float value;    // its new value
        int first, last; // the bars shown after the tick
    };
    const SCase cases[] = {
        {"inside the range", base, 10, 5.5f, 0, 10},
        {"a new high", base, 10, 9, 0, 10},
        {"a new low", base, 10, -2, 0, 10},
        {"not a number", base, 10, nan, 0, 10},
        {"an infinity", base, 10, -INFINITY, 0, 10},
        {"a zero of the other sign", {1, +0.0f, 2, 3, 4, 5, 6, 7, 8, 9, 1}, 10, -0.0f, 0, 10},
        {"a first number", {nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan}, 10, 2, 0, 10},
        {"an earlier bar (not adopted)", base, 4, -7, 0, 10},
        {"scrolled", base, 10, 9, 2, 8},
        {"the last bar out of view", base, 10, -9, 0, 7},
        {"one bar shown", base, 10, 1, 10, 10},
    };
    auto range = [](CChartObjArr& s, float* hi, float* lo) {
        s.CalcVisibleRange();
        *hi = 99;
        *lo = -99;
        return s.GetValueRange(hi, lo);
    };
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        chart.ShowBars(0, 10, 10);
        CChartObjArr before(&chart.owner), after(&chart.owner), whole(&chart.owner);
        for (CChartObjArr* s : {&before, &after, &whole}) {
            s->m_nWidth = 1;
            chart.Bind(*s);
        }
        std::vector<float> values = c.before;
        ASSERT_TRUE(before.SetValues(Result(values)));
        float hi = 0, lo = 0;
        range(before, &hi, &lo);
        values[static_cast<size_t>(c.changed)] = c.value;
        ASSERT_TRUE(after.SetValues(Result(values)));
        ASSERT_TRUE(whole.SetValues(Result(values)));
        after.AdoptKeptRange(before, c.changed);
        chart.ShowBars(c.first, c.last, 10);
        float keptHi = 0, keptLo = 0, wholeHi = 0, wholeLo = 0;
        const BOOL kept = range(after, &keptHi, &keptLo);
        ASSERT_EQ(kept, range(whole, &wholeHi, &wholeLo));
        EXPECT_EQ(bits(keptHi), bits(wholeHi));
        EXPECT_EQ(bits(keptLo), bits(wholeLo));
        // Again, from what the tick's own pass kept.
        range(after, &keptHi, &keptLo);
        EXPECT_EQ(bits(keptHi), bits(wholeHi));
        EXPECT_EQ(bits(keptLo), bits(wholeLo));
    }
}

TEST_F(ChartObjArrTest, HitTestWithinThreePixelsOfPointsAndSegments)
{
    // Bar i at x = 3 + 10 i, value v at y = 100 - v.
    Show({50, 50, 60, 60, 60, 60, 60, 60, 60, 60, 40});
    struct Case {
        int x, y, index;
    } cases[] = {
        {3, 50, 0},    // on the first point
        {5, 52, 0},    // 2 pixels off at the left edge
        {6, 54, -1},   // 3 pixels off the point, 4 off the flat segment: a miss
        {1, 50, 0},    // left of the first point, no segment to the left
        {0, 50, -1},   // 3 pixels off
        {103, 60, 10}, // the last point
        {101, 58, 10}, // 2 off at the right edge
        {107, 60, -1}, // right of the last bar: no bar
        {8, 50, 1},    // between bars 0 and 1, nearer bar 1, on the segment
        {18, 45, 2},   // on the rising segment from bar 1 to bar 2
        {18, 35, -1},  // far off it
        {3, 60, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(series.HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
}

// A value no axis can place (a range not yet set, a wild price) gives a pixel
// far off screen that a painter can still add its offsets to.
TEST_F(ChartObjArrTest, PixelsOfWildValuesStayFarOffScreenWithinReachOfSums)
{
    Show({50, 50, 60, 60, 60, 60, 60, 60, 60, 60, 40});
    const float wild[] = {1e30f, -1e30f, INFINITY, -INFINITY, FLT_MAX, -FLT_MAX};
    for (const float v : wild) {
        for (const int pixel : {series.FullY(v), series.OwnY(v), series.LinearX(v), series.OwnX(v)}) {
            EXPECT_GE(std::abs(static_cast<long long>(pixel)), 100000000LL) << v;
            EXPECT_LE(std::abs(static_cast<long long>(pixel)) * 4, 2147483647LL) << v;
        }
    }
    EXPECT_EQ(series.FullY(50), 50);
}

TEST_F(ChartObjArrTest, FactoryMakesTheSeriesOfEachStyle)
{
    struct Case {
        int style;
        ChartSeriesKind kind;
        int penStyle;
        int glyph;
    } cases[] = {
        {LINE_STYLE_CIRCLEDOT, ChartSeriesKind::Mark, PS_SOLID, GLYPH_CIRCLE},
        {LINE_STYLE_COLOR3D, ChartSeriesKind::Color3D, PS_SOLID, -1},
        {LINE_STYLE_COLORSTICK, ChartSeriesKind::StickLine, STICK_COLOR, -1},
        {LINE_STYLE_CROSSDOT, ChartSeriesKind::Mark, PS_SOLID, GLYPH_PLUS},
        {LINE_STYLE_LINEDASH, ChartSeriesKind::Line, PS_DASH, -1},
        {LINE_STYLE_LINEDOT, ChartSeriesKind::Line, PS_DOT, -1},
        {LINE_STYLE_LINEDASHDOT, ChartSeriesKind::Line, PS_DASHDOT, -1},
        {LINE_STYLE_LINESTICK, ChartSeriesKind::StickLine, STICK_LINE, -1},
        {LINE_STYLE_POINTDOT, ChartSeriesKind::Mark, PS_SOLID, GLYPH_POINT},
        {LINE_STYLE_STICK, ChartSeriesKind::StickLine, STICK_PLAIN, -1},
        {LINE_STYLE_STICK3D, ChartSeriesKind::Stick3D, PS_SOLID, -1},
        {LINE_STYLE_DASHDOTDOT, ChartSeriesKind::Line, PS_DASHDOTDOT, -1},
        {LINE_STYLE_VOLSTICK, ChartSeriesKind::Volume, PS_SOLID, -1},
        {0, ChartSeriesKind::Line, PS_SOLID, -1},
        {77, ChartSeriesKind::Line, PS_SOLID, -1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CChartObjArr> s(CreateChartObjArr(c.style, &chart.list, &chart.owner));
        ASSERT_TRUE(s) << c.style;
        EXPECT_EQ(s->SeriesKind(), c.kind) << c.style;
        EXPECT_EQ(s->m_nPenStyle, c.penStyle) << c.style;
        EXPECT_EQ(s->GetOwner(), &chart.owner);
        if (c.glyph >= 0) {
            EXPECT_EQ(s->m_mark.m_nKind, c.glyph);
            EXPECT_TRUE(s->m_mark.m_bEnabled);
        }
    }
    std::unique_ptr<CChartObjArr> volume(CreateChartObjArr(LINE_STYLE_VOLSTICK, &chart.list, nullptr));
    EXPECT_EQ(volume->GetDataList(), &chart.list);
    EXPECT_EQ(CreateChartObjArr(LINE_STYLE_VOLSTICK, nullptr, nullptr), nullptr);
}

TEST_F(ChartObjArrTest, GlyphsOfArrowsAndTrianglesAreTallerThanWide)
{
    CMarkObject mark;
    mark.SetGlyph(GLYPH_SQUARE, 2, PS_DOT);
    EXPECT_EQ(mark.m_nHalfHeight, 3);
    mark.SetGlyph(GLYPH_DOWN_TRIANGLE, 1, PS_SOLID);
    EXPECT_EQ(mark.m_nHalfWidth, 3);
    EXPECT_EQ(mark.m_nHalfHeight, 5);
    mark.m_nHalfHeight = 9;
    mark.SetGlyph(GLYPH_DIAMOND, 1, PS_SOLID);
    EXPECT_EQ(mark.m_nHalfHeight, 9);
}

TEST_F(ChartObjArrTest, GroupRangeCoversItsSeriesOrItsReferenceLines)
{
    CObjArrGroup group(&chart.owner);
    group.m_pValueAxis = &chart.value;
    EXPECT_FALSE(group.CalcValueRange());

    auto* a = new CChartObjArr(&chart.owner);
    auto* b = new CChartObjArr(&chart.owner);
    auto* hidden = new CChartObjArr(&chart.owner);
    for (CChartObjArr* s : {a, b, hidden}) {
        chart.Bind(*s);
        s->m_nWidth = 1;
        group.m_arrObjArrs.push_back(s);
    }
    a->SetValues(Result({3, 8, 5}));
    b->SetValues(Result({-2, 4, 1}));
    hidden->SetValues(Result({100, 200}));
    hidden->m_nWidth = -1;
    ASSERT_TRUE(group.CalcValueRange());
    EXPECT_FLOAT_EQ(group.m_fRangeMax, 8);
    EXPECT_FLOAT_EQ(group.m_fRangeMin, -2);
    group.ApplyValueRange();
    EXPECT_FLOAT_EQ(chart.value.GetMax(), 8);
    EXPECT_FLOAT_EQ(chart.value.GetMin(), -2);

    CFormulaObject formula;
    formula.m_dwDisplayFlags = kFormulaLimitsAxis;
    group.m_pFormula = &formula;
    ASSERT_TRUE(group.SetRefLines({50}));
    group.ApplyValueRange();
    EXPECT_FLOAT_EQ(chart.value.GetMax(), 51);
    EXPECT_FLOAT_EQ(chart.value.GetMin(), 49);
    EXPECT_EQ(chart.value.RefValues(), std::vector<float>{50});

    int index = -1;
    EXPECT_TRUE(group.FindObjArr(b, index));
    EXPECT_EQ(index, 1);
    // A series that is not the group's own stays when the group clears.
    CChartObjArr kept(&chart.owner);
    kept.m_bNotOwned = TRUE;
    group.m_arrObjArrs.push_back(&kept);
    group.ClearObjArrs();
    EXPECT_TRUE(group.m_arrObjArrs.empty());
}

TEST_F(ChartObjArrTest, GroupParametersComeFromTheFormulaByDefault)
{
    CFormulaObject formula;
    formula.m_params[0].m_fDefault = 5;
    formula.m_params[1].m_fDefault = 20;
    CObjArrGroup group(&chart.owner);
    group.m_pFormula = &formula;
    group.m_nParamCount = 2;
    const float given[2] = {7, 9};
    group.SetParamValues(given);
    EXPECT_FLOAT_EQ(group.m_fParamValues[1], 9);
    group.SetParamValues(nullptr);
    EXPECT_FLOAT_EQ(group.m_fParamValues[0], 5);
    EXPECT_FLOAT_EQ(group.m_fParamValues[1], 20);
    formula.m_strName = "MACD";
    EXPECT_EQ(group.GetFormulaName(), "MACD");
}

// The title asks for the text at every paint; it follows every change of
// the values and their count, made through SetParamValues or straight into
// the array.
TEST_F(ChartObjArrTest, GroupParameterTextFollowsEveryChangeOfTheValues)
{
    CObjArrGroup group(&chart.owner);
    const float macd[3] = {12, 26, 9};
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* text;
    } steps[] = {
        {"no parameters", [] {}, ""},
        {"three given", [&] { group.m_nParamCount = 3; group.SetParamValues(macd); }, "(12,26,9)"},
        {"one written in place", [&] { group.m_fParamValues[1] = 2.5f; }, "(12,2.5,9)"},
        {"a zero", [&] { group.m_fParamValues[2] = 0.0f; }, "(12,2.5,0)"},
        {"fewer", [&] { group.m_nParamCount = 1; }, "(12)"},
        {"more again", [&] { group.m_nParamCount = 3; }, "(12,2.5,0)"},
        {"none", [&] { group.m_nParamCount = 0; }, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(group.ParamText(), step.text);
        EXPECT_EQ(group.ParamText(), step.text);
    }
}

} // namespace
