// The candle, volume and stick series without painting: direction rules,
// half bodies, ranges, tower boxes, placeholders and hit tests.

#include "tests/chartcore/ChartFixture.h"

#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/StickLineObjArr.h"
#include "chartcore/series/VolumeObjArr.h"
#include "foundation/util/SettingMirror.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using charttest::Result;
using charttest::SBar;
using charttest::SChartFixture;

// An open and close 0.0005 apart still count as a doji, whose direction comes from the close
// before. Bar 3 closes 0.0002 above its own open and still falls, because bar 2 closed at 9.5004.
// The first bar has no close before it and rises.
TEST(CandleSeriesTest, DojiTakesItsDirectionFromTheCloseBefore)
{
    SChartFixture chart({
        {10, 11, 9, 10.0005f, 1},  // doji, first bar: rises
        {10, 11, 9, 9, 1},         // falls
        {9.5f, 10, 9, 9.5004f, 1}, // doji above the close before: rises
        {9, 10, 8, 9.0002f, 1},    // doji below the close before (9.5004): falls
        {9, 10, 8, 9, 1},          // open equal to close, close before 9.0002 above: falls
        {8, 10, 8, 9, 1},          // plain rise
    });
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    const bool want[6] = {true, false, true, false, false, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(candles.Rises(i), want[i]) << "bar " << i;
}

TEST(CandleSeriesTest, HalfBodyFollowsThePixelsPerBar)
{
    SChartFixture chart(std::vector<SBar>(20, SBar{10, 11, 9, 10, 1}));
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    struct Case {
        int pixels, halfBody;
    } cases[] = {{3, 0}, {4, 1}, {10, 4}, {20, 8}};
    for (const Case& c : cases) {
        // The half body depends on the pixels per bar, so it is computed anew after each change of
        // the view. At 3 pixels it is 0 and the body no longer counts as wide.
        chart.ShowBars(0, 19, c.pixels);
        candles.ComputeHalfBody();
        EXPECT_EQ(candles.m_nHalfBody, c.halfBody) << c.pixels;
        EXPECT_EQ(candles.WideBody(), c.halfBody >= 1);
    }
}

TEST(CandleSeriesTest, ValueRangeOfTheBarsInView)
{
    SChartFixture chart({{10, 12, 9, 11, 1}, {11, 15, 10, 14, 1}, {14, 14, 6, 7, 1}, {7, 9, 7, 8, 1}});
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    // Bar 0 is out of view. Bars 1 to 3 have highs 15, 14, 9 and lows 10, 6, 7, while the first
    // open 11 and the last close 8 come from the two ends of the view. The indexes count from the
    // start of the list, not of the view: the highest bar is 1, not 0.
    chart.ShowBars(1, 3, 10);
    candles.CalcVisibleRange();
    float hi = 0, lo = 0;
    ASSERT_TRUE(candles.GetValueRange(&hi, &lo));
    EXPECT_FLOAT_EQ(hi, 15);
    EXPECT_FLOAT_EQ(lo, 6);
    EXPECT_EQ(candles.m_nHighestIndex, 1);
    EXPECT_EQ(candles.m_nLowestIndex, 2);
    EXPECT_FLOAT_EQ(candles.m_fFirstOpen, 11);
    EXPECT_FLOAT_EQ(candles.m_fLastClose, 8);
}

TEST(CandleSeriesTest, PlaceholderBarsAreSkippedAtTheStart)
{
    SChartFixture chart({{10, 12, 9, 11, 1}, {11, 15, 10, 14, 1}, {14, 14, 6, 7, 1}});
    // A time of 0 marks a placeholder. With bars 0 and 1 empty the view shrinks to bar 2 alone;
    // once that is empty too, the call returns false and the first index becomes -1.
    chart.list.m_arrBarItems[0].time = 0;
    chart.list.m_arrBarItems[1].time = 0;
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    candles.m_bSkipEmpty = TRUE;
    ASSERT_TRUE(candles.CalcVisibleRangeSkipEmpty());
    EXPECT_EQ(candles.m_nFirstVisible, 2);
    EXPECT_EQ(candles.m_nVisibleCount, 1);
    chart.list.m_arrBarItems[2].time = 0;
    EXPECT_FALSE(candles.CalcVisibleRangeSkipEmpty());
    EXPECT_EQ(candles.m_nFirstVisible, -1);
}

TEST(CandleSeriesTest, TowerBoxesFollowTheClosesAndReverseAfterThreeBars)
{
    // The other prices are zero, which shows that the boxes rest on the closes alone.
    SChartFixture chart({{0, 0, 0, 10, 1}, {0, 0, 0, 11, 1}, {0, 0, 0, 12, 1}, {0, 0, 0, 11.5f, 1}, {0, 0, 0, 9, 1}});
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    candles.CalcVisibleRange();
    std::vector<STowerBox> boxes;
    candles.ForEachTowerBox([&](const STowerBox& b) { boxes.push_back(b); });
    // Bar 0 has no close before it and gets no box. Bar 3 drops from 12 to 11.5 but keeps the
    // rising direction, as it stays above the earlier bottoms of 10 and 11. Bar 4 closes at 9,
    // below them all, and gets two boxes that meet at 11.5: a rising one up to 12 and a falling
    // one down to 9.
    const STowerBox want[] = {
        {1, 10, 11, true}, {2, 11, 12, true}, {3, 11.5f, 12, true}, {4, 11.5f, 12, true}, {4, 9, 11.5f, false},
    };
    // A wrong count has to stop the test here, since the loop below indexes want by the size of
    // boxes.
    ASSERT_EQ(boxes.size(), std::size(want));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].index, want[i].index) << i;
        EXPECT_FLOAT_EQ(boxes[i].bottom, want[i].bottom) << i;
        EXPECT_FLOAT_EQ(boxes[i].top, want[i].top) << i;
        EXPECT_EQ(boxes[i].rising, want[i].rising) << i;
    }
}

