// The statistics tools in the program's main frame. "指标横向分布": the
// chart's pane command 22989 opens the one window for the pane's indicator
// on the date of the chart's last bar; the members' series are computed on
// the workers from the history stores; a day step, the missing-data mode
// and the copy of the list work on what the run kept. "预测分析设计" from
// the frame's menu computes a design on the workers and saves it; the
// chart's "预测分析" lists it and lays it over the price pane. Pictures are
// saved for a person to look at.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "analysis/ui/ArbitAnaDlg.h"
#include "analysis/ui/DistriStatDlg.h"
#include "analysis/ui/ForecastDesignDlg.h"
#include "analysis/ui/ForecastDlg.h"
#include "analysis/ui/ForecastPainter.h"
#include "analysis/ui/IndexOfferChartRegion.h"
#include "analysis/ui/IndexOfferDlg.h"
#include "foundation/ini/GeneralCalcParam.h"
#include "foundation/ini/GlobalObjects.h"
#include "panels/ui/SheetPanelWnd.h"
#include "securities/DataManagerBase.h"
#include "securities/SecMarket.h"
#include "securities/SecurityTypes.h"
#include "controls/ui/TextInputDlg.h"
#include "formula/FormulaTree.h"
#include "platform/gui/Menu.h"
#include "screening/Condition.h"
#include "shell/mainframe/FrameMenus.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "shell/ui/ViewFrame.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <filesystem>
#include <set>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// Drives the statistics windows inside a complete application over generated price histories, and
// compares what they show with the bars the fixture kept. SetUp starts the application and its
// session, then hands 12 histories to the driver's path and puts their securities in one block.
// OpenChart brings a chart to the front and sets child and chart, which ChartView, SidePanel and
// the tests then read. The quote-based test also needs Quote before its chart opens. Modal dialogs
// are answered by handlers registered before the command that opens them, because that command
// returns after the dialog has closed.
class StatisticsToolsInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Qt application has to exist before the session creates its widgets. The environment
        // is set before the application object is built, so that its start already sees the test's
        // folders instead of the user's.
        guitest::EnsureQApplication();
        // The system formulas, so that the panes hold their indicators.
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        // Switched off before the session opens, so that the histories delivered below are the
        // data the tests work on.
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 41, 40);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        frame = session->Frame();
        frame->GetWidget()->resize(1000, 640);
        frame->ShowWindow(SW_SHOW);
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_NE(blocks, nullptr);
        // The same 12 securities go into the block and into bars, which is why a count over bars
        // can stand for a count over the block's members.
        block = blocks->GetOrCreateBlock({0, "测试板块"}, 1);
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < 12; ++i) {
            // One history ends 20 days early: it has no bar on the last date.
            Deliver(securities[i], 700 + i, i == 5 ? 100 : 120);
            block->AddSecurity(securities[i], false);
        }
    }
    // googletest runs this even when an ASSERT ended SetUp early, so both pointers are tested
    // before use. The session was built on the application and therefore goes first; frame, child
    // and chart must not be used once it is closed.
    void TearDown() override
    {
        if (session)
            session->Close();
        session.reset();
        if (app)
            app->ExitInstance();
        unsetenv("MORAINE_SHARE_DIR");
        // The fixture's folder object is destroyed after this method, so the process moves to a
        // directory that does not depend on it.
        ASSERT_EQ(chdir("/"), 0);
    }
    // Generates a day history from the seed and sends it through the driver's delivery. The same
    // bars stay in the map as the reference for expected dates and counts, so a second delivery
    // for a security replaces its reference too.
    void Deliver(CSecurities* s, uint64_t seed, int days)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = days;
        options.exRightsChance = 0;
        bars[s] = marketgen::MakeDayHistory(seed, options).bars;
        DeliverBarsFromDriver(s->GetFullCode(), DRIVER_DATA_DAY, bars[s]);
    }
    // A chart window of the security, in front, with its bars.
    void OpenChart(CSecurities* s)
    {
        CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
        ASSERT_NE(live, nullptr);
        ASSERT_TRUE(live->OpenChildWindow(CWK_CHART));
        child = live->FindFirstOfKind(CWK_CHART);
        ASSERT_NE(child, nullptr);
        // The command below names no window, so the new chart has to be the active child before a
        // security is sent to it.
        ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == child; }));
        GetFrameCommandHost()->ShowSecurityInChart(s);
        auto* view = dynamic_cast<CChartLogicView*>(child->m_pLogicView);
        ASSERT_NE(view, nullptr);
        chart = view->MainChart();
        // Delivery to the chart is waited for, not assumed. The bound of 100 is the length of the
        // shortest history from SetUp, so a chart of that security would pass as well. A failed
        // ASSERT here leaves just this helper, hence the ASSERT_NO_FATAL_FAILURE around its calls.
        ASSERT_TRUE(guitest::WaitUntil([&] { return chart->DataList().GetCount() >= 100; }, 10000));
    }
    // Looks the view up anew at each call. The result is null before OpenChart has set child, when
    // the child has no frame, or when the active view is of another class.
    CSecChartView* ChartView() const
    {
        CViewFrame* viewFrame = child ? frame->FrameOf(child) : nullptr;
        return viewFrame ? dynamic_cast<CSecChartView*>(viewFrame->GetActiveView()) : nullptr;
    }
    // Walks the regions of the chart's page and returns the first that is a sheet panel, or null
    // when there is no chart view or no such panel.
    CSheetPanelWnd* SidePanel() const
    {
        CSecChartView* view = ChartView();
        if (!view)
            return nullptr;
        for (CBaseChartRegion* region : view->Logic().PageRegions())
            if (auto* panel = dynamic_cast<CSheetPanelWnd*>(region))
                return panel;
        return nullptr;
    }
    // A realtime record, as the writer of the day's quotes takes it.
    static void TakeRealEntry(CSecurities* s)
    {
        // A security that already has a record keeps it, and one without a market or a store is
        // left as it is. Callers therefore check HasRealData before they write fields.
        if (s->HasRealData() || !s->GetMarket() || !s->GetMarket()->GetRealDataStore())
            return;
        s->GetMarket()->GetRealDataStore()->TakeEntry(*s);
    }
    // Today's quotes and total shares of every security, and the two markets' indexes.
    void Quote()
    {
        CSecuritiesList& list = *app->Globals().securities;
        for (const char* code : {"SH000001", "SZ399001"}) {
            CSecurities* index = list.FindSecurity(code);
            // The index may already be in the list, in which case it is reused and not added
            // twice.
            if (!index)
                index = list.AddSecurity(code, std::string(code) == "SH000001" ? "上证指数" : "深证成指");
            ASSERT_NE(index, nullptr);
            TakeRealEntry(index);
            ASSERT_TRUE(index->HasRealData()) << code;
            index->SetRealFieldAt(REAL_PREVCLOSE, 3000.0f);
            index->SetRealFieldAt(REAL_LAST, 3010.0f);
        }
        for (size_t i = 0; i < securities.size(); ++i) {
            CSecurities* s = securities[i];
            TakeRealEntry(s);
            // Indexes are skipped so that the 3000 and 3010 set above stay. Without a realtime
            // record there is nothing to write a price to.
            if (s->IsIndex() || !s->HasRealData())
                continue;
            const float prev = 5.0f + float(i % 7);
            // Total shares differ from one security to the next, so the weights are not all alike.
            // Float shares are zero throughout; the settings steps of the contribution test depend
            // on that.
            s->Capital()[CAPITAL_TOTAL] = 1000.0f + 100.0f * float(i);
            s->Capital()[CAPITAL_FLOAT] = 0;
            s->SetRealFieldAt(REAL_PREVCLOSE, prev);
            // The change runs from -4% to +4% in a cycle of nine: i = 0 gives 5.00 and 4.80, i = 4
            // gives 9.00 unchanged, i = 8 gives 6.00 and 6.24. The cast to int comes before the
            // subtraction because i % 9 is unsigned and 0 - 4 would wrap to a huge number.
            s->SetRealFieldAt(REAL_LAST, prev * (1.0f + 0.01f * float(int(i % 9) - 4)));
        }
    }
    // Takes the first security in generated order that is no index and whose market has this code.
    // The result is null when there is none, so callers assert it.
    CSecurities* FirstOf(const char* market)
    {
        for (CSecurities* s : securities)
            if (!s->IsIndex() && s->GetMarket() && s->GetMarket()->GetCode() == market)
                return s;
        return nullptr;
    }
    // The members with a bar on the date's day.
    size_t MembersWithBarOn(uint32_t date)
    {
        size_t n = 0;
        // Each security counts at most once, however many bars match. Both times are reduced to a
        // day number in China time, so the hour stored in a bar does not matter. On the last date
        // of a 120-day history this gives 11, since the 100-day one has ended.
        for (auto& [s, list] : bars)
            n += std::any_of(list.begin(), list.end(),
                             [&](const SHisData& b) { return ChinaDayNumber(b.time) == ChinaDayNumber(date); });
        return n;
    }

    // Declared first and so destroyed last, after the application and session that keep files in
    // it.
    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    // Declared after app so that, even without TearDown, the session would be destroyed before the
    // application it refers to.
    std::unique_ptr<CTerminalSession> session;
    CMainFrame* frame = nullptr;
    CSecBlock* block = nullptr;
    std::vector<CSecurities*> securities;
    // The delivered bars by security, from which the tests derive their expected values.
    std::map<CSecurities*, std::vector<SHisData>> bars;
    CLogicChildWindow* child = nullptr;
    CMainChartWnd* chart = nullptr;
};

