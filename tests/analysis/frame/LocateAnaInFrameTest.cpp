// The locate analysis window in the program's main frame: "定位分析" opens
// it, a run over the delivered day bars of a dozen stocks fills its list
// and charts from the window's worker, the cursor moves with Right, a point
// selected draws its curves, and the definition is saved and opened again
// in the locate folder. Pictures before and after the run are saved for a
// person to look at.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "analysis/LocateAnaObj.h"
#include "analysis/ui/LocateAnaDlg.h"
#include "analysis/ui/LocateChartView.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "screening/Condition.h"
#include "screening/ui/ScreeningDates.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstring>
#include <atomic>
#include <set>
#include <thread>
#include <unistd.h>

namespace locate_frame_test {

// Drives the locate analysis window from outside, through frame commands, button clicks and
// scripted dialogs, and checks both the window and the definition object behind it. The fixture
// starts a whole application in a temporary home, registers the stocks, delivers generated day
// bars and adds three small formulas. The tests then write into the shared g_locateAnaObj, or let
// the dialogs do so, start a run and wait for the window to stop calculating before they read
// results. Handlers for dialogs and file names must be in place before the click that needs them.
constexpr int kStocks = 12;

// The set-up order matters: data folder and application first, then the securities, then the
// session with its frame, and last the bars and formulas, which need the securities and the
// formula tree to exist.
class LocateAnaInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Set before the application starts, so that files placed by this variable land in the
        // temporary folder and not in the user's own data folder.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // Set to 0 before the session opens, because the bars of these tests come from
        // DeliverDays.
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        for (int i = 0; i < kStocks; ++i) {
            char code[16];
            // The codes go up in steps of four: i = 0 gives SH600000, i = 1 gives SH600004 and i =
            // 11 gives SH600044.
            std::snprintf(code, sizeof code, "SH6%05d", i * 4);
            m_stocks.push_back(list->AddSecurity(code, "样本" + std::to_string(i)));
            ASSERT_TRUE(m_stocks.back());
        }
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1280, 860);
        // Seed and start price differ from stock to stock, 31 and 6.0 for the first up to 42 and
        // 17.0 for the twelfth, so the run meets different price histories.
        for (int i = 0; i < kStocks; ++i)
            DeliverDays(m_stocks[size_t(i)], uint64_t(31 + i), 6.0f + float(i));
        // The user's own formulas, as the formula manager would have added them.
        CFormulaTree* tree = GetConditionFormulaTree();
        ASSERT_TRUE(tree);
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        // LOCUP needs a close more than 3 % over the one before: after 10.00 a close of 10.40
        // matches and 10.20 does not. LOCVOL asks for a close above the open, and LOCMA is the
        // five-bar mean of the close. Two kinds are mixed on purpose of the picker checks, which
        // tell indicators from screening formulas.
        ASSERT_TRUE(ParseSystemFormulaText("=== LOCUP\nkind: screening\nsource:\nCLOSE>REF(CLOSE,1)*1.03;\n"
                                           "=== LOCVOL\nkind: screening\nsource:\nCLOSE>OPEN;\n"
                                           "=== LOCMA\nkind: indicator\nsource:\nM:MA(CLOSE,5);\n",
                                           "test", &sources, &error))
            << error;
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, tree, &failures);
        // Both tests use LOCUP as their locate condition, so a set-up without it ends here.
        ASSERT_TRUE(tree->FindFormula("LOCUP", 1));
    }
    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        // Leaves the current folder for the root before the fixture's members go, the temporary
        // folder among them.
        ASSERT_EQ(chdir("/"), 0);
    }
    // Delivers 250 day bars for one stock through the driver path. The start lies 400 days back;
    // at five trading days a week 250 bars take about 350 calendar days, so they end before today.
    void DeliverDays(CSecurities* security, uint64_t seed, float startPrice)
    {
        marketgen::SDayHistoryOptions options;
        const ChinaDateTime start = ToChinaTime(CurrentTimeSeconds() - 400 * 86400);
        options.firstDay = marketgen::ChinaDay(start.year, start.month, start.day);
        options.tradingDays = 250;
        // With no ex-rights events and no suspended days the stocks share the same trading days,
        // and the prices have no jumps from rights adjustments.
        options.exRightsChance = 0;
        options.suspendChance = 0;
        options.startPrice = startPrice;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        // Overwritten by each call, so after SetUp the two fields hold the dates of the last
        // stock. They serve for the whole set, since the calls differ in seed and start price, not
        // in days.
        m_firstBar = bars.front().time;
        m_lastBar = bars.back().time;
        DeliverBarsFromDriver(security->GetFullCode(), DRIVER_DATA_DAY, bars);
    }
    // Presses the button by its control id. A failed assertion leaves this helper, not the test
    // that called it.
    void Click(CLocateAnaDLg* dialog, UINT id)
    {
        auto* button = qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id));
        ASSERT_TRUE(button);
        button->click();
    }

    // The next formula picker lists our LOC formulas into listed, picks the
    // one named and closes with 确定.
    void PickInFormulaPicker(const std::string& name, std::set<std::string>* listed)
    {
        listed->clear();
        // The handler runs after this method has returned, so it keeps its own copy of the name.
        // The set behind listed is written through the pointer and has to live until the picker
        // has closed.
        guitest::WhenDialogOpens([name, listed](QWidget* picker) {
            auto* tree = picker->findChild<QTreeWidget*>();
            if (!tree)
                return;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                // The first word of an item is taken as the formula's name, so an item "LOCMA
                // mean" would count as LOCMA. Items that do not begin with LOC, such as other
                // formulas, stay out of the set.
                const std::string text = (*it)->text(0).section(' ', 0, 0).toStdString();
                if (text.rfind("LOC", 0) == 0)
                    listed->insert(text);
                if (text == name)
                    tree->setCurrentItem(*it);
            }
            guitest::SaveTestImage(guitest::RenderWidget(picker), "locate-picker-" + name);
            for (QPushButton* b : picker->findChildren<QPushButton*>())
                if (b->text() == "确定" && b->isVisible()) {
                    // The picture is taken before this click, as the click closes the picker. The
                    // handler returns at once and touches no further button of it.
                    b->click();
                    return;
                }
        });
    }

    // Declared first and so destroyed last, after the session and the application that use files
    // in it. The session likewise goes before the application it was built on.
    TempDir m_dir;
    ScriptedMessageBoxes m_boxes;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    std::vector<CSecurities*> m_stocks;
    uint32_t m_firstBar = 0, m_lastBar = 0;
};

