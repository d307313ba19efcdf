// "条件选股" as the user reaches it in the real main frame: 32830 opens the
// window; a MACD screening over 20 securities with generated day bars fills
// "条件选股" and moves its old members to "上次选股"; a run stopped by the
// user's Yes and run again keeps the second run's hits, whatever the first
// run's late completion says; closing mid-run waits for the worker; and
// "成功率" runs the signal test whose report, list and chart the user sees.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "formula/FormulaTree.h"
#include "foundation/ini/TimeLimits.h"
#include "formula/interp/ActionPerformer.h"
#include "platform/core/MessageBox.h"
#include "screening/ScreenRun.h"
#include "screening/ScreeningWorker.h"
#include "screening/ui/ScreenFmlDlg.h"
#include "screening/ui/ScreenSecuritiesDlg.h"
#include "screening/ui/ScreenTestChart.h"
#include "screening/ui/ScreenTestDlg.h"
#include "screening/ui/ScreeningDates.h"
#include "screening/ui/ScreeningToolWindows.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadState.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTabBar>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <future>
#include <shared_mutex>
#include <thread>
#include <unistd.h>

namespace {

// Two digits are enough for the codes, SH600100 to SH600119. The success-rate test also expects
// this number in the report's text, so the two change together.
constexpr int kSecurities = 20;

// Holds the candidates' market locks on a thread of its own until told to
// let go, so that a screening waits at its first security.
class CMarketHold {
public:
    // Blocks until the new thread holds all the locks. Otherwise a run started next could be over
    // before the test gets to stop it.
    explicit CMarketHold(std::vector<CSecMarket*> markets)
    {
        std::promise<void> held;
        auto heldNow = held.get_future();
        m_thread = std::thread([this, markets, held = std::move(held)]() mutable {
            // Declared before the lock on m_mutex, so on return that one is let go first and the
            // markets after it.
            std::vector<std::unique_lock<CMarketLock>> locks;
            for (CSecMarket* m : markets)
                locks.emplace_back(m->GetLock());
            held.set_value();
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_release; });
        });
        heldNow.wait();
    }
    // Covers the tests that leave the scope without calling Release themselves.
    ~CMarketHold() { Release(); }
    // One test calls this from a message box handler and the destructor calls it again; the second
    // call finds nothing to join. On return the thread has ended and the worker can take the
    // locks.
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_release = false;
    // Last of the members, so the mutex, the condition and the flag it uses exist before it
    // starts.
    std::thread m_thread;
};

