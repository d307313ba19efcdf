// The measure box's text and the slope label of a dragged line.

#include "chartwindows/MeasureLabels.h"

#include <gtest/gtest.h>

namespace {

// Literal bars, days, prices and pixel points go into free functions, and the returned strings are
// compared exactly, the angles to within 1e-9. No test leaves state for another. In the measure
// text the bars are end minus start and the percentage is the change over the start price, so 11
// down to 10 gives -9.09%. A start price of zero or below prints 0.00% but keeps the change.
TEST(MeasureLabels, MeasureTextShowsBarsDaysChangeAndRange)
{
    struct Case {
        int startBar, endBar, days;
        double from, to;
        const char* text;
    } cases[] = {
        {10, 14, 6, 10.00, 11.00, "距离:4 (6天), 涨跌:1.00, 幅度:10.00%"},
        {14, 10, -6, 11.00, 10.00, "距离:-4 (-6天), 涨跌:-1.00, 幅度:-9.09%"},
        {0, 3, 3, 0.0, 5.0, "距离:3 (3天), 涨跌:5.00, 幅度:0.00%"},   // start at 0
        {0, 3, 3, -2.0, 1.0, "距离:3 (3天), 涨跌:3.00, 幅度:0.00%"},  // start below 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureText(c.startBar, c.endBar, c.days, c.from, c.to), c.text) << c.text;
}

TEST(MeasureLabels, DaysAreWholeCalendarDaysTruncatedTowardZero)
{
    // One second short of seven days is still 6. Going back, -90000 seconds gives -1 and -3600
    // gives 0, where rounding down would give -2 and -1. The times are unsigned, so the difference
    // must be taken signed.
    const uint32_t monday = 1212364800; // 2008-06-02 00:00 UTC
    struct Case {
        uint32_t start, end;
        int days;
    } cases[] = {
        {monday, monday + 4 * 86400, 4},
        {monday, monday + 6 * 86400 + 86399, 6},
        {monday + 86400 + 3600, monday, -1},
        {monday + 3600, monday, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureDays(c.start, c.end), c.days) << c.start << " " << c.end;
}

TEST(MeasureLabels, AngleIsFoldedIntoZeroToNinetyWhicheverWayTheLineRuns)
{
    struct Case {
        int x1, y1, x2, y2;
        double angle;
    } cases[] = {
        {100, 200, 200, 100, 45.0}, {200, 100, 100, 200, 45.0}, {100, 100, 200, 200, 45.0},
        {200, 200, 100, 100, 45.0}, {100, 100, 100, 300, 90.0}, {100, 300, 100, 100, 90.0},
        {100, 100, 300, 100, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LineAngleDegrees(c.x1, c.y1, c.x2, c.y2), c.angle, 1e-9) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(MeasureLabels, SlopeLabelShowsValuePerBarOrTheAngleAloneWhenVertical)
{
    // One unit of price over four bars is 0.250. Swapping the ends turns both signs, so the next
    // line expects the same text.
    EXPECT_EQ(SlopeLabel(100, 200, 200, 100, 10, 14, 10.0, 11.0), "斜率:0.250 角度:45.0");
    EXPECT_EQ(SlopeLabel(200, 100, 100, 200, 14, 10, 11.0, 10.0), "斜率:0.250 角度:45.0");
    // Both ends are on bar 10, so there is no bar count to divide by.
    EXPECT_EQ(SlopeLabel(100, 100, 100, 300, 10, 10, 11.0, 10.0), "90");
}

} // namespace

TEST(MeasureLabels, EveryLabelledKindWithoutASlopeCountsItsBars)
{
    // Kinds 21 and 22 cut the distance to whole bars, 7.4 to 7; kinds 29 and 61 then add one,
    // giving 8. Kind 52 keeps the sign. The last row holds a huge distance to 1000000000 before
    // adding one.
    struct {
        int kind;
        double t1, t2;
        uint32_t time1, time2;
        const char* want;
    } cases[] = {
        {21, 10, 17.4, 0, 0, "7"},        {21, 17.4, 10, 0, 0, "7"},       {22, 30, 22, 0, 0, "8"},
        {22, 5, 5.5, 0, 0, "0"},          {29, 10, 17.4, 0, 0, "8"},       {29, 17.4, 10, 0, 0, "8"},
        {61, 3, 3, 0, 0, "1"},            {61, 40, 20.2, 0, 0, "20"},
        {52, 10, 15, 86400, 86400 * 8, "周期：5, 自然日：7"},
        {52, 15, 10, 86400 * 8, 86400 + 3600, "周期：-5, 自然日：-6"},
        {29, -1e30, 1e30, 0, 0, "1000000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BarCountDragLabel(c.kind, c.t1, c.t2, c.time1, c.time2), c.want)
            << c.kind << " " << c.t1 << " " << c.t2;
    // The kinds with a slope label are a subset of the labelled ones; the other five are those in
    // the table above.
    for (int kind = 0; kind < 70; ++kind) {
        const bool labelled = kind == 3 || kind == 12 || kind == 21 || kind == 22 || kind == 29 || kind == 37 ||
                              kind == 39 || kind == 40 || kind == 52 || kind == 61;
        EXPECT_EQ(ShowsDragLabel(kind), labelled) << kind;
        EXPECT_EQ(ShowsSlopeDragLabel(kind), kind == 3 || kind == 12 || kind == 37 || kind == 39 || kind == 40) << kind;
    }
}
