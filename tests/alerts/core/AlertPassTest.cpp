// The check pass over a small market: what it evaluates, when it alerts,
// and that its alerts become results, block members and removals only
// when the GUI thread takes the report in.

#include "tests/alerts/core/AlertFixture.h"
#include "tests/alerts/core/SchedulerFakes.h"

#include "alerts/AlertScheduler.h"
#include "platform/core/MessageBox.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// Tests drive a whole check from here: Price puts a condition watching a into alerts, Quote sets
// the market, and Pass runs CheckAll and then ApplyPassReport. Tests that must look between those
// two halves call them separately. Conditions and their evaluation stamps last for the whole test,
// so the order of the passes in a test matters.
class AlertPass : public AlertFixture {
protected:
    // p1 is the level to rise to and p2 the level to fall to; the tests pass 0 for the side they
    // don't use. The condition is handed to alerts, so the returned pointer is only for looking at
    // it or changing it, and must not be used once the condition has been removed.
    CAlertCondition* Price(const char* name, float p1, float p2, uint32_t flags = kDefaultAlertFlags)
    {
        auto* c = new CAlertCondition;
        c->m_wKind = ALERT_KIND_PRICE;
        c->m_strName = name;
        c->m_dwFlags = flags;
        c->m_nParamCount = 2;
        c->m_fParams[0] = p1;
        c->m_fParams[1] = p2;
        c->AddSecurity(a);
        // A negative index means the condition was not taken in. This is EXPECT and not ASSERT
        // because the fatal form needs a function that returns void.
        EXPECT_GE(alerts.AddCondition(c), 0);
        return c;
    }
    // One pass at `now` after a quote at `quoteTime`; the report is taken in.
    int Pass(uint32_t now, uint32_t quoteTime, SAlertPassReport* out = nullptr)
    {
        SAlertPassInputs inputs;
        inputs.now = now;
        inputs.lastQuoteTime = quoteTime;
        SAlertPassReport report;
        // The count comes from the check itself, before the report is applied, so it tells nothing
        // about whether results were added.
        const int n = alerts.CheckAll(inputs, &report);
        alerts.ApplyPassReport(report);
        // Through the copy a test can tell a pass that ran and found nothing from one that did not
        // run; both return 0.
        if (out)
            *out = report;
        return n;
    }
};

TEST_F(AlertPass, AlertsBecomeResultsOnlyWhenTheReportIsTakenIn)
{
    Price("破十", 10.0f, 0);
    Quote(a, 10.01f, At(4, 5, 9, 31));
    alerts.m_bFirstPass = 1;
    SAlertPassInputs inputs;
    inputs.now = At(4, 5, 9, 32);
    inputs.lastQuoteTime = At(4, 5, 9, 31);
    SAlertPassReport report;
    EXPECT_EQ(alerts.CheckAll(inputs, &report), 1);
    EXPECT_EQ(alerts.Results().GetCount(), 0) << "the worker adds no result itself";
    ASSERT_EQ(report.notices.size(), 1u);
    EXPECT_EQ(report.notices[0].title, "预警触发");
    // The text carries the time of the pass, 09:32, and not that of the quote, 09:31; the count
    // and the condition's name follow.
    EXPECT_EQ(report.notices[0].text, "09:32 1只证券触发预警-破十");
    EXPECT_EQ(alerts.ApplyPassReport(report), 1);
    ASSERT_EQ(alerts.Results().GetCount(), 1);
    const CAlertResultItem* result = alerts.Results().GetResult(0);
    EXPECT_EQ(result->m_pSecurity, a);
    EXPECT_EQ(result->m_strConditionName, "破十");
    EXPECT_FLOAT_EQ(result->m_fPrice, 10.01f);
    // The result is stamped with the pass's now as well, while its price is the quoted 10.01.
    EXPECT_EQ(result->m_tTime, At(4, 5, 9, 32));
    EXPECT_TRUE(alerts.IsModified());
}