// Brings up the real application with 20 securities of its own, delivers 200 days of bars to each
// and gathers them in one block as the range to screen. The tests compare the two result blocks
// with hits computed apart from the dialog.
class ScreeningInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        for (int i = 0; i < kSecurities; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "SH6001%02d", i);
            CSecurities* s = CSecuritiesList::GetGlobal()->AddSecurity(code, "样本" + std::to_string(i));
            ASSERT_TRUE(s);
            m_securities.push_back(s);
        }
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1100, 760);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        for (int i = 0; i < kSecurities; ++i)
            Deliver(m_securities[size_t(i)]->GetFullCode(), 100 + uint64_t(i));
        SHisDataList probe;
        // Waits for the security delivered last. Until its bars can be read, a screening could
        // pass over securities that have no data yet.
        ASSERT_TRUE(guitest::WaitUntil([&] {
            return GetProgramBarSource().LoadBars(*m_securities.back(), 8, probe) && probe.GetCount() >= 150;
        }));
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_TRUE(blocks);
        // Limits the screening to the test's own securities, whatever else the application's list
        // holds.
        m_range = blocks->GetOrCreateBlock({0, "测试范围"}, 1);
        ASSERT_TRUE(m_range);
        for (CSecurities* s : m_securities)
            m_range->AddSecurity(s, false);
        // These two are looked up and not created: the application must have brought them along at
        // start.
        m_result = blocks->FindBlock("条件选股");
        m_last = blocks->FindBlock("上次选股");
        ASSERT_TRUE(m_result && m_last);
    }

    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    // The seed alone sets one history apart from another. All start on the same day, which the
    // success-rate test relies on for its dates.
    void Deliver(const std::string& code, uint64_t seed)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 200;
        options.exRightsChance = 0;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DeliverBarsFromDriver(code, DRIVER_DATA_DAY, bars);
    }

    // 32830 from the frame, then the MACD line DIF above 0 on the page over the test range.
    CScreenSecuritiesDlg& OpenWithMacd()
    {
        EXPECT_TRUE(m_frame->RouteCommand(32830));
        CScreenSecuritiesDlg* dlg = FindScreenSecuritiesDlg();
        EXPECT_TRUE(dlg && dlg->IsWindowVisible());
        dlg->SetRangeBlocks({m_range});
        dlg->ApplyRange();
        CScreenFmlDlg* page = dlg->FormulaPage();
        CFormulaTree* formulas = page->Tree().FormulaTree();
        EXPECT_TRUE(formulas);
        EXPECT_TRUE(page->Tree().SelectFormula(formulas->FindFormula("MACD", 0)));
        page->Combo(CFormulaTreeDlg::IDC_LINE)->setCurrentIndex(0);
        page->Combo(CFormulaTreeDlg::IDC_OPERATOR)->setCurrentIndex(COND_OP_GREATER);
        // Entered as text, as a user would type it.
        page->Combo(CFormulaTreeDlg::IDC_VALUE1)->setEditText("0");
        return *dlg;
    }

    // The hits of the same condition run straight over the candidates.
    SecurityVector DirectHits(const CScreenSecuritiesDlg& dlg)
    {
        CPerformScreenFml run;
        run.m_dwStartTime = uint32_t(GetTodayStart());
        run.m_dwEndTime = uint32_t(GetTodayEnd());
        run.SetCondition(&dlg.RunCondition());
        run.SetCandidates(m_securities);
        // Stays true throughout, so the run is not asked to stop and goes through all the
        // candidates.
        std::atomic<bool> running{true};
        CActionPerformer claim;
        SScreenThreadParam param;
        param.screen = &run;
        param.running = &running;
        param.claim = &claim;
        // A plain call, so it has returned before the locals that param points to go out of scope.
        ScreeningThreadProc(&param);
        SecurityVector hits;
        run.CollectHits(hits);
        return hits;
    }

    // Leaves out repeats, since CMarketHold takes all the locks on one thread and must not take
    // the same one twice.
    std::vector<CSecMarket*> Markets() const
    {
        std::vector<CSecMarket*> markets;
        for (CSecurities* s : m_securities)
            if (CSecMarket* m = s->GetMarket(); m && std::find(markets.begin(), markets.end(), m) == markets.end())
                markets.push_back(m);
        return markets;
    }

    // Destroyed after the application and the session, which are declared below it.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    std::vector<CSecurities*> m_securities;
    CSecBlock* m_range = nullptr;
    CSecBlock* m_result = nullptr;
    CSecBlock* m_last = nullptr;
};

} // namespace

