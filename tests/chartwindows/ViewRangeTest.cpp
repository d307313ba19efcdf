// The visible bar range of a K-line chart: data growth, resets, zoom,
// stepping, rubber bands and drags against a real time axis 1000 pixels wide.

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartwindows/ChartViewRange.h"

#include <gtest/gtest.h>

namespace {

// Sets up an axis and a range already updated once with the given number of bars, so tests start
// from the reset view. With 100 visible bars on 1000 pixels a bar is 10 pixels wide, which the
// drag and rubber band tests count on.
struct RangeFixture {
    explicit RangeFixture(int bars, int defaults = 100, int future = 3)
    {
        axis.SetPlacement(AXIS_BOTTOM);
        axis.SetAxisRect(0, 500, 1000, 520);
        // The options must be in place before the first update, which takes the visible count and
        // the future room from them.
        range.SetOptions(defaults, future);
        range.UpdateViewRange(bars, axis);
    }
    int AxisFirst() const { return static_cast<int>(axis.GetMin()); }
    int AxisLast() const { return static_cast<int>(axis.GetMax()); }

    CTimeCoordinateAxis axis;
    CChartViewRange range;
};

TEST(ViewRange, ResetPutsTheNewestBarLeftOfTheFutureRoom)
{
    RangeFixture f(500);
    EXPECT_EQ(f.range.lastIndex, 499);
    EXPECT_EQ(f.range.lastVisible, 499);
    EXPECT_EQ(f.range.cursorIndex, 499);
    EXPECT_EQ(f.range.visibleBars, 100);
    EXPECT_EQ(f.range.firstVisible, 403); // 499 + 1 + 3 - 100
    EXPECT_EQ(f.AxisFirst(), 403);
    // The axis covers 100 places from 403, so it ends at 403 + 100 - 1 = 502, although the last
    // bar is 499.
    EXPECT_EQ(f.AxisLast(), 502);         // three empty places after the last bar
}

TEST(ViewRange, FewBarsShowTheMinimumWithTheBarsAtTheLeft)
{
    RangeFixture f(5);
    // Five bars and three future places make 8, which is below the minimum of 10.
    EXPECT_EQ(f.range.visibleBars, 10);
    EXPECT_EQ(f.range.firstVisible, 0);
    EXPECT_EQ(f.AxisLast(), 9);
    // Under ten bars every refresh resets, even a scrolled view.
    f.range.firstVisible = 3;
    f.range.UpdateViewRange(5, f.axis);
    EXPECT_EQ(f.range.firstVisible, 0);
}

TEST(ViewRange, MinimumBarsFollowTheFutureRoom)
{
    CChartViewRange r;
    r.SetOptions(100, 12);
    // The minimum is one more than the future room, 12 + 1 = 13, but not less than 10, as the
    // second setting shows.
    EXPECT_EQ(r.minBars, 13);
    r.SetOptions(100, 3);
    EXPECT_EQ(r.minBars, 10);
}

TEST(ViewRange, SettingsGiveTheStartingCountAndTheFutureRoom)
{
    struct Case {
        int defaultBars, futureBars;
        int visible, axisLast, minBars;
    };
    const Case cases[] = {
        {100, 3, 100, 502, 10},
        {60, 3, 60, 502, 10},
        {60, 0, 60, 499, 10},
        {60, -5, 60, 499, 10}, // no negative room
        {60, 20, 60, 519, 21},
        {0, 3, 100, 502, 10},  // no count set: the usual hundred
    };
    for (const Case& k : cases) {
        CTimeCoordinateAxis axis;
        axis.SetPlacement(AXIS_BOTTOM);
        axis.SetAxisRect(0, 500, 1000, 520);
        CChartViewRange range;
        // Uses ReadSettings where the fixture uses SetOptions; this is the path that corrects a
        // zero count or a negative room.
        range.ReadSettings(k.defaultBars, k.futureBars);
        range.UpdateViewRange(500, axis);
        EXPECT_EQ(range.visibleBars, k.visible) << k.defaultBars << "/" << k.futureBars;
        EXPECT_EQ(static_cast<int>(axis.GetMax()), k.axisLast) << k.defaultBars << "/" << k.futureBars;
        EXPECT_EQ(range.minBars, k.minBars) << k.defaultBars << "/" << k.futureBars;
    }
}

TEST(ViewRange, TheDefaultCountIsReadOnceThenFollowsTheZoom)
{
    RangeFixture f(500);
    f.range.ReadSettings(100, 3);
    ASSERT_EQ(f.range.Zoom(false, f.axis, false), CChartViewRange::ZOOM_CHANGED);
    // The room is taken over again but the count isn't: the 61 from the zoom stays although 100 is
    // passed.
    f.range.ReadSettings(100, 5); // the next load
    EXPECT_EQ(f.range.defaultBars, 61);
    EXPECT_EQ(f.range.futureBars, 5);
    f.range.UpdateViewRange(501, f.axis);
    EXPECT_EQ(f.range.visibleBars, 61);
    // The last bar is now 500, and five future places follow it.
    EXPECT_EQ(static_cast<int>(f.axis.GetMax()), 505);
}

TEST(ViewRange, SameBarCountKeepsTheScrolledViewAndNewBarsReset)
{
    RangeFixture f(500);
    f.range.Scroll(-50, f.axis);
    // 403 - 50 = 353, and with 100 bars the last one visible is 452.
    EXPECT_EQ(f.range.firstVisible, 353);
    EXPECT_EQ(f.range.lastVisible, 452);
    f.range.UpdateViewRange(500, f.axis);
    EXPECT_EQ(f.range.firstVisible, 353);
    EXPECT_EQ(f.range.lastVisible, 452);
    EXPECT_EQ(f.AxisFirst(), 353);
    f.range.UpdateViewRange(501, f.axis);
    EXPECT_EQ(f.range.lastVisible, 500);
    // One new bar drops the scrolled view: 500 + 1 + 3 - 100 = 404.
    EXPECT_EQ(f.range.firstVisible, 404);
}

// Callback for UpdateViewRange: the context points to two ints, the first and last bar of the
// locked period. Returning true reports that a period was found.
bool LockedTo(void* context, int* first, int* last)
{
    const int* span = static_cast<const int*>(context);
    *first = span[0];
    *last = span[1];
    return true;
}

TEST(ViewRange, LockedPeriodIsShownUnlessItSpansTooFewBars)
{
    RangeFixture f(500);
    f.range.lockPeriod = true;
    // The fixture has already shown 500 bars, and an unchanged count keeps the view, so the reset
    // has to be asked for.
    f.range.resetView = true;
    int wide[2] = {100, 199};
    f.range.UpdateViewRange(500, f.axis, LockedTo, wide);
    EXPECT_EQ(f.range.firstVisible, 100);
    EXPECT_EQ(f.range.lastVisible, 199);
    EXPECT_EQ(f.range.visibleBars, 100);

    f.range.resetView = true;
    int narrow[2] = {100, 109}; // ten bars: no more than the minimum
    f.range.UpdateViewRange(500, f.axis, LockedTo, narrow);
    EXPECT_EQ(f.range.lastVisible, 499);
    // The narrow period is ignored and the ordinary reset view comes back, not the locked one from
    // before.
    EXPECT_EQ(f.range.firstVisible, 403);
}

TEST(ViewRange, CtrlStepsOneBarThenAFifthWhenQuick)
{
    RangeFixture f(500);
    // Scrolling back first leaves room on the right for the steps below.
    f.range.Scroll(-50, f.axis);
    const int start = f.range.firstVisible;
    int s = f.range.CtrlStepSize(10'000);
    f.range.Scroll(s, f.axis);
    EXPECT_EQ(f.range.firstVisible, start + 1);
    // The argument is a time in milliseconds, compared with the previous call's. A quick repeat
    // steps a fifth of the visible bars, 100 / 5 = 20, which together with the first single step
    // makes 21.
    s = f.range.CtrlStepSize(10'150); // 150 ms later
    f.range.Scroll(s, f.axis);
    EXPECT_EQ(f.range.firstVisible, start + 21);
    EXPECT_EQ(f.range.CtrlStepSize(10'350), 1); // 200 ms is not quick
    EXPECT_EQ(f.range.CtrlStepSize(10'600), 1);
}

TEST(ViewRange, CtrlHomeAndEnd)
{
    RangeFixture f(500);
    f.range.Scroll(-f.range.firstVisible, f.axis);
    EXPECT_EQ(f.range.firstVisible, 0);
    EXPECT_EQ(f.range.lastVisible, 99);
    f.range.Scroll(f.range.ScrollToEndDelta(), f.axis);
    // The last bar stays at least ten places from the left edge of the 100: 499 + 10 - 100 = 409.
    // That is further right than the 403 of a reset.
    EXPECT_EQ(f.range.firstVisible, 409); // the minimum's room stays visible past the last bar
    EXPECT_EQ(f.range.lastVisible, 499);
}

TEST(ViewRange, ZoomKeepsTheRightEdge)
{
    RangeFixture f(500);
    ASSERT_EQ(f.range.Zoom(false, f.axis, false), CChartViewRange::ZOOM_CHANGED);
    EXPECT_EQ(f.range.visibleBars, 61); // 100 x 0.618
    EXPECT_EQ(f.AxisLast(), 502);
    // The axis end stays at 502, so 61 places begin at 502 - 61 + 1 = 442.
    EXPECT_EQ(f.range.firstVisible, 442);
    EXPECT_EQ(f.range.defaultBars, 61);
    ASSERT_EQ(f.range.Zoom(true, f.axis, false), CChartViewRange::ZOOM_CHANGED);
    // 61 x 1.618 is about 98.7 and the fraction is cut off, so zooming in and out again loses two
    // bars.
    EXPECT_EQ(f.range.visibleBars, 98); // 61 x 1.618..., not the 100 it came from
    EXPECT_EQ(f.AxisLast(), 502);
}

TEST(ViewRange, ZoomInStopsAtTheMinimum)
{
    RangeFixture f(500, 10);
    EXPECT_EQ(f.range.Zoom(false, f.axis, false), CChartViewRange::ZOOM_UNCHANGED);
    EXPECT_EQ(f.range.visibleBars, 10);
}

TEST(ViewRange, ZoomOutPastAllBarsNeedsTheCompressOption)
{
    RangeFixture f(60, 100);
    // The default of 100 is more than there is to show, so the view is cut to 60 + 3.
    EXPECT_EQ(f.range.visibleBars, 63); // all bars and the future room
    EXPECT_EQ(f.range.firstVisible, 0);
    EXPECT_EQ(f.range.Zoom(true, f.axis, false), CChartViewRange::ZOOM_REFUSED);
    EXPECT_EQ(f.range.visibleBars, 63);

    // With the option every press adds a sixth, up to twice the bars.
    for (int v : {73, 85, 99, 115, 120}) {
        EXPECT_EQ(f.range.Zoom(true, f.axis, true), CChartViewRange::ZOOM_CHANGED);
        EXPECT_EQ(f.range.visibleBars, v);
    }
    EXPECT_EQ(f.range.Zoom(true, f.axis, true), CChartViewRange::ZOOM_REFUSED);
    EXPECT_EQ(f.range.visibleBars, 120);
}

TEST(ViewRange, ZoomOutToMoreThanAllBarsShowsThemAll)
{
    RangeFixture f(120, 100);
    ASSERT_EQ(f.range.Zoom(true, f.axis, false), CChartViewRange::ZOOM_CHANGED);
    // 100 x 1.618 would be 161, more than the 120 bars and 3 future places, so the zoom ends at
    // 123.
    EXPECT_EQ(f.range.visibleBars, 123);
    EXPECT_EQ(f.range.firstVisible, 0);
}

TEST(ViewRange, RubberBandGivesTheBarsUnderIt)
{
    RangeFixture f(500);
    // The band is dragged from right to left here; the request still comes out with the lower bar
    // first.
    f.range.RangeFromPixels(f.axis.BarX(463) + 1, f.axis.BarX(423) + 1, 500, f.axis);
    EXPECT_EQ(f.range.reqFirst, 423);
    EXPECT_EQ(f.range.reqLast, 463);
    // RangeFromPixels just records the request; the view changes when it is applied. Both ends
    // count, so 423 to 463 is 41 bars, which also becomes the default count.
    f.range.ApplyViewRange(f.axis);
    EXPECT_EQ(f.range.firstVisible, 423);
    EXPECT_EQ(f.range.lastVisible, 463);
    EXPECT_EQ(f.range.visibleBars, 41);
    EXPECT_EQ(f.range.defaultBars, 41);
    // Past the last bar the band ends at it.
    RangeFixture g(500);
    g.range.RangeFromPixels(g.axis.BarX(490) + 1, g.axis.BarX(502) + 1, 500, g.axis);
    EXPECT_EQ(g.range.reqFirst, 490);
    EXPECT_EQ(g.range.reqLast, 499);
}

// A band edge anywhere in a candle's column counts that candle: the left
// half as much as the right (10 pixels a bar on this axis).
TEST(ViewRange, RubberBandEdgesTakeTheCandleWhoseColumnHoldsThem)
{
    struct Case {
        int leftOffset, rightOffset; // pixels from the centres of bars 423 and 463
        int first, last;
    };
    // A column reaches about 5 pixels to either side of its centre, so an offset of 4 stays on the
    // candle and 6 lands on the next one.
    const Case cases[] = {
        {0, 0, 423, 463},   // on the centres
        {-4, -4, 423, 463}, // left halves
        {4, 4, 423, 463},   // right halves
        {-6, 6, 422, 464},  // just over into the neighbours
    };
    for (const Case& c : cases) {
        RangeFixture f(500);
        f.range.RangeFromPixels(f.axis.BarX(423) + c.leftOffset, f.axis.BarX(463) + c.rightOffset, 500, f.axis);
        EXPECT_EQ(f.range.reqFirst, c.first) << c.leftOffset;
        EXPECT_EQ(f.range.reqLast, c.last) << c.rightOffset;
    }
}

TEST(ViewRange, PanNeedsMoreThanThreePixels)
{
    RangeFixture f(500);
    f.range.panAnchorX = 500;
    // Exactly three pixels from the anchor is still too little.
    EXPECT_FALSE(f.range.DragPan(503, f.axis));
    EXPECT_EQ(f.range.firstVisible, 403);
    EXPECT_TRUE(f.range.DragPan(530, f.axis)); // 30 pixels right: three bars back
    EXPECT_EQ(f.range.firstVisible, 400);
    // The anchor follows the mouse after a pan, so the next drag is measured from 530: 50 pixels
    // left moves five bars on, from 400 to 405.
    EXPECT_EQ(f.range.panAnchorX, 530);
    EXPECT_TRUE(f.range.DragPan(480, f.axis));
    EXPECT_EQ(f.range.firstVisible, 405);
}

TEST(ViewRange, ZoomDragOfThreePixelsChangesNothingAndTheAnchorRestores)
{
    RangeFixture f(500);
    // Scrolling back 100 bars moves the axis end from 502 to 402, the edge the zoom must hold.
    f.range.Scroll(-100, f.axis);
    // DragZoom works from the bar count at the start of the drag and the last mouse position, so
    // both are set by hand here.
    f.range.dragStartBars = f.range.visibleBars;
    f.range.lastDragX = 400;
    EXPECT_FALSE(f.range.DragZoom(403, 400, f.axis));
    EXPECT_EQ(f.range.visibleBars, 100);

    EXPECT_TRUE(f.range.DragZoom(300, 400, f.axis)); // left of the anchor: fewer bars
    const int fewer = f.range.visibleBars;
    EXPECT_LT(fewer, 100);
    EXPECT_EQ(f.AxisLast(), 402);             // the right edge stays
    f.range.lastDragX = 300;
    // Back at the anchor the count is the starting 100 again, so rounding along the way doesn't
    // build up.
    EXPECT_TRUE(f.range.DragZoom(400, 400, f.axis));
    EXPECT_EQ(f.range.visibleBars, 100);
}

TEST(ViewRange, KeyboardCursorWithTheCrosshairOffShowsAnEdge)
{
    RangeFixture f(500);
    // With the crosshair off there is no position to step from, so Left starts at the last visible
    // bar and Right at the first.
    f.range.CursorLeft(false, 0, f.axis);
    EXPECT_EQ(f.range.cursorIndex, f.range.lastVisible);
    f.range.CursorRight(false, 0, f.axis);
    EXPECT_EQ(f.range.cursorIndex, f.range.firstVisible);
}

TEST(ViewRange, KeyboardCursorScrollsAtTheLeftEdge)
{
    RangeFixture f(500);
    f.range.cursorIndex = f.range.firstVisible;
    // True means the view had to scroll: the cursor stood on the first visible bar, so both move
    // to 402. The step right below stays within the view and returns false.
    EXPECT_TRUE(f.range.CursorLeft(true, f.axis.BarX(403), f.axis));
    EXPECT_EQ(f.range.firstVisible, 402);
    EXPECT_EQ(f.range.cursorIndex, 402);
    EXPECT_FALSE(f.range.CursorRight(true, f.axis.BarX(402), f.axis));
    EXPECT_EQ(f.range.cursorIndex, 403);
    // At the last bar Right stays there.
    f.range.cursorIndex = 499;
    // Bar 499 is the newest, so the cursor doesn't enter the future room.
    EXPECT_FALSE(f.range.CursorRight(true, 900, f.axis));
    EXPECT_EQ(f.range.cursorIndex, 499);
}

TEST(ViewRange, IntradayCursorSkipsRecordsOnOnePixelAndWraps)
{
    CTimeCoordinateAxis axis;
    axis.SetPlacement(AXIS_BOTTOM);
    axis.SetAxisRect(0, 0, 120, 10);
    // The 240 records share 120 pixels, so a step of one record might not move the crosshair at
    // all.
    axis.SetValueRange(239, 0, FALSE, FALSE); // two minutes a pixel
    // Left from the first record wraps to the last, and Right from the last wraps to the first.
    EXPECT_EQ(StepIntradayCursor(0, 240, true, true, axis), 239);
    EXPECT_EQ(StepIntradayCursor(239, 240, true, false, axis), 0);
    const int left = StepIntradayCursor(100, 240, true, true, axis);
    EXPECT_NE(axis.BarX(static_cast<float>(left)), axis.BarX(100.0f));
    // The step passes records on the same pixel but stops soon after, at most three records away.
    EXPECT_GE(left, 97);
    // With the crosshair off the current index of 50 is ignored, and the cursor appears at the
    // last or first record.
    EXPECT_EQ(StepIntradayCursor(50, 240, false, true, axis), 239);
    EXPECT_EQ(StepIntradayCursor(50, 240, false, false, axis), 0);
}

} // namespace