TEST_F(AlertPass, NothingNewSinceThePreviousPassIsNoPass)
{
    Price("p", 10.0f, 0);
    Quote(a, 10.5f, At(4, 5, 9, 31));
    EXPECT_EQ(Pass(At(4, 5, 9, 32), At(4, 5, 9, 31)), 1);
    SAlertPassReport report;
    // The clock has moved on a minute but the last quote is still 09:31, so there is nothing to
    // check.
    EXPECT_EQ(Pass(At(4, 5, 9, 33), At(4, 5, 9, 31), &report), 0);
    EXPECT_FALSE(report.ran);
    // This lifts the new-quote test only. The count stays 0 because a was already evaluated today
    // and the condition lacks ALERT_KEEP_MONITORING.
    alerts.m_bUninterrupted = 1;
    EXPECT_EQ(Pass(At(4, 5, 9, 34), At(4, 5, 9, 31), &report), 0);
    EXPECT_TRUE(report.ran) << "uninterrupted: the pass runs all the same";
}

TEST_F(AlertPass, OncePerDayWithoutKeepMonitoring)
{
    Price("p", 10.0f, 0);
    struct Step {
        uint32_t now;
        float price;
        int alerts;
    } const steps[] = {
        {At(4, 5, 9, 31), 9.0f, 0},
        {At(4, 5, 9, 40), 10.5f, 0},  // evaluated at 09:31: not again today
        {At(4, 6, 9, 31), 10.5f, 1},  // the next day
        {At(4, 6, 9, 45), 11.0f, 0},
        {At(5, 6, 9, 31), 11.0f, 1},  // the same day of the next month is another day
    };
    for (const Step& s : steps) {
        // The quote time moves along with now, so each step gets past the test for new quotes and
        // only the once-a-day rule decides the count.
        Quote(a, s.price, s.now - 30);
        EXPECT_EQ(Pass(s.now, s.now - 30), s.alerts) << s.now;
    }
}

// What alerts is the crossing, not the state: 10.5 alerts, 10.6 and 10.7 stay silent while still
// above 10, 9.5 opens the way again, and the next 10.5 alerts a second time.
TEST_F(AlertPass, KeepMonitoringAlertsAgainAfterAFallBack)
{
    Price("p", 10.0f, 0, kDefaultAlertFlags | ALERT_KEEP_MONITORING);
    struct Step {
        int minute;
        float price;
        int alerts;
    } const steps[] = {
        {31, 10.5f, 1}, {32, 10.6f, 0}, {33, 10.7f, 0}, {34, 9.5f, 0}, {35, 10.5f, 1},
    };
    for (const Step& s : steps) {
        Quote(a, s.price, At(4, 5, 9, s.minute) - 10);
        EXPECT_EQ(Pass(At(4, 5, 9, s.minute), At(4, 5, 9, s.minute) - 10), s.alerts) << s.minute;
    }
}

TEST_F(AlertPass, AStampOfFiveMarchIsNotTodayOnFiveApril)
{
    CAlertCondition* c = Price("p", 10.0f, 0);
    // The stamp has the same day of the month as the pass. A comparison of that number alone would
    // take a as already evaluated today and give 0.
    c->GetItem(0)->m_tLastEvaluation = At(3, 5, 10, 0);
    Quote(a, 10.5f, At(4, 5, 9, 31));
    EXPECT_EQ(Pass(At(4, 5, 9, 32), At(4, 5, 9, 31)), 1);
}

TEST_F(AlertPass, APassBeforeTheFirstTradeLeavesTheDayOpen)
{
    // A price of 0 lies below 9, so a check that took the missing trade for a price would alert at
    // 09:16.
    CAlertCondition* c = Price("p", 0, 9.0f);
    Quote(a, 0.0f, At(4, 5, 9, 15));
    SAlertPassReport report;
    EXPECT_EQ(Pass(At(4, 5, 9, 16), At(4, 5, 9, 15), &report), 0);
    EXPECT_EQ(report.evaluated, 0);
    EXPECT_EQ(c->GetItem(0)->m_tLastEvaluation, 0u) << "no stamp: it could not alert";
    Quote(a, 8.5f, At(4, 5, 9, 31));
    EXPECT_EQ(Pass(At(4, 5, 9, 32), At(4, 5, 9, 31)), 1) << "the first trade below 9 alerts the same day";
}