// Follows one dialog through a complete run, then through steps that reuse its results, and
// finally through a close during a run. After Restart the test waits for the workers; after
// UpdateStatistics and StepDate it reads the rows at once, so those must finish within the call.
TEST_F(StatisticsToolsInFrame, ThePaneCommandSpreadsTheIndicatorOverTheBlockAndStepsADay)
{
    CSecurities* own = securities[1];
    ASSERT_NO_FATAL_FAILURE(OpenChart(own));
    // The user picks three panes ("图组合") and clicks into the first indicator pane.
    CViewFrame* viewFrame = frame->FrameOf(child);
    auto* chartView = viewFrame ? dynamic_cast<CSecChartView*>(viewFrame->GetActiveView()) : nullptr;
    ASSERT_NE(chartView, nullptr);
    chartView->SendMessage(WM_COMMAND, 32902, 0);
    // Index 1 is read just below, so the layout must have produced a second pane first. Index 0 is
    // the pane above the indicators.
    ASSERT_TRUE(guitest::WaitUntil([&] { return chart->PaneRects().size() >= 2; }))
        << chart->PaneRects().size() << " cycle " << chart->GetDataCycle() << " area " << chart->PaneRects()[0].Width() << "x" << chart->PaneRects()[0].Height();
    const CPoint inPane = chart->PaneRects()[1].CenterPoint();
    // Press and release together make the pane active, and the command acts on the active pane's
    // formula.
    chart->OnLButtonDown(MK_LBUTTON, inPane.x, inPane.y);
    chart->OnLButtonUp(0, inPane.x, inPane.y);
    ASSERT_NE(chart->ActivePane(), nullptr);
    ASSERT_NE(chart->ActivePane()->GetFirstFormula(), nullptr);
    const std::string indicator = chart->ActivePane()->GetFormulaName();
    // The run takes its securities from the document's current block, so this has to be set before
    // the command is sent.
    g_pMoraineDoc->m_pCurrentBlock = block;

    chartView->SendMessage(WM_COMMAND, 22989, 0); // the pane menu's command
    CDistriStatDlg* dialog = FindDistriStatDlg();
    ASSERT_NE(dialog, nullptr) << "one of the frame's tool windows";
    ASSERT_TRUE(guitest::WaitUntil([&] { return dialog->IsWindow() && dialog->GetWidget()->isVisible(); }));
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dialog->IsCalculating(); }, 20000));
    // Taken from the chart's own 120-day history, so it is a date on which the short history has
    // no bar.
    const uint32_t last = bars[own].back().time;
    EXPECT_EQ(ChinaDayNumber(dialog->Date()), ChinaDayNumber(last)) << "the date of the chart's bar";
    EXPECT_EQ(dialog->Data().m_arrRunSecurities.size(), 12u);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test; the title may carry more text after the indicator's name.
    EXPECT_EQ(dialog->GetWindowText().rfind("指标横向分布-" + indicator, 0), 0u) << dialog->GetWindowText();
    // 跳过: the short history has no value on the date.
    ASSERT_EQ(dialog->Rows().size(), MembersWithBarOn(last));
    EXPECT_EQ(dialog->Rows().size(), 11u);
    for (size_t i = 1; i < dialog->Rows().size(); ++i)
        EXPECT_GE(dialog->Rows()[i - 1].value, dialog->Rows()[i].value) << "largest first";
    EXPECT_EQ(dialog->List()->model()->rowCount(), 11);
    EXPECT_EQ(dialog->CellText(0, 0), "0");
    EXPECT_EQ(dialog->CellText(0, 1), dialog->Rows()[0].security->GetName());
    guitest::SaveTestImage(dialog->GetWidget()->grab().toImage(), "distribution_from_pane");

    // 取前一组数值 keeps the short history's last value.
    dialog->SetMissingMode(1);
    dialog->UpdateStatistics();
    EXPECT_EQ(dialog->Rows().size(), 12u);

    // A day back from a Monday is the Friday before; ">" comes back to the Monday.
    uint32_t monday = 0;
    // Bars are in time order and later matches overwrite earlier ones, so the latest Monday more
    // than ten days before the end remains. With a bar on every weekday, 120 bars from Monday 2
    // June 2008 end on Friday 14 November, and the pick is 3 November.
    for (const SHisData& b : bars[own])
        if (ToChinaTime(b.time).dayOfWeek == 1 && b.time < last - 10 * 86400)
            monday = b.time;
    ASSERT_NE(monday, 0u);
    // Back to skipping, because the row counts below are compared with the members that have a bar
    // on the day.
    dialog->SetMissingMode(0);
    dialog->SetDate(monday);
    dialog->Restart();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dialog->IsCalculating(); }, 20000));
    dialog->StepDate(-1);
    EXPECT_EQ(ToChinaTime(dialog->Date()).dayOfWeek, 5);
    EXPECT_EQ(dialog->Rows().size(), MembersWithBarOn(dialog->Date()));
    dialog->StepDate(+1);
    EXPECT_EQ(ChinaDayNumber(dialog->Date()), ChinaDayNumber(monday));
    guitest::SaveTestImage(dialog->GetWidget()->grab().toImage(), "distribution_stepped");

    // 拷贝列表: the titles and every row.
    std::string copied;
    // The writer is replaced to catch the text instead of touching the real clipboard. It holds a
    // reference to a local string, so the previous writer must be put back before this test
    // returns.
    ClipboardWriter old = SetClipboardWriter([&](const std::string& text) {
        copied = text;
        return ClipboardResult::Copied;
    });
    dialog->CopyList();
    SetClipboardWriter(old);
    // The title line and each row end with a line break, so 11 rows give 12 breaks.
    EXPECT_EQ(size_t(std::count(copied.begin(), copied.end(), '\n')), dialog->Rows().size() + 1);
    EXPECT_EQ(copied.rfind("序\t证券名称\t指标值\t", 0), 0u) << copied.substr(0, 40);

    // Closing while a run goes stops the worker first.
    dialog->Restart();
    // No wait comes before this, so the close has to deal with a run just started. The dialog
    // object outlives its window and can still be asked for its state.
    dialog->DestroyWindow();
    EXPECT_FALSE(dialog->IsCalculating());
}