TEST_F(ScreeningInProgramTest, AMacdScreeningFillsTheResultBlockAndKeepsTheOldOne)
{
    m_result->Clear();
    // Two known members, so that the first run has something to move to the other block.
    m_result->AddSecurity(m_securities[0], false);
    m_result->AddSecurity(m_securities[1], false);
    CScreenSecuritiesDlg& dlg = OpenWithMacd();
    EXPECT_TRUE(dlg.IsCompact());
    EXPECT_EQ(dlg.GetDlgItemText(CScreenSecuritiesDlg::IDC_ADVANCED), "高级 >>");
    // Unfolds the dialog.
    dlg.ToggleAdvanced();
    EXPECT_EQ(dlg.GetDlgItemText(CScreenSecuritiesDlg::IDC_RANGE_TEXT), "测试范围;");
    guitest::PumpFor(50);
    guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-screening-dialog");

    dlg.RunScreening();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 20000));
    // Computed after the run has ended, from the condition the dialog used for it.
    const SecurityVector expected = DirectHits(dlg);
    // With at least one hit and fewer than 20, the condition is shown to accept some securities
    // and refuse others. An empty or a full result could match by accident.
    EXPECT_FALSE(expected.empty());
    EXPECT_LT(expected.size(), size_t(kSecurities));
    EXPECT_EQ(m_result->Members(), expected);
    EXPECT_EQ(m_last->Members(), (std::vector<CSecurities*>{m_securities[0], m_securities[1]}));
    // Compares just the beginning of the status, as more text may follow it.
    EXPECT_EQ(dlg.GetDlgItemText(CScreenSecuritiesDlg::IDC_STATUS).rfind("选股完成!", 0), 0u);
    EXPECT_EQ(dlg.GetDlgItemText(CScreenSecuritiesDlg::IDC_RUN), "执行选股");

    // Running again keeps the first run's hits in 上次选股.
    dlg.RunScreening();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 20000));
    // The data have not changed, so the second run finds the same hits and both blocks end up
    // equal.
    EXPECT_EQ(m_last->Members(), expected);
    EXPECT_EQ(m_result->Members(), expected);
    guitest::PumpFor(100);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-screening-result-block");
}

TEST_F(ScreeningInProgramTest, StoppedThenRunAgainKeepsTheSecondRunsHits)
{
    CScreenSecuritiesDlg& dlg = OpenWithMacd();
    SecurityVector afterFirst;
    uint32_t firstRun = 0;
    {
        CMarketHold hold(Markets());
        dlg.RunScreening();
        ASSERT_TRUE(dlg.IsRunning());
        // Noted while the run is going, to be compared with the next run's number.
        firstRun = dlg.CurrentRunId();
        std::vector<std::string> asked;
        // Answers the question in place of the user. Release has to come before the answer: after
        // Yes the dialog waits for the worker, and a worker still held at a market lock would keep
        // it waiting for good.
        MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            hold.Release(); // the worker may go on; the answer stops it
            return IDYES;
        });
        dlg.RunScreening(); // the run is going: asks whether to stop it
        // Put back before anything is checked, as the handler refers to locals of this block.
        SetMessageBoxHandler(previous);
        EXPECT_EQ(asked, std::vector<std::string>{"选股正在进行中，是否中止?"});
        EXPECT_FALSE(dlg.IsRunning()) << "stopped, waited for and finished at once";
        // Whatever the stopped run left as its result. The second run must move exactly this to
        // the other block.
        afterFirst = m_result->Members();
    }
    // At once again, before the first run's completion message is delivered.
    dlg.RunScreening();
    ASSERT_TRUE(dlg.IsRunning());
    // A number of its own for each run is what lets a late completion of the first be told from
    // that of the second.
    EXPECT_NE(dlg.CurrentRunId(), firstRun);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !dlg.IsRunning(); }, 20000));
    guitest::PumpFor(50); // any late message of the first run
    EXPECT_EQ(m_result->Members(), DirectHits(dlg));
    EXPECT_EQ(m_last->Members(), afterFirst);
}

TEST_F(ScreeningInProgramTest, ClosingMidRunWaitsForTheWorker)
{
    CScreenSecuritiesDlg& dlg = OpenWithMacd();
    const std::vector<CSecurities*> before = m_result->Members();
    // On the heap and outside a block of its own, because the helper thread lets it go while this
    // thread is inside OnCancel.
    auto hold = std::make_unique<CMarketHold>(Markets());
    dlg.RunScreening();
    ASSERT_TRUE(dlg.IsRunning());
    // Let go once this thread waits in the closing for the worker.
    std::thread release([&, closing = gettid()] {
        // Released any sooner, the run might finish before the closing begins, and the wait for
        // the worker would go untested.
        threadstate::WaitUntilAsleep(closing);
        hold->Release();
    });
    dlg.OnCancel(); // waits for the worker held at its first security
    // Joined before hold, which the helper uses, goes out of scope.
    release.join();
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_FALSE(dlg.IsWindowVisible());
    guitest::PumpFor(50); // the run's completion finds no window
    // A run ended by closing must not touch the result block, neither by its hits nor by moving
    // the old members.
    EXPECT_EQ(m_result->Members(), before);
    // The command shows it again, idle.
    EXPECT_TRUE(m_frame->RouteCommand(32830));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.GetDlgItemText(CScreenSecuritiesDlg::IDC_RUN), "执行选股");
}

