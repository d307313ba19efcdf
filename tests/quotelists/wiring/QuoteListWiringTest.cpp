// The quote lists in the program's main frame, as the terminal session opens
// it over a small generated market: the quote-list window shows the real
// list view with rows, a realtime batch through the driver dispatch shows
// its new values, Enter opens the row's chart through the chart/list link,
// and the session closes cleanly.

#include "acquisition/DataProcessManager.h"
#include "chartcore/panes/PaneColours.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "acquisition/DriverDataDispatch.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/QuoteListLook.h"
#include "quotelists/ui/QuoteListSource.h"
#include "quotelists/ui/SecReportListWnd.h"
#include "quotelists/ui/ReportLogicView.h"
#include "quotelists/ui/SecReportListView.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/document/MoraineDoc.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "app/TerminalSession.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/acquisition/dispatch/DispatchFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

// Boots the whole program on a temporary folder and keeps pointers into the windows it opened, so
// that a test can drive the list with keys and driver batches and read the result from the grid or
// from rendered pixels. SetUp leaves the grid filled once. TearDown takes the session down before
// the application, because the session is built on a reference to it. A fatal assertion in SetUp
// skips the test body but still runs TearDown, which therefore checks what was created.
class QuoteListWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is constructed, so this precedes the
        // program's own start.
        guitest::EnsureQApplication();
        // The environment is set before the application object exists, so its start-up code
        // already sees the test's folder. The last argument 1 replaces a value inherited from the
        // shell.
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        // The market is generated before the session opens its windows, so the list has securities
        // to show from the start.
        marketgen::PopulateSecurities(*app->Globals().securities, 36, 80);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        CMainFrame* frame = session->Frame();
        frame->GetWidget()->resize(900, 600);
        frame->ShowWindow(SW_SHOW);
        live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
        ASSERT_NE(live, nullptr);
        list = live->FindFirstOfKind(CWK_QUOTE_LIST);
        ASSERT_NE(list, nullptr);
        CViewFrame* listFrame = frame->FrameOf(list);
        ASSERT_NE(listFrame, nullptr);
        // The cast gives null when the active view is of another type, which the next assertion
        // reports instead of letting a test use a wrong view.
        view = dynamic_cast<CSecReportListView*>(listFrame->GetActiveView());
        ASSERT_NE(view, nullptr) << "the quote-list window shows the list view, not a placeholder";
        grid = view->GetReportLogic()->GetGridCtrl();
        ASSERT_NE(grid, nullptr);
        // Events left over from resizing and showing the frame run first; the explicit fill then
        // gives the tests rows without waiting for a later one.
        guitest::PumpFor(50);
        ASSERT_TRUE(grid->FillGrid());
    }
    void TearDown() override
    {
        if (session)
            session->Close();
        // The session goes before ExitInstance, while the application it refers to is still
        // running.
        session.reset();
        if (app)
            app->ExitInstance();
        // The process leaves its working directory so that nothing after this test depends on a
        // folder belonging to it.
        ASSERT_EQ(chdir("/"), 0);
    }

    // The grid column whose header is the caption; -1 when none.
    int ColumnOf(const std::string& caption) const
    {
        // Row 0 holds the headers. rfind with position 0 can match only at the start of the text,
        // so this is a prefix test: a header with something appended still matches, and the
        // leftmost match wins.
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            if (grid->GetItemText(0, c).rfind(caption, 0) == 0)
                return c;
        return -1;
    }
    // Feeds a single price record for the security through the entry point for driver messages, so
    // the test covers the path from the dispatch to the grid and not just the grid.
    void SendQuote(CSecurities* s, float last)
    {
        // The full code is cut after two characters: "SH600000" would give the market "SH" and the
        // code "600000".
        const std::string full = s->GetFullCode();
        std::vector<RCV_REPORT_STRUCTEx> records = {dispatchtest::Report(
            full.substr(0, 2).c_str(), full.substr(2), s->GetName(), marketgen::ChinaTimeOf(2026, 12, 15, 10, 0), last,
            5000)};
        RCV_DATA head{};
        head.count = 1;
        // The header only points into the local vector, so the records stay valid just until this
        // method returns.
        head.records = records.data();
        app->Globals().dataProcess->Dispatch()->OnDriverWindowMessage(RCV_REPORT, &head);
    }

    // Members are destroyed in reverse order of declaration, so the folder, declared first,
    // outlives the session, the application and the message boxes. Keep it first.
    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    // Plain pointers to objects inside the running session, null until SetUp finds them. They must
    // not be used once the session is closed.
    CLogicWorkSpace* live = nullptr;
    CLogicChildWindow* list = nullptr;
    CSecReportListView* view = nullptr;
    CQVReportGridCtrl* grid = nullptr;
};

