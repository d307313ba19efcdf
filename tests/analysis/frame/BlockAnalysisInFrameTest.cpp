// The block-analysis window in the program's main frame: "板块分析" opens it
// (once), its hot-sector list calculates the blocks of every kind on its
// worker and shows one row per block; the picture is saved for a person to
// look at.

#include "analysis/ui/BlockAnalysisView.h"
#include "analysis/ui/ReportAnalRegion.h"
#include "app/TerminalSession.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "securities/RealData.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <memory>
#include <unistd.h>

namespace {

class BlockAnalysisInFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 36, 120);
        // Quotes as the driver would have written them.
        records.resize(securities.size());
        int i = 0;
        for (CSecurities* s : securities) {
            s->BindRealData(&records[size_t(i)]);
            s->SetRealFieldAt(REAL_LAST, 5.0f + float(i % 23));
            s->SetRealFieldAt(REAL_CHANGEPCT, float(i % 11) - 5.0f);
            s->Capital()[1] = 2000.0f + float(i);
            s->Capital()[2] = 1000.0f + float(i);
            ++i;
        }
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        // Block kinds as a user's block file holds them, the same name in two kinds once.
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_NE(blocks, nullptr);
        const char* const kinds[] = {"行业板块", "概念板块", "地区板块"};
        const char* const names[3][5] = {{"银行", "证券", "保险", "地产", "医药生物"},
                                         {"人工智能", "新能源汽车", "半导体", "银行", "数字货币"},
                                         {"上海", "深圳", "北京", "浙江", "广东"}};
        size_t next = 0;
        for (int k = 0; k < 3; ++k) {
            CSecBlock* kind = blocks->NewBlockKind(kinds[k]);
            ASSERT_NE(kind, nullptr);
            for (const char* name : names[k]) {
                CSecBlock* block = blocks->GetOrCreateBlock({0, name}, 1);
                ASSERT_NE(block, nullptr);
                kind->AddChild(block, 0);
                for (int m = 0; m < 9; ++m)
                    block->AddSecurity(securities[(next++ * 7) % securities.size()], false);
            }
        }
        frame = session->Frame();
        frame->GetWidget()->resize(1000, 640);
        frame->ShowWindow(SW_SHOW);
        live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
        ASSERT_NE(live, nullptr);
    }
    void TearDown() override
    {
        if (session)
            session->Close();
        session.reset();
        for (CSecurities* s : securities)
            s->BindRealData(nullptr);
        if (app)
            app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    CReportAnalRegion* OpenedRegion()
    {
        CLogicChildWindow* window = live->FindFirstOfKind(CWK_BLOCK_ANALYSIS);
        if (!window)
            return nullptr;
        for (CBaseChartRegion* region : window->GetRegions())
            if (auto* sector = dynamic_cast<CReportAnalRegion*>(region))
                return sector;
        return nullptr;
    }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    CMainFrame* frame = nullptr;
    CLogicWorkSpace* live = nullptr;
    std::vector<CSecurities*> securities;
    std::vector<SRealData> records; // outlive the program's securities: bound to them
};

TEST_F(BlockAnalysisInFrameTest, TheFramesCommandOpensTheWindowWhichShowsOneRowPerBlock)
{
    ASSERT_EQ(live->FindFirstOfKind(CWK_BLOCK_ANALYSIS), nullptr);
    ASSERT_TRUE(frame->RouteCommand(23426));
    CLogicChildWindow* window = live->FindFirstOfKind(CWK_BLOCK_ANALYSIS);
    ASSERT_NE(window, nullptr);
    CViewFrame* child = frame->FrameOf(window);
    ASSERT_NE(child, nullptr);
    EXPECT_NE(dynamic_cast<CBlockAnalysisView*>(child->GetActiveView()), nullptr);
    EXPECT_TRUE(guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == window; }));

    CReportAnalRegion* region = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (region = OpenedRegion()) != nullptr; }));
    ASSERT_FALSE(region->Blocks().empty()) << "the blocks of every kind";
    // The first run ends on its worker and the page is loaded from it.
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->Started() && !region->IsRunning() && region->Page().rowCount > 0; },
                                   10000));
    EXPECT_EQ(region->Blocks().size(), 14u) << "银行 of two kinds once";
    EXPECT_EQ(region->Page().rowCount, region->Blocks().size());
    ASSERT_EQ(region->Page().columns.size(), 12u);
    EXPECT_EQ(region->Page().columns[3].caption, "平均涨幅");
    EXPECT_FALSE(region->Page().cells.empty());
    guitest::PumpFor(200);
    const QImage picture = guitest::RenderWidget(frame->GetWidget());
    guitest::SaveTestImage(picture, "block-analysis-window");
    EXPECT_TRUE(boxes.Texts().empty());

    // Asked again, the window comes forward; no second one opens.
    ASSERT_TRUE(frame->RouteCommand(23426));
    int windows = 0;
    for (CLogicChildWindow* w : live->Children())
        windows += w->m_wKind == CWK_BLOCK_ANALYSIS;
    EXPECT_EQ(windows, 1);
}

