// Where the view goes for a located bar, a highlighted run and a forecast,
// and the rules of the overlay, gap and volume-stack commands.

#include "chartwindows/ChartMarkRanges.h"
#include "chartwindows/ChartOverlayRules.h"

#include <gtest/gtest.h>

namespace {

TEST(LocateViewRange, ABarOutsideTheViewIsCentredAtTheChosenPlace)
{
    // first and last are the bars now in view, both inclusive. reqFirst and reqLast count only
    // where moved is true; the zeros in the other row are filler.
    struct {
        int bar, first, last, visible, place;
        bool moved;
        int reqFirst, reqLast;
    } cases[] = {
        {0, 200, 299, 100, LOCATE_CENTRE, true, 0, 99},      // the first bar with 100 bars in view
        {250, 200, 299, 100, LOCATE_CENTRE, false, 0, 0},    // in view: nothing moves
        {500, 200, 299, 100, LOCATE_CENTRE, true, 450, 549},
        {500, 200, 299, 100, LOCATE_LEFT, true, 500, 599},
        {500, 200, 299, 100, LOCATE_RIGHT, true, 401, 500},
        {30, 200, 299, 100, LOCATE_RIGHT, true, 0, 99},
    };
    for (const auto& c : cases) {
        SViewRequest v;
        EXPECT_EQ(LocateViewRange(c.bar, c.first, c.last, c.visible, &v, c.place), c.moved) << c.bar;
        if (c.moved) {
            EXPECT_EQ(v.first, c.reqFirst) << c.bar << " " << c.place;
            EXPECT_EQ(v.last, c.reqLast) << c.bar << " " << c.place;
        }
    }
}

TEST(RunViewRange, ARunComesWhollyIntoView)
{
    // future is a margin in bars beside the run. Run 150 to 160 starts the view at 150 - 3 = 147;
    // run 350 to 360 ends it at 363. Run 150 to 260 needs both margins, 147 to 263, which makes
    // 117 bars instead of 100.
    struct {
        int s, e, first, last, visible, future;
        bool moved;
        int reqFirst, reqLast;
    } cases[] = {
        {210, 220, 200, 299, 100, 3, false, 0, 0},
        {150, 160, 200, 299, 100, 3, true, 147, 246},  // before the view
        {350, 360, 200, 299, 100, 3, true, 264, 363},  // after it
        {150, 260, 200, 299, 100, 3, true, 147, 263},  // longer than the view: it widens
        {0, 5, 200, 299, 100, 3, true, 0, 99},
    };
    for (const auto& c : cases) {
        SViewRequest v;
        EXPECT_EQ(RunViewRange(c.s, c.e, c.first, c.last, c.visible, c.future, &v), c.moved) << c.s;
        if (!c.moved)
            continue;
        EXPECT_EQ(v.first, c.reqFirst) << c.s;
        EXPECT_EQ(v.last, c.reqLast) << c.s;
        // Whatever the exact numbers, a moved view must contain the whole run.
        EXPECT_LE(v.first, c.s);
        EXPECT_GE(v.last, c.e);
    }
}

TEST(ForecastViewRange, FiftyPeriodsOnFortyBarsWidenTheViewToSixtyTwo)
{
    // The last bar is 299, so 50 periods end at 349. The 62 bars are the 50 periods plus 12 more,
    // giving a first bar of 288.
    const SViewRequest v = ForecastViewRange(299, 40, 50);
    EXPECT_EQ(v.last, 349);
    EXPECT_EQ(v.last - v.first + 1, 62);
    const SViewRequest wide = ForecastViewRange(299, 120, 50);
    EXPECT_EQ(wide.last, 349);
    EXPECT_EQ(wide.first, 287) << "not before the last bar - 12";
    // Twelve bars before bar 5 would be negative, so the view starts at 0.
    EXPECT_EQ(ForecastViewRange(5, 40, 50).first, 0);
    float upper = 0, lower = 0;
    // 20% above 10 is 12 and 10% below is 9; the band then reaches 0.05 further on each side,
    // which is half of 1% of 10.
    ForecastBandPrices(10.0f, 20.0f, -10.0f, 1.0f, &upper, &lower);
    EXPECT_FLOAT_EQ(upper, 12.05f);
    EXPECT_FLOAT_EQ(lower, 8.95f);
}

TEST(OverlayCommandRules, GapsScaleAndVolumeStack)
{
    // Each command has its own setting, 1 for 23333 and 2 for 23334, and giving it again returns
    // to 0.
    EXPECT_EQ(GapSettingAfterCommand(23333, 0), 1);
    EXPECT_EQ(GapSettingAfterCommand(23333, 1), 0) << "twice in a row turns gaps off";
    EXPECT_EQ(GapSettingAfterCommand(23334, 1), 2);
    EXPECT_EQ(GapSettingAfterCommand(23334, 2), 0);
    // -1 comes back in place of a scale kind when 22975 meets kind 4, the one it would choose, or
    // 22976 meets kind 2.
    EXPECT_EQ(ScaleKindAfterOverlayCommand(22975, 2), 4);
    EXPECT_EQ(ScaleKindAfterOverlayCommand(22975, 4), -1);
    EXPECT_EQ(ScaleKindAfterOverlayCommand(22976, 4), 1);
    EXPECT_EQ(ScaleKindAfterOverlayCommand(22976, 2), -1) << "only the percentage scale is left";
    // 22991 toggles between 0 and 2, while 22992 goes from 2 straight to 3 without passing through
    // 0.
    EXPECT_EQ(VolumeStackAfterCommand(22991, 0), 2);
    EXPECT_EQ(VolumeStackAfterCommand(22991, 2), 0);
    EXPECT_EQ(VolumeStackAfterCommand(22992, 2), 3);
}

} // namespace
