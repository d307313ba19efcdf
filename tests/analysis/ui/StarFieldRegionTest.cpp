// The star field region's timers apart from any window: the refresh
// interval of setting 105, the quote-time gate of a timer's run, and the
// retry one second after the hot-sector analysis held the engine, also when
// the block points' worker finds the block-analysis lock held.

#include "analysis/BlkAnaObj.h"
#include "analysis/ReportAnaDataCtrlManager.h"
#include "analysis/ui/StarFieldRegion.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

// Checks when the star field region calculates, when it puts a run off and what its points hold
// afterwards. Two things outside the region can hold it back: the sector analysis's busy flag and
// the block analysis's mutex. Either one arms the retry timer and leaves the run counter alone,
// and once it is released the retry completes the run. The block tests use known prices, so a
// finished run can be told by its sums, and deleting blocks shows that points and range are
// corrected within the call.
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
    // The retry timer needs a running Qt application to fire.
    guitest::EnsureQApplication();
    CStarFieldRegion region;
    SectorAnalysisBusy().store(1);
    region.Recalculate();
    EXPECT_TRUE(region.RetryTimer().isActive());
    EXPECT_EQ(region.RetryTimer().interval(), 1000);
    EXPECT_FALSE(region.IsComputing()) << "nothing runs while the engine is held";
    // The flag lives outside the region, so clearing it lets the pending retry through and also
    // leaves it free for later tests.
    SectorAnalysisBusy().store(0);
    ASSERT_TRUE(guitest::WaitUntil([&] { return region.ComputedRuns() == 1; }, 5000));
    EXPECT_FALSE(region.RetryTimer().isActive());
}

// Two blocks of three securities each under "行业板块", the program's blocks.
class StarFieldRegionBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        CSecBlock* industry = blocks.NewBlockKind("行业板块");
        int code = 600000;
        for (const char* name : {"银行", "地产"}) {
            CSecBlock* block = blocks.GetOrCreateBlock({0, name}, 1);
            industry->AddChild(block, 1);
            for (int i = 0; i < 3; ++i) {
                CSecurities* s = market.Add("SH" + std::to_string(code++), "样本");
                ASSERT_NE(s, nullptr);
                // Both blocks get the prices 5, 6 and 7, so each sums to 18 whichever one is
                // looked at.
                s->SetRealFieldAt(REAL_LAST, 5.0f + float(i));
                block->AddSecurity(s, false);
            }
        }
        CSecBlockManager::SetGlobal(&blocks);
        definition.m_wPointKind = STAR_POINTS_BLOCKS;
        definition.m_strRangeName = "行业板块";
        definition.m_wXAxisKind = STAR_BLK_QUOTE_FIELD;
        definition.m_wXQuoteIndex = 4; // DYNAINFO(7), the last price
        definition.m_wXStatistic = BLKANA_SUM;
    }
    void TearDown() override { CSecBlockManager::SetGlobal(nullptr); }

    // Order matters: the market opens in the directory's path, and the block manager points into
    // the market's list, so each must be built before its user and destroyed after it.
    TempDir dir;
    marketgen::CTestMarket market{{.dataFolder = dir.Path(), .open = true}};
    CSecBlockManager blocks{&market.list, dir.Path() + "/block/"};
    CStarFieldObj definition;
};

TEST_F(StarFieldRegionBlocks, BlockPointsWaitForTheBlockAnalysisLockAndKeepTheirPoints)
{
    CStarFieldRegion region;
    {
        // Held by the test's own thread until the inner scope ends. The worker has to give up
        // rather than wait for it: a blocked worker would keep IsComputing true and the wait below
        // would time out.
        std::unique_lock<std::mutex> held(BlkAnaCalcMutex());
        region.ApplyDefinition(definition);
        ASSERT_EQ(region.Definition().m_points.size(), 2u);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !region.IsComputing() && region.RetryTimer().isActive(); }, 5000));
        EXPECT_EQ(region.RetryTimer().interval(), 1000);
        EXPECT_EQ(region.ComputedRuns(), 0);
        EXPECT_EQ(region.Definition().m_points[0].x, kStarMissing) << "the points stay as they were";
    }
    ASSERT_TRUE(guitest::WaitUntil([&] { return region.ComputedRuns() == 1; }, 5000));
    EXPECT_FLOAT_EQ(region.Definition().m_points[0].x, 5 + 6 + 7);
    EXPECT_EQ(region.Definition().m_points[0].text, "0/3");
}

TEST_F(StarFieldRegionBlocks, ADeletedBlockLeavesThePointsAndTheRange)
{
    CStarFieldRegion region;
    region.ApplyDefinition(definition);
    ASSERT_TRUE(guitest::WaitUntil([&] { return region.ComputedRuns() == 1 && !region.IsComputing(); }, 5000));
    ASSERT_EQ(region.Definition().m_points.size(), 2u);
    // Fetched before the deletion, so the surviving point can be compared with the very block it
    // stood for.
    CSecBlock* estate = blocks.FindBlock("地产");
    blocks.DeleteBlock("银行");
    // Checked without a wait: the point must be gone when DeleteBlock returns, so none is left
    // referring to a deleted block. The second run that follows works on the remaining point
    // alone.
    ASSERT_EQ(region.Definition().m_points.size(), 1u);
    EXPECT_EQ(region.Definition().m_points[0].block, estate);
    ASSERT_TRUE(guitest::WaitUntil([&] { return region.ComputedRuns() == 2 && !region.IsComputing(); }, 5000));
    EXPECT_FLOAT_EQ(region.Definition().m_points[0].x, 5 + 6 + 7);

    // A securities star field over a block the user deletes: its securities
    // stay as points, the set is named by nothing that is gone.
    CStarFieldObj securities;
    securities.m_strRangeName = "地产";
    region.ApplyDefinition(securities);
    ASSERT_EQ(region.Definition().m_pRangeBlock, estate);
    ASSERT_EQ(region.InfoRows()[3].value, "地产");
    blocks.DeleteBlock("地产");
    // The range pointer is cleared within the call too. The three points refer to securities,
    // which outlive the block, so they stay.
    EXPECT_EQ(region.Definition().m_pRangeBlock, nullptr);
    EXPECT_EQ(region.Definition().m_points.size(), 3u);
    EXPECT_EQ(region.InfoRows()[3].label, "当前集合");
    EXPECT_EQ(region.InfoRows()[3].value, "");
}

} // namespace