// While a run is held (the sector mutex taken by the test), "刷新" starts no
// second run and a group change replaces the region's blocks but not the
// running calculation's copy: the page that follows shows the group the run
// started with, and the next refresh the new one.
TEST_F(BlockAnalysisInFrameTest, RefreshAndAGroupChangeDuringARunLeaveTheRunAsItStarted)
{
    std::unique_lock<std::mutex> hold(SectorAnalysisMutex());
    ASSERT_TRUE(frame->RouteCommand(23426));
    CReportAnalRegion* region = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (region = OpenedRegion()) != nullptr; }));
    ASSERT_TRUE(region->IsRunning());
    const size_t allBlocks = region->Blocks().size();
    ASSERT_EQ(allBlocks, 14u);

    EXPECT_FALSE(region->OnCommand(CReportAnalRegion::kCmdRefresh));
    EXPECT_TRUE(region->IsRunning());
    EXPECT_TRUE(region->Started());
    EXPECT_EQ(region->LoadData(), 0) << "no page while the run goes on";

    int regionTab = -1;
    for (int t = 0; t < region->GroupTabs().GetTabCount(); ++t)
        if (region->GroupTabs().GetTabText(t) == "地区板块")
            regionTab = t;
    ASSERT_GT(regionTab, 0);
    region->GroupTabs().SetCurSel(regionTab);
    region->OnGroupTabChanged();
    EXPECT_EQ(region->Blocks().size(), 5u);

    hold.unlock();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !region->IsRunning() && region->Page().rowCount > 0; }, 10000));
    EXPECT_EQ(region->Page().rowCount, allBlocks) << "the run's own copy of the blocks";
    region->OnCommand(CReportAnalRegion::kCmdRefresh);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !region->IsRunning() && region->Page().rowCount == 5u; }, 10000));
    EXPECT_EQ(region->Page().cells[0][0].text, "上海");
    EXPECT_EQ(SectorAnalysisBusy().load(), 0u);
}

// The user deletes a block the hot-sector list shows, once between runs and
// once while a run is under way (held at the sector mutex, its blocks
// already taken): the page goes on showing the rows the run computed, the
// selection lets the block go, and the next run leaves it out.
TEST_F(BlockAnalysisInFrameTest, ABlockDeletedWhileTheListShowsItOrARunHoldsItIsNotReadAgain)
{
    ASSERT_TRUE(frame->RouteCommand(23426));
    CReportAnalRegion* region = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (region = OpenedRegion()) != nullptr; }));
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->Started() && !region->IsRunning() && region->Page().rowCount > 0; },
                                   10000));
    ASSERT_EQ(region->Blocks().size(), 14u);
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    CSecBlock* insurance = blocks->FindBlock("保险");
    ASSERT_NE(insurance, nullptr);
    ASSERT_NE(region->FindBlockByName("保险"), nullptr);

    // Between runs: the page is loaded again from the rows.
    blocks->DeleteBlock("保险");
    ASSERT_EQ(blocks->FindBlock("保险"), nullptr);
    EXPECT_EQ(region->FindBlockByName("保险"), nullptr) << "the group let it go";
    EXPECT_EQ(region->LoadData(), 1);
    EXPECT_EQ(region->Page().rowCount, 14u) << "the rows of the last run, by their own names";

    // During a run that took its blocks before the delete.
    CSecBlock* bank = blocks->FindBlock("银行");
    ASSERT_NE(bank, nullptr);
    std::unique_lock<std::mutex> hold(SectorAnalysisMutex());
    region->OnCommand(CReportAnalRegion::kCmdRefresh);
    ASSERT_TRUE(region->IsRunning());
    blocks->DeleteBlock("银行");
    ASSERT_EQ(blocks->FindBlock("银行"), nullptr);
    EXPECT_EQ(region->Blocks().size(), 12u);
    hold.unlock();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !region->IsRunning() && region->Page().rowCount > 0; }, 10000));
    EXPECT_EQ(region->Page().rowCount, 13u) << "the run's own snapshots, 银行 among them";
    for (const SSectorRowHead& head : region->Page().heads)
        EXPECT_TRUE(head.block == nullptr || region->FindBlockByName(head.block->GetName()) == head.block)
            << "a row head names a block still there, or none";

    region->OnCommand(CReportAnalRegion::kCmdRefresh);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !region->IsRunning() && region->Page().rowCount == 12u; }, 10000));
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "block-analysis-after-deletes");
    EXPECT_EQ(SectorAnalysisBusy().load(), 0u);
}

} // namespace
