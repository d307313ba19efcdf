// The related-securities list and the range statistics report on a chart
// page of the program's main frame, put there as the layout commands do:
// the list shows one tab per block of the chart's security after the block
// indexes, "最近一个月" computes the report over the delivered day bars on
// its worker, and the status bar's information pane opens the common
// information window. Pictures are saved for a person to look at.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "alerts/ui/CommInfoViewDlg.h"
#include "analysis/RangeStatRows.h"
#include "analysis/ReportAnaDataCtrlManager.h"
#include "analysis/ui/RelateSecChartRegion.h"
#include "analysis/ui/ReportRangeStatRegion.h"
#include "app/TerminalSession.h"
#include "chartwindows/LayoutCellGeometry.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/core/ChinaTime.h"
#include "quotelists/ReportPeriods.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/QVStatusBar.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <mutex>

#include <cstring>
#include <unistd.h>

namespace {

// Puts the related-securities list and the range statistics report on a live chart page and checks
// what they show and how they behave when their data change. The fixture starts an application in
// a temporary home, registers stocks and an index, delivers day bars, builds three blocks around
// the first stock and opens its chart. The tests insert both regions next to the main chart, start
// the one-month report, wait until it is no longer calculating and then read its rows. One test
// holds the mutex the report's run needs, so that a block can be deleted in mid-run.
constexpr int kStocks = 12;

// The chart is opened last in SetUp, when the bars and blocks are in place, and the tests reach
// the page through View and FindRegion.
class ReportListsInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // Cleared before the session opens; the bars here are delivered by DeliverDays.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        const char* const names[kStocks] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创环保", "上海机场",
                                            "包钢股份", "华能国际", "皖通高速", "华夏银行", "民生银行", "日照港"};
        // Codes rise by four, SH600000, SH600004 and so on up to SH600044, and go with the names
        // by position.
        for (int i = 0; i < kStocks; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH6%05d", i * 4);
            m_stocks.push_back(list->AddSecurity(code, names[i]));
            ASSERT_TRUE(m_stocks.back());
        }
        // The index has no bars delivered and belongs to none of the blocks below. The common
        // information window lists it in its first row at the end of the last test.
        ASSERT_TRUE(list->AddSecurity("SH000001", "上证指数"));
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1280, 860);
        // Seeds 11 to 22 and start prices 6.0 to 17.0 give the stocks different changes over the
        // month, so there is something to sort.
        for (int i = 0; i < kStocks; ++i)
            DeliverDays(m_stocks[size_t(i)], uint64_t(11 + i), 6.0f + float(i));
        // The chart's security sits in three blocks of two kinds.
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_TRUE(blocks);
        CSecBlock* industry = blocks->NewBlockKind("行业板块");
        CSecBlock* concepts = blocks->NewBlockKind("概念板块");
        const struct {
            CSecBlock* kind;
            const char* name;
        } held[] = {{industry, "银行"}, {concepts, "上海国资"}, {concepts, "沪股通标的"}};
        for (const auto& h : held) {
            CSecBlock* block = blocks->GetOrCreateBlock({0, h.name}, 1);
            ASSERT_TRUE(block);
            h.kind->AddChild(block, 0);
            // Takes every second stock, 0, 2, 4, 6, 8 and 10, so each of the three blocks has six
            // members, half of kStocks. Stock 0, the one charted, is in all of them.
            for (int i = 0; i < kStocks; i += 2)
                block->AddSecurity(m_stocks[size_t(i)], false);
        }
        m_frame->ShowSecurityInChart(m_stocks[0], 0, 8, "", -1);
        m_chart = m_frame->WorkSpaces()->GetLiveWorkSpace()->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        // The bars reach the chart some time after the command. More than 100 of the 150 delivered
        // are waited for, so the tests start on a filled chart.
        ASSERT_TRUE(guitest::WaitUntil([this] { return View() && View()->Logic().MainChart()->DataList().GetCount() > 100; }));
        guitest::PumpFor(100);
    }
    // The session closes before the application it runs on, and the process moves to the root
    // folder before the temporary one is removed with the fixture's members.
    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    // Day bars up to today, as the driver delivers them.
    void DeliverDays(CSecurities* security, uint64_t seed, float startPrice)
    {
        marketgen::SDayHistoryOptions options;
        // The variable holds the day 200 days back, where the bars start. At five trading days a
        // week 150 bars take 210 calendar days, so the last 30 days, which the report computes,
        // are covered.
        const ChinaDateTime today = ToChinaTime(CurrentTimeSeconds() - 200 * 86400);
        options.firstDay = marketgen::ChinaDay(today.year, today.month, today.day);
        options.tradingDays = 150;
        // Without ex-rights events and suspensions a stock has a bar on each generated trading
        // day, so a change over the month can be computed for it.
        options.exRightsChance = 0;
        options.suspendChance = 0;
        options.startPrice = startPrice;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DeliverBarsFromDriver(security->GetFullCode(), DRIVER_DATA_DAY, bars);
    }
    // Gives null when there is no chart, no frame for it, or when the active view is of another
    // type. SetUp polls it for that reason.
    CSecChartView* View() const
    {
        CViewFrame* frame = m_chart ? m_frame->FrameOf(m_chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    // Looks through the sheets of the page's containers and returns the first of the wanted type,
    // or null. Regions that are not containers are passed over. It uses View without a check, so
    // the chart must be open.
    template <typename Region>
    Region* FindRegion() const
    {
        for (CBaseChartRegion* r : View()->Logic().PageRegions())
            if (auto* container = dynamic_cast<CSheetRegionContainer*>(r))
                for (CSheetRegionBaseWnd* sheet : container->Regions())
                    if (auto* found = dynamic_cast<Region*>(sheet))
                        return found;
        return nullptr;
    }
    CSheetRegionContainer* ContainerOf(CSheetRegionBaseWnd* region) const
    {
        return region ? region->GetContainer() : nullptr;
    }

    // Comes first so that it is destroyed last, after the session and the application whose home
    // is in it.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CLogicChildWindow* m_chart = nullptr;
    std::vector<CSecurities*> m_stocks;
};

// The user deletes the block the range report shows while its run waits at
// the range-statistics mutex: the run computes the members it took, the
// report lets the block go, and its next run computes nothing of it.
TEST_F(ReportListsInFrame, ABlockDeletedWhileTheRangeReportComputesItIsNotReadByTheRun)
{
    CChartLogicView& v = View()->Logic();
    // The new region is placed relative to the selected cell, so the main chart is selected before
    // each insertion: the report goes below it and the related list to its right.
    v.SelectCell(v.MainChart());
    v.AddRegions(kCmdInsertBelow, {CReportRangeStatRegion::kKind}, false);
    auto* report = FindRegion<CReportRangeStatRegion>();
    ASSERT_NE(report, nullptr);
    v.SelectCell(v.MainChart());
    v.AddRegions(kCmdInsertRight, {CRelateSecChartRegion::kKind}, false);
    auto* related = FindRegion<CRelateSecChartRegion>();
    ASSERT_NE(related, nullptr);
    related->Refresh();
    // One entry for the block indexes and three for the blocks made in SetUp.
    ASSERT_EQ(related->RelatedBlocks().size(), 4u);
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    CSecBlock* bank = blocks->FindBlock("银行");
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(report->ShowBlock(bank, 0, FALSE));
    // The report has to be idle before the mutex is taken, so that the run held up below is the
    // one started by the last-month command.
    ASSERT_TRUE(guitest::WaitUntil([&] { return !report->Calculating(); }, 10000));

    // Held by the test from here to unlock. The run needs the same mutex, so it stays unfinished
    // and the deletion is sure to fall inside it.
    std::unique_lock<std::mutex> hold(RangeStatisticsMutex());
    ASSERT_TRUE(report->OnCommand(CReportRangeStatRegion::kCmdLastMonth));
    ASSERT_TRUE(report->Calculating());
    // The pointer in bank must not be used after this; the block is looked up by name instead.
    blocks->DeleteBlock("银行");
    ASSERT_EQ(blocks->FindBlock("银行"), nullptr);
    EXPECT_EQ(report->CurrentBlock(), nullptr) << "the report let the block go";
    EXPECT_EQ(related->RelatedBlocks().size(), 3u) << "the related list let it go";
    // Three tabs are left of the four, and none may still carry the deleted block's name.
    for (int t = 0; t < 3; ++t)
        EXPECT_NE(related->TabCaption(t), "银行") << t;
    // Released after the checks, so the computing itself happens when the block is already gone.
    hold.unlock();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !report->Calculating(); }, 10000));
    // Six rows, 12 / 2, show that the run works on the members it took at its start and does not
    // go back to the block for them.
    EXPECT_EQ(report->loadedRows.size(), size_t(kStocks / 2)) << "the members the run took";
    for (const SLoadedRowHead& row : report->loadedRows)
        EXPECT_NE(row.security, nullptr);
}