TEST_F(ScreeningInProgramTest, TheSuccessRateTestShowsItsReportListAndChart)
{
    CScreenSecuritiesDlg& dlg = OpenWithMacd();
    // Sends the message a click on the button would send.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CScreenSecuritiesDlg::IDC_SUCCESS_RATE, BN_CLICKED), 0);
    CScreenTestDlg* test = FindScreenTestDlg();
    ASSERT_TRUE(test && test->IsWindowVisible());
    EXPECT_EQ(test->GetWindowText(), "信号成功率测试 - 技术指标:MACD(12,26,9)[日线]指标线DIF");
    // The list has a row for each candidate even before the test is run.
    ASSERT_EQ(test->Stats().size(), size_t(kSecurities));
    // The bars start on 2 June 2008, so this range begins just before the first of them.
    test->DatePicker(false)->setDate(QDate(2008, 6, 1));
    test->DatePicker(true)->setDate(QDate(2009, 3, 1));
    test->SetDlgItemText(CScreenTestDlg::IDC_HOLD, "10");
    test->SetDlgItemText(CScreenTestDlg::IDC_TARGET, "5");
    {
        // The scripted boxes are wanted for this check alone and go with the block. An end of 31
        // May lies before the start of 1 June, so the test must refuse to begin.
        ScriptedMessageBoxes boxes;
        test->DatePicker(true)->setDate(QDate(2008, 5, 31));
        test->OnOK();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"结束时间必须大于开始时间"});
        EXPECT_FALSE(test->IsTesting());
        // Sets the end right again for the run below.
        test->DatePicker(true)->setDate(QDate(2009, 3, 1));
    }
    test->OnOK();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !test->IsTesting(); }, 20000));
    EXPECT_EQ(test->ReportText().rfind("\t\t\t测试结果 \r\n测试证券数:20\r\n", 0), 0u) << test->ReportText();
    // Adds up the list's rows, which must agree with the chart's totals, as both show the same
    // run.
    int successes = 0, failures = 0;
    for (const SScreenTestStat& s : test->Stats()) {
        successes += int(s.successes);
        failures += int(s.failures);
    }
    // Without a single signal the two comparisons below would hold as 0 equals 0 and prove
    // nothing.
    EXPECT_GT(successes + failures, 0);
    EXPECT_EQ(test->Chart().TotalSuccesses(), successes);
    EXPECT_EQ(test->Chart().TotalFailures(), failures);
    guitest::PumpFor(50);
    guitest::SaveTestImage(test->GetWidget()->grab().toImage(), "program-screen-test-report");
    test->SelectTab(1);
    guitest::PumpFor(50);
    guitest::SaveTestImage(test->GetWidget()->grab().toImage(), "program-screen-test-list");
    test->SelectTab(2);
    guitest::PumpFor(50);
    // The mouse over the chart's last bucket shows that bucket's counts.
    const CRect chart = test->Chart().ChartRect();
    // Two pixels inside the right edge is within the last bucket, whose end is the test's end
    // date, so the text must close its span with 1 March 2009.
    guitest::SendMouse(test->Chart().GetWidget(), QEvent::MouseMove, QPoint(chart.right - 2, chart.top + 10), Qt::NoButton);
    EXPECT_NE(test->Chart().InfoText().find(" - " + FormatShortChinaDate(ChinaTimeOfDate(QDate(2009, 3, 1)))),
              std::string::npos)
        << test->Chart().InfoText();
    guitest::SaveTestImage(test->GetWidget()->grab().toImage(), "program-screen-test-chart");
}
