// "系统测试平台" as the user reaches it in the real main frame: 32899 opens
// the wizard; its pages refuse what cannot be tested; a walk through the six
// steps with MASYS, two stops and five securities starts a run, stops it
// with the worker running on, and runs it again to its end; closing mid-run
// waits for the worker, and a worker interpreter held elsewhere is told.

#include "foundation/profile/UserInfoManager.h"
#include "foundation/profile/SettingIds.h"
#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/panes/ScreenMarkRun.h"
#include "chartwindows/ui/ChartFormulaServices.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formulatools/ui/FmlEditDlg.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/ui/ViewFrame.h"
#include "tradesystest/ui/ParamOptDlg.h"
#include "tradesystest/ui/SetTradeShowDlg.h"
#include "tradesystest/ui/TradeStopSetDlg.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "foundation/ini/TimeLimits.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "screening/ScreenRun.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesPickers.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/tradesystest/TradeTestFixtures.h"
#include "tradesystest/ui/TradeSysEstDlg.h"
#include "tradesystest/ui/TradeSysEstWnd.h"
#include "tradesystest/ui/TradeSysOptWnd.h"
#include "tradesystest/ui/TradePageFields.h"
#include "tradesystest/ui/TradeSysTestDlg.h"
#include "tradesystest/ui/TradeSysTestPages.h"
#include "tradesystest/ui/TradeSysTestToolWindow.h"
#include "tradesystest/ui/TradeSysTestXzff.h"

#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kSecurities = 8;
using D = CTradeSysTestDlg;

// The program's bars, held back for every security but the first one
// asked for until the test lets one more through (Allow) or opens the
// gate: a run waits inside its test of a security.
class CGatedBars : public IScreenBarSource {
public:
    // Waits until the gate is open, the security has passed before, or a permit is left. The first
    // security asked for is entered in the set at once and so costs no permit; a repeated load of
    // a passed security costs none either.
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        {
            std::unique_lock lock(m_mutex);
            if (m_passed.empty())
                m_passed.insert(&security);
            m_cv.wait(lock, [&] { return m_open || m_passed.count(&security) || m_permits > 0; });
            // A permit is spent just for a new security at a closed gate. The wait has then ended
            // because a permit was there, so the count cannot fall below zero.
            if (m_passed.insert(&security).second && !m_open)
                --m_permits;
        }
        // The lock is released by now, so a slow load holds up neither Allow and Open nor other
        // loading threads.
        return GetProgramBarSource().LoadBars(security, period, out);
    }
    // Permits add up: one given before a worker reaches the gate is kept for it.
    void Allow()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_permits;
        }
        m_cv.notify_all();
    }
    // Cannot be undone. After this the gate lets all loads through, so a later run in the same
    // test is no longer held.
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
    // Used to recognise securities by address; they are never read through it.
    std::set<CSecurities*> m_passed;
    int m_permits = 0;
    bool m_open = false;
};

class TradeSysTestInProgramTest : public ::testing::Test {
protected:
    // Builds the real program in a temporary home: application, eight securities, session and
    // frame, then day bars and a block that holds the securities for the pickers. The steps build
    // on each other, and the tests rely on the bars being readable when this returns.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Both variables are set before the app is made, so that its whole start sees them.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        for (int i = 0; i < kSecurities; ++i) {
            char code[16];
            // Codes SH600200 to SH600207.
            std::snprintf(code, sizeof code, "SH6002%02d", i);
            CSecurities* s = CSecuritiesList::GetGlobal()->AddSecurity(code, "测试" + std::to_string(i));
            ASSERT_TRUE(s);
            m_securities.push_back(s);
        }
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1100, 760);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        // A seed of its own for each security: the histories differ from one another but are the
        // same in each test run.
        for (int i = 0; i < kSecurities; ++i)
            Deliver(m_securities[size_t(i)]->GetFullCode(), 300 + uint64_t(i));
        SHisDataList probe;
        // Delivered bars need not be readable at once, so this waits for the last security
        // delivered, with at least 250 of its 260 days.
        ASSERT_TRUE(guitest::WaitUntil([&] {
            return GetProgramBarSource().LoadBars(*m_securities.back(), 8, probe) && probe.GetCount() >= 250;
        }));
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_TRUE(blocks);
        m_block = blocks->GetOrCreateBlock({0, "测试对象"}, 1);
        ASSERT_TRUE(m_block);
        for (CSecurities* s : m_securities)
            m_block->AddSecurity(s, false);
    }

    void TearDown() override
    {
        // Comes first: a test that ended early on an ASSERT may have left a worker waiting at the
        // gate, and closing the session waits for that worker.
        m_gate.Open();
        // Empty when the set-up failed early or when a test has closed and dropped the session
        // itself.
        if (m_session)
            m_session->Close();
        m_app->ExitInstance();
        // Steps out of the temporary home, since m_dir is destroyed after this.
        ASSERT_EQ(chdir("/"), 0);
    }

    // Day bars as the quote server's driver hands them over.
    void Deliver(const std::string& code, uint64_t seed)
    {
        // Makes a repeatable history of 260 trading days from the seed and hands it to the
        // dispatcher in the form a driver uses.
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2010, 3, 1);
        options.tradingDays = 260;
        options.exRightsChance = 0;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        // The block borrows the local vector's memory, so its data pointer is good no longer than
        // this call.
        DriverDataBlock block{};
        // The block starts zeroed and one byte less than its size is copied, so the code stays
        // terminated even if it is cut.
        std::strncpy(block.code, code.c_str(), sizeof block.code - 1);
        block.kind = DRIVER_DATA_DAY;
        block.count = static_cast<uint32_t>(bars.size());
        block.data = bars.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    // The reference stays usable after the wizard is closed, because closing hides it; it ends
    // with the frame.
    D& Open()
    {
        EXPECT_TRUE(m_frame->RouteCommand(32899));
        D* dlg = FindTradeSysTestDlg();
        EXPECT_TRUE(dlg && dlg->IsWindowVisible());
        return *dlg;
    }

    // SendMessage returns after the handler has run. A click that opens a modal dialog therefore
    // does not return until that dialog closes, and its WhenDialogOpens callback has to be
    // registered before the click. It also sends the command without asking whether the button is
    // enabled.
    void Click(CWnd& wnd, UINT id) { wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // The tree the method page shows. Changes to its formulas act on the objects the wizard tests
    // with.
    CFormulaTree& Formulas(D& dlg) { return *dlg.MethodPage()->Tree().FormulaTree(); }

    // The formula chosen on page 0, at the period given.
    void Choose(D& dlg, CFormulaObject* formula, uint16_t period = 8)
    {
        ASSERT_TRUE(formula);
        CTradeSysTestXzff& page = *dlg.MethodPage();
        ASSERT_TRUE(page.Tree().SelectFormula(formula));
        page.PeriodCombo().SelectCycle(period);
    }

    // "加入" as the user does it: the picker shows the block, the first
    // count rows are selected and "确定" closes it.
    void AddFromPicker(D& dlg, int count)
    {
        // Registered before the click at the end, which blocks until the picker has closed.
        guitest::WhenDialogOpens([&](QWidget* w) {
            auto* picker = dynamic_cast<CSelectSecuritiesDlg*>(CWnd::FromHandlePermanent(w));
            ASSERT_TRUE(picker);
            picker->ShowObject(m_block);
            // Bounded by the list as well, so a count above its length selects all rows.
            for (int r = 0; r < count && r < picker->List()->count(); ++r)
                picker->List()->item(r)->setSelected(true);
            guitest::SaveTestImage(w->grab().toImage(), "program-tradesys-add-securities");
            picker->OnOK();
        });
        Click(*dlg.Page(4), CTradeSysTestScmx::IDC_ADD);
    }

    // Opens the gate once the wizard has told its worker to stop, from a
    // thread of its own: the worker waiting at the gate then ends its security.
    std::thread OpenGateOnceStopped(D& dlg)
    {
        // A second thread is needed because the caller is about to block until the worker ends,
        // while the worker itself waits at the gate. After 20 seconds the gate opens in any case,
        // so a stop that never comes fails the test without hanging it. The caller must join the
        // thread.
        return std::thread([this, &dlg] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (dlg.RunningFlagSet() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            m_gate.Open();
        });
    }

    void Snap(D& dlg, const std::string& name)
    {
        // Lets pending paint and layout events run before the picture is taken.
        guitest::PumpFor(30);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), name);
    }

    // Declared first and so destroyed last: the app and the session go before the folder they work
    // in.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    std::vector<CSecurities*> m_securities;
    CSecBlock* m_block = nullptr;
    // Declared last and so destroyed first. TearDown has to end any worker that still loads bars
    // through it.
    CGatedBars m_gate;
};

} // namespace

