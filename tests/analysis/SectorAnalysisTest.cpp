// The hot-sector calculations: the page's columns, sort and cell states
// from the block analysis's rows, and the sector run on its worker: its
// end reported once whatever happens, a stop that keeps what was computed
// and joins, and the next run free after it.

#include "analysis/ReportAnaDataCtrlManager.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the sector analysis over 300 made-up securities in five blocks, both directly and on a
// worker thread, and checks the page built from its rows. A run takes a snapshot of the blocks and
// leaves its values in the analysis object; the page functions then sort those rows and turn them
// into captions, texts and cell states. The analysis must be initialized before a run, and the
// page is filled after the run has ended. The stop tests use progress callbacks to choose the
// moment at which a run is cut short.
class SectorAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        for (int i = 0; i < 300; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SZ00%04d", i + 1);
            CSecurities* s = market.Add(code, "证券" + std::to_string(i));
            ASSERT_NE(s, nullptr) << code;
            s->SetRealFieldAt(REAL_LAST, 10.0f + float(i % 17));
            // The changes repeat -4 to 4 every nine securities, so securities 0 to 8 average
            // exactly 0.
            s->SetRealFieldAt(REAL_CHANGEPCT, float(i % 9) - 4.0f);
            securities.push_back(s);
        }
        for (int b = 0; b < 5; ++b) {
            blocks.push_back(std::make_unique<CSecBlock>("板块" + std::to_string(b)));
            // Starting at b and stepping by five deals the securities out without overlap, 60 to a
            // block.
            for (size_t i = size_t(b); i < securities.size(); i += 5)
                blocks.back()->AddSecurity(securities[i], false);
        }
        // Without this call an analysis has nothing to compute, as the run on the empty object
        // below shows.
        analysis.Initialize();
    }
    std::vector<CSecBlock*> BlockList() const
    {
        std::vector<CSecBlock*> out;
        for (const auto& b : blocks)
            out.push_back(b.get());
        return out;
    }

    // Declared before the market, whose initializer needs the path and whose files live in the
    // folder until it is destroyed.
    TempDir dir;
    marketgen::CTestMarket market{{.dataFolder = dir.Path(), .open = true}};
    std::vector<CSecurities*> securities;
    std::vector<std::unique_ptr<CSecBlock>> blocks;
    CBlkAnaObj analysis;
};

TEST_F(SectorAnalysisTest, ThePageHasTheItemColumnsAndSortsThroughTheAnalysis)
{
    SSectorAnalysisJob job;
    job.analysis = &analysis;
    job.blocks = SnapshotBlkAnaBlocks(BlockList());
    ASSERT_EQ(CReportAnaDataCtrlManager::CalcSectorAnalysis(job), 1);

    SSectorAnalysisPage page;
    page.sortColumn = 4; // "平均涨幅"
    page.sortOrder = kSortDescending;
    // Fewer than the five rows there are, so rowCount and the number of loaded cell rows can be
    // told apart.
    page.rowsToLoad = 3;
    CReportAnaDataCtrlManager manager;
    ASSERT_TRUE(manager.LoadSectorPage(analysis, page));
    ASSERT_EQ(page.columns.size(), 8u + 4u);
    EXPECT_EQ(page.columns[0].caption, "板块名称");
    EXPECT_EQ(page.columns[1].caption, "证券数量");
    // sortColumn counts from 1, so column 4 is columns[3]; the arrow is added to the caption
    // itself.
    EXPECT_EQ(page.columns[3].caption, "平均涨幅↓");
    EXPECT_EQ(page.columns[3].sortMark, kSortDescending);
    EXPECT_EQ(page.columns[10].caption, "领涨证券");
    EXPECT_EQ(page.columns[11].caption, "涨跌比");
    EXPECT_EQ(page.rowCount, 5u);
    ASSERT_EQ(page.cells.size(), 3u);
    // The order is read from the analysis and not from the cells, because sorting a page reorders
    // the shared rows. values[1] is the number behind the average change.
    for (size_t r = 1; r < page.heads.size(); ++r)
        EXPECT_GE(analysis.Rows()[r - 1]->values[1], analysis.Rows()[r]->values[1]);
    EXPECT_EQ(page.cells[0][1].text, "60");
    EXPECT_EQ(page.cells[0].size(), 12u);

    // Sorting by the member count goes through the analysis too.
    page.sortColumn = 2;
    page.sortOrder = kSortAscending;
    // Filling the rows alone also sorts again and moves the arrow. The blocks all have 60 members,
    // so the row order tells nothing here and the caption is checked.
    ASSERT_TRUE(manager.FillSectorRows(analysis, page));
    EXPECT_EQ(page.columns[1].caption, "证券数量↑");

    page.firstRow = 6;
    EXPECT_FALSE(manager.FillSectorRows(analysis, page)) << "first row past the rows";
    page.fixedSet = 1;
    // The first row is valid again, so the refusal below comes from fixedSet; the manager still
    // keeps the value it was given.
    page.firstRow = 1;
    EXPECT_FALSE(manager.LoadSectorPage(analysis, page));
    EXPECT_EQ(manager.m_wSectorFixedSet, 1);
}