TEST(CandleSeriesTest, CandleHitTestCoversTheBarAndThreePixels)
{
    // Bar 1 spans 40..70 at x = 13; 10 pixels per bar give a half body of 4.
    SChartFixture chart({{50, 60, 40, 55, 1}, {55, 70, 40, 60, 1}, {60, 65, 55, 62, 1}});
    // Value v lies on row 100 - v, so bar 1 covers rows 30 to 60. Rows 28 and 62, two pixels
    // outside, still hit; 27 and 63, three outside, miss. Across, 13 + 4 = 17 is the last column
    // of the bar and 18 falls in the gap before bar 2.
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    candles.CalcVisibleRange();
    candles.ComputeHalfBody();
    struct Case {
        int x, y, index;
    } cases[] = {
        {13, 45, 1}, {17, 31, 1}, {13, 28, 1}, {13, 27, -1}, {13, 62, 1}, {13, 63, -1}, {18, 45, -1}, {3, 45, 0}, {23, 40, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(candles.HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(CandleSeriesTest, VolumeStartsAtZeroAndHitsBetweenItsRows)
{
    SChartFixture chart({{10, 11, 9, 10, 1}, {10, 11, 9, 10, 1}, {10, 11, 9, 11, 1}});
    CVolumeObjArr volume(&chart.owner);
    chart.Bind(volume);
    // The values come from a formula result, while the direction comes from the bars' closes. The
    // NAN of bar 2 takes no part in the range and cannot be hit, yet that bar still has a
    // direction: 11 after 10 rises.
    volume.SetValues(Result({30, 50, NAN}));
    volume.CalcVisibleRange();
    volume.ComputeHalfBody();
    float hi = 0, lo = 0;
    ASSERT_TRUE(volume.GetValueRange(&hi, &lo));
    EXPECT_FLOAT_EQ(hi, 50);
    // The low end is 0 although the smallest volume is 30, because the columns stand on the zero
    // line.
    EXPECT_FLOAT_EQ(lo, 0);
    EXPECT_TRUE(volume.VolumeRises(0));
    EXPECT_FALSE(volume.VolumeRises(1)); // an equal close counts as falling
    EXPECT_TRUE(volume.VolumeRises(2));
    EXPECT_EQ(volume.ZeroRow(), 100);
    struct Case {
        // The volume of 50 reaches from row 50 to row 100, and both end rows are outside: 51 and
        // 99 hit, 50 and 100 miss.
        int x, y, index;
    } cases[] = {{13, 60, 1}, {13, 51, 1}, {13, 50, -1}, {13, 100, -1}, {17, 99, 1}, {18, 80, -1}, {23, 99, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(volume.HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(CandleSeriesTest, StickHitTestAlongTheStickToZero)
{
    SChartFixture chart(std::vector<SBar>(3, SBar{10, 11, 9, 10, 1}));
    CStickLineObjArr sticks(&chart.owner, STICK_PLAIN);
    chart.Bind(sticks);
    // The stick of 40 runs from row 60 to the zero row 100, and the one of -10 hangs below it to
    // row 110. Hence row 105 hits bar 2 and row 115 misses. Two columns off the centre still hit,
    // four do not.
    sticks.SetValues(Result({20, 40, -10}));
    sticks.CalcVisibleRange();
    EXPECT_EQ(sticks.StickKind(), STICK_PLAIN);
    struct Case {
        int x, y, index;
    } cases[] = {{13, 60, 1}, {13, 80, 1}, {15, 99, 1}, {17, 80, -1}, {13, 50, -1}, {23, 105, 2}, {23, 115, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(sticks.HitTest(c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(CandleSeriesTest, SwingLabelsNeedTheOwnersOptionAndTenBars)
{
    std::vector<SBar> bars;
    // The closes climb from 10 to 20 at bar 10 and fall to 11 at bar 19. Each high is half a point
    // above its close, so the peak's label has the value 20.5.
    const float closes[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11};
    for (float c : closes)
        bars.push_back(SBar{c, c + 0.5f, c - 0.5f, c, 1});
    SChartFixture chart(bars);
    CCandleLineObjArr candles(&chart.owner);
    chart.BindBars(candles);
    candles.CalcVisibleRange();
    float hi = 0, lo = 0;
    candles.GetValueRange(&hi, &lo);
    EXPECT_TRUE(candles.m_arrLabels.empty());
    chart.owner.swing = true;
    // GetValueRange is what fills the labels, so it has to run again after the option is switched
    // on.
    candles.GetValueRange(&hi, &lo);
    ASSERT_GE(candles.m_arrLabels.size(), 3u);
    // The first ten bars give their high and low; the fall after the top gives the swing high at bar 10.
    EXPECT_EQ(candles.m_arrLabels[0].index, 9);
    EXPECT_EQ(candles.m_arrLabels[1].index, 0);
    EXPECT_EQ(candles.m_arrLabels[2].index, 10);
    EXPECT_EQ(candles.m_arrLabels[2].high, 1);
    EXPECT_FLOAT_EQ(candles.m_arrLabels[2].value, 20.5f);
}

} // namespace