TEST_F(TradeSysTestInProgramTest, TheUsersWalkStartsStopsAndRunsATestToItsEnd)
{
    D& dlg = Open();
    EXPECT_EQ(dlg.Step(), 0);
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_START), "开始");
    EXPECT_FALSE(dlg.GetDlgItemWidget(D::IDC_BACK)->isEnabled());
    Snap(dlg, "program-tradesys-step0");

    // MASYS: the test becomes two-way with the system's own price kinds and stops.
    auto* masys = dynamic_cast<CTradeSysFormula*>(Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS));
    ASSERT_TRUE(masys);
    // Changed on the formula before it is chosen, since leaving page 0 copies these settings into
    // the model. Four different price kinds show a mix-up of their order.
    masys->m_priceKinds = {6, 9, 1, 4};
    masys->m_stopRules.m_bMaxLoss = 1;
    masys->m_stopRules.m_fMaxLossRatio = 0.05f;
    Choose(dlg, masys);
    Snap(dlg, "program-tradesys-step0-masys");
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 1);
    EXPECT_EQ(dlg.GetWindowText(), "系统测试平台 - MASYS - 买入条件");
    CTradeSysBaseModel& m = dlg.Model();
    EXPECT_EQ(m.m_bOneDirection, 0);
    EXPECT_EQ((std::vector<int>(m.m_nPriceKinds, m.m_nPriceKinds + 4)), (std::vector<int>{6, 9, 1, 4}));
    // Of the five flags the third, maximum loss, is the one the formula switches on.
    EXPECT_EQ((std::vector<int>(m.m_nStopFlags, m.m_nStopFlags + kTradeStopCount)), (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(m.m_fMaxLoss, 0.05f);
    Snap(dlg, "program-tradesys-step1");
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 2);
    EXPECT_EQ(GetDayEnd(m.m_dwEndDate), int64_t(m.m_dwEndDate)) << "the end day belongs to the test";
    for (UINT id : {CTradeSysTestJyfs::IDC_LONG_ENTRY, CTradeSysTestJyfs::IDC_LONG_EXIT, CTradeSysTestJyfs::IDC_SHORT_ENTRY,
                    CTradeSysTestJyfs::IDC_SHORT_EXIT})
        EXPECT_TRUE(dlg.Page(2)->GetDlgItemWidget(id)->isEnabled()) << id;
    Snap(dlg, "program-tradesys-step2");
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 3);
    // Two stops: the maximum loss the system brought, and a drawdown.
    CTradeSysTestPage& stops = *dlg.Page(3);
    EXPECT_TRUE(stops.IsDlgButtonChecked(CTradeSysTestPctj::IDC_MAX_LOSS));
    // CheckDlgButton changes the box without sending a command, so the click after it lets the
    // page react as it would to the user.
    stops.CheckDlgButton(CTradeSysTestPctj::IDC_DRAWDOWN, 1);
    Click(stops, CTradeSysTestPctj::IDC_DRAWDOWN);
    stops.SetDlgItemText(CTradeSysTestPctj::IDC_DRAWDOWN_RATE, "3");
    Snap(dlg, "program-tradesys-step3");
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 4);
    // The page's fields reach the model on "next": 3 percent is kept as the fraction 0.03.
    EXPECT_EQ(m.m_nStopFlags[TRADE_STOP_DRAWDOWN], 1);
    EXPECT_FLOAT_EQ(m.m_fDrawdown, 0.03f);
    AddFromPicker(dlg, 5);
    ASSERT_EQ(m.m_arrSecurities.size(), 5u);
    EXPECT_EQ(static_cast<CTradeSysTestScmx*>(dlg.Page(4))->List()->count(), 5);
    Snap(dlg, "program-tradesys-step4");
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 5);
    EXPECT_NE(static_cast<CTradeSysTestCssz*>(dlg.Page(5))->Text().find("MASYS"), std::string::npos);
    // The settings page is the last one reached by this button; the optimisation step comes up
    // through a start.
    EXPECT_FALSE(dlg.GetDlgItemWidget(D::IDC_NEXT)->isEnabled());
    Snap(dlg, "program-tradesys-step5");

    // Start; the worker waits inside its second security.
    m.SetBarSource(&m_gate);
    Click(dlg, D::IDC_START);
    ASSERT_TRUE(dlg.IsRunning());
    const uint32_t firstRun = dlg.CurrentRunId();
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_START), "中止");
    EXPECT_FALSE(dlg.GetDlgItemWidget(D::IDC_CLOSE)->isEnabled());
    // A count of 1 means the first security is finished, so the worker is now at the gate or on
    // its way to it.
    ASSERT_TRUE(guitest::WaitUntil([&] { return dlg.Progress()->value() >= 1; }, 20000));
    EXPECT_TRUE(dlg.Progress()->isVisible());
    Snap(dlg, "program-tradesys-running");

    // "中止": asked with the worker running on; it tests on while the question is up.
    std::vector<std::string> asked;
    int testedWhileAsked = -1;
    {
        // Stands in for the message box and runs while the question is up. It grants one permit
        // and waits for the second security to be counted, which can happen only if the worker was
        // left running during the question.
        MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            m_gate.Allow();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // No events are handled in this loop, so it reads the worker's own count and not the
            // progress bar, which needs the event loop to move.
            while (dlg.ProgressCount() < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            testedWhileAsked = dlg.ProgressCount();
            return IDYES;
        });
        Click(dlg, D::IDC_START);
        // The handler refers to locals of this block, so the previous one is put back before they
        // go.
        SetMessageBoxHandler(previous);
    }
    // The stop has been answered with yes. Opening the gate lets the worker finish the security it
    // waits in and then see the stop.
    m_gate.Open();
    EXPECT_EQ(asked, std::vector<std::string>{"是否中止测试"});
    EXPECT_GE(testedWhileAsked, 2) << "the worker is never suspended";
    {
        // The end of the stopped run is reported while events are handled in the wait below, so
        // the boxes must be caught from here on.
        ScriptedMessageBoxes boxes;
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 20000));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"没有得到计算结果"});
    }
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_START), "开始");
    EXPECT_TRUE(dlg.GetDlgItemWidget(D::IDC_CLOSE)->isEnabled());

    // Again, to its end: a late report of the first run changes nothing.
    ScriptedMessageBoxes boxes;
    // The gate is open by now, so this run is not held anywhere.
    Click(dlg, D::IDC_START);
    ASSERT_TRUE(dlg.IsRunning());
    EXPECT_NE(dlg.CurrentRunId(), firstRun);
    // Posts a completion that carries the old run's id. If the wizard took it for the current run,
    // it would go idle while its worker is still busy.
    dlg.PostMessage(WM_TRADESYS_TEST_DONE, 0, LPARAM(firstRun));
    guitest::PumpFor(20);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 20000));
    // gtest evaluates the streamed part on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    ASSERT_TRUE(m.GetTotalItem());
    EXPECT_GT(m.GetTotalItem()->Int(TS_SIGNALS), 0);
    Snap(dlg, "program-tradesys-finished");
    CTradeSysEstDlg* est = FindTradeSysEstDlg();
    ASSERT_TRUE(est && est->IsWindowVisible()) << "the evaluation shows the test";
    // The evaluation works on the wizard's own model and not on a copy, which is why it has to let
    // go of it during a run.
    EXPECT_EQ(est->Model(), &m);
}

