// The test wizard over what a run of the real program stored: the program
// fetches the day bars of five securities from the loopback quote server
// into its stores; the program is then opened on that folder, 32899 shows
// the wizard in its frame, and a MASYS test of the five runs to its end.
// Its evaluation is clicked through, tab by tab, each chart hovered and a
// new overlay picked through the legend; then "优化参数" marks SHORT 3-7 by
// 2 and LONG 10-40 by 10, the optimisation is started, stopped once and
// started again through "重新优化"; on step 6 the map is hovered and a
// region dragged, and a double click on a row evaluates that run.

#include "foundation/profile/UserInfoManager.h"
#include "foundation/profile/SettingIds.h"
#include "app/TerminalSession.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "platform/core/MessageBox.h"
#include "screening/ScreenRun.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"
#include "platform/gui/QtConvert.h"
#include "securities/SecBlockManager.h"
#include "securities/ui/SecuritiesPickers.h"
#include "tradesystest/ui/ParamOptDlg.h"
#include "tradesystest/ui/TradeSysEstDlg.h"
#include "tradesystest/ui/TradeSysEstWnd.h"
#include "tradesystest/ui/TradeSysOptWnd.h"
#include "tradesystest/ui/TradeSysTestDlg.h"
#include "tradesystest/ui/TradeSysTestPages.h"
#include "tradesystest/ui/TradeSysTestToolWindow.h"
#include "tradesystest/ui/TradeSysTestXzff.h"

#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QTableView>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

// The first code is also the one the key script waits for as known, and the fourth, SZ000004, is
// later picked as the chart overlay by its index 3.
const char* const kCodes[] = {"SH600000", "SZ000002", "SH600002", "SZ000004", "SH600004"};

// Sends the click notification as a message and returns after the handler has run, so the step or
// state can be checked on the next line. It does not change a check box itself.
void Click(CWnd& wnd, UINT id) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The program's bars, held until the gate opens.
class CGate : public IScreenBarSource {
public:
    // Blocks the calling worker until Open() is called. The lock is dropped before the bars are
    // read, so several workers can read at the same time once the gate is open.
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        {
            std::unique_lock lock(m_mutex);
            // The predicate covers a wake-up without cause as well as a call that comes after the
            // gate was opened, which passes straight through.
            m_cv.wait(lock, [&] { return m_open; });
        }
        return GetProgramBarSource().LoadBars(security, period, out);
    }
    // The flag changes under the mutex, so a worker between its check and its sleep cannot miss
    // the notification. All waiters are woken, and the gate has no way to close again.
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Events are pumped briefly first, so that pending layout and painting are done before the picture
// is taken.
void Snap(QWidget* w, const std::string& name)
{
    guitest::PumpFor(30);
    guitest::SaveTestImage(w->grab().toImage(), name);
}

// Qt reports a move with no causing button, and the buttons still down go in held. A drag
// therefore passes LeftButton in held on each move, and the release passes NoButton.
void Mouse(QWidget* w, QEvent::Type type, CPoint at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    guitest::SendMouse(w, type, ToQPoint(at), button, held);
}

} // namespace