TEST_F(QuoteListWiringTest, TheMainFrameShowsTheLiveQuoteList)
{
    EXPECT_EQ(view->GetWindowText(), "动态显示牌");
    // The row count includes the header row, so more than 10 means at least ten securities.
    ASSERT_GT(grid->GetRowCount(), 10);
    CSecurities* first = grid->GetRowSecurity(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(grid->GetItemText(1, ColumnOf("代码")), first->GetCode());
    const int price = ColumnOf("最新");
    // Rejects both -1 for a missing header and column 0 before the index is used to read cells.
    ASSERT_GT(price, 0);

    // A batch through the dispatch reaches the open list and shows at its next fill.
    SendQuote(first, 12.34f);
    // The new price shows up only after a later fill, so the cell is polled instead of read once;
    // on a timeout the message prints what it held.
    EXPECT_TRUE(guitest::WaitUntil([&] { return grid->GetItemText(1, price) == "12.34"; }))
        << grid->GetItemText(1, price);
    EXPECT_GT(grid->LastFill().repaintedCells, 0) << "the changed cells were painted anew";
    EXPECT_GT(CReportListCtrlManager::GetGlobal()->updateCounter, 0u) << "the batch counted as an update";
    guitest::SaveTestImage(guitest::RenderWindow(session->Frame()), "quotelist_main_frame");
}

TEST_F(QuoteListWiringTest, TheListTakesItsOptionsFromTheSettings)
{
    CSettingsManager& settings = app->Globals().profile->Settings();
    settings.SetInt(SET_SHOW_GRID_LINES, 1);
    settings.SetInt(SET_ANALYSIS_ENTRY_PERIOD, 2);
    // The grid works from its own options, so the changed settings are checked only after this
    // call has passed them on.
    view->GetReportLogic()->OnOptionsChanged();
    EXPECT_TRUE(grid->Options().showGridLines);
    EXPECT_EQ(grid->Options().analysisEntryPeriod, 2);
}

TEST_F(QuoteListWiringTest, EnterOpensTheRowsChartThroughTheLink)
{
    // With no chart window beforehand, the one found after the key press must have been opened by
    // it.
    ASSERT_EQ(live->FindFirstOfKind(CWK_CHART), nullptr);
    CSecurities* third = grid->GetRowSecurity(3);
    ASSERT_NE(third, nullptr);
    grid->SetFocusRow(3);
    guitest::SendKey(grid->GetWidget(), Qt::Key_Return);
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(list->IsLinked(chart));
    EXPECT_EQ(chart->m_pSecurity, third);
    EXPECT_EQ(session->Frame()->GetActiveChildWindow(), chart);
}

// The pixels of the image in the colour.
int CountPixels(const QImage& image, COLORREF colour)
{
    // COLORREF keeps red in the lowest byte, while the pixel value has it highest, so the parts
    // are reassembled. RGB(3, 77, 5) becomes 0x034D05.
    const unsigned rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += guitest::PixelRgb(image, x, y) == rgb;
    return count;
}

// The program keeps one copy of the scheme: changing it reaches an open
// chart and an open list, each in its own slot.
TEST_F(QuoteListWiringTest, ASchemeChangeReachesAnOpenChartAndAnOpenList)
{
    grid->SetFocusRow(2);
    guitest::SendKey(grid->GetWidget(), Qt::Key_Return);
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    CViewFrame* chartFrame = session->Frame()->FrameOf(chart);
    ASSERT_NE(chartFrame, nullptr);
    CWnd* chartView = chartFrame->GetActiveView();
    ASSERT_NE(chartView, nullptr);
    guitest::PumpFor(50);

    const COLORREF chartBack = RGB(3, 77, 5), listBack = RGB(6, 7, 99);
    // Neither colour may appear beforehand; otherwise the counts after the change would prove
    // nothing.
    ASSERT_EQ(CountPixels(guitest::RenderWindow(chartView), chartBack), 0);
    ASSERT_EQ(CountPixels(guitest::RenderWindow(view), listBack), 0);

    CSettingsManager& settings = app->Globals().profile->Settings();
    // Guards the two writes below, which use the current scheme as an index.
    ASSERT_LT(settings.m_nCurrentScheme, settings.m_nSchemeCount);
    settings.m_schemes[settings.m_nCurrentScheme][kColorBackground] = chartBack;
    settings.m_schemes[settings.m_nCurrentScheme][QLC_LIST_BACK] = listBack;
    ASSERT_NE(GetSchemeDrawObjects(), nullptr) << "the session made the scheme's drawing objects";
    // What a change of colours does: the scheme's objects are made again and
    // every view re-reads its look and repaints.
    GetSchemeDrawObjects()->Rebuild(settings);
    // Must follow the rebuild: views notified earlier would read the old drawing objects.
    app->Globals().document->NotifyAllViews(false, false);
    guitest::PumpFor(50);
    EXPECT_EQ(PaneColour(kColorBackground), chartBack) << "the panes' series colours come from the same table";

    // The chart is captured before the list is brought to the front.
    const QImage chartImage = guitest::RenderWindow(chartView);
    // The list shows the new colours from its next fill, which runs while it is in front.
    ASSERT_TRUE(session->Frame()->ActivateChildWindow(list));
    guitest::PumpFor(50);
    ASSERT_TRUE(grid->FillGrid());
    const QImage listImage = guitest::RenderWindow(view);
    guitest::SaveTestImage(chartImage, "scheme_change_chart");
    guitest::SaveTestImage(listImage, "scheme_change_list");
    // The left half is the main chart's panes (the side panel is on the right).
    const QImage panes = chartImage.copy(0, 0, chartImage.width() / 2, chartImage.height());
    // More than half the pixels is enough, since curves, text and grid lines cover part of the
    // background. For a 400 by 500 area the count must exceed 100000.
    EXPECT_GT(CountPixels(panes, chartBack), panes.width() * panes.height() / 2)
        << "the chart paints its panes' background in the new colour";
    // The bound is lower here because the image covers the whole list view, not just the row
    // background.
    EXPECT_GT(CountPixels(listImage, listBack), listImage.width() * listImage.height() / 4)
        << "the list paints its rows' background in the new colour";
}

TEST_F(QuoteListWiringTest, ABlockTheListShowsCanBeDeletedWhileTheListIsOpen)
{
    CSecBlockManager* blocks = app->Globals().blocks.get();
    ASSERT_NE(blocks, nullptr);
    CSecBlock* own = blocks->GetOrCreateBlock({BLOCK_FLAG_USER, "测试板块"}, 1);
    ASSERT_NE(own, nullptr);
    // Starts at 1 to skip the header, putting three securities into the block.
    for (int row = 1; row <= 3; ++row)
        own->AddSecurity(grid->GetRowSecurity(row), false);
    blocks->Rebuild(); // the tabs now offer the new block

    auto* region = view->GetReportLogic()->GetListRegion();
    auto* source = dynamic_cast<CQuoteListSource*>(region->GetSource());
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->Info().ShowBlockInTabs(own));
    region->Refresh();
    ASSERT_TRUE(grid->FillGrid());
    // Subtracting the header row leaves the three securities added above.
    EXPECT_EQ(grid->GetRowCount() - 1, 3);

    // From here on the old pointer is used only for comparing addresses and must not be
    // dereferenced. The checks below go through the places that could still hold it: the manager's
    // tab lists, the block being listed, and the tabs with their current blocks.
    blocks->DeleteBlock("测试板块");
    EXPECT_EQ(blocks->FindBlock("测试板块"), nullptr);
    for (const auto& tab : CReportListCtrlManager::GetGlobal()->tabLists)
        for (const CSecBlock* b : tab)
            EXPECT_NE(b, own);
    EXPECT_NE(source->Info().GetListBlock(), own);
    for (const SListTabItem& tab : source->Info().tabs) {
        EXPECT_NE(tab.currentBlock, own);
        for (const CSecBlock* b : tab.blocks)
            EXPECT_NE(b, own);
    }
    // The tab lost its only block: the list shows nothing and goes on painting.
    guitest::PumpFor(50);
    // False is the expected result here, as no block is left to fill from; rendering the frame
    // afterwards shows that painting copes with the empty list.
    EXPECT_FALSE(grid->FillGrid());
    EXPECT_FALSE(guitest::RenderWindow(session->Frame()).isNull());
}

} // namespace