TEST_F(TradeSysTestInProgramTest, PagesRefuseWhatCannotBeTested)
{
    D& dlg = Open();
    // A formula whose lines read no bars, beside the program's.
    auto compiled = tradetest::CompileFormulas("=== CONSTSYS\nkind: tradesys\nsource:\nENTERLONG:1;\n");
    // Added to the wizard's own tree, because the page can select just what that tree holds.
    CFormulaObject* noBars =
        Formulas(dlg).AddFormula(compiled->FindFormula("CONSTSYS", COND_KIND_TRADESYS), COND_KIND_TRADESYS, false, true);
    ASSERT_TRUE(noBars);
    // The control was filled before the formula was added, and without this Choose could not
    // select it.
    dlg.MethodPage()->Tree().Refill();
    CFormulaObject* screening = Formulas(dlg).FindFormula("MACROSS", COND_KIND_SCREENING);
    ASSERT_TRUE(screening);

    struct SCase {
        const char* what;
        CFormulaObject* formula;
        uint16_t period;
        std::string message;
    };
    const SCase cases[] = {
        {"an intraday period", Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS), 5, "测试周期仅用于日线以上周期"},
        {"no quote data", noBars, 8, "该指标与历史行情数据无关，无法完成测试"},
    };
    // Each case must give exactly one message and leave the wizard on page 0, so the next one
    // starts from the same place.
    for (const SCase& c : cases) {
        ScriptedMessageBoxes boxes;
        Choose(dlg, c.formula, c.period);
        Click(dlg, D::IDC_NEXT);
        EXPECT_EQ(dlg.Step(), 0) << c.what;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message}) << c.what;
    }

    // A screening formula: one-way, and step 3 wants a stop.
    Choose(dlg, screening);
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 1);
    // A screening formula gives signals for one direction and has no exit of its own, so the test
    // is one-way and needs at least one stop.
    EXPECT_EQ(dlg.Model().m_bOneDirection, 1);
    Click(dlg, D::IDC_NEXT);
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 3);
    using P = CTradeSysTestPctj;
    CTradeSysTestPage& stops = *dlg.Page(3);
    // For such a formula the page comes up with two stops already switched on.
    EXPECT_TRUE(stops.IsDlgButtonChecked(P::IDC_TARGET_PERIOD) && stops.IsDlgButtonChecked(P::IDC_TARGET_PROFIT));
    struct SStopCase {
        std::vector<std::pair<UINT, const char*>> edits; // after every stop is switched on
        std::string message;
    };
    // Most cases spoil two fields, the one expected to be refused and the one checked after it.
    // The message then proves the order of the checks as well: profit, loss, drawdown rate,
    // drawdown bars, sideways rise, sideways bars, proportions. The last case puts the fifth
    // proportion one above 100.
    const SStopCase stopCases[] = {
        {{{P::IDC_PROFIT, "0"}, {P::IDC_LOSS, "0"}}, "目标利润率必须大于0"},
        {{{P::IDC_LOSS, "0"}, {P::IDC_DRAWDOWN_RATE, "0"}}, "最大亏损率必须大于0"},
        {{{P::IDC_DRAWDOWN_RATE, "0"}, {P::IDC_DRAWDOWN_BARS, "0"}}, "浮动盈亏率必须大于0"},
        {{{P::IDC_DRAWDOWN_BARS, "0"}, {P::IDC_SIDEWAYS_RISE, "0"}}, "回落平仓周期不能小于1"},
        {{{P::IDC_SIDEWAYS_RISE, "0"}, {P::IDC_SIDEWAYS_BARS, "0"}}, "股价涨幅必须大于0"},
        {{{P::IDC_SIDEWAYS_BARS, "0"}, {P::IDC_PROPORTION, "0"}}, "横盘平仓周期不能小于1"},
        {{{P::IDC_PROPORTION, "0"}}, "百分比设置不正确"},
        {{{P::IDC_PROPORTION + 4, "101"}}, "百分比设置不正确"},
    };
    for (const SStopCase& c : stopCases) {
        // All fields are set back to valid values, so that nothing of the case before can cause
        // the refusal.
        stops.SetDlgItemText(P::IDC_PERIOD, "20");
        stops.SetDlgItemText(P::IDC_PROFIT, "10");
        stops.SetDlgItemText(P::IDC_LOSS, "8");
        stops.SetDlgItemText(P::IDC_DRAWDOWN_BARS, "4");
        stops.SetDlgItemText(P::IDC_DRAWDOWN_RATE, "8");
        stops.SetDlgItemText(P::IDC_SIDEWAYS_BARS, "20");
        stops.SetDlgItemText(P::IDC_SIDEWAYS_RISE, "5");
        // The proportion fields have consecutive ids, one for each stop.
        for (int s = 0; s < kTradeStopCount; ++s)
            stops.SetDlgItemText(P::IDC_PROPORTION + UINT(s), "100");
        for (UINT check : {P::IDC_TARGET_PERIOD, P::IDC_TARGET_PROFIT, P::IDC_MAX_LOSS, P::IDC_DRAWDOWN, P::IDC_SIDEWAYS})
            stops.CheckDlgButton(check, 1);
        for (const auto& [id, text] : c.edits)
            stops.SetDlgItemText(id, text);
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_NEXT);
        EXPECT_EQ(dlg.Step(), 3) << c.message;
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
    }
    {
        // With no stop left, the fields no longer matter and the refusal is about the missing exit
        // condition.
        for (UINT check : {P::IDC_TARGET_PERIOD, P::IDC_TARGET_PROFIT, P::IDC_MAX_LOSS, P::IDC_DRAWDOWN, P::IDC_SIDEWAYS})
            stops.CheckDlgButton(check, 0);
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_NEXT);
        EXPECT_EQ(dlg.Step(), 3);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"非交易系统指标必须设置平仓条件"});
        // A single stop is enough to leave the page; without it the click below would be refused
        // again.
        stops.CheckDlgButton(P::IDC_TARGET_PERIOD, 1);
    }
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 4);
    // No securities: refused on page 4, and a start starts nothing.
    {
        // The same message twice: once from "next" and once from the start, which must check for
        // itself because it can be pressed on any page.
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_NEXT);
        EXPECT_EQ(dlg.Step(), 4);
        Click(dlg, D::IDC_START);
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请选择证券", "请选择证券"}));
    }
    // The optimisation step is not chosen by its tab.
    {
        ScriptedMessageBoxes boxes;
        // The tab is refused with a hint, and the wizard stays on the page it was on.
        dlg.SelectTab(6);
        EXPECT_EQ(dlg.Step(), 4);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"点击\"开始\"进行优化"});
    }
}

TEST_F(TradeSysTestInProgramTest, TheEnablingRulesOfTheRulePages)
{
    D& dlg = Open();
    using M = CTradeSysTestMrtj;
    CTradeSysTestPage& buy = *dlg.Page(1);
    // These pages are not the current one, so isVisible would be false for all their controls.
    // isVisibleTo asks whether the control would show if its page did.
    auto visible = [&](CWnd& page, UINT id) { return page.GetDlgItemWidget(id)->isVisibleTo(page.GetWidget()); };
    auto enabled = [&](CWnd& page, UINT id) { return page.GetDlgItemWidget(id)->isEnabled(); };
    auto combo = [&](CWnd& page, UINT id) { return qobject_cast<QComboBox*>(page.GetDlgItemWidget(id)); };
    // The first three fields are set on the page; the others are what the page must then show.
    struct SMoneyCase {
        int money, consecutive;
        bool ignore;
        bool amountShown, consecutiveOn, ignoreOn, windowOn, changeShown;
        const char* left;
    };
    // Money mode 0 needs no amount and switches the consecutive choice off. The ignore box is on
    // from consecutive mode 2, and its window needs the box to be both enabled and checked: row
    // two has it checked but disabled, row three enabled but unchecked, and row four has both.
    const SMoneyCase moneyCases[] = {
        {0, 1, true, false, false, false, false, false, ""},
        {1, 0, true, true, true, false, false, false, "每次投入"},
        {2, 2, false, true, true, true, false, true, "每次投入"},
        {3, 3, true, true, true, true, true, true, "每次买入"},
    };
    for (const SMoneyCase& c : moneyCases) {
        combo(buy, M::IDC_MONEY)->setCurrentIndex(c.money);
        combo(buy, M::IDC_CONSECUTIVE)->setCurrentIndex(c.consecutive);
        buy.CheckDlgButton(M::IDC_IGNORE, c.ignore);
        // Called directly because setting a check box in code sends no command to the page.
        static_cast<M&>(buy).UpdateControls();
        for (UINT id : {M::IDC_AMOUNT_LEFT, M::IDC_AMOUNT_RIGHT, M::IDC_AMOUNT})
            EXPECT_EQ(visible(buy, id), c.amountShown) << c.money << " " << id;
        EXPECT_EQ(enabled(buy, M::IDC_CONSECUTIVE), c.consecutiveOn) << c.money;
        EXPECT_EQ(enabled(buy, M::IDC_IGNORE), c.ignoreOn) << c.money;
        EXPECT_EQ(enabled(buy, M::IDC_IGNORE_WINDOW), c.windowOn) << c.money;
        EXPECT_EQ(visible(buy, M::IDC_CHANGE), c.changeShown) << c.money;
        // The wording is checked only while the label is shown; in mode 0 the text does not
        // matter.
        if (c.amountShown)
            EXPECT_EQ(buy.GetDlgItemText(M::IDC_AMOUNT_LEFT), c.left);
    }
    EXPECT_FALSE(enabled(buy, M::IDC_END_CLOSE)) << "the close mode at the end is not simulated";

    using J = CTradeSysTestJyfs;
    CTradeSysTestPage& method = *dlg.Page(2);
    struct SSideCase {
        bool twoWay, isLong;
        bool longOn, shortOn, sideRadiosOn;
    };
    // One-way enables the prices of the chosen side alone. Two-way enables both sides and leaves
    // no side to choose, so the radios go off.
    const SSideCase sides[] = {
        {false, true, true, false, true}, {false, false, false, true, true}, {true, true, true, true, false}};
    for (const SSideCase& c : sides) {
        // Both buttons of a pair are set by hand, since setting one in code does not clear the
        // other.
        method.CheckDlgButton(J::IDC_TWO_WAY, c.twoWay);
        method.CheckDlgButton(J::IDC_ONE_WAY, !c.twoWay);
        method.CheckDlgButton(J::IDC_LONG, c.isLong);
        method.CheckDlgButton(J::IDC_SHORT, !c.isLong);
        static_cast<J&>(method).UpdateControls();
        EXPECT_EQ(enabled(method, J::IDC_LONG_ENTRY) && enabled(method, J::IDC_LONG_EXIT), c.longOn);
        EXPECT_EQ(enabled(method, J::IDC_SHORT_ENTRY) && enabled(method, J::IDC_SHORT_EXIT), c.shortOn);
        EXPECT_EQ(enabled(method, J::IDC_LONG), c.sideRadiosOn);
    }
    for (UINT id : {J::IDC_BY_VOLUME, J::IDC_PER_LOT, J::IDC_FUTURES, J::IDC_POINT_VALUE, J::IDC_CONTRACT_MONEY,
                    J::IDC_MARGIN, J::IDC_FIXED, J::IDC_PERCENT, J::IDC_DEV_FIXED, J::IDC_DEV_PERCENT})
        EXPECT_FALSE(enabled(method, id)) << id << " is not simulated";

    using S = CTradeSysTestScmx;
    CTradeSysTestPage& market = *dlg.Page(4);
    EXPECT_FALSE(enabled(market, S::IDC_MARKET)) << "the whole-market model makes no trades";
    for (UINT id : {S::IDC_HOLD_LIMIT, S::IDC_MULTI_GROUP, S::IDC_ORDER_GROUP, S::IDC_DIRECTION_GROUP})
        EXPECT_FALSE(visible(market, id)) << id;
    // The user cannot reach the market model, as its button is disabled. Setting it in code still
    // checks which groups the page would show for it.
    market.CheckDlgButton(S::IDC_SINGLE, 0);
    market.CheckDlgButton(S::IDC_MARKET, 1);
    market.CheckDlgButton(S::IDC_BUY_LIMITED, 1);
    static_cast<S&>(market).UpdateControls();
    EXPECT_TRUE(visible(market, S::IDC_MULTI_GROUP));
    EXPECT_TRUE(visible(market, S::IDC_ORDER_GROUP));
    EXPECT_FALSE(visible(market, S::IDC_DIRECTION_GROUP));
    EXPECT_EQ(market.GetDlgItemText(S::IDC_CAPITAL_LABEL), "全部证券共投入资金");
    // "加入" keeps what the list holds; "删除" takes the selected rows out of the model too.
    auto& scmx = static_cast<S&>(market);
    scmx.AddToList({m_securities[0], m_securities[1], m_securities[2]});
    // Security 1 is in the list already and is not added again: three rows and one new one make
    // four.
    scmx.AddToList({m_securities[1], m_securities[3]});
    ASSERT_EQ(scmx.List()->count(), 4);
    // Rows 1 and 3 hold securities 1 and 3, so 0 and 2 must be left, in their order.
    scmx.List()->item(1)->setSelected(true);
    scmx.List()->item(3)->setSelected(true);
    Click(market, S::IDC_REMOVE);
    EXPECT_EQ(dlg.Model().m_arrSecurities, (std::vector<CSecurities*>{m_securities[0], m_securities[2]}));
    EXPECT_EQ(scmx.List()->count(), 2);

    CTradeSysTestPage& settings = *dlg.Page(5);
    for (UINT id : {CTradeSysTestCssz::IDC_SAVE_DEFAULT, CTradeSysTestCssz::IDC_CONDITION_ANALYSIS})
        EXPECT_FALSE(enabled(settings, id)) << id;
    EXPECT_TRUE(enabled(settings, CTradeSysTestCssz::IDC_OPTIMISE));
}