// The quote of 10.5 is above each condition's 10, so a count of 0 can only come from the skipping.
TEST_F(AlertPass, SkippedConditions)
{
    CAlertCondition* disabled = Price("disabled", 10.0f, 0, kDefaultAlertFlags | ALERT_DISABLED);
    CAlertCondition* windowed = Price("windowed", 10.0f, 0, kDefaultAlertFlags | ALERT_TIME_WINDOW);
    // The pass at 09:32 falls outside this window and the one at 13:32 inside it.
    windowed->m_nWindowStart = 130000;
    windowed->m_nWindowEnd = 150000;
    CAlertCondition* unresolved = Price("unresolved", 10.0f, 0);
    unresolved->m_bUnresolved = true;
    Quote(a, 10.5f, At(4, 5, 9, 31));
    EXPECT_EQ(Pass(At(4, 5, 9, 32), At(4, 5, 9, 31)), 0);
    // A skipped condition must stay unstamped. Otherwise the morning pass would use up the day and
    // the windowed condition could not alert at 13:32.
    for (const CAlertCondition* c : {disabled, windowed, unresolved})
        EXPECT_EQ(c->GetItem(0)->m_tLastEvaluation, 0u) << c->m_strName;
    Quote(a, 10.5f, At(4, 5, 13, 31));
    EXPECT_EQ(Pass(At(4, 5, 13, 32), At(4, 5, 13, 31)), 1) << "inside its window";
}

TEST_F(AlertPass, UnknownSecuritiesAreSkippedNotTheRestOfTheList)
{
    CAlertCondition* c = Price("p", 10.0f, 0);
    // The item has a code but no security. It goes in at index 0, ahead of a and b, so a pass that
    // gave up at it would return 0.
    auto* orphan = new CAlertMonitorItem;
    orphan->m_strFullCode = "SZ999999";
    c->InsertAt(0, orphan);
    c->AddSecurity(b);
    Quote(a, 10.5f, At(4, 5, 9, 31));
    Quote(b, 10.5f, At(4, 5, 9, 31));
    // The count is per security, not per condition: a and b each alert under the one condition.
    EXPECT_EQ(Pass(At(4, 5, 9, 32), At(4, 5, 9, 31)), 2);
}

TEST_F(AlertPass, OutputBlocksAndOneShotsChangeOnTheGuiThread)
{
    CSecBlock out("输出");
    out.AddSecurity(b, false);
    blocks["输出"] = &out;
    CAlertCondition* c = Price("once", 10.0f, 0, kDefaultAlertFlags | ALERT_TO_BLOCK | ALERT_ONE_SHOT);
    c->m_strOutputBlockName = "输出";
    Quote(a, 10.5f, At(4, 5, 9, 31));
    SAlertPassInputs inputs;
    inputs.now = At(4, 5, 9, 32);
    inputs.lastQuoteTime = At(4, 5, 9, 31);
    inputs.clearOutputBlockFirst = true;
    SAlertPassReport report;
    // Up to here the block and the condition list are as they were; the report only carries what
    // is to change.
    ASSERT_EQ(alerts.CheckAll(inputs, &report), 1);
    EXPECT_FALSE(out.Contains(a));
    EXPECT_TRUE(alerts.ContainsCondition(c));
    // This deletes the one-shot condition, so c must not be used below; that is why the next check
    // looks it up by name.
    alerts.ApplyPassReport(report);
    EXPECT_TRUE(out.Contains(a));
    EXPECT_FALSE(out.Contains(b)) << "setting 25 empties the block before the first addition";
    EXPECT_EQ(alerts.FindCondition("once"), nullptr) << "a one-shot condition goes once it alerted";
    ASSERT_EQ(alerts.Results().GetCount(), 1);
    // The result outlives its condition. Its pointer is cleared, and the name it holds itself
    // still tells where the alert came from.
    EXPECT_EQ(alerts.Results().GetResult(0)->m_pCondition, nullptr);
    EXPECT_EQ(alerts.Results().GetResult(0)->m_strConditionName, "once");
}