TEST_F(SectorAnalysisTest, ChangeCellsAreUpDownOrFlatByTheirSign)
{
    // Block 0 holds changes -4..4 evenly: an average of 0.
    CSecBlock flat("平"), up("升"), down("降"), none("无");
    // One full cycle of changes, -4 to 4, sums to 0.
    for (int i = 0; i < 9; ++i)
        flat.AddSecurity(securities[size_t(i)], false);
    // Security 8 has the change 8 - 4 = 4 and security 0 has -4, so one-member blocks show those
    // values as their averages.
    up.AddSecurity(securities[8], false);
    down.AddSecurity(securities[0], false);
    SSectorAnalysisJob job;
    job.analysis = &analysis;
    // The page sets no sort column, and the rows are expected in the order of this list; the last
    // block has no members and shows "-" in the flat state.
    job.blocks = SnapshotBlkAnaBlocks({&flat, &up, &down, &none});
    ASSERT_EQ(CReportAnaDataCtrlManager::CalcSectorAnalysis(job), 1);
    SSectorAnalysisPage page;
    page.rowsToLoad = 10;
    ASSERT_TRUE(CReportAnaDataCtrlManager::FillSectorRows(analysis, page));
    const struct {
        size_t row;
        uint32_t state;
        const char* text;
    } cases[] = {{0, SECTOR_CELL_FLAT, "0.00"}, {1, SECTOR_CELL_UP, "4.00"}, {2, SECTOR_CELL_DOWN, "-4.00"}, {3, SECTOR_CELL_FLAT, "-"}};
    for (const auto& c : cases) {
        EXPECT_EQ(page.cells[c.row][3].state, c.state) << c.row; // "平均涨幅"
        EXPECT_EQ(page.cells[c.row][3].text, c.text) << c.row;
    }
    EXPECT_EQ(page.cells[0][8].state, SECTOR_CELL_AMOUNT); // "总成交额"
    EXPECT_EQ(page.cells[1][10].text, securities[8]->GetName());
    EXPECT_EQ(page.cells[3][10].text, "-");
    EXPECT_EQ(page.cells[3][11].text, "0/0");
}

TEST_F(SectorAnalysisTest, ARunWithNothingToComputeStillReportsItsEnd)
{
    const struct {
        bool items;
        bool blocks;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        // Declared before the worker, so that it is still there when the worker is destroyed.
        CBlkAnaObj empty;
        CSectorAnalysisWorker worker;
        std::promise<bool> done;
        SSectorAnalysisJob job;
        job.analysis = c.items ? &analysis : &empty;
        if (c.blocks)
            job.blocks = SnapshotBlkAnaBlocks(BlockList());
        // A promise can be set once, so a second report of the end would throw instead of passing
        // unnoticed.
        job.done = [&](bool computed) { done.set_value(computed); };
        ASSERT_TRUE(worker.Start(std::move(job)));
        EXPECT_FALSE(done.get_future().get());
        // get returns as soon as done has been called, while the thread may still be finishing;
        // Finish waits for it before the locals it refers to go away.
        worker.Finish();
        EXPECT_FALSE(worker.IsRunning());
    }
}