TEST_F(TradeSysTestInProgramTest, ClosingMidRunJoinsAndABusyInterpreterIsTold)
{
    D& dlg = Open();
    Choose(dlg, Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS));
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 1);
    // The page takes securities without being the current one, so the test can start from step 1
    // without walking there.
    static_cast<CTradeSysTestScmx*>(dlg.Page(4))->AddToList(m_securities);
    dlg.Model().SetBarSource(&m_gate);

    // The worker interpreter held by another run: the run tells it and the
    // wizard is idle again.
    ASSERT_FALSE(g_screenPerformer) << "the program makes none of its own";
    // Made here so that the test can hold its claim before the wizard asks for it.
    g_screenPerformer.Create();
    {
        // Held by the test itself, as another run would hold it, until the wizard has reported the
        // refusal.
        ASSERT_TRUE(g_screenPerformer.Get()->TryClaim());
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_START);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 20000));
        // Gives the claim back; the second run below could not start otherwise.
        g_screenPerformer.Get()->ResetBatchState();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"计算引擎正被另一项测试或选股使用，请稍后再试"});
        EXPECT_EQ(dlg.GetDlgItemText(D::IDC_START), "开始");
    }
    ASSERT_FALSE(g_screenPerformer.Get()->IsBusy());

    // Closing while the worker waits inside a security stops and joins it.
    Click(dlg, D::IDC_START);
    ASSERT_TRUE(dlg.IsRunning());
    // One security is finished, so the worker is held in the second when the wizard closes.
    ASSERT_TRUE(guitest::WaitUntil([&] { return dlg.ProgressCount() >= 1; }, 20000));
    // Started before OnCancel, which does not return until the worker has ended and so could not
    // open the gate afterwards.
    std::thread open = OpenGateOnceStopped(dlg);
    ScriptedMessageBoxes boxes;
    dlg.OnCancel();
    open.join();
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_FALSE(g_screenPerformer.Get()->IsBusy()) << "the worker has ended";
    // A completion message of the stopped run may still be queued. It must not bring up a box
    // after the wizard has closed.
    guitest::PumpFor(30);
    EXPECT_TRUE(boxes.Texts().empty());
    // The command shows the same wizard again, ready for a new start.
    EXPECT_TRUE(m_frame->RouteCommand(32899));
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_START), "开始");
    // Leaves the global as it was found, since this test begins by asserting that there is none.
    g_screenPerformer.Reset();
}

TEST_F(TradeSysTestInProgramTest, TheFormulaEditorsStopDialogRefusesAndCancelKeepsTheBlock)
{
    auto* masys = dynamic_cast<CTradeSysFormula*>(m_app->Globals().formulas->FindFormula("MASYS", COND_KIND_TRADESYS));
    ASSERT_TRUE(masys);
    ScriptedMessageBoxes systemFormula({IDYES}); // a system formula: edit it anyway
    CFmlEditDlg editor(m_frame);
    editor.SetFormula(masys, nullptr, FALSE);
    // Created modeless, so the test goes on while the editor is open.
    ASSERT_TRUE(editor.CDialog::Create(IDD_FML_EDIT, m_frame));
    editor.ShowWindow(SW_SHOWNORMAL);
    EXPECT_EQ(editor.GetDlgItemText(IDC_FMLEDIT_RULE), "止损条件");
    // The editor works on a copy of the formula. The stop dialog changes this copy, and the
    // formula follows when the editor is closed with OK.
    auto* work = dynamic_cast<CTradeSysFormula*>(editor.WorkingCopy());
    ASSERT_TRUE(work);
    // A copy taken before any edit, for comparison after Cancel and after OK.
    const TradeStopRules before = work->m_stopRules;
    using S = CTradeStopSetDlg;

    // 81 % is refused and the dialog stays; Cancel after edits keeps the block.
    std::vector<std::string> refusals;
    bool stayedOpen = false;
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* dlg = dynamic_cast<S*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(dlg);
        EXPECT_FALSE(dlg->GetDlgItemWidget(S::IDC_CAPITAL)->isEnabled());
        EXPECT_FALSE(dlg->GetDlgItemWidget(S::IDC_VOLUME_LIMIT)->isEnabled());
        dlg->CheckDlgButton(S::IDC_MAX_LOSS, 1);
        // One above the upper limit of 80.
        dlg->SetDlgItemText(S::IDC_LOSS, "81");
        {
            // Catches the refusal inside the dialog's callback, as the box appears while the click
            // is being handled.
            ScriptedMessageBoxes boxes;
            Click(*dlg, IDOK);
            refusals = boxes.Texts();
        }
        // Noted before the dialog is cancelled; after that it could no longer be seen.
        stayedOpen = dlg->IsWindow() && w->isVisible();
        guitest::SaveTestImage(w->grab().toImage(), "program-tradesys-stop-dialog");
        // Valid again, so it is Cancel and not the check that keeps this value out of the working
        // copy.
        dlg->SetDlgItemText(S::IDC_LOSS, "5");
        Click(*dlg, IDCANCEL);
    });
    Click(editor, IDC_FMLEDIT_RULE);
    EXPECT_EQ(refusals, std::vector<std::string>{"请输入一个介于 0 和 80 之间的数。"});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(work->m_stopRules, before);

    // OK writes the ratios back as fractions; the target period keeps its values.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* dlg = dynamic_cast<S*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(dlg);
        dlg->CheckDlgButton(S::IDC_MAX_LOSS, 1);
        dlg->SetDlgItemText(S::IDC_LOSS, "5");
        dlg->CheckDlgButton(S::IDC_DRAWDOWN, 1);
        dlg->SetDlgItemText(S::IDC_DRAWDOWN_BARS, "6");
        Click(*dlg, IDOK);
    });
    Click(editor, IDC_FMLEDIT_RULE);
    EXPECT_EQ(work->m_stopRules.m_bMaxLoss, 1u);
    // The dialog shows percent and the rules keep a fraction: 5 becomes 0.05.
    EXPECT_FLOAT_EQ(work->m_stopRules.m_fMaxLossRatio, 0.05f);
    EXPECT_EQ(work->m_stopRules.m_bPullBack, 1u);
    EXPECT_EQ(work->m_stopRules.m_nPullBackDays, 6);
    // Values the dialog was not asked to change must survive the write-back.
    EXPECT_EQ(work->m_stopRules.m_dwFirst, before.m_dwFirst);
    EXPECT_EQ(work->m_stopRules.m_dwWord, before.m_dwWord);
    EXPECT_EQ(masys->m_stopRules, before) << "the formula itself changes when the editor saves";
    Click(editor, IDOK);
    EXPECT_EQ(masys->m_stopRules.m_bMaxLoss, 1u);
    EXPECT_FLOAT_EQ(masys->m_stopRules.m_fMaxLossRatio, 0.05f);
    // OK may have destroyed the window already.
    if (editor.IsWindow())
        editor.DestroyWindow();
}

