// The time tools as the recording sink sees them: cycle, symmetric and
// angle lines, the free cycle and the rulers, on the test chart (bar i at
// x = 3 + 10 i, 20 bars, value v at y = 100 - v).

#include "drawings/PaintObjectKinds.h"
#include "tests/drawings/DrawingOnChart.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using drawtest::SChartDrawing;
using drawtest::SLine;

using drawtest::X;

TEST(CycleLine, SnapsToBarsWhileDraggedAndNumbersItsLines)
{
    struct {
        const char* name;
        int x0, x1;
        bool xorMode;
        std::vector<int> lines;
    } cases[] = {
        {"less than one bar wide while dragged", X(4), X(4) + 4, true, {}},
        {"dragged to the left", X(6), X(2), true, {}},
        {"between bars snaps to them", X(2) + 3, X(5) - 2, true, {X(2), X(5), X(8), X(11), X(14), X(17)}},
        {"a period of three bars", X(2), X(5), false, {X(2), X(5), X(8), X(11), X(14), X(17)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SChartDrawing d(21, {{c.x0, 50}, {c.x1, 50}});
        d.Paint(c.xorMode);
        EXPECT_EQ(d.VerticalsAt(), c.lines);
    }
    SChartDrawing d(21, {{X(2), 50}, {X(5), 50}});
    d.Paint();
    EXPECT_TRUE(d.HasText("0", X(2) + 3, 3));
    EXPECT_TRUE(d.HasText("(1)", X(2) + 3, 100 - 16));
    EXPECT_TRUE(d.HasText("3", X(5) + 3, 3));
    EXPECT_TRUE(d.HasText("(2)", X(5) + 3, 100 - 16));
    // "向左扩展" repeats the period to the left, labelled at the top only.
    SChartDrawing e(21, {{X(5), 50}, {X(8), 50}});
    e.object->m_extra[0] = 1;
    e.Paint();
    EXPECT_EQ(e.VerticalsAt(), (std::vector<int>{X(5), X(8), X(11), X(14), X(17), X(2)}));
    EXPECT_TRUE(e.HasText("3", X(2) + 3, 3));
    EXPECT_FALSE(e.HasText("(0)", X(2) + 3, 100 - 16));
}

TEST(SymmetricLine, MirrorsTheSecondLineAboutTheFirst)
{
    struct {
        int distance;
        bool xorMode;
        std::vector<int> lines;
    } cases[] = {
        {5, false, {X(10), X(15), X(5)}},
        {-5, false, {X(10), X(5), X(15)}},
        {0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        SChartDrawing d(22, {{X(10), 40}, {X(10 + c.distance), 60}});
        d.Paint(c.xorMode);
        EXPECT_EQ(d.VerticalsAt(), c.lines);
        if (!c.xorMode)
            EXPECT_TRUE(d.HasText("5", X(10) + 3, 3));
    }
}

TEST(SymmetricAngleLine, DrawsTwoLegsAndThePriceChangePerBar)
{
    SChartDrawing d(23, {{X(10), 40}, {X(14), 60}});
    d.object->m_strValueFormat = "%.2f";
    d.Paint();
    ASSERT_EQ(d.sink.lines.size(), 3u);
    EXPECT_EQ(d.sink.lines[0], (SLine{X(10), 40, X(10), 60}));
    EXPECT_EQ(d.sink.lines[1], (SLine{X(10), 40, X(14), 60}));
    // the mirrored leg runs on as a ray to the pane's edge
    EXPECT_EQ(d.sink.lines[2].x1, X(10));
    EXPECT_LT(d.sink.lines[2].x2, X(6));
    EXPECT_TRUE(d.HasText("5.00", X(10) + 3, 43)); // (60 - 40) / 4 bars
}

TEST(FreeCycle, StopsAtTheFirstSquareBeyondTheRightEdgeUnlessTheLeftSideGoesOn)
{
    SChartDrawing d(56, {{X(0), 50}, {X(2), 50}});
    d.Levels({4, 9, 16, 25, 36}, {0, 1, 2, 3, 4});
    d.Paint();
    EXPECT_EQ(d.VerticalsAt(), (std::vector<int>{X(2), X(6), X(11), X(18)}));
    // from bar 10 to the left: 6, 1 lie in the pane, 10 - 16 does not; the
    // right side ends at 10 + 16 beyond the edge
    SChartDrawing e(56, {{X(0), 50}, {X(10), 50}});
    e.Levels({4, 9, 16}, {0, 1, 2});
    e.object->m_extra[0] = 1;
    e.Paint();
    EXPECT_EQ(e.VerticalsAt(), (std::vector<int>{X(10), X(14), X(6), X(19), X(1)}));
}

TEST(TimeRuler, EndsAtTheLastBarAndLabelsSpansInBarsAndDays)
{
    // The second anchor lies 5 bars past the last of the 20 bars.
    SChartDrawing d(PAINT_TIME_RULER, {{X(15), 30}, {X(24), 70}}, CRect(0, 0, 300, 100));
    d.object->m_extra[1] = 1;
    d.Paint();
    // the whole span: 4 bars from bar 15 to the last bar at the second anchor's height
    const std::vector<SLine>& lines = d.sink.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), SLine{X(15), 70, X(19), 70}), lines.end());
    const int xm = (X(15) + X(19)) / 2;
    EXPECT_TRUE(d.HasText("4(D)", xm + 3, 70 - 8));
    EXPECT_TRUE(d.HasText("4(D)", xm + 3, 70 + 16 + 3)); // bars one calendar day apart
    EXPECT_GT(d.sink.opaqueTexts, 0);
    // the first anchor (above) joins the start tick
    EXPECT_NE(std::find(lines.begin(), lines.end(), SLine{X(15), 30, X(15), 70 - 10}), lines.end());
}