TEST_F(LocateAnaInFrame, TheCommandOpensTheWindowWhichRunsOnItsWorkerAndKeepsItsFiles)
{
    ASSERT_TRUE(m_frame->RouteCommand(23063));
    CLocateAnaDLg* dialog = FindLocateAnaDlg();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(guitest::WaitUntil([&] { return dialog->GetWidget()->isVisible(); }));
    guitest::SaveTestImage(guitest::RenderWindow(dialog), "locate-window-empty");
    // Asked again: the same window.
    ASSERT_TRUE(m_frame->RouteCommand(23063));
    EXPECT_EQ(FindLocateAnaDlg(), dialog);

    EXPECT_FALSE(dialog->GetDlgItemWidget(CLocateAnaDLg::IDC_REVERSE)->isEnabled());
    // Nothing to calculate yet.
    Click(dialog, CLocateAnaDLg::IDC_CALCULATE);
    // Checked before back() is called, which is undefined on an empty list.
    ASSERT_FALSE(m_boxes.Texts().empty());
    EXPECT_EQ(m_boxes.Texts().back(), "请设置合理的条件");

    // The condition and the securities as the pickers would give them; the
    // condition dialog then takes N and the dates from its controls.
    CLocateAnaObj& obj = *g_locateAnaObj;
    CFormulaTree* tree = GetConditionFormulaTree();
    obj.m_locateCondition.SetFormula(tree->FindFormula("LOCUP", 1), 8);
    obj.m_arrRange = m_stocks;
    // The search starts 30 days after the first bar. That leaves about 20 trading days ahead of
    // it, more than the 10 days set for N below.
    const QDate first = QDateOfChinaTime(m_firstBar + 30 * 86400), last = QDateOfChinaTime(m_lastBar);
    int refusals = 0;
    // Runs while the click on the condition button is still in progress, so the locals it captures
    // by reference are alive. If a control is missing it returns early and refusals stays 0, which
    // the check after the click reports.
    guitest::WhenDialogOpens([&](QWidget* conditions) {
        auto* days = conditions->findChild<QSpinBox*>();
        const QList<QDateEdit*> dates = conditions->findChildren<QDateEdit*>();
        QPushButton* ok = nullptr;
        for (QPushButton* b : conditions->findChildren<QPushButton*>())
            if (b->text() == "确定")
                ok = b;
        if (!days || dates.size() != 2 || !ok)
            return;
        // The first date field is taken as the start and the second as the end, in the order
        // findChildren returns them.
        dates[0]->setDate(first);
        dates[1]->setDate(last);
        // The two values lie just outside the limits the message names, 5 and 200. The dialog has
        // to stay open after a refusal, as the same controls are used again for the value 10.
        for (int refused : {4, 201}) {
            days->setValue(refused);
            ok->click();
            refusals += m_boxes.Texts().back() == "统计天数必须在5到200之间";
        }
        days->setValue(10);
        guitest::SaveTestImage(guitest::RenderWidget(conditions), "locate-condition-dialog");
        ok->click();
    });
    Click(dialog, CLocateAnaDLg::IDC_CONDITION);
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(obj.m_nDays, 10);
    EXPECT_EQ(QDateOfChinaTime(obj.m_dwStartDate), first);
    // The statistics' pickers: the indicator one lists indicators only, the
    // condition one indicators and screening formulas.
    std::set<std::string> listed;
    PickInFormulaPicker("LOCMA", &listed);
    Click(dialog, CLocateAnaDLg::IDC_ADD_INDICATOR);
    EXPECT_EQ(obj.m_indicatorCondition.m_strName, "LOCMA");
    // The picked indicator gets the same period the locate condition was given above.
    EXPECT_EQ(obj.m_indicatorCondition.m_wPeriod, 8);
    EXPECT_EQ(listed, (std::set<std::string>{"LOCMA"}));
    PickInFormulaPicker("LOCVOL", &listed);
    Click(dialog, CLocateAnaDLg::IDC_ADD_CONDITION);
    EXPECT_EQ(obj.m_secondCondition.m_strName, "LOCVOL");
    EXPECT_EQ(listed, (std::set<std::string>{"LOCMA", "LOCUP", "LOCVOL"}));
    // The condition and the stocks were written straight into the object, past the window, so the
    // window is told to rebuild its list and to treat the definition as changed. Before a run the
    // list has one row per security.
    dialog->ResetResults();
    dialog->SetDirty();
    EXPECT_EQ(dialog->List()->topLevelItemCount(), kStocks);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWindow(dialog), "locate-window-before-run");

    Click(dialog, CLocateAnaDLg::IDC_CALCULATE);
    // The run is on the worker, so the test keeps waiting with a longer limit than usual and reads
    // results after the window says it has finished.
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dialog->IsCalculating(); }, 20000));
    const CLocateAnaObj* result = dialog->Charts()->Result();
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->m_bCalculated);
    // The flags are 0 or 1, so a sum of 3 means the price, indicator and condition statistics were
    // all completed.
    EXPECT_EQ(result->m_bPriceDone + result->m_bIndicatorDone + result->m_bConditionDone, 3);
    ASSERT_FALSE(result->m_arrPoints.empty());
    // After a run the rows stand for located points and no longer for securities.
    EXPECT_EQ(dialog->List()->topLevelItemCount(), int(result->m_arrPoints.size()));
    EXPECT_NE(dialog->SummaryText().find("个定位点"), std::string::npos) << dialog->SummaryText();
    // With N at 10 the cursor starts in column 10; one press of Right takes it to 11.
    EXPECT_EQ(dialog->Charts()->CursorColumn(), 10);

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // The key goes to the list, not to the charts, so this also shows that the window passes
    // cursor keys on. sendEvent returns after the event is handled, so the column can be checked
    // directly.
    QApplication::sendEvent(dialog->List(), &right);
    EXPECT_EQ(dialog->Charts()->CursorColumn(), 11);
    dialog->List()->setCurrentItem(dialog->List()->topLevelItem(0));
    dialog->OnCommand(CLocateAnaDLg::kCmdBandLines, 0);
    EXPECT_TRUE(dialog->Charts()->m_bBandLines);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWindow(dialog), "locate-window-after-run");

    // A located point's double click shows its security in a chart of the
    // locate condition's period with the point's bar marked.
    const LocatePoint point = result->m_arrPoints.back();
    emit dialog->List()->itemDoubleClicked(dialog->List()->topLevelItem(dialog->List()->topLevelItemCount() - 1), 0);
    // Looks the chart up afresh at each call and gives null while the workspace, the chart window
    // or its view is not there yet, so it can be polled.
    auto mainChart = [&]() -> CMainChartWnd* {
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* chart = live ? live->FindFirstOfKind(CWK_CHART) : nullptr;
        auto* view = chart ? dynamic_cast<CChartLogicView*>(chart->m_pLogicView) : nullptr;
        return view ? view->MainChart() : nullptr;
    };
    // The right security alone is not enough: the mark has to be set as well, or the index read
    // below could be taken too early.
    ASSERT_TRUE(guitest::WaitUntil([&] {
        CMainChartWnd* c = mainChart();
        return c && c->GetSecurity() == point.m_pSecurity && c->PricePane() && c->PricePane()->m_marks.located == 1;
    }));
    CMainChartWnd* chart = mainChart();
    const int marked = chart->PricePane()->m_marks.firstMarked;
    // The index is held within the bars before BarAt uses it.
    ASSERT_GE(marked, 0);
    ASSERT_LT(marked, chart->DataList().GetCount());
    EXPECT_EQ(chart->DataList().BarAt(marked).time, point.m_dwTime);
    // Both ends of the visible range count as visible, so the marked bar may sit on either edge.
    EXPECT_GE(marked, chart->Range().firstVisible);
    EXPECT_LE(marked, chart->Range().lastVisible);

    // Saved in the locate folder, and opened again from there.
    const std::string folder = m_app->Globals().profile->m_strLocateFolder;
    ScriptedFileDialogs files;
    // File names are appended to the folder without a separator, so the folder has to end with
    // one. The answer is queued before the click that opens the file dialog.
    files.Answer(folder + "上涨.lct");
    Click(dialog, CLocateAnaDLg::IDC_SAVE);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "上涨.lct", bytes));
    // The filter is pairs of description and pattern split by bars, closed by a double bar.
    EXPECT_EQ(files.Shown().back().filter, "定位分析文件 (*.lct)|*.lct||");
    // Outside the folder: refused, nothing written.
    const size_t boxes = m_boxes.Texts().size();
    files.Answer(m_dir.File("x.lct"));
    Click(dialog, CLocateAnaDLg::IDC_SAVE);
    EXPECT_EQ(m_boxes.Texts().size(), boxes + 1);
    EXPECT_FALSE(ReadWholeFile(m_dir.File("x.lct"), bytes));

    // Changes N in memory, so that the 10 found after opening can have come from the file and not
    // from what was set earlier.
    obj.m_nDays = 7;
    files.Answer(folder + "上涨.lct");
    Click(dialog, CLocateAnaDLg::IDC_OPEN);
    EXPECT_EQ(obj.m_nDays, 10);
    EXPECT_EQ(obj.m_arrRange.size(), size_t(kStocks));
    ASSERT_TRUE(dialog->Charts()->Result());
    EXPECT_EQ(dialog->Charts()->Result()->m_bCalculated, 0) << "the results go with a definition opened";
    EXPECT_EQ(dialog->List()->topLevelItemCount(), kStocks);

    // Every change of the definition is in default.dat at once.
    ASSERT_TRUE(ReadWholeFile(folder + "default.dat", bytes));
    EXPECT_FALSE(dialog->IsDirty());
    dialog->DestroyWindow();
    // A second object with nothing set reads default.dat after the window is gone, so its values
    // can come from the file alone and not from the shared object.
    CLocateAnaObj back;
    back.SetLocateFolder(folder);
    ASSERT_TRUE(back.LoadFromFile("default.dat"));
    EXPECT_EQ(back.m_nDays, 10);
    EXPECT_EQ(back.m_locateCondition.m_strName, "LOCUP");
}