TEST_F(TradeSysTestInProgramTest, TheChartsSuccessStandardIsEditedFrom23229)
{
    // Nothing answers requests for data here, so they are dropped. The chart shows the bars that
    // the set-up delivered.
    ChartWindowServices().requestData = [](SDataRequest&) {};
    CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
    m_frame->ActivateChildWindow(live->FindFirstOfKind(CWK_QUOTE_LIST));
    m_frame->ShowSecurityInChart(m_securities[0], 0, 8, "", -1);
    CLogicChildWindow* chartWindow = live->FindFirstOfKind(CWK_CHART);
    ASSERT_TRUE(chartWindow);
    CViewFrame* viewFrame = m_frame->FrameOf(chartWindow);
    auto* view = viewFrame ? dynamic_cast<CSecChartView*>(viewFrame->GetActiveView()) : nullptr;
    ASSERT_TRUE(view);
    CMainChartWnd* chart = view->Logic().MainChart();
    // The chart fills while events are handled, and the formula test below needs its bars.
    ASSERT_TRUE(guitest::WaitUntil([&] { return chart->DataList().GetCount() >= 100; }));
    CCandleChartRegion* price = chart->PricePane();
    ASSERT_TRUE(price);

    // Without signal marks the command has nothing to work on.
    EXPECT_FALSE(SubsystemCommandEnabled(23229));
    EXPECT_TRUE(m_frame->RouteCommand(23229));
    EXPECT_FALSE(price->GetScreenRun());
    // A screening formula tested on the chart, as "系统指示" does: its marks by the default standard.
    CFormulaObject* screening = m_app->Globals().formulas->FindFormula("MACROSS", COND_KIND_SCREENING);
    ASSERT_TRUE(screening);
    // Makes the run of marks that the command edits, and with it the command becomes enabled.
    ChartFormulaServices().testFormula(*chart, screening, nullptr);
    ASSERT_TRUE(price->GetScreenRun() && price->GetScreenGroup());
    EXPECT_TRUE(SubsystemCommandEnabled(23229));
    // Copied and not referenced, because OK in the dialog makes the marks again.
    const SScreenMarkTerms before = price->GetScreenRun()->Terms();
    using T = CSetTradeShowDlg;
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* dlg = dynamic_cast<T*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->GetDlgItemText(T::IDC_PERIOD), std::to_string(before.targetPeriod));
        EXPECT_EQ(dlg->IsDlgButtonChecked(T::IDC_LONG) != 0, before.direction == 0);
        // One above the upper limit of 10000.
        dlg->SetDlgItemText(T::IDC_PERIOD, "10001");
        {
            ScriptedMessageBoxes boxes;
            Click(*dlg, IDOK);
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请输入一个介于 1 和 10000 之间的整数。"});
        }
        // The period's spin steps the edit.
        auto* spin = qobject_cast<QSpinBox*>(dlg->GetDlgItemWidget(T::IDC_PERIOD_SPIN));
        ASSERT_TRUE(spin);
        // The spin must take up the number typed in the edit: from 4 one step gives 5.
        dlg->SetDlgItemText(T::IDC_PERIOD, "4");
        spin->stepUp();
        EXPECT_EQ(dlg->GetDlgItemText(T::IDC_PERIOD), "5");
        dlg->SetDlgItemText(T::IDC_PROFIT, "1");
        // Clearing one radio and setting the other is done by hand, as the code path does not do
        // it.
        dlg->CheckDlgButton(T::IDC_LONG, 0);
        dlg->CheckDlgButton(T::IDC_SHORT, 1);
        guitest::SaveTestImage(w->grab().toImage(), "program-tradesys-success-standard");
        Click(*dlg, IDOK);
    });
    EXPECT_TRUE(m_frame->RouteCommand(23229));
    // The marks were made again by the new standard.
    ASSERT_TRUE(price->GetScreenRun());
    // Read afresh from the pane, since the run was made anew.
    const SScreenMarkTerms& after = price->GetScreenRun()->Terms();
    EXPECT_EQ(after.targetPeriod, 5);
    // Kept in percent as typed, unlike the stop ratios of a trading system, which are kept as
    // fractions.
    EXPECT_FLOAT_EQ(after.targetProfit, 1.0f);
    // Direction 0 is long and 1 is short, matching the radio that was checked.
    EXPECT_EQ(after.direction, 1);
    EXPECT_EQ(after.conditionText, before.conditionText);
    guitest::PumpFor(30);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-tradesys-chart-after-standard");
}

TEST_F(TradeSysTestInProgramTest, AnOptimisationFillsStepSixWhoseRowStartsASingleTest)
{
    D& dlg = Open();
    Choose(dlg, Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS));
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 1);
    static_cast<CTradeSysTestScmx*>(dlg.Page(4))->AddToList({m_securities[0], m_securities[1], m_securities[2]});
    // The ranges as the optimisation settings leave them: SHORT 5..7, LONG 20..35 by 5: 12 runs.
    CTradeSysBaseModel& m = dlg.Model();
    // Set after leaving page 0, because that step fills the model from the formula.
    m.m_bOptimise = 1;
    m.m_bOptimiseFlags[0] = m.m_bOptimiseFlags[1] = 1;
    m.m_paramRanges[0] = {5, 5, 7, 1};
    m.m_paramRanges[1] = {20, 20, 35, 5};
    // From step 1 to step 5.
    for (int i = 0; i < 4; ++i)
        Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 5);
    {
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_START);
        // The page changes at the start and not at the end, so the results arrive on a page that
        // is already shown.
        EXPECT_EQ(dlg.Step(), 6) << "an optimisation shows its step";
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 30000));
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    }
    auto& page = *dlg.OptimisationPage();
    ASSERT_EQ(page.Results().size(), 12u);
    // With results on the page the start button changes its meaning: it now opens the details of a
    // run.
    EXPECT_EQ(dlg.GetDlgItemText(D::IDC_START), "详情");
    EXPECT_EQ(page.CellText(0, 0), "(5, 20)");
    EXPECT_EQ(page.CellText(11, 0), "(7, 35)");
    // Two optimised parameters fill both axes, so none is left over for a slider.
    EXPECT_TRUE(page.YFlag());
    EXPECT_EQ(page.SlidersInUse(), 0);
    // The same parameter in X and Y moves the other chooser on.
    page.SetYChoice(0);
    EXPECT_EQ(page.XChoice(), 1);
    EXPECT_EQ(page.YChoice(), 0);
    // Without Y the parameter not in X gets a slider over its five values.
    page.SetYEnabled(false);
    EXPECT_EQ(page.SlidersInUse(), 1);
    EXPECT_EQ(page.SliderParam(0), 0);
    // The highest position is 2: positions 0, 1 and 2 stand for SHORT 5, 6 and 7.
    EXPECT_EQ(page.SliderMaximum(0), 2);
    // Sorted by win rate: the runs without trades first.
    page.SortByColumn(3);
    bool tradesSeen = false;
    // Once a run with trades has been seen, none without may follow. The check after the loop
    // makes sure there was at least one with trades, or the order would prove nothing.
    for (const STradeOptResult& r : page.Results()) {
        EXPECT_FALSE(tradesSeen && r.tradeCount < 1) << "a run without trades after one with";
        tradesSeen = tradesSeen || r.tradeCount >= 1;
    }
    EXPECT_TRUE(tradesSeen);
    // Sorting by the parameters brings back the first row, so the rows below can be chosen by
    // number.
    page.SortByColumn(0);
    EXPECT_EQ(page.CellText(0, 0), "(5, 20)");
    {
        ScriptedMessageBoxes boxes;
        // The third view is refused with a message, and the page stays on the list.
        page.SelectTab(2);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"三维图形还未学会画法,^_^"});
        EXPECT_EQ(page.View(), 1);
    }
    Snap(dlg, "program-tradesys-optimisation-list");

    // A double click on a row: a single test with its parameters.
    ScriptedMessageBoxes boxes;
    page.DoubleClickRow(5);
    ASSERT_TRUE(dlg.IsRunning());
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 30000));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
    CTradeSysEstDlg* est = FindTradeSysEstDlg();
    ASSERT_TRUE(est && est->IsWindowVisible());
    EXPECT_EQ(est->GetWindowText(), "系统交易评价-" + m.m_strBuyDescription);
    // The row's parameters are now the model's own, so the evaluation shows the figures of that
    // run.
    EXPECT_FLOAT_EQ(m.m_fParamValues[0], page.Results()[5].params[0]);
    EXPECT_FLOAT_EQ(m.m_fParamValues[1], page.Results()[5].params[1]);
    // A single run must not be taken for an optimisation, even though the ranges are still set.
    EXPECT_EQ(m.m_bLastRunOptimised, 0);
}