TEST(TimeRuler, AnEndTickRunsToTheBarAndStopsAtTheRuler)
{
    struct {
        int y;
        SLine tick;
    } cases[] = {
        {30, {X(15), 20, X(15), 40}},  // above the high (y 40): from y - 10 down to the high
        {70, {X(15), 80, X(15), 60}},  // below the low (y 60): from y + 10 up to the low
        {50, {X(15), 50, X(15), 60}},  // inside the bar: from the ruler down to the low
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        SChartDrawing d(PAINT_TIME_RULER, {{X(15), c.y}, {X(18), c.y}});
        d.Paint();
        ASSERT_GE(d.sink.lines.size(), 1u);
        EXPECT_EQ(d.sink.lines[0].x1, c.tick.x1);
        EXPECT_EQ(std::min(d.sink.lines[0].y1, d.sink.lines[0].y2), std::min(c.tick.y1, c.tick.y2));
    }
}

TEST(CycleRuler, WithoutTheThirdAnchorShowsOnlyTheFirstSpan)
{
    SChartDrawing d(53, {{X(2), 40}, {X(6), 50}, {0, 0}});
    d.Levels({0.5f, 1}, {0, 1});
    d.Paint();
    EXPECT_EQ(d.sink.lines.size(), 3u);
    EXPECT_TRUE(d.HasText("4", X(6) + 2, 100 - 16 - 16 - 2));
    SChartDrawing e(53, {{X(2), 40}, {X(6), 50}, {X(9), 45}});
    e.Levels({0.5f, 1}, {0, 1});
    e.Paint();
    EXPECT_TRUE(e.HasText("3", X(9) + 2, 100 - 16 - 16 - 2));
    EXPECT_TRUE(e.HasText("2", X(11) + 2, 100 - 16 - 16 - 2)); // 4 bars at 0.5
    EXPECT_TRUE(e.HasText("4", X(13) + 2, 100 - 16 - 16 - 2));
}

TEST(AmplitudeAndTimeSpace, PercentagesAreRelativeToTheFirstValueAndADashWithoutOne)
{
    struct {
        int kind;
        float v0, v1;
        const char* percent;
    } cases[] = {
        {54, 40, 80, "100.00%"},
        {54, 0, 50, "—"},
        {60, 40, 80, "100.00%"},
        {60, 0, 50, "—"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.percent);
        SChartDrawing d(c.kind, {{X(2), 50}, {X(8), 50}});
        d.object->m_fValue[0] = c.v0;
        d.object->m_fValue[1] = c.v1;
        d.Paint();
        bool found = false;
        for (const auto& t : d.sink.texts)
            found |= t.text == c.percent;
        EXPECT_TRUE(found);
        for (const auto& t : d.sink.texts)
            EXPECT_EQ(t.text.find("inf"), std::string::npos) << t.text;
    }
}

TEST(TurningRuler, DrawsTheSwingItsReversalAndATickPerLevel)
{
    SChartDrawing d(55, {{X(2), 80}, {X(6), 40}});
    d.Levels({0.5f}, {0});
    d.Paint();
    // swing, reversal, the level's tick and leg, the leg's tick
    ASSERT_EQ(d.sink.lines.size(), 5u);
    EXPECT_EQ(d.sink.lines[1], (SLine{X(6) + 40, 80, X(6), 40}));
    EXPECT_EQ(d.sink.lines[2], (SLine{X(6) + 20 - 10, 60, X(6) + 20 + 10, 60}));
    // huge levels from a damaged file stay finite
    d.Levels({3e38f, -3e38f}, {0, 1});
    d.Paint();
}

} // namespace
