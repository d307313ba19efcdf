// The star field region's timers apart from any window: the refresh
// interval of setting 105, the quote-time gate of a timer's run, and the
// retry one second after the hot-sector analysis held the engine.

#include "analysis/ReportAnaDataCtrlManager.h"
#include "analysis/ui/StarFieldRegion.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(StarFieldRegionTimers, RefreshIntervalAndQuoteTimeGate)
{
    const struct {
        int setting, seconds;
    } intervals[] = {{0, 10}, {-3, 10}, {1, 1}, {30, 30}};
    for (const auto& c : intervals)
        EXPECT_EQ(CStarFieldRegion::RefreshSecondsOf(c.setting), c.seconds) << c.setting;
    EXPECT_TRUE(CStarFieldRegion::QuoteTimeAllowsRun(0, 0)) << "never run";
    EXPECT_TRUE(CStarFieldRegion::QuoteTimeAllowsRun(100, 100));
    EXPECT_TRUE(CStarFieldRegion::QuoteTimeAllowsRun(100, 101)) << "a newer quote";
    EXPECT_FALSE(CStarFieldRegion::QuoteTimeAllowsRun(101, 100)) << "nothing new since the last run";
}

TEST(StarFieldRegionTimers, ABusyEngineIsTriedAgainAfterASecond)
{
    guitest::EnsureQApplication();
    CStarFieldRegion region;
    SectorAnalysisBusy().store(1);
    region.Recalculate();
    EXPECT_TRUE(region.RetryTimer().isActive());
    EXPECT_EQ(region.RetryTimer().interval(), 1000);
    EXPECT_FALSE(region.IsComputing()) << "nothing runs while the engine is held";
    SectorAnalysisBusy().store(0);
    ASSERT_TRUE(guitest::WaitUntil([&] { return region.ComputedRuns() == 1; }, 5000));
    EXPECT_FALSE(region.RetryTimer().isActive());
}

} // namespace