TEST_F(TradeSysTestInProgramTest, ExitingTheProgramMidRunStopsAndJoinsTheWorker)
{
    D& dlg = Open();
    Choose(dlg, Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS));
    Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 1);
    static_cast<CTradeSysTestScmx*>(dlg.Page(4))->AddToList(m_securities);
    dlg.Model().SetBarSource(&m_gate);
    Click(dlg, D::IDC_START);
    ASSERT_TRUE(dlg.IsRunning());
    // The worker is held in its second security when the program goes, which is the case where
    // waiting without a stop would hang.
    ASSERT_TRUE(guitest::WaitUntil([&] { return dlg.ProgressCount() >= 1; }, 20000));
    // The frame goes with the wizard in it: its worker is stopped and waited for.
    std::thread open = OpenGateOnceStopped(dlg);
    // Returns after the worker has ended. The helper thread opens the gate in the meantime, as
    // this thread cannot.
    m_session->Close();
    open.join();
    // Dropped here so that TearDown does not close it a second time.
    m_session.reset();
    EXPECT_EQ(FindTradeSysTestDlg(), nullptr);
}

namespace {

// "优化参数" on page 5 as the user edits it: the rows of MASYS, the run
// count as rows are checked and unchecked, the refusals that keep the
// dialog open, and OK that marks SHORT 3-7 by 2 and LONG 10-40 by 10.
TEST_F(TradeSysTestInProgramTest, TheOptimisationSettingsCountRefuseAndMarkTheRanges)
{
    D& dlg = Open();
    Choose(dlg, Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS));
    Click(dlg, D::IDC_NEXT);
    static_cast<CTradeSysTestScmx*>(dlg.Page(4))->AddToList({m_securities[0], m_securities[1], m_securities[2]});
    for (int i = 0; i < 4; ++i)
        Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 5);
    CTradeSysTestPage& settings = *dlg.Page(5);
    EXPECT_TRUE(settings.GetDlgItemWidget(CTradeSysTestCssz::IDC_OPTIMISE)->isEnabled());
    // The mark before the label shows whether an optimisation is set; after OK it changes to √.
    EXPECT_EQ(settings.GetDlgItemText(CTradeSysTestCssz::IDC_OPTIMISE), "×优化参数");
    CTradeSysBaseModel& m = dlg.Model();

    // Collected while the dialog is open and checked after it has closed. The two flags start with
    // the opposite of what is expected, so a callback that never ran fails the test.
    struct SSeen {
        int rows = 0;
        std::vector<std::string> header, names, seeded, counts, refusals;
        bool editableWhenUnchecked = true, stayedOpen = false;
    } seen;
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* opt = dynamic_cast<CParamOptDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(opt);
        CDBCParamGrid& grid = opt->Grid();
        // A header row and one row for each of the two parameters; parameter rows therefore count
        // from 1.
        seen.rows = grid.GetRowCount();
        for (int c = 0; c < 5; ++c)
            seen.header.push_back(opt->GetCellText(0, c));
        seen.names = {opt->GetCellText(1, 1), opt->GetCellText(2, 1)};
        seen.seeded = {opt->GetCellText(1, 2), opt->GetCellText(1, 3), opt->GetCellText(1, 4)};
        // A row's range can be edited only while the row is checked.
        seen.editableWhenUnchecked = !(grid.GetItemState(1, 2) & CELLSTATE_READONLY);
        auto count = [&] { seen.counts.push_back(opt->GetDlgItemText(CParamOptDlg::IDC_RUNS)); };
        count();
        // Cells written in code do not refresh the run count by themselves, so it is asked for
        // afterwards.
        auto range = [&](int row, const char* lo, const char* hi, const char* step) {
            opt->SetCellText(row, 2, lo);
            opt->SetCellText(row, 3, hi);
            opt->SetCellText(row, 4, step);
            opt->UpdateRunCount();
        };
        opt->SetRowChecked(1, true);
        // 3, 5 and 7 give three runs, and LONG 10 to 40 by 10 below multiplies them by four.
        range(1, "3", "7", "2");
        count(); // 3
        opt->SetRowChecked(2, true);
        range(2, "10", "40", "10");
        count(); // 12
        // An unchecked row keeps its range but no longer counts; checked again, it brings the
        // count back to 12.
        opt->SetRowChecked(1, false);
        count(); // 4
        opt->SetRowChecked(1, true);
        count(); // 12
        guitest::SaveTestImage(w->grab().toImage(), "program-tradesys-optimise-settings");
        {
            ScriptedMessageBoxes boxes;
            // A step of 0 would never reach the maximum.
            range(2, "10", "40", "0");
            Click(*opt, IDOK);
            // Minimum above maximum.
            range(2, "40", "10", "10");
            Click(*opt, IDOK);
            // 50001 values in one row are over the limit. The LONG row is still reversed here, yet
            // the message expected is the one about the count.
            range(1, "1", "50001", "1");
            Click(*opt, IDOK);
            seen.refusals = boxes.Texts();
        }
        seen.stayedOpen = opt->IsWindow() && w->isVisible();
        // Back to valid ranges, so that the last OK closes the dialog.
        range(1, "3", "7", "2");
        range(2, "10", "40", "10");
        count(); // 12
        Click(*opt, IDOK);
    });
    Click(settings, CTradeSysTestCssz::IDC_OPTIMISE);
    EXPECT_EQ(seen.rows, 3);
    EXPECT_EQ(seen.header, (std::vector<std::string>{"是否优化", "参数名", "最小值", "最大值", "步长"}));
    EXPECT_EQ(seen.names, (std::vector<std::string>{"SHORT", "LONG"}));
    EXPECT_EQ(seen.seeded, (std::vector<std::string>{"1", "100", "1"})) << "the formula's range and step";
    EXPECT_FALSE(seen.editableWhenUnchecked);
    EXPECT_EQ(seen.counts, (std::vector<std::string>{"1", "3", "12", "4", "12", "12"}));
    ASSERT_EQ(seen.refusals.size(), 3u);
    // Both refusals name the parameter at fault, and the check below wants a different wording for
    // each.
    EXPECT_NE(seen.refusals[0].find("LONG"), std::string::npos) << seen.refusals[0];
    EXPECT_NE(seen.refusals[1].find("LONG"), std::string::npos) << seen.refusals[1];
    EXPECT_NE(seen.refusals[0], seen.refusals[1]);
    EXPECT_EQ(seen.refusals[2], "优化次数超过50000次，请调整参数范围及步长");
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(m.m_bOptimise, 1);
    EXPECT_EQ((std::vector<int>{m.m_bOptimiseFlags[0], m.m_bOptimiseFlags[1]}), (std::vector<int>{1, 1}));
    EXPECT_FLOAT_EQ(m.m_paramRanges[0].minimum, 3);
    EXPECT_FLOAT_EQ(m.m_paramRanges[0].maximum, 7);
    EXPECT_FLOAT_EQ(m.m_paramRanges[0].step, 2);
    EXPECT_FLOAT_EQ(m.m_paramRanges[1].step, 10);
    // OK stores the number of runs too, 3 times 4, in step with the ranges.
    EXPECT_EQ(m.m_nRunCount, 12);
    EXPECT_EQ(settings.GetDlgItemText(CTradeSysTestCssz::IDC_OPTIMISE), "√优化参数");

    // Cancel after edits keeps the marks and ranges.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* opt = dynamic_cast<CParamOptDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(opt);
        // Opened again, the dialog starts from the model's marks and ranges and not from the
        // formula's.
        EXPECT_TRUE(opt->RowChecked(1));
        EXPECT_EQ(opt->GetCellText(1, 2), "3");
        opt->SetRowChecked(1, false);
        opt->SetCellText(2, 3, "90");
        Click(*opt, IDCANCEL);
    });
    Click(settings, CTradeSysTestCssz::IDC_OPTIMISE);
    EXPECT_EQ(m.m_bOptimiseFlags[0], 1);
    EXPECT_FLOAT_EQ(m.m_paramRanges[1].maximum, 40);

    // Started, stopped while it reads the bars: the list holds no unfinished run.
    m.SetBarSource(&m_gate);
    {
        // The scripted yes answers the question whether to stop.
        ScriptedMessageBoxes boxes({IDYES});
        Click(dlg, D::IDC_START);
        ASSERT_TRUE(dlg.IsRunning());
        EXPECT_EQ(dlg.Step(), 6);
        // 12 runs of 3 securities make 36. Seeing this maximum shows that the run has been set up,
        // while the gate still holds its bars.
        ASSERT_TRUE(guitest::WaitUntil([&] { return dlg.Progress()->maximum() == 36; }, 20000));
        // Ready before the stop is clicked, because the worker cannot end while the gate is
        // closed.
        std::thread gate = OpenGateOnceStopped(dlg);
        // The start button is the stop button during a run.
        Click(dlg, D::IDC_START);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 20000));
        gate.join();
    }
    auto& page = *dlg.OptimisationPage();
    // Runs that were not completed are taken out of the list and not shown with partial figures.
    for (const STradeOptResult& r : page.Results())
        EXPECT_EQ(r.word, kTradeOptRunFinished);
    const size_t afterStop = page.Results().size();
    EXPECT_LT(afterStop, 12u);

    // "重新优化": the settings again, and after OK a new optimisation of all 12 runs.
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* opt = dynamic_cast<CParamOptDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(opt);
        EXPECT_EQ(opt->GetDlgItemText(CParamOptDlg::IDC_RUNS), "12");
        Click(*opt, IDOK);
    });
    {
        ScriptedMessageBoxes boxes;
        // Opens the settings first and starts when they are closed with OK. The gate has been open
        // since the stop, so all bars can be read.
        Click(page, CTradeSysTestYhcs::IDC_REOPTIMISE);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 30000));
        EXPECT_TRUE(boxes.Texts().empty());
    }
    ASSERT_EQ(page.Results().size(), 12u);
    EXPECT_EQ(page.CellText(0, 0), "(3, 10)");
    EXPECT_EQ(page.CellText(11, 0), "(7, 40)");
    Snap(dlg, "program-tradesys-reoptimised");
}

} // namespace