TEST_F(SectorAnalysisTest, AStopKeepsTheSecuritiesDoneJoinsAndLeavesTheNextRunFree)
{
    // With one calculation thread, holding the first progress step holds the whole calculation.
    analysis.m_nThreads = 1;
    CSectorAnalysisWorker worker;
    std::promise<void> reached;
    std::promise<void> letGo;
    std::shared_future<void> go = letGo.get_future().share();
    std::atomic<int> ends{0};
    std::atomic<int> steps{0};
    SSectorAnalysisJob job;
    job.analysis = &analysis;
    job.blocks = SnapshotBlkAnaBlocks(BlockList());
    // The first item's progress step holds the run until the stop was asked.
    job.progress.step = [&](int) {
        // fetch_add returns the old count, so the first call alone signals and waits; setting the
        // promise again would throw.
        if (steps.fetch_add(1) == 0) {
            reached.set_value();
            go.wait();
        }
    };
    job.done = [&](bool computed) {
        EXPECT_FALSE(computed);
        ends.fetch_add(1);
    };
    ASSERT_TRUE(worker.Start(std::move(job)));
    reached.get_future().get();
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(worker.Start(SSectorAnalysisJob{})) << "one run at a time";
    // Stop joins the run, and the run waits for letGo. Called on this thread it would block for
    // good, so it gets a thread of its own.
    std::thread stopper([&] { worker.Stop(); });
    // The run is let go once the request can be seen; released earlier, it could compute on before
    // the stop arrived.
    while (!worker.StopRequested())
        std::this_thread::yield();
    letGo.set_value();
    stopper.join();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(ends.load(), 1);
    EXPECT_EQ(SectorAnalysisBusy().load(), 0u) << "the busy flag is given back";
    // The stop came before any item was computed to its end: rows hold no values.
    for (const auto& row : analysis.Rows())
        EXPECT_TRUE(IsBlkAnaNoValue(row->values[1]));

    // The same worker and analysis are used again, so anything the stopped run left behind would
    // show here.
    std::promise<bool> second;
    SSectorAnalysisJob again;
    again.analysis = &analysis;
    again.blocks = SnapshotBlkAnaBlocks(BlockList());
    again.done = [&](bool computed) { second.set_value(computed); };
    ASSERT_TRUE(worker.Start(std::move(again)));
    EXPECT_TRUE(second.get_future().get());
    worker.Finish();
    EXPECT_FALSE(IsBlkAnaNoValue(analysis.Rows()[0]->values[1]));
}

TEST_F(SectorAnalysisTest, AStopDuringTheSecuritiesKeepsTheValuesComputed)
{
    analysis.m_nThreads = 1;
    std::atomic<bool> running{true};
    // Calls the analysis itself, without a worker or job, so the stop flag and the progress are
    // passed by hand.
    analysis.SetBlocks(BlockList());
    SBlkAnaProgress progress;
    int stepped = 0;
    // d is the number of securities finished since the last call. The plain counter relies on the
    // single calculation thread set above.
    progress.step = [&](int d) {
        stepped += d;
        if (stepped >= 64)
            running.store(false);
    };
    EXPECT_FALSE(analysis.CalculateLocked(&running, &progress, 0, 0, true));
    int computed = 0;
    for (const SBlkAnaSecRecord& r : analysis.Records())
        computed += !IsBlkAnaNoValue(r.values[0]);
    // Each security reported as done must hold a value, and no other may.
    EXPECT_EQ(computed, stepped);
    // The flag falls once 64 are done, so fewer would mean lost values, and all 300 would mean the
    // stop was ignored.
    EXPECT_GE(computed, 64);
    EXPECT_LT(computed, int(analysis.Records().size()));
}

} // namespace
