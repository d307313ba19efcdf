// "相似度分析" in the program's main frame: command 23009 shows the window
// with a new template from a chart stretch, "计算" searches the range
// block's members on the workers (from the history stores), and "保存"
// writes the template under the name typed; the picture is saved for a
// person to look at.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "analysis/CorrAnaObj.h"
#include "analysis/CorrTemplObj.h"
#include "analysis/ui/CorrTabDlg.h"
#include "analysis/ui/CandleCorrDlg.h"
#include "analysis/ui/CandleSimilarityWiring.h"
#include "app/TerminalSession.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "platform/gui/Menu.h"
#include "shell/mainframe/FrameMenus.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <unistd.h>

namespace {

// Boots the whole program in a temporary folder, feeds generated day bars to twelve securities
// through the driver's delivery path, and then works the windows as a user would, by frame
// commands and dialog calls. The fixture keeps a copy of the bars it delivered, so the tests can
// cut a template from known times and work out beforehand which securities have enough history to
// compare. Searches run on workers, so each result is read only after a bounded wait. Modal
// dialogs are handled by a callback registered before the call that opens them. The last test
// skips the search and checks how a saved correlation table is shown.
class CandleSimilarityInFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Set before the application is constructed, so that what it looks up under this variable
        // lands in the temporary folder and not in the user's own; the final 1 replaces a value
        // already set.
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        // Written before the session opens, so that the setting is already off then; the bars the
        // tests count on come from Deliver.
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 41, 40);
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        frame = session->Frame();
        frame->GetWidget()->resize(1000, 640);
        frame->ShowWindow(SW_SHOW);
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_NE(blocks, nullptr);
        block = blocks->FindBlock("上海A股");
        // The block may or may not exist after the market is filled, so it is created only when
        // the lookup finds nothing.
        if (!block)
            block = blocks->GetOrCreateBlock({0, "上海A股"}, 1);
        ASSERT_NE(block, nullptr);
        // Each security gets its own seed, 500 to 511, and so its own price series. The loop needs
        // at least twelve generated securities, and the tests rely on number 5 being the one with
        // the short history.
        for (size_t i = 0; i < 12; ++i) {
            // Shorter histories for some: 15 bars is no more than half the template.
            Deliver(securities[i], 500 + i, i == 5 ? 15 : 120);
            // The security may already be a member, and a second entry would upset the count of
            // candidates.
            if (!block->Contains(securities[i]))
                block->AddSecurity(securities[i], false);
        }
    }
    void TearDown() override
    {
        // googletest calls TearDown even when an ASSERT ended SetUp early, so both pointers may
        // still be null here. The session was built on the application and has to be closed and
        // destroyed before the application exits.
        if (session)
            session->Close();
        session.reset();
        if (app)
            app->ExitInstance();
        // The temporary folder is a member and goes after TearDown; moving to the root first keeps
        // the process from standing inside a folder that is being removed.
        ASSERT_EQ(chdir("/"), 0);
    }
    // Every series starts on the same day, so the histories overlap in time, and the bars are
    // remembered under the security before they are sent. A second delivery for the same security
    // replaces the remembered ones.
    void Deliver(CSecurities* s, uint64_t seed, int days)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = days;
        options.exRightsChance = 0;
        bars[s] = marketgen::MakeDayHistory(seed, options).bars;
        DeliverBarsFromDriver(s->GetFullCode(), DRIVER_DATA_DAY, bars[s]);
    }

    // Members are destroyed in reverse order of declaration, so the folder, declared first,
    // outlives the message box script, the application and the session.
    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    CMainFrame* frame = nullptr;
    CSecBlock* block = nullptr;
    std::vector<CSecurities*> securities;
    std::map<CSecurities*, std::vector<SHisData>> bars;
};