namespace {

// "系统评价" after a test of five securities and after one of a single
// security: the tabs and what each shows, the two lists with their images
// and colours, the charts hovered and a new overlay through the legend;
// evaluating the same test twice gives the same title.
TEST_F(TradeSysTestInProgramTest, TheEvaluationShowsTheTestsTabsListsAndCharts)
{
    D& dlg = Open();
    Choose(dlg, Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS));
    Click(dlg, D::IDC_NEXT);
    static_cast<CTradeSysTestScmx*>(dlg.Page(4))->AddToList(
        {m_securities[0], m_securities[1], m_securities[2], m_securities[3], m_securities[4]});
    for (int i = 0; i < 4; ++i)
        Click(dlg, D::IDC_NEXT);
    ASSERT_EQ(dlg.Step(), 5);
    CTradeSysBaseModel& m = dlg.Model();
    {
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_START);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 30000));
        EXPECT_TRUE(boxes.Texts().empty());
    }
    CTradeSysEstDlg* est = FindTradeSysEstDlg();
    ASSERT_TRUE(est && est->IsWindowVisible());
    // A fixed size keeps the column positions and the saved pictures comparable.
    est->GetWidget()->resize(760, 560);
    const std::string title = est->GetWindowText();
    EXPECT_EQ(title, "系统交易评价-" + m.m_strBuyDescription);
    EXPECT_EQ(est->CurrentTab(), 1) << "the report first";
    EXPECT_NE(est->Text().find("系统测试报告"), std::string::npos);
    for (UINT id : {CTradeSysEstDlg::IDC_SAVE_RESULTS, CTradeSysEstDlg::IDC_SAVE_PARAMS, CTradeSysEstDlg::IDC_COPY})
        EXPECT_FALSE(est->GetDlgItemWidget(id)->isEnabled()) << id;

    // The securities: the total first, in blue, then each security.
    ASSERT_TRUE(est->SeveralSecurities());
    EXPECT_TRUE(est->SecuritiesList()->isVisible());
    // Five securities and the total in row 0, so security i stands in row i + 1.
    ASSERT_EQ(est->SecurityRows(), 6);
    EXPECT_EQ(est->SecurityText(0, 0), "全部综合");
    EXPECT_EQ(est->SecurityColour(0), RGB(0, 0, 255));
    EXPECT_EQ(est->SecurityImage(0), 52);
    EXPECT_EQ(est->SecurityText(1, 0), m_securities[0]->GetCode());
    EXPECT_EQ(est->SecurityImage(1), 0);
    const CTradeSysEstItem* total = m.GetTotalItem();
    ASSERT_TRUE(total);
    // The list must show the same figures as the model's total item.
    EXPECT_EQ(est->SecurityText(0, 5), Format("%d", total->Int(TS_CLOSES)));
    EXPECT_EQ(est->SecurityText(0, 1), Format("%.2f%%", double(total->Float(TS_NET_PROFIT_RATE))));

    struct STab {
        int tab;
        const char* shows;
        const char* png;
    };
    const STab tabs[] = {{0, "text", "program-tradesys-est-summary"},   {1, "text", "program-tradesys-est-report"},
                         {2, "trades", "program-tradesys-est-trades"},  {3, "chart", "program-tradesys-est-returns"},
                         {4, "chart", "program-tradesys-est-distribution"}, {5, "chart", "program-tradesys-est-profit"},
                         {6, "text", "program-tradesys-est-settings"}};
    CTradeSysEstWnd& chart = est->Chart();
    // Text, trade list and chart share one place, so each tab must show exactly one of them.
    for (const STab& t : tabs) {
        est->SelectTab(t.tab);
        guitest::PumpFor(20);
        const std::string shows = t.shows;
        EXPECT_EQ(est->GetDlgItemWidget(CTradeSysEstDlg::IDC_TEXT)->isVisible(), shows == "text") << t.tab;
        EXPECT_EQ(est->TradeList()->isVisible(), shows == "trades") << t.tab;
        EXPECT_EQ(chart.GetWidget()->isVisible(), shows == "chart") << t.tab;
        if (shows == "chart") {
            // The chart takes the tab's number as its mode, which is 3, 4 or 5.
            EXPECT_EQ(chart.Mode(), t.tab);
            EXPECT_EQ(chart.Info().text, "移动鼠标查看详情");
            // Counted before the hover. The chart keeps its drawn image, and moving the mouse must
            // not make it draw that again.
            const int draws = chart.ImageDraws();
            // The distribution chart is hovered at column 25, the two others at column 40; each
            // must find a column there.
            guitest::SendMouse(chart.GetWidget(), QEvent::MouseMove, ToQPoint(chart.PointOfColumn(t.tab == 4 ? 25 : 40)),
                               Qt::NoButton);
            guitest::PumpFor(20);
            EXPECT_GE(chart.HoverColumn(), 0) << t.tab;
            EXPECT_NE(chart.Info().text, "移动鼠标查看详情") << t.tab;
            EXPECT_EQ(chart.ImageDraws(), draws) << "a hover redraws the info line alone";
        }
        guitest::SaveTestImage(est->GetWidget()->grab().toImage(), t.png);
    }
    est->SelectTab(2);
    ASSERT_GT(est->TradeRows(), 0);
    bool sawOpening = false, sawClose = false;
    for (int r = 0; r < est->TradeRows(); ++r) {
        // Image 46 marks an opening. The profit is known at the close, so openings must leave that
        // column empty and closes must fill it.
        const bool opening = est->TradeImage(r) == 46;
        sawOpening = sawOpening || opening;
        sawClose = sawClose || !opening;
        if (opening)
            EXPECT_EQ(est->TradeText(r, 5), "") << "an opening has no profit, row " << r;
        else
            EXPECT_NE(est->TradeText(r, 5), "") << r;
    }
    // Without both kinds in the list, one half of the check in the loop would not have run.
    EXPECT_TRUE(sawOpening && sawClose);

    // A security's row: its own trades, and its bars under the charts.
    est->SelectRow(2);
    EXPECT_EQ(est->SelectedItem(), m.GetSecurityItem(1));
    for (int r = 0; r < est->TradeRows(); ++r)
        EXPECT_EQ(est->TradeText(r, 1), m_securities[1]->GetCode()) << r;
    EXPECT_EQ(chart.OverlaySecurity(), m_securities[1]);
    EXPECT_GT(chart.OverlayBars(), 200);

    // The legend: another overlay from the picker.
    est->SelectTab(5);
    guitest::PumpFor(20);
    guitest::WhenDialogOpens([&](QWidget* w) {
        auto* picker = dynamic_cast<CSelectSecuritiesDlg*>(CWnd::FromHandlePermanent(w));
        ASSERT_TRUE(picker);
        picker->ShowObject(m_block);
        // Security 6 was not part of the test, so the overlay is not tied to the tested ones.
        picker->List()->item(6)->setSelected(true);
        picker->OnOK();
    });
    // The press opens the picker and blocks until it closes, so the callback above had to be
    // registered first.
    guitest::SendMouse(chart.GetWidget(), QEvent::MouseButtonPress, ToQPoint(chart.LegendRect().CenterPoint()),
                       Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(chart.OverlaySecurity(), m_securities[6]);
    guitest::PumpFor(20);
    guitest::SaveTestImage(est->GetWidget()->grab().toImage(), "program-tradesys-est-overlay");

    // Shown again: the same title.
    est->ShowResults(&m);
    EXPECT_EQ(est->GetWindowText(), title);

    // One security: no securities list; a new run makes the window let the model go.
    Click(dlg, D::IDC_BACK);
    ASSERT_EQ(dlg.Step(), 4);
    auto& scmx = *static_cast<CTradeSysTestScmx*>(dlg.Page(4));
    // All rows but the first, which leaves one security in the test.
    for (int r = 1; r < scmx.List()->count(); ++r)
        scmx.List()->item(r)->setSelected(true);
    Click(scmx, CTradeSysTestScmx::IDC_REMOVE);
    ASSERT_EQ(m.m_arrSecurities.size(), 1u);
    Click(dlg, D::IDC_NEXT);
    {
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_START);
        // Checked right after the click, before events are handled: the window must drop the model
        // at the start, since its items are about to be rewritten.
        EXPECT_EQ(est->Model(), nullptr) << "forgotten while the run changes the model";
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 30000));
    }
    // Handed back when the run has ended.
    EXPECT_EQ(est->Model(), &m);
    EXPECT_FALSE(est->SeveralSecurities());
    EXPECT_FALSE(est->SecuritiesList()->isVisible());
    EXPECT_FALSE(est->GetDlgItemWidget(CTradeSysEstDlg::IDC_SECURITIES)->isEnabled());
    EXPECT_EQ(est->SecurityRows(), 0);
    // With one security there is no total to select, so the model's first item is shown.
    EXPECT_EQ(est->SelectedItem(), m.GetItem(0));
    EXPECT_EQ(chart.OverlaySecurity(), m_securities[0]);
}

} // namespace