// 停止计算 ends a run at its next security: nothing is shown, the list
// keeps the securities, and the window refuses to close until the run ended.
TEST_F(LocateAnaInFrame, StopEndsTheRunWithNothingShownAndTheWindowClosesOnlyAfterIt)
{
    ASSERT_TRUE(m_frame->RouteCommand(23063));
    CLocateAnaDLg* dialog = FindLocateAnaDlg();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(guitest::WaitUntil([&] { return dialog->GetWidget()->isVisible(); }));
    // Here the definition is written directly, dates included, without going through the dialogs.
    CLocateAnaObj& obj = *g_locateAnaObj;
    obj.m_locateCondition.SetFormula(GetConditionFormulaTree()->FindFormula("LOCUP", 1), 8);
    obj.m_arrRange = m_stocks;
    obj.m_dwStartDate = m_firstBar + 30 * 86400;
    obj.m_dwEndDate = m_lastBar;
    // Every load waits until the test lets it go, so the stop comes while
    // the run is surely under way.
    std::atomic<int> loads{0};
    // Both are atomic because the loader uses them on the worker while the test uses them on its
    // own thread.
    std::atomic<bool> release{false};
    // Takes the place of the normal loading of bars and counts its calls. Once release is true it
    // stays so, and later loads pass without waiting.
    obj.SetBarLoader([&](CSecurities&, uint16_t period, SHisDataList& out) {
        ++loads;
        while (!release.load())
            std::this_thread::yield();
        marketgen::SDayHistoryOptions options;
        options.tradingDays = 250;
        // The bars are the same whichever security is asked for, as this test looks at how the run
        // ends and not at its figures.
        out.Assign(marketgen::MakeDayHistory(7, options).bars);
        out.SetCycle(period);
        return true;
    });
    dialog->ResetResults();
    Click(dialog, CLocateAnaDLg::IDC_CALCULATE);
    ASSERT_TRUE(dialog->IsCalculating());
    // A count above 0 means the worker is inside a load and held there, so the checks that follow
    // meet a run that cannot finish.
    ASSERT_TRUE(guitest::WaitUntil([&] { return loads.load() > 0; }));
    EXPECT_EQ(dialog->GetDlgItemWidget(CLocateAnaDLg::IDC_CALCULATE)->property("text").toString(), "停止计算");
    dialog->OnCancel();
    EXPECT_TRUE(dialog->GetWidget()->isVisible()) << "closing waits for the run";

    // The same button starts and stops, by its caption at the time. The stop is asked for before
    // the loads are let go; the other way round the run might get through the twelve stocks first.
    Click(dialog, CLocateAnaDLg::IDC_CALCULATE);
    release = true;
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dialog->IsCalculating(); }));
    EXPECT_EQ(obj.m_bCalculated, 0);
    EXPECT_EQ(obj.m_bPriceDone + obj.m_bIndicatorDone + obj.m_bConditionDone, 0);
    // Either state is right after a stop: the charts have no result, or one that is not
    // calculated.
    EXPECT_TRUE(!dialog->Charts()->Result() || !dialog->Charts()->Result()->m_bCalculated);
    EXPECT_EQ(dialog->List()->topLevelItemCount(), kStocks) << "the securities, no points";
    EXPECT_EQ(dialog->GetDlgItemWidget(CLocateAnaDLg::IDC_CALCULATE)->property("text").toString(), "计算");
    guitest::SaveTestImage(guitest::RenderWindow(dialog), "locate-window-stopped");
    // The object is global and outlives this test, while the loader refers to the test's locals,
    // so it is taken out before they go.
    obj.SetBarLoader({});
    // The same call that left the window open during the run closes it now.
    dialog->OnCancel();
    EXPECT_FALSE(dialog->GetWidget()->isVisible());
}

} // namespace locate_frame_test