// Takes a design from the menu through calculation and file to the chart. The later half depends
// on the earlier: the saved file is what the chart's list shows, and the chosen entry is what the
// price pane draws.
TEST_F(StatisticsToolsInFrame, AForecastDesignIsComputedSavedListedAndLaidOverTheChart)
{
    // The frame's 分析(&A) menu holds the design window's command.
    std::set<UINT> inMenu;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMainMenuId));
    // Menu items are collected from the popups one level below the bar; a command in a deeper
    // submenu would not be found.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (CMenu* popup = menu.GetSubMenu(i))
            for (int j = 0; j < popup->GetMenuItemCount(); ++j)
                inMenu.insert(popup->GetMenuItemID(j));
    EXPECT_TRUE(inMenu.count(23059));
    ASSERT_TRUE(frame->RouteCommand(23059));
    CForecastDesignDlg* design = FindForecastDesignDlg();
    ASSERT_NE(design, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return design->IsWindow() && design->GetWidget()->isVisible(); }));

    // The user's condition (the moving-average cross) over the block's members.
    CFormulaTree* tree = GetConditionFormulaTree();
    ASSERT_NE(tree, nullptr);
    CFormulaObject* cross = tree->FindFormula("MACROSS", 1);
    ASSERT_NE(cross, nullptr);
    design->Design().m_condition.SetFormula(cross, 8);
    design->Design().m_arrSecurities = block->Members();
    // The range is wider than the histories, which start in June 2008, so no delivered bar falls
    // outside it.
    design->Design().m_dwStartDate = uint32_t(FromChinaTime(2008, 1, 1));
    design->Design().m_dwEndDate = uint32_t(FromChinaTime(2009, 12, 31));
    // The design was written directly, past the window's controls. These three calls bring the
    // fields, the security list and the status in line with it before the controls are used.
    design->SyncDesign(FALSE);
    design->FillSecurities();
    design->UpdateStatus();
    EXPECT_EQ(design->SecurityList()->count(), int(block->Members().size()));
    EXPECT_TRUE(design->SecurityList()->isVisible());
    EXPECT_FALSE(design->PointList()->isVisible()) << "the point list comes with a result";
    guitest::SaveTestImage(design->GetWidget()->grab().toImage(), "forecast_design_securities");
    // The value just below the accepted range of 5 to 100. Calculate reads the length from the
    // text box and must refuse before any worker starts.
    design->SetDlgItemText(CForecastDesignDlg::IDC_LENGTH, "4");
    design->Calculate();
    EXPECT_FALSE(design->IsCalculating()) << "a length of 4 is refused";
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "请输入5到100之间的整数");
    design->SetDlgItemText(CForecastDesignDlg::IDC_LENGTH, "20");
    design->Calculate();
    ASSERT_TRUE(design->IsCalculating());
    // Sent while the run checked on the line above is going on; the window has to survive it,
    // since the results are read from it afterwards.
    design->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(design->IsWindow()) << "no closing while it runs";
    ASSERT_TRUE(guitest::WaitUntil([&] { return !design->IsCalculating(); }, 20000));
    ASSERT_TRUE(design->Design().m_bComputed);
    // A hard stop, because point 0 is selected further down.
    ASSERT_FALSE(design->Design().m_arrPoints.empty());
    EXPECT_GT(design->Design().m_nRows, 0);
    EXPECT_LE(design->Design().m_nRows, kForecastMaxRows);
    EXPECT_EQ(design->PointList()->topLevelItemCount(), int(design->Design().m_arrPoints.size()));
    EXPECT_TRUE(design->PointList()->isVisible());
    EXPECT_FALSE(design->SecurityList()->isVisible()) << "the points take the securities' place";
    EXPECT_EQ(design->StatusText(), std::to_string(design->Design().m_arrPoints.size()) + "个预测点");
    design->SelectPoint(0);
    guitest::SaveTestImage(design->GetWidget()->grab().toImage(), "forecast_design_computed");

    // 保存 asks for the name in the text box.
    guitest::WhenDialogOpens([&](QWidget* box) {
        for (QLineEdit* e : box->findChildren<QLineEdit*>())
            e->setText(QStringLiteral("均线金叉预测"));
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定"))
                b->click();
    });
    design->Save();
    const std::string file = app->Globals().profile->m_strUserFolder + "/forecast/均线金叉预测.fct";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    design->OnCancel();

    // The chart's 预测分析 lists the design; 确定 lays it over the price pane.
    ASSERT_NO_FATAL_FAILURE(OpenChart(securities[2]));
    CViewFrame* viewFrame = frame->FrameOf(child);
    auto* chartView = viewFrame ? dynamic_cast<CSecChartView*>(viewFrame->GetActiveView()) : nullptr;
    ASSERT_NE(chartView, nullptr);
    // Stays 0 if the list never opens, so the check after the command catches that case as well.
    int listed = 0;
    guitest::WhenDialogOpens([&](QWidget* list) {
        auto* tree = list->findChild<QTreeWidget*>();
        listed = tree ? tree->topLevelItemCount() : 0;
        if (tree && listed > 0)
            tree->setCurrentItem(tree->topLevelItem(0));
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(list), "forecast_list");
        for (QPushButton* b : list->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定"))
                b->click();
    });
    chartView->SendMessage(WM_COMMAND, 23060, 0);
    EXPECT_EQ(listed, 1);
    ASSERT_NE(chart->PricePane(), nullptr);
    EXPECT_EQ(chart->PricePane()->m_marks.forecastShown, 1u);
    ASSERT_NE(chart->PricePane()->m_marks.forecast, nullptr);
    // Lets the pending paint happen, since the drawing makes its image when it is painted and the
    // count is read next.
    guitest::PumpFor(100);
    guitest::SaveTestImage(frame->GetWidget()->grab().toImage(), "forecast_on_chart");
    auto* drawing = dynamic_cast<CForecastChartDrawing*>(chart->PricePane()->m_marks.forecast.get());
    ASSERT_NE(drawing, nullptr);
    // The baseline for the repaint below: the count must not move while neither the design nor the
    // chart has changed.
    const int made = drawing->ImagesMade();
    EXPECT_GE(made, 1);
    chart->Invalidate();
    guitest::PumpFor(100);
    EXPECT_EQ(drawing->ImagesMade(), made) << "a repaint draws the kept image";
}