namespace {

// Press, move and release as Qt sends them: a move has no button of its own but the left one among
// those held, and after the release none is held.
void Drag(CTradeSysOptWnd& graph, CPoint from, CPoint to)
{
    QWidget* w = graph.GetWidget();
    guitest::SendMouse(w, QEvent::MouseButtonPress, ToQPoint(from), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseMove, ToQPoint(to), Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, ToQPoint(to), Qt::LeftButton, Qt::NoButton);
}

// Step 6's graph after 12 runs over SHORT 3-7 by 2 and LONG 10-40 by 10:
// the map, a picked run, the curves over one parameter, and a region
// dragged backwards that narrows both ranges and opens the settings on
// them; a drag within one cell narrows nothing.
TEST_F(TradeSysTestInProgramTest, TheGraphMapsTheRunsAndARegionNarrowsTheRanges)
{
    D& dlg = Open();
    Choose(dlg, Formulas(dlg).FindFormula("MASYS", COND_KIND_TRADESYS));
    Click(dlg, D::IDC_NEXT);
    static_cast<CTradeSysTestScmx*>(dlg.Page(4))->AddToList({m_securities[0], m_securities[1], m_securities[2]});
    CTradeSysBaseModel& m = dlg.Model();
    m.m_bOptimise = 1;
    m.m_bOptimiseFlags[0] = m.m_bOptimiseFlags[1] = 1;
    // Minimum, maximum and step are the last three numbers: three values here and four below.
    m.m_paramRanges[0] = {5, 3, 7, 2};
    m.m_paramRanges[1] = {20, 10, 40, 10};
    for (int i = 0; i < 4; ++i)
        Click(dlg, D::IDC_NEXT);
    {
        ScriptedMessageBoxes boxes;
        Click(dlg, D::IDC_START);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 30000));
    }
    auto& page = *dlg.OptimisationPage();
    page.SelectTab(0);
    guitest::PumpFor(20);
    CTradeSysOptWnd& graph = *page.Graph();
    ASSERT_TRUE(graph.GetWidget()->isVisible());
    EXPECT_TRUE(page.GetDlgItemWidget(CTradeSysTestYhcs::IDC_MARK_REGION)->isVisible());
    const STradeOptMap& map = graph.Map();
    ASSERT_TRUE(map.twoParams);
    ASSERT_EQ(map.nx, 3);
    ASSERT_EQ(map.ny, 4);
    EXPECT_EQ(TradeOptRunAt(map, 0, 0), 0);
    // The top of the colour scale is the best rate but never below 0, even if all the runs lost.
    EXPECT_FLOAT_EQ(map.maximum, std::max(0.0f, std::max_element(page.Results().begin(), page.Results().end(),
        [](const STradeOptResult& a, const STradeOptResult& b) { return a.netProfitRate < b.netProfitRate; })->netProfitRate));

    // Run 0 is picked and marked in the legend like any other.
    QWidget* w = graph.GetWidget();
    // Needed for the pick below: the legend marker is checked on a run that has trades.
    ASSERT_GT(m.m_arrOptResults[0].tradeCount, 0);
    guitest::SendMouse(w, QEvent::MouseButtonPress, ToQPoint(graph.CellCentre(0, 0)), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, ToQPoint(graph.CellCentre(0, 0)), Qt::LeftButton, Qt::NoButton);
    // 0 is a real run here and must not be read as "nothing chosen".
    EXPECT_EQ(graph.ChosenRun(), 0);
    EXPECT_EQ(graph.RunInfo().size(), 5u);
    EXPECT_GT(graph.LegendMarkerY(), graph.LegendBar().top - 1);
    EXPECT_LE(graph.LegendMarkerY(), graph.LegendBar().bottom);

    // A press picks run 7 (SHORT 5, LONG 30); moving with the button held follows.
    guitest::SendMouse(w, QEvent::MouseButtonPress, ToQPoint(graph.CellCentre(1, 2)), Qt::LeftButton, Qt::LeftButton);
    // The first parameter runs fastest: cell (1, 2) is run 1 + 2 * 3 = 7.
    EXPECT_EQ(graph.ChosenRun(), 7);
    ASSERT_EQ(graph.RunInfo().size(), 5u);
    EXPECT_EQ(graph.RunInfo()[0], "计算参数:(5, 30)");
    guitest::PumpFor(20);
    // Taken after the first pick has been painted, so that just the move is measured.
    const int draws = graph.ImageDraws();
    guitest::SendMouse(w, QEvent::MouseMove, ToQPoint(graph.CellCentre(2, 3)), Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, ToQPoint(graph.CellCentre(2, 3)), Qt::LeftButton, Qt::NoButton);
    guitest::PumpFor(20);
    // Cell (2, 3) is run 2 + 3 * 3 = 11, the last one, with SHORT 7 and LONG 40.
    EXPECT_EQ(graph.ChosenRun(), 11);
    EXPECT_EQ(graph.ImageDraws(), draws) << "the tracker is drawn over the kept map";
    float chosen[kTradeParamCount] = {};
    ASSERT_TRUE(page.ChosenParams(chosen));
    EXPECT_FLOAT_EQ(chosen[0], 7);
    EXPECT_FLOAT_EQ(chosen[1], 40);
    Snap(dlg, "program-tradesys-optimisation-map");

    // Without Y: the curves over SHORT, LONG fixed by its slider.
    page.SetYEnabled(false);
    guitest::PumpFor(20);
    EXPECT_FALSE(graph.Map().twoParams);
    EXPECT_EQ(graph.Map().nx, 3);
    EXPECT_EQ(page.SlidersInUse(), 1);
    page.ToggleMeasure(2);
    Snap(dlg, "program-tradesys-optimisation-curves");
    // Both axes are needed again, since the region below narrows two ranges.
    page.SetYEnabled(true);

    // A drag within one cell narrows nothing and opens nothing.
    tradepage::Check(page, CTradeSysTestYhcs::IDC_MARK_REGION, true);
    Click(page, CTradeSysTestYhcs::IDC_MARK_REGION);
    ASSERT_TRUE(graph.MarkRegion());
    const CPoint c = graph.CellCentre(1, 1);
    // Two pixels away is still the same cell, so the ranges must stay as they are.
    Drag(graph, c, CPoint(c.x + 2, c.y + 2));
    EXPECT_FLOAT_EQ(m.m_paramRanges[0].step, 2);
    EXPECT_FLOAT_EQ(m.m_paramRanges[1].step, 10);

    // Backwards from cell (1, 3) to cell (0, 1), the end beyond the chart:
    // SHORT 3-5 by 1, LONG 20-40 by 6; the settings open on them.
    std::vector<std::string> seen;
    // Registered before the drag, as the release opens the settings and blocks until they close.
    guitest::WhenDialogOpens([&](QWidget* dw) {
        auto* opt = dynamic_cast<CParamOptDlg*>(CWnd::FromHandlePermanent(dw));
        ASSERT_TRUE(opt);
        for (int r = 1; r <= 2; ++r)
            for (int col = 2; col <= 4; ++col)
                seen.push_back(opt->GetCellText(r, col));
        seen.push_back(opt->GetDlgItemText(CParamOptDlg::IDC_RUNS));
        // Cancelling closes the settings without undoing the narrowed ranges, as the map checked
        // below shows.
        Click(*opt, IDCANCEL);
    });
    // 1000 pixels to the left lies outside the chart and has to count as its first column. The
    // corners also come in reverse order and must be sorted before they become a minimum and a
    // maximum.
    Drag(graph, graph.CellCentre(1, 3), CPoint(graph.CellCentre(0, 1).x - 1000, graph.CellCentre(0, 1).y));
    // SHORT gives 3, 4 and 5. From 20 to 40 by 6 is 3.33 steps, and the part step counts as one
    // more, which makes five values; 3 times 5 is 15.
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "5", "1", "20", "40", "6", "15"}));
    // Marking switches itself off after one region, so the next press picks a run again.
    EXPECT_FALSE(page.GetDlgItemWidget(CTradeSysTestYhcs::IDC_MARK_REGION)->property("checked").toBool());
    // The old runs over the new ranges: the combinations beyond them stay empty.
    guitest::PumpFor(20);
    EXPECT_EQ(graph.Map().nx, 3);
    EXPECT_EQ(graph.Map().ny, 5);
    // There are still just 12 results, so a cell of the 15 must not refer to a run beyond them.
    for (int run : graph.Map().runs)
        EXPECT_LT(run, 12);
    Snap(dlg, "program-tradesys-optimisation-narrowed");
}

} // namespace
