// The test wizard over what a run of the real program stored: the program
// fetches the day bars of five securities from the loopback quote server
// into its stores; the program is then opened on that folder, 32899 shows
// the wizard in its frame, and a MASYS test of the five runs to its end.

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
#include "tradesystest/ui/TradeSysTestDlg.h"
#include "tradesystest/ui/TradeSysTestPages.h"
#include "tradesystest/ui/TradeSysTestToolWindow.h"
#include "tradesystest/ui/TradeSysTestXzff.h"

#include <QProgressBar>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const char* const kCodes[] = {"SH600000", "SZ000002", "SH600002", "SZ000004", "SH600004"};

void Click(CWnd& wnd, UINT id) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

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
    setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
    auto app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", terminal.DataRoot()});
    ASSERT_TRUE(app->InitInstance()) << app->Error();
    auto session = std::make_unique<CTerminalSession>(*app);
    ASSERT_TRUE(session->Open(false, false));
    CMainFrame* frame = session->Frame();
    frame->GetWidget()->resize(1100, 760);
    ASSERT_TRUE(guitest::WaitUntil([&] { return frame->GetWidget()->isVisible(); }));
    std::vector<CSecurities*> securities;
    for (const char* code : kCodes) {
        CSecurities* s = CSecuritiesList::GetGlobal()->FindSecurity(code);
        ASSERT_TRUE(s) << code;
        SHisDataList bars;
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
    Click(*dlg, CTradeSysTestDlg::IDC_NEXT);
    Click(*dlg, CTradeSysTestDlg::IDC_NEXT);
    ASSERT_EQ(dlg->Step(), 3);
    CTradeSysTestPage& stops = *dlg->Page(3);
    for (UINT check : {CTradeSysTestPctj::IDC_MAX_LOSS, CTradeSysTestPctj::IDC_DRAWDOWN}) {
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
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg->IsRunning(); }, 30000));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    const CTradeSysEstItem* total = dlg->Model().GetTotalItem();
    ASSERT_TRUE(total);
    EXPECT_GT(total->Int(TS_SIGNALS), 0);
    EXPECT_GT(total->Int(TS_CLOSES), 0);
    guitest::PumpFor(30);
    guitest::SaveTestImage(dlg->GetWidget()->grab().toImage(), "terminal-tradesys-wizard-done");

    session->Close();
    app->ExitInstance();
    ASSERT_EQ(chdir("/"), 0);
}