TEST_F(ReportListsInFrame, APageWithTheRelatedListAndTheRangeReportRunsTheLastMonth)
{
    CChartLogicView& v = View()->Logic();
    // The side panel goes; below the main chart the range report, to the
    // right of the main chart the related list.
    for (CBaseChartRegion* r : v.PageRegions())
        if (r != v.MainChart()) {
            // One region is removed and the loop ends there, so it does not step on through the
            // regions after the page has changed.
            v.SelectCell(r);
            v.DeleteCell(r);
            break;
        }
    v.SelectCell(v.MainChart());
    v.AddRegions(kCmdInsertBelow, {CReportRangeStatRegion::kKind}, false);
    auto* report = FindRegion<CReportRangeStatRegion>();
    ASSERT_NE(report, nullptr) << "the layout commands make the range statistics report";
    v.SelectCell(v.MainChart());
    v.AddRegions(kCmdInsertRight, {CRelateSecChartRegion::kKind}, false);
    auto* related = FindRegion<CRelateSecChartRegion>();
    ASSERT_NE(related, nullptr) << "the layout commands make the related-securities list";
    guitest::PumpFor(200);

    related->Refresh();
    EXPECT_EQ(related->RelatedBlocks().size(), 4u) << "the block indexes and the three blocks";
    EXPECT_EQ(related->TabCaption(0), "板块指数");
    EXPECT_EQ(related->TabCaption(1), "银行");

    ASSERT_TRUE(report->OnCommand(CReportRangeStatRegion::kCmdLastMonth));
    // Waiting for the end of the run alone would not do if the rows came later, so both are asked
    // for.
    ASSERT_TRUE(guitest::WaitUntil([&] { return !report->Calculating() && !report->loadedRows.empty(); }, 10000));
    const SReportPeriod period = report->Period();
    const int64_t now = CurrentTimeSeconds();
    // Compared as day numbers, so the seconds that pass between the command and this line do not
    // matter.
    EXPECT_EQ(ChinaDayNumber(period.end), ChinaDayNumber(LastWeekday(now)));
    // The month is a fixed 30 days, 2,592,000 seconds, whatever the length of the calendar month.
    EXPECT_EQ(period.end - period.start, 30 * 86400);
    EXPECT_FALSE(report->FixedPeriod());
    // Every stock of the shown block has its change over the month.
    size_t withFigures = 0;
    // Cell 3 holds the change, and a lone dash there means no figure. The size is tested first, as
    // a row may have fewer cells.
    for (const SListRowCells& row : report->loadedCells)
        if (row.size() > 3 && row[3].text != "-")
            ++withFigures;
    EXPECT_GE(withFigures, size_t(kStocks)) << "rows with a change % over the month";
    // A click on the change % header orders the computed rows, descending.
    ASSERT_GT(report->ColumnRects().size(), 4u);
    // The header rectangles are one ahead of the cells: rectangle 4 is the header of cell 3. The
    // size check above keeps the index in range.
    const CRect header = report->ColumnRects()[4];
    // An empty rectangle would have no centre worth clicking, so the test stops here and prints
    // the layout's sizes to show what left the column without room.
    ASSERT_FALSE(header.IsRectEmpty()) << report->GetRegionRect().left << "," << report->GetRegionRect().top << " "
                                        << report->GetRegionRect().Width() << "x" << report->GetRegionRect().Height()
                                        << " title " << report->TitleRect().Width() << " cols "
                                        << report->loadedColumns.size();
    report->OnLButtonDown(0, header.CenterPoint().x, header.CenterPoint().y);
    // Neighbours are compared as numbers, not as text, since as text 9.50 would come before 10.20
    // in a descending list. Equal values may stand in either order.
    for (size_t r = 1; r < report->loadedCells.size(); ++r)
        EXPECT_GE(RangeCellValue(report->loadedCells[r - 1][3].text), RangeCellValue(report->loadedCells[r][3].text))
            << "row " << r;
    View()->GetWidget()->update();
    guitest::PumpFor(200);
    const std::string path =
        guitest::SaveTestImage(guitest::RenderWindow(m_frame), "report_lists_in_frame_last_month");
    std::printf("picture: %s\n", path.c_str());

    // The status bar's information pane opens the common information window.
    // The information pane sits on the bar's second row, shown in the bar's first mode.
    m_frame->ApplyStatusBarMode(0);
    CQVStatusBar* bar = m_frame->StatusBar();
    ASSERT_NE(bar, nullptr);
    // The pane has no rectangle until the bar has been laid out in its new mode, and the double
    // click below needs its centre.
    ASSERT_TRUE(guitest::WaitUntil([&] { return !bar->Layout().panes[PANE_TEXT3].IsRectEmpty(); }));
    const CRect pane = bar->Layout().panes[PANE_TEXT3];
    guitest::SendMouse(bar->GetWidget(), QEvent::MouseButtonDblClick, QPoint(pane.CenterPoint().x, pane.CenterPoint().y),
                       Qt::LeftButton);
    IToolWindow* tool = GetFrameCommandHost()->ToolWindows().Find(ToolWindowKind::CommInfoView);
    ASSERT_NE(tool, nullptr);
    QWidget* window = nullptr;
    QTabBar* tabs = nullptr;
    // The window is found by its contents among the visible top-level widgets: it must hold a tree
    // and a tab bar whose first two captions match. Both pointers are set together, so a window
    // found means that tabs is set too.
    ASSERT_TRUE(guitest::WaitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QTreeWidget*>())
                for (QTabBar* t : w->findChildren<QTabBar*>())
                    if (t->count() > 1 && t->tabText(0) == "行情" && t->tabText(1) == "预警") {
                        window = t->window();
                        tabs = t;
                    }
        return window != nullptr;
    })) << "the common information window shows";
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "行情");
    EXPECT_EQ(tabs->tabText(1).toStdString(), "预警");
    EXPECT_EQ(tabs->tabText(2).toStdString(), "短线");
    QTreeWidget* rows = nullptr;
    // The window may hold more than one tree, so the one wanted is picked by its first column's
    // heading.
    for (QTreeWidget* t : window->findChildren<QTreeWidget*>())
        if (t->headerItem()->text(0) == "代码")
            rows = t;
    ASSERT_NE(rows, nullptr);
    // Must hold before the first item is read, which would be null in an empty tree.
    ASSERT_GT(rows->topLevelItemCount(), 0) << "the index quotes";
    EXPECT_EQ(rows->topLevelItem(0)->text(1).toStdString(), "上证指数");
    guitest::SaveTestImage(window->grab().toImage(), "comm_info_view_449");
    // The tabs share one tree: the same rows pointer is read again after the switch, now with the
    // alerts' column headings.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(rows->headerItem()->text(3).toStdString(), "预警条件") << "the alerts that fired";
}

} // namespace