TEST(TradeSysWizardOnServerBars, AMasysTestOfFiveSecuritiesFromTheQuoteServer)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "8", "--today", "--realistic"});
    ASSERT_NE(terminal.Port(), 0);
    std::string codes, keys = "{known:SH600000}";
    for (const char* code : kCodes) {
        codes += std::string(codes.empty() ? "" : ",") + code;
        keys += std::string("{until:history:") + code + "}";
    }
    const TerminalRun run = terminal.Run(600, {{"MORAINE_REQUEST_HISTORY", codes}, {"MORAINE_TYPE_KEYS", keys + "{end}"}});
    ASSERT_EQ(run.status, 0) << run.output;

    // The program again, in this process, on the folder that run left.
    guitest::EnsureQApplication();
    TempDir dir;
    // Both variables are set before the application object is made, so that its start-up sees
    // them. The temporary data folder keeps the test out of the user's own.
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
    auto app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", terminal.DataRoot()});
    ASSERT_TRUE(app->InitInstance()) << app->Error();
    // No data driver here: the receiver does not start (its failure would be told).
    app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
    auto session = std::make_unique<CTerminalSession>(*app);
    // The session is opened after the receiver setting is cleared, since a start of the receiver
    // would otherwise be tried here.
    ASSERT_TRUE(session->Open(false, false));
    CMainFrame* frame = session->Frame();
    frame->GetWidget()->resize(1100, 760);
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetWidget()->isVisible(); }));
    std::vector<CSecurities*> securities;
    for (const char* code : kCodes) {
        CSecurities* s = CSecuritiesList::GetGlobal()->FindSecurity(code);
        ASSERT_TRUE(s) << code;
        SHisDataList bars;
        // The load is repeated while events are pumped, because the bars need not be there on the
        // first call. With 60 bars present for each security, the wizard's test has data to work
        // on.
        ASSERT_TRUE(guitest::WaitUntil([&] { return GetProgramBarSource().LoadBars(*s, 8, bars) && bars.GetCount() >= 60; }))
            << code;
        securities.push_back(s);
    }

    ASSERT_TRUE(frame->RouteCommand(32899));
    CTradeSysTestDlg* dlg = FindTradeSysTestDlg();
    ASSERT_TRUE(dlg && dlg->IsWindowVisible());
    CTradeSysTestXzff& method = *dlg->MethodPage();
    ASSERT_TRUE(method.Tree().SelectFormula(method.Tree().FormulaTree()->FindFormula("MASYS", COND_KIND_TRADESYS)));
    method.PeriodCombo().SelectCycle(8);
    Click(*dlg, CTradeSysTestDlg::IDC_NEXT);
    ASSERT_EQ(dlg->Step(), 1);
    // Two clicks in a row: step 2 is passed with its defaults, and the check below proves that
    // step 3, the page of the stops, was reached.
    Click(*dlg, CTradeSysTestDlg::IDC_NEXT);
    Click(*dlg, CTradeSysTestDlg::IDC_NEXT);
    ASSERT_EQ(dlg->Step(), 3);
    CTradeSysTestPage& stops = *dlg->Page(3);
    for (UINT check : {CTradeSysTestPctj::IDC_MAX_LOSS, CTradeSysTestPctj::IDC_DRAWDOWN}) {
        // The state is set first and the click sent after it, so the page's handler finds the box
        // already checked when it reads it.
        stops.CheckDlgButton(check, 1);
        Click(stops, check);
    }
    Click(*dlg, CTradeSysTestDlg::IDC_NEXT);
    ASSERT_EQ(dlg->Step(), 4);
    static_cast<CTradeSysTestScmx*>(dlg->Page(4))->AddToList(securities);
    Click(*dlg, CTradeSysTestDlg::IDC_NEXT);
    ASSERT_EQ(dlg->Step(), 5);

    ScriptedMessageBoxes boxes;
    Click(*dlg, CTradeSysTestDlg::IDC_START);
    // The test runs on other threads while this one pumps events, which the dialog needs to notice
    // the end. Half a minute is the limit.
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsRunning(); }, 30000));
    // The streamed text is evaluated only if the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    const CTradeSysEstItem* total = dlg->Model().GetTotalItem();
    ASSERT_TRUE(total);
    EXPECT_GT(total->Int(TS_SIGNALS), 0);
    EXPECT_GT(total->Int(TS_CLOSES), 0);
    guitest::PumpFor(30);
    guitest::SaveTestImage(dlg->GetWidget()->grab().toImage(), "terminal-tradesys-wizard-done");

    // The evaluation, tab by tab; each chart hovered.
    CTradeSysEstDlg* est = FindTradeSysEstDlg();
    ASSERT_TRUE(est && est->IsWindowVisible());
    est->GetWidget()->resize(760, 560);
    // Five securities and the row of the total, which comes first.
    EXPECT_EQ(est->SecurityRows(), 6);
    EXPECT_EQ(est->SecurityText(0, 0), "全部综合");
    CTradeSysEstWnd& chart = est->Chart();
    // Three kinds of tab are told apart: 3 to 5 draw charts and must answer a hover, 2 lists
    // trades, and the rest show text. The tab number is streamed so that a failure names the tab.
    for (int tab = 0; tab < CTradeSysEstDlg::kTabs; ++tab) {
        est->SelectTab(tab);
        guitest::PumpFor(20);
        if (tab >= 3 && tab <= 5) {
            // A move with no button held, at the centre of the chart. The info text must then
            // differ from the prompt shown while nothing is hovered.
            Mouse(chart.GetWidget(), QEvent::MouseMove, chart.ChartRect().CenterPoint(), Qt::NoButton);
            EXPECT_GE(chart.HoverColumn(), 0) << tab;
            EXPECT_NE(chart.Info().text, "移动鼠标查看详情") << tab;
        } else if (tab == 2) {
            EXPECT_GT(est->TradeRows(), 0);
        } else {
            EXPECT_FALSE(est->Text().empty()) << tab;
        }
        Snap(est->GetWidget(), "terminal-tradesys-est-tab" + std::to_string(tab));
    }
    // Another overlay through the legend of the profit chart.
    est->SelectTab(5);
    guitest::PumpFor(20);
    // A block holding the five securities in the order of kCodes gives the picker a list whose
    // positions are known.
    CSecBlock* block = CSecBlockManager::GetGlobal()->GetOrCreateBlock({0, "测试对象"}, 1);
    ASSERT_TRUE(block);
    for (CSecurities* s : securities)
        block->AddSecurity(s, false);
    // The handler is registered before the click, because the dialog opens from within the mouse
    // press and has to be answered while that call is still running.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* picker = dynamic_cast<CSelectSecuritiesDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(picker);
        picker->ShowObject(block);
        ASSERT_GE(picker->List()->count(), 4);
        // Item 3 is the fourth security added to the block, SZ000004, which is what securities[3]
        // is compared with below.
        picker->List()->item(3)->setSelected(true);
        picker->OnOK();
    });
    Mouse(chart.GetWidget(), QEvent::MouseButtonPress, chart.LegendRect().CenterPoint(), Qt::LeftButton);
    EXPECT_EQ(chart.OverlaySecurity(), securities[3]);
    EXPECT_GT(chart.OverlayBars(), 50);
    Snap(est->GetWidget(), "terminal-tradesys-est-overlay");

    // "优化参数": SHORT 3-7 by 2 and LONG 10-40 by 10, 12 runs.
    std::string runs;
    // The run count is copied to a string outside the handler, as the dialog is gone by the time
    // it is checked.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* opt = dynamic_cast<CParamOptDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(opt);
        // Each row gives the first value, the last value and the step, for cells 2 to 4. SHORT
        // takes 3, 5 and 7, LONG takes 10, 20, 30 and 40, and 3 times 4 makes the 12 runs expected
        // below.
        const char* const ranges[2][3] = {{"3", "7", "2"}, {"10", "40", "10"}};
        for (int row = 1; row <= 2; ++row) {
            opt->SetRowChecked(row, true);
            for (int c = 0; c < 3; ++c)
                opt->SetCellText(row, 2 + c, ranges[row - 1][c]);
        }
        opt->UpdateRunCount();
        runs = opt->GetDlgItemText(CParamOptDlg::IDC_RUNS);
        Snap(w, "terminal-tradesys-optimise-settings");
        Click(*opt, IDOK);
    });
    Click(*dlg->Page(5), CTradeSysTestCssz::IDC_OPTIMISE);
    EXPECT_EQ(runs, "12");
    ASSERT_EQ(dlg->Model().m_bOptimise, 1);

    // Started and stopped while the bars are read: no run is listed.
    CGate gate;
    // With the gate closed no worker gets its bars, so the optimisation cannot finish before the
    // stop is clicked, however fast the machine is.
    dlg->Model().SetBarSource(&gate);
    {
        ScriptedMessageBoxes answers({IDYES});
        Click(*dlg, CTradeSysTestDlg::IDC_START);
        ASSERT_TRUE(dlg->IsRunning());
        EXPECT_EQ(dlg->Step(), 6);
        // The progress range is 12 runs times 5 securities, 60 steps. Waiting for it makes sure
        // that the run has been set up before it is stopped.
        ASSERT_TRUE(guitest::WaitUntil([&] { return dlg->Progress()->maximum() == 60; }, 20000));
        // The same button starts and stops. A click during a run clears the running flag, while
        // the workers are still held at the gate.
        Click(*dlg, CTradeSysTestDlg::IDC_START);
        EXPECT_FALSE(dlg->RunningFlagSet());
        // The gate opens only after the flag is cleared. Opened earlier, the run might complete;
        // left closed, the workers would stay blocked and IsRunning() would not turn false.
        gate.Open();
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsRunning(); }, 20000));
    }
    auto& page = *dlg->OptimisationPage();
    // The stopped optimisation must list fewer than the full 12, and a run that is listed must
    // carry the finished word.
    EXPECT_LT(page.Results().size(), 12u);
    for (const STradeOptResult& r : page.Results())
        EXPECT_EQ(r.word, kTradeOptRunFinished);
    // The gate is a local of this test, so the model lets go of it before the next run. With null
    // set, the runs below still get their bars.
    dlg->Model().SetBarSource(nullptr);

    // Again through "重新优化": all 12.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* opt = dynamic_cast<CParamOptDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(opt);
        Click(*opt, IDOK);
    });
    {
        ScriptedMessageBoxes none;
        Click(page, CTradeSysTestYhcs::IDC_REOPTIMISE);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsRunning(); }, 30000));
        EXPECT_TRUE(none.Texts().empty());
    }
    ASSERT_EQ(page.Results().size(), 12u);

    // The map: hovered with the button held, then a region dragged.
    page.SelectTab(0);
    guitest::PumpFor(20);
    CTradeSysOptWnd& graph = *page.Graph();
    // One column for each SHORT value and one row for each LONG value.
    ASSERT_EQ(graph.Map().nx, 3);
    ASSERT_EQ(graph.Map().ny, 4);
    QWidget* gw = graph.GetWidget();
    Mouse(gw, QEvent::MouseButtonPress, graph.CellCentre(0, 0), Qt::LeftButton);
    // The drag visits cells (0,1), (1,2) and (2,3), so both the column and the row change with
    // each move.
    for (int col = 0; col < 3; ++col)
        Mouse(gw, QEvent::MouseMove, graph.CellCentre(col, col + 1), Qt::LeftButton);
    Mouse(gw, QEvent::MouseButtonRelease, graph.CellCentre(2, 3), Qt::NoButton);
    // Cell (2,3) is the last of the 3 by 4 map and hence run 11 counted from 0, whichever of the
    // two parameters varies faster: 2*4+3 and 3*3+2 are both 11.
    EXPECT_EQ(graph.ChosenRun(), 11);
    EXPECT_EQ(graph.RunInfo().size(), 5u);
    Snap(dlg->GetWidget(), "terminal-tradesys-optimisation-map");
    // From here on a drag marks a region instead of choosing a run, and its release opens the
    // settings dialog with narrowed ranges.
    page.SetMarkRegion(true);
    std::vector<std::string> narrowed;
    // Reads the three range cells of SHORT and cancels, so that the narrowed ranges are not taken
    // over and the 12 results stay for the list below.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* opt = dynamic_cast<CParamOptDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(opt);
        for (int c = 2; c <= 4; ++c)
            narrowed.push_back(opt->GetCellText(1, c));
        Snap(w, "terminal-tradesys-optimise-narrowed");
        Click(*opt, IDCANCEL);
    });
    Mouse(gw, QEvent::MouseButtonPress, graph.CellCentre(0, 0), Qt::LeftButton);
    Mouse(gw, QEvent::MouseMove, graph.CellCentre(1, 2), Qt::LeftButton);
    Mouse(gw, QEvent::MouseButtonRelease, graph.CellCentre(1, 2), Qt::NoButton);
    // The region spans columns 0 and 1, so SHORT runs from 3 to 5. The step comes back as 1, finer
    // than the 2 of the first optimisation.
    EXPECT_EQ(narrowed, (std::vector<std::string>{"3", "5", "1"}));

    // A double click on a row of the list: that run's evaluation.
    page.SelectTab(1);
    guitest::PumpFor(20);
    QTableView* list = page.ListView();
    const QRect row = list->visualRect(list->model()->index(3, 1));
    // Copied before the double click, since that starts another run on the same model. Row 3 of
    // the list is taken to be result 3, and parameter 0 is SHORT.
    const float expectedShort = page.Results()[3].params[0];
    {
        ScriptedMessageBoxes none;
        QWidget* vp = list->viewport();
        // The full sequence of a real double click in Qt: press, release, double click, release.
        guitest::SendMouse(vp, QEvent::MouseButtonPress, row.center(), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(vp, QEvent::MouseButtonRelease, row.center(), Qt::LeftButton, Qt::NoButton);
        guitest::SendMouse(vp, QEvent::MouseButtonDblClick, row.center(), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(vp, QEvent::MouseButtonRelease, row.center(), Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsRunning() && est->IsWindowVisible(); }, 30000));
        EXPECT_TRUE(none.Texts().empty());
    }
    // The evaluation shows the wizard's own model, which must now hold the parameter value of the
    // row that was clicked.
    EXPECT_EQ(est->Model(), &dlg->Model());
    EXPECT_FLOAT_EQ(dlg->Model().m_fParamValues[0], expectedShort);
    Snap(est->GetWidget(), "terminal-tradesys-est-from-row");

    // The session is closed before the application it was built on is shut down.
    session->Close();
    app->ExitInstance();
    // The working folder is moved to the root, so that the process does not stand in one of the
    // test's folders when their owners go out of scope.
    ASSERT_EQ(chdir("/"), 0);
}