TEST_F(CandleSimilarityInFrameTest, TheCommandShowsTheTemplateWhoseSearchRunsOnTheWorkersAndSaves)
{
    CCandleCorrDlg* dialog = FindCandleCorrDlg();
    ASSERT_NE(dialog, nullptr) << "made with the frame's tool windows";
    EXPECT_TRUE(app->Globals().correlationAnalysis) << "made at start-up with its tables";
    CSecurities* own = securities[0];
    const std::vector<SHisData>& ownBars = bars[own];
    auto* templ = new CCorrTemplObj;
    templ->m_pSecurity = own;
    templ->m_strCode = own->GetCode();
    templ->m_strSecName = own->GetName();
    templ->m_strName = "新模板";
    templ->m_strDescription = "形态模板";
    // Both ends are inclusive: 99 - 60 + 1 = 40 bars. Index 99 must exist, which is why this
    // security gets 120 trading days.
    templ->m_tmStart = ownBars[60].time;
    templ->m_tmEnd = ownBars[99].time; // 40 bars
    dialog->SetTemplate(templ, true);
    // The frame's 分析(&A) menu holds the command.
    std::set<UINT> inMenu;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMainMenuId));
    // Entries of the menu bar without a popup are skipped, and only the popups' direct items are
    // collected; a command moved into a nested submenu would not be found.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        if (CMenu* popup = menu.GetSubMenu(i))
            for (int j = 0; j < popup->GetMenuItemCount(); ++j)
                inMenu.insert(popup->GetMenuItemID(j));
    EXPECT_TRUE(inMenu.count(23009));
    EXPECT_TRUE(inMenu.count(23110));
    ASSERT_TRUE(frame->RouteCommand(23009));
    ASSERT_TRUE(dialog->IsWindow());
    ASSERT_TRUE(guitest::WaitUntil([&] { return dialog->GetWidget()->isVisible(); }));

    dialog->Search();
    // The results belong to the test only once the workers are done; the wait gives up after 20
    // seconds.
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dialog->IsSearching(); }, 20000));
    // Held by reference: the checks after each SortResults call read the new order through this
    // same name.
    const auto& results = dialog->Results();
    // The members of the range blocks (上海A股 and 深圳A股) but the template's own security.
    std::vector<std::vector<CSecurities*>> members;
    for (const char* name : {"上海A股", "深圳A股"})
        if (CSecBlock* b = CSecBlockManager::GetGlobal()->FindBlock(name))
            members.push_back(b->Members());
    const std::vector<CSecurities*> candidates = CandleCorrCandidates(members, own);
    ASSERT_EQ(results.size(), candidates.size());
    // Works out the expected number of comparisons from the delivered bars. Half of the 40-bar
    // template is 20, so 120 bars count and the 15 bars of security 5 do not. The count test comes
    // first because operator[] would insert an empty series for a security that never got bars.
    size_t withBars = 0;
    for (CSecurities* c : candidates)
        withBars += bars.count(c) && bars[c].size() > 20 ? 1 : 0;
    // Without several comparable securities, the order checks below would pass while proving
    // nothing.
    ASSERT_GT(withBars, 3u);
    size_t compared = 0;
    for (const SCandleCorrResult& r : results) {
        EXPECT_NE(r.security, own);
        // A first time of 0 marks a candidate that is listed but was not compared.
        compared += r.firstTime != 0 ? 1 : 0;
        if (r.security == securities[5])
            EXPECT_EQ(r.firstTime, 0u) << "15 bars: not compared";
    }
    EXPECT_EQ(compared, withBars);
    // Before any header click the rows are already ascending by price. A pair is skipped when its
    // later row has no value.
    for (size_t i = 1; i < results.size(); ++i)
        if (results[i].price != kCandleCorrNoValue)
            EXPECT_LE(results[i - 1].price, results[i].price);
    EXPECT_EQ(dialog->ResultList()->topLevelItemCount(), int(results.size()));
    // A header click sorts ascending, the next descending.
    dialog->SortResults(2);
    for (size_t i = 1; i < results.size(); ++i)
        if (results[i].volume != kCandleCorrNoValue)
            EXPECT_LE(results[i - 1].volume, results[i].volume);
    dialog->SortResults(2);
    for (size_t i = 1; i < results.size(); ++i)
        if (results[i].volume != kCandleCorrNoValue)
            EXPECT_GE(results[i - 1].volume, results[i].volume);
    dialog->SortResults(1);
    guitest::SaveTestImage(dialog->GetWidget()->grab().toImage(), "candle_similarity_results");

    dialog->SetDlgItemText(CCandleCorrDlg::IDC_NAME, "上涨形态");
    dialog->Save();
    // The file takes the name typed into the window, not the name 新模板 that the template came with.
    const std::string file = app->Globals().profile->m_strUserFolder + "/cantempl/上涨形态.tlc";
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    ASSERT_NE(GetCorrTemplGroup(), nullptr);
    EXPECT_NE(GetCorrTemplGroup()->FindByName("上涨形态"), nullptr);
    EXPECT_EQ(dialog->TemplateList()->topLevelItemCount(), 1);

    // A name that is no file name is refused and nothing is written.
    dialog->SetDlgItemText(CCandleCorrDlg::IDC_NAME, "../x");
    dialog->Save();
    EXPECT_FALSE(std::filesystem::exists(app->Globals().profile->m_strUserFolder + "/x.tlc"));
    EXPECT_TRUE(std::filesystem::exists(file));
    guitest::SaveTestImage(dialog->GetWidget()->grab().toImage(), "candle_similarity_saved");

    // 改变范围 picks the blocks in the block picker.
    guitest::WhenDialogOpens([&](QWidget* picker) {
        guitest::SaveTestImage(guitest::RenderWidget(picker), "candle_similarity_change_range");
        for (QPushButton* b : picker->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("取消"))
                b->click();
    });
    dialog->ChangeRange();
    EXPECT_EQ(CandleCorrRangeNames(), (std::vector<std::string>{"上海A股", "深圳A股"})) << "cancelled: unchanged";

    // Closing during a search stops the worker before the window goes.
    dialog->Search();
    dialog->DestroyWindow();
    EXPECT_FALSE(dialog->IsSearching());
}