TEST_F(AlertPass, AConditionRemovedBeforeTheReportLeavesAnOrphanResult)
{
    CAlertCondition* c = Price("p", 10.0f, 0);
    Quote(a, 10.5f, At(4, 5, 9, 31));
    SAlertPassInputs inputs;
    inputs.now = At(4, 5, 9, 32);
    inputs.lastQuoteTime = At(4, 5, 9, 31);
    SAlertPassReport report;
    ASSERT_EQ(alerts.CheckAll(inputs, &report), 1);
    // The condition goes while its alert is still waiting in the report. Applying the report must
    // still give a result, but one without a pointer to the removed condition.
    alerts.RemoveCondition(c, true);
    EXPECT_EQ(alerts.ApplyPassReport(report), 1);
    EXPECT_EQ(alerts.Results().GetResult(0)->m_pCondition, nullptr);
    EXPECT_EQ(alerts.Results().GetResult(0)->m_strConditionName, "p");
}

TEST_F(AlertPass, AClearedRunningFlagStopsThePass)
{
    Price("p", 10.0f, 0);
    Quote(a, 10.5f, At(4, 5, 9, 31));
    // The flag is false before the pass begins, so not even the first security is evaluated,
    // although 10.5 would alert.
    std::atomic<bool> running{false};
    SAlertPassInputs inputs;
    inputs.now = At(4, 5, 9, 32);
    inputs.lastQuoteTime = At(4, 5, 9, 31);
    inputs.running = &running;
    SAlertPassReport report;
    EXPECT_EQ(alerts.CheckAll(inputs, &report), 0);
    EXPECT_EQ(report.evaluated, 0);
}

TEST_F(AlertPass, LightningAlertOfARiseFromTheBasePrice)
{
    auto* bolt = new CAlertCondition;
    bolt->AddSecurity(a);
    bolt->m_Blot = {CBlotAlertItem::rise, 1, 5.0f, 10.0f};
    alerts.AddLightningAlert(bolt);
    // From the base of 10, a price of 10.49 is a rise of 4.9 % and 10.50 one of 5.0 %, so reaching
    // the threshold is enough.
    Quote(a, 10.49f, At(4, 5, 9, 31));
    EXPECT_FALSE(CAlertCondition::TestLightning(bolt));
    Quote(a, 10.50f, At(4, 5, 9, 32));
    EXPECT_TRUE(CAlertCondition::TestLightning(bolt));
    Quote(a, 10.60f, At(4, 5, 9, 33));
    // Direction 0 asks for a rise of at most 5 %; 10.60 is 6 %.
    bolt->m_Blot.m_dwDirection = 0;
    EXPECT_FALSE(CAlertCondition::TestLightning(bolt)) << "at or below the threshold";
    bolt->AddSecurity(b);
    // With the direction back at 1, the 6 % rise would hit again, so only the second security can
    // make the test false.
    bolt->m_Blot.m_dwDirection = 1;
    EXPECT_FALSE(CAlertCondition::TestLightning(bolt)) << "exactly one watched security";
}

// A security without a trade today has a price of 0: whatever the kind and
// direction, that is never a fall (of 100 %) nor a rise.
TEST_F(AlertPass, LightningAlertsNeverFireOnASecurityWithoutATrade)
{
    // Each threshold in the first six rows is one that a price of 0 would meet if it were
    // compared: 0 is below 11, and against the base of 10 it is a rise of -100 %, which is below
    // -1 and above -200.
    struct Case {
        uint32_t kind, direction;
        float threshold, last;
        bool hit;
    } const cases[] = {
        {CBlotAlertItem::price, 0, 11.0f, 0, false},
        {CBlotAlertItem::price, 1, 0.0f, 0, false},
        {CBlotAlertItem::rise, 0, -1.0f, 0, false},
        {CBlotAlertItem::rise, 1, -200.0f, 0, false},
        {CBlotAlertItem::turnover, 0, 1.0f, 0, false},
        {CBlotAlertItem::turnover, 1, -1.0f, 0, false},
        // The same conditions on a security that traded.
        {CBlotAlertItem::price, 0, 11.0f, 10.5f, true},
        {CBlotAlertItem::rise, 0, -1.0f, 9.0f, true},
        {CBlotAlertItem::turnover, 0, 1.0f, 10.5f, true},
    };
    auto* bolt = new CAlertCondition;
    bolt->AddSecurity(a);
    alerts.AddLightningAlert(bolt);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " direction " << c.direction << " last " << c.last);
        bolt->m_Blot = {c.kind, c.direction, c.threshold, 10.0f};
        Quote(a, c.last, At(4, 5, 9, 31));
        EXPECT_EQ(CAlertCondition::TestLightning(bolt), c.hit);
    }
}