// Checks one ranking in two places, the side region and its window, and then how the weighting
// reacts to missing float shares. Quotes must be in place before the region is refreshed, as the
// contributions are computed from them.
TEST_F(StatisticsToolsInFrame, TheIndexContributionRegionRanksTheMarketAndOpensItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(Quote());
    CSecurities* sh = FirstOf("SH");
    CSecurities* sz = FirstOf("SZ");
    ASSERT_NE(sh, nullptr);
    ASSERT_NE(sz, nullptr);
    // These settings are global and outlive a test, so the starting state is set here and the
    // fallback flag is cleared with it.
    g_generalCalcParam.m_zsgx.m_nWeightKind = 0;
    g_generalCalcParam.m_zsgx.m_bEqualWithoutShares = 1;
    ResetIndexOfferFallback();
    ASSERT_NO_FATAL_FAILURE(OpenChart(sh));
    CSheetPanelWnd* panel = SidePanel();
    ASSERT_NE(panel, nullptr);
    // The region menu's 指数贡献.
    ASSERT_TRUE(panel->ToggleRegionOfKind(CIndexOfferChartRegion::kKind));
    auto* region = dynamic_cast<CIndexOfferChartRegion*>(panel->FindRegion(CIndexOfferChartRegion::kKind));
    ASSERT_NE(region, nullptr) << "the region itself, no placeholder";
    region->Refresh();
    ASSERT_FALSE(region->Rows().empty());
    EXPECT_TRUE(region->Ascending());
    EXPECT_EQ(region->Rows().front().rank, 1) << "the most negative on top";
    EXPECT_EQ(region->UnitText(), "点");
    for (const SIndexOfferRow& r : region->Rows())
        EXPECT_EQ(r.security->GetMarket(), sh->GetMarket());
    ChartView()->Invalidate();
    guitest::PumpFor(100);
    guitest::SaveTestImage(frame->GetWidget()->grab().toImage(), "index_contribution_region");

    region->ToggleOrder();
    EXPECT_FALSE(region->Ascending());
    // A rank stays with its row when the order is turned. Rank 1 belongs to the most negative
    // contribution, so after the toggle the front row carries the highest rank, equal to the
    // number of rows.
    EXPECT_EQ(region->Rows().front().rank, int(region->Rows().size()));

    // 细 opens the window; its first header click sorts descending.
    const CPoint detail = region->DetailBox().CenterPoint();
    // The press alone opens the window; no release is sent.
    region->OnLButtonDown(MK_LBUTTON, detail.x, detail.y);
    CIndexOfferDlg* window = FindIndexOfferDlg();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return window->IsWindow() && window->GetWidget()->isVisible(); }));
    EXPECT_FALSE(window->GetDlgItem(CIndexOfferDlg::IDC_SET)->IsWindowEnabled()) << "设定 has no action";
    CSecuritiesList& list = *app->Globals().securities;
    // The window selects a market by its position in the list, so the position is found by
    // comparing market objects.
    for (int i = 0; i < list.GetMarketCount(); ++i)
        if (list.GetMarketAt(i) == sh->GetMarket())
            window->SelectMarket(i);
    ASSERT_EQ(window->CurrentMarket(), sh->GetMarket());
    ASSERT_EQ(window->Rows().size(), region->Rows().size());
    window->OnColumnClick(5);
    for (size_t i = 1; i < window->Rows().size(); ++i)
        EXPECT_GE(window->Rows()[i - 1].weight, window->Rows()[i].weight);
    window->OnColumnClick(5);
    for (size_t i = 1; i < window->Rows().size(); ++i)
        EXPECT_LE(window->Rows()[i - 1].weight, window->Rows()[i].weight);
    EXPECT_GT(window->Tabs()->count(), 1);
    EXPECT_GT(window->Tabs()->height(), 0) << "a tab per market, readable";
    guitest::SaveTestImage(window->GetWidget()->grab().toImage(), "index_contribution_window");

    // 设 with the float shares, which no one has: the weights sum to nothing, the average takes over.
    guitest::WhenDialogOpens([&](QWidget* settings) {
        for (QRadioButton* r : settings->findChildren<QRadioButton*>())
            if (r->text() == QStringLiteral("流通股本"))
                r->setChecked(true);
        guitest::SaveTestImage(guitest::RenderWidget(settings), "index_contribution_settings");
        for (QPushButton* b : settings->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定"))
                b->click();
    });
    // Returns once the handler above has pressed 确定, so the new weighting can be checked directly.
    region->EditSettings();
    EXPECT_EQ(g_generalCalcParam.m_zsgx.m_nWeightKind, 1);
    EXPECT_TRUE(IndexOfferAverageFallback());
    EXPECT_EQ(region->Index().m_dwWeightMode, uint32_t(CIW_AVERAGE));
    // 流通市值 without the fallback: no "点".
    g_generalCalcParam.m_zsgx.m_bEqualWithoutShares = 0;
    guitest::WhenDialogOpens([&](QWidget* settings) {
        for (QRadioButton* r : settings->findChildren<QRadioButton*>())
            if (r->text() == QStringLiteral("流通市值"))
                r->setChecked(true);
        for (QPushButton* b : settings->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定"))
                b->click();
    });
    region->EditSettings();
    EXPECT_EQ(region->Index().m_dwWeightMode, uint32_t(CIW_FLOAT_VALUE));
    EXPECT_EQ(region->UnitText(), "");

    // Another market's security: the members come from that market.
    g_generalCalcParam.m_zsgx.m_nWeightKind = 0;
    GetFrameCommandHost()->ShowSecurityInChart(sz);
    // The region takes its market from the chart's security, so a refresh before the switch would
    // list the old market again.
    ASSERT_TRUE(guitest::WaitUntil([&] { return chart->GetSecurity() == sz; }));
    region->Refresh();
    ASSERT_FALSE(region->Rows().empty());
    for (const SIndexOfferRow& r : region->Rows())
        EXPECT_EQ(r.security->GetMarket(), sz->GetMarket());
}

// Opens the dialog twice: through the chart's command with one leg filled in, where 确定 must be
// refused, and then as a local object whose second leg is set while it is shown.
TEST_F(StatisticsToolsInFrame, TheSpreadDialogTakesTheChartsSecurityAndNeedsBothLegs)
{
    CSecurities* own = securities[3];
    ASSERT_NO_FATAL_FAILURE(OpenChart(own));
    CSecChartView* view = ChartView();
    ASSERT_NE(view, nullptr);
    std::string firstLeg, secondLeg;
    int round = 0;
    std::function<void(QWidget*)> act = [&](QWidget* dialog) {
        auto edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        // The leg texts and the picture come from the first opening; a later call of the handler
        // leaves them alone.
        if (round++ == 0) {
            firstLeg = edits[0]->text().toStdString();
            secondLeg = edits[1]->text().toStdString();
            guitest::SaveTestImage(guitest::RenderWidget(dialog), "spread_dialog");
        }
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定"))
                b->click();
        // Without the second leg it stays open: the user gives up.
        if (dialog->isVisible())
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("取消"))
                    b->click();
    };
    guitest::WhenDialogOpens(act);
    view->SendMessage(WM_COMMAND, 23114, 0);
    EXPECT_EQ(firstLeg, "第一腿:  " + own->GetCode() + "  " + own->GetName());
    EXPECT_EQ(secondLeg, "第二腿");
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "请设置合理的条件");

    // Both legs (the same security twice is accepted): OK says the spread chart is still to come.
    CArbitAnaDlg dialog(frame);
    // The first leg is set before DoModal and the second from inside the handler. Legs count from
    // 0, so index 1 is the second.
    dialog.m_pFirst = own;
    guitest::WhenDialogOpens([&](QWidget* shown) {
        dialog.SetLeg(1, own);
        for (QPushButton* b : shown->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定"))
                b->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(ShowArbitAnaForSecurity(nullptr)) << "no security: nothing opens";
}

} // namespace