TEST_F(CandleSimilarityInFrameTest, PeriodStatisticsOfTheMarkedBarsHandTheStretchToTheSimilaritySearch)
{
    CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->OpenChildWindow(CWK_CHART));
    CLogicChildWindow* child = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(child, nullptr);
    // The chart has to be the active child before the security is shown and the command is routed.
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == child; }));
    CSecurities* s = securities[1];
    GetFrameCommandHost()->ShowSecurityInChart(s);
    auto* view = dynamic_cast<CChartLogicView*>(child->m_pLogicView);
    ASSERT_NE(view, nullptr);
    CMainChartWnd* chart = view->MainChart();
    ASSERT_NE(chart, nullptr);
    // The marks below use bar indexes up to 89, so the history must have arrived first.
    ASSERT_TRUE(guitest::WaitUntil([&] { return chart->DataList().GetCount() >= 100; }, 10000));
    // The user marks 30 bars, the later end first.
    chart->Range().reqFirst = 89;
    chart->Range().reqLast = 60;

    QString caption, count;
    // The dialog is gone when RouteCommand returns, so its texts are copied out here and compared
    // afterwards. The click on 相似度分析 is what hands the stretch over.
    guitest::WhenDialogOpens([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("共")))
                count = l->text();
        guitest::SaveTestImage(guitest::RenderWidget(dialog), "time_range_statistics");
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("相似度分析"))
                b->click();
    });
    ASSERT_TRUE(frame->RouteCommand(22939));
    EXPECT_TRUE(caption.startsWith(QString::fromStdString(s->GetName() + " 时段统计"))) << caption.toStdString();
    EXPECT_EQ(count.toStdString(), "共30组数据");

    CCandleCorrDlg* similarity = FindCandleCorrDlg();
    ASSERT_NE(similarity, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return similarity->IsWindow() && similarity->GetWidget()->isVisible(); }));
    ASSERT_NE(similarity->CurrentTemplate(), nullptr);
    EXPECT_EQ(similarity->CurrentTemplate()->m_strName, "新模板");
    EXPECT_EQ(similarity->CurrentTemplate()->m_pSecurity, s);
    EXPECT_EQ(similarity->CurrentTemplate()->m_tmStart, chart->DataList().GetTimeAt(60));
    EXPECT_EQ(similarity->CurrentTemplate()->m_tmEnd, chart->DataList().GetTimeAt(89));
    similarity->Search();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !similarity->IsSearching(); }, 20000));
    EXPECT_FALSE(similarity->Results().empty());
    guitest::SaveTestImage(similarity->GetWidget()->grab().toImage(), "candle_similarity_from_statistics");
}

TEST_F(CandleSimilarityInFrameTest, TheCorrelationTableOfTheChartsSecurityOpensFromTheCommand)
{
    ASSERT_TRUE(app->Globals().correlationAnalysis);
    CCorrAnaObj& correlation = *app->Globals().correlationAnalysis;
    CSecurities* base = securities[1];
    // The values given to TakeResult follow this order: 0.95 belongs to securities[0], 1.0 to the
    // base itself, -0.3 to securities[2], 0.91 to securities[3], and securities[4] has none.
    correlation.SetRange({securities[0], securities[1], securities[2], securities[3], securities[4]});
    correlation.m_columns.push_back(std::make_unique<CCondition>());
    correlation.TakeResult(0, {0.95f, 1.0f, -0.3f, 0.91f, kCorrNoValue}, true);
    // With 0.5 and 1.0 as limits, 0.95 and 0.91 stay; -0.3 falls below, the missing value drops
    // out, and the base is not counted among its own related securities.
    ASSERT_TRUE(correlation.SaveTable(base, 0, 2, 0.5f, 1.0f));
    EXPECT_TRUE(std::filesystem::exists(app->Globals().profile->m_strUserFolder + "/corrana/" + base->GetFullCode() +
                                        ".cor"));

    CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    ASSERT_TRUE(live->OpenChildWindow(CWK_CHART));
    CLogicChildWindow* child = live->FindFirstOfKind(CWK_CHART);
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetActiveChildWindow() == child; }));
    // The command opens the table of the security in the chart, so the base must be shown first.
    GetFrameCommandHost()->ShowSecurityInChart(base);
    ASSERT_TRUE(frame->RouteCommand(23110));
    CCorrTabDlg* table = FindCorrTabDlg();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(guitest::WaitUntil([&] { return table->IsWindow() && table->GetWidget()->isVisible(); }));
    ASSERT_EQ(table->List()->topLevelItemCount(), 3) << "the security, then its two related ones";
    EXPECT_EQ(table->List()->topLevelItem(0)->text(1).toStdString(), "基本证券");
    // The related rows come in ascending order, 0.91 before 0.95, although they were handed in the
    // other way round, and are printed with four decimals.
    EXPECT_EQ(table->List()->topLevelItem(1)->text(1).toStdString(), "0.9100");
    EXPECT_EQ(table->List()->topLevelItem(2)->text(1).toStdString(), "0.9500");
    guitest::SaveTestImage(table->GetWidget()->grab().toImage(), "correlation_table");
}

} // namespace