TEST_F(AlertPass, TheSchedulerReportsByAQueuedCallAndArmsAgain)
{
    Price("p", 10.0f, 0);
    Quote(a, 10.5f, At(4, 5, 9, 31));
    // An armed value of -1 stands for no timer. Calls posted to gui wait there until RunAll, which
    // lets the test look at the state between the end of a pass and the taking in of its report.
    FakeTimer timer;
    PostedCalls gui;
    int interval = 10;
    std::vector<std::string> notices;
    SAlertSchedulerHooks hooks;
    hooks.postToGui = [&](std::function<void()> call) { gui.Post(std::move(call)); };
    // Captured by reference, so setting interval to 0 further down reaches the scheduler.
    hooks.intervalSeconds = [&] { return interval; };
    hooks.now = [&] { return At(4, 5, 9, 32); };
    hooks.lastQuoteTime = [&] { return At(4, 5, 9, 31); };
    hooks.notify = [&](const SAlertNotice& n) { notices.push_back(n.text); };
    CAlertScheduler scheduler(alerts, timer, hooks);

    scheduler.SetMonitoring(true);
    // The first wait is 1000 ms whatever the interval; the 10 seconds count from the first report
    // on.
    EXPECT_EQ(timer.armed, 1000);
    scheduler.OnTimer();
    EXPECT_EQ(timer.armed, -1) << "no timer while a pass runs";
    // The pass runs on another thread, so the test must wait for its posted call before it looks
    // at anything.
    ASSERT_TRUE(gui.WaitForOne());
    EXPECT_EQ(alerts.Results().GetCount(), 0);
    gui.RunAll();
    EXPECT_EQ(alerts.Results().GetCount(), 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(timer.armed, 10000);

    interval = 0;
    // The last quote time has not changed, yet a pass without news must still post its report, or
    // the timer would not be armed again.
    scheduler.OnTimer();
    ASSERT_TRUE(gui.WaitForOne());
    gui.RunAll();
    EXPECT_EQ(timer.armed, 100) << "an interval of 0 waits 100 ms";

    scheduler.SetMonitoring(false);
    EXPECT_EQ(timer.armed, -1);
    // A timer call that arrives after monitoring was switched off starts no pass.
    scheduler.OnTimer();
    EXPECT_FALSE(scheduler.IsPassRunning());
}

TEST_F(AlertPass, AReportQueuedWhenTheSchedulerStopsIsDropped)
{
    Price("p", 10.0f, 0);
    Quote(a, 10.5f, At(4, 5, 9, 31));
    FakeTimer timer;
    PostedCalls gui;
    SAlertSchedulerHooks hooks;
    hooks.postToGui = [&](std::function<void()> call) { gui.Post(std::move(call)); };
    hooks.now = [&] { return At(4, 5, 9, 32); };
    hooks.lastQuoteTime = [&] { return At(4, 5, 9, 31); };
    {
        CAlertScheduler scheduler(alerts, timer, hooks);
        scheduler.SetMonitoring(true);
        scheduler.OnTimer();
        // Waiting here makes sure the report is queued before the block ends and the scheduler is
        // destroyed. The call then runs without its scheduler and must do nothing.
        ASSERT_TRUE(gui.WaitForOne());
    }
    gui.RunAll();
    EXPECT_EQ(alerts.Results().GetCount(), 0);
}

} // namespace
