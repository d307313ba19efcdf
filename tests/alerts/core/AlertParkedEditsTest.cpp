// The user changes alerts while a pass runs: result deletions take effect at
// once (the pass never touches the results), condition changes wait for the
// pass to end, and stopping mid-pass waits for the worker.

#include "tests/alerts/core/AlertFixture.h"
#include "tests/alerts/core/SchedulerFakes.h"
#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formula/interp/TestFormulaBinding.h"
#include "tests/support/ThreadState.h"

#include "alerts/AlertAddSecurity.h"
#include "alerts/AlertFormulaTests.h"
#include "alerts/AlertKindTests.h"
#include "alerts/AlertScheduler.h"
#include "platform/core/MessageBox.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sched.h>

namespace {

// Composite conditions that hold the pass inside their test until released.
class HeldBarTests : public IAlertBarTests {
public:
    bool TestFormula(const CAlertCondition&, CSecurities&, bool*) override { return false; }
    bool TestComposite(const CAlertCondition&, CSecurities&) override
    {
        // Waiting gives the lock up, so WaitEntered and Release can take it while the worker is
        // held here.
        std::unique_lock<std::mutex> hold(lock);
        ++calls;
        entered.notify_all();
        // The time limit lets the pass end even if a test fails before calling Release. Once open
        // is set it stays set, so later securities go straight through.
        released.wait_for(hold, std::chrono::seconds(20), [this] { return open; });
        return true;
    }
    bool LoadCloses(CSecurities&, uint16_t, std::vector<uint32_t>*, std::vector<float>*) override { return false; }

    bool WaitEntered()
    {
        std::unique_lock<std::mutex> hold(lock);
        // The predicate looks at calls, so this also succeeds when the pass entered before the
        // wait began.
        return entered.wait_for(hold, std::chrono::seconds(20), [this] { return calls > 0; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        released.notify_all();
    }

    std::mutex lock;
    std::condition_variable entered, released;
    int calls = 0;
    bool open = false;
};

// Stops the pass inside its first test until the GUI side has acted, with
// no lock between the two: a sanitizer sees whatever the GUI side changes
// under the running pass. Formula conditions then run through the real tester.
class GatedBarTests : public IAlertBarTests {
public:
    bool TestFormula(const CAlertCondition& condition, CSecurities& security, bool* skipRest) override
    {
        Gate();
        // With no tester set, formula conditions simply miss. The worker reads this pointer
        // without a lock, so it has to be set before the pass starts.
        return formulas && formulas->TestFormula(condition, security, skipRest);
    }
    bool TestComposite(const CAlertCondition&, CSecurities&) override
    {
        Gate();
        return true;
    }
    bool LoadCloses(CSecurities&, uint16_t, std::vector<uint32_t>*, std::vector<float>*) override { return false; }

    bool WaitEntered() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Pairs with the release in Gate: what the worker did before the gate is visible here. The
        // opposite direction stays unordered.
        while (!entered.load(std::memory_order_acquire))
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                std::this_thread::yield();
        return true;
    }
    // Relaxed on purpose: opening the gate orders nothing the GUI side did.
    void Open() { open.store(true, std::memory_order_relaxed); }

    CAlertFormulaTests* formulas = nullptr;

private:
    void Gate()
    {
        // exchange returns the earlier value, so only the first test of the pass stops here and
        // the later ones run on.
        if (entered.exchange(true, std::memory_order_release))
            return;
        // The deadline keeps a test that never opens the gate from hanging its worker.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!open.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
};

class AlertParkedEdits : public AlertFixture {
protected:
    void SetUp() override
    {
        // The base runs first, because it creates the securities quoted below and installs the
        // links. The composite can be added afterwards, as the link looks in the map only when
        // asked.
        AlertFixture::SetUp();
        composites["组合"] = 1;
        // Calls from the worker are only queued. They run when the test calls RunAll, so the test
        // decides when the pass's report takes effect.
        hooks.postToGui = [this](std::function<void()> call) { gui.Post(std::move(call)); };
        hooks.now = [this] { return At(4, 5, 9, 32); };
        hooks.lastQuoteTime = [this] { return At(4, 5, 9, 31); };
        // Tests that need another tester replace this before they construct the scheduler.
        hooks.barTests = &bars;
        Quote(a, 10.5f, At(4, 5, 9, 31));
        Quote(b, 20.0f, At(4, 5, 9, 31));
    }
    // Alerts above 10, which both quotes from SetUp reach (10.5 and 20). The caller either
    // releases the condition to the alert system or moves it into the scheduler.
    std::unique_ptr<CAlertCondition> Price(const char* name, CSecurities* s)
    {
        auto c = std::make_unique<CAlertCondition>();
        c->m_wKind = ALERT_KIND_PRICE;
        c->m_strName = name;
        c->m_nParamCount = 2;
        c->m_fParams[0] = 10.0f;
        c->AddSecurity(s);
        return c;
    }
    // A composite condition over the securities, held by the fake.
    CAlertCondition* Composite(const char* name, std::vector<CSecurities*> securities)
    {
        auto* c = new CAlertCondition;
        c->m_wKind = ALERT_KIND_COMPOSITE;
        c->m_strName = name;
        // Must match the key that SetUp puts in composites, or the link reports no such composite.
        c->m_strSourceName = "组合";
        c->m_bHasComposite = true;
        for (CSecurities* s : securities)
            c->AddSecurity(s);
        EXPECT_GE(alerts.AddCondition(c), 0);
        return c;
    }
    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < alerts.Results().GetCount(); ++i) {
            const CAlertResultItem* r = alerts.Results().GetResult(i);
            names.push_back(r->m_strConditionName + "/" + r->FullCode());
        }
        return names;
    }

    HeldBarTests bars;
    FakeTimer timer;
    PostedCalls gui;
    SAlertSchedulerHooks hooks;
};

TEST_F(AlertParkedEdits, APassAddsResultsWhileTheUserDeletesSomeAndChangesConditions)
{
    // The leading digits fix the order, since conditions are kept by name: the pass handles the
    // price condition, is then held in the composite, and has not reached the third.
    CAlertCondition* price = Price("1价格", a).release();
    ASSERT_GE(alerts.AddCondition(price), 0);
    CAlertCondition* composite = Composite("2组合", {b});
    CAlertCondition* doomed = Price("3删除", b).release();
    ASSERT_GE(alerts.AddCondition(doomed), 0);
    // Old results are renamed 旧0 to 旧3 so that the final list shows which survived and that the
    // new ones come after them.
    for (int i = 0; i < 4; ++i)
        alerts.AddResult(price, a, 10.1f + float(i), At(4, 4, 10, i))->m_strConditionName = "旧" + std::to_string(i);
    CAlertScheduler scheduler(alerts, timer, hooks);
    scheduler.SetMonitoring(true);
    scheduler.OnTimer();
    ASSERT_TRUE(bars.WaitEntered()) << "the pass is inside the composite test";

    // Results go at once.
    alerts.Results().RemoveAndDelete(alerts.Results().GetResult(3));
    // The higher index was removed first, so index 1 still means 旧1. In the other order 旧3 would
    // have moved down to index 2.
    alerts.Results().RemoveAndDelete(alerts.Results().GetResult(1));
    // Condition changes wait.
    EXPECT_EQ(scheduler.AddCondition(Price("0新增", b)), CAlertScheduler::Edit::Parked);
    // An edit is handed over as a complete changed copy. The condition in the list keeps its
    // address and takes the values later, which is why price can still be used below.
    auto edited = std::make_unique<CAlertCondition>();
    edited->CopyFrom(*price);
    edited->m_fParams[0] = 30.0f;
    EXPECT_EQ(scheduler.EditCondition(price, std::move(edited)), CAlertScheduler::Edit::Parked);
    EXPECT_EQ(scheduler.RemoveCondition(doomed, true), CAlertScheduler::Edit::Parked);
    EXPECT_EQ(scheduler.RemoveCondition(composite, true), CAlertScheduler::Edit::Refused) << "one deletion waits";
    EXPECT_EQ(alerts.GetCount(), 3) << "the list the pass reads is unchanged";
    EXPECT_FLOAT_EQ(price->m_fParams[0], 10.0f);

    bars.Release();
    // The worker posts its report when the pass ends. Running it on this thread adds the results
    // and then makes the parked changes.
    ASSERT_TRUE(gui.WaitForOne());
    gui.RunAll();
    EXPECT_FALSE(scheduler.IsPassRunning());
    // The pass used the old limit: 10.5 is above 10, though not above the parked 30. The third
    // condition would have hit as well, with 20 above 10, but it was deleted and leaves no result.
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"旧0/SH600000", "旧2/SH600000", "1价格/SH600000",
                                                       "2组合/SH600036"}))
        << "the surviving results and the pass's new ones";
    // Three conditions, less the deleted one, plus the parked addition.
    ASSERT_EQ(alerts.GetCount(), 3);
    EXPECT_EQ(alerts.GetCondition(0)->m_strName, "0新增");
    EXPECT_FALSE(alerts.ContainsCondition(doomed));
    EXPECT_TRUE(alerts.ContainsCondition(composite));
    EXPECT_FLOAT_EQ(price->m_fParams[0], 30.0f);
    EXPECT_TRUE(scheduler.Parked().Empty());

    // Without a pass the changes are made at once; a renamed condition
    // takes its place by name, so a second of that name is still refused.
    auto renamed = std::make_unique<CAlertCondition>();
    renamed->CopyFrom(*price);
    renamed->m_strName = "9改名";
    EXPECT_EQ(scheduler.EditCondition(price, std::move(renamed)), CAlertScheduler::Edit::Done);
    // The same object, moved from its old place to the end because of its new name.
    EXPECT_EQ(alerts.GetCondition(alerts.GetCount() - 1), price);
    {
        // The refusal shows a message box, which this object answers. Its scope ends before the
        // next one is made, so the text check at the end sees just one message.
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(scheduler.AddCondition(Price("9改名", b)), CAlertScheduler::Edit::Refused);
    }
    EXPECT_EQ(scheduler.RemoveCondition(composite, false), CAlertScheduler::Edit::Done);
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(scheduler.AddCondition(Price("0新增", b)), CAlertScheduler::Edit::Refused) << "the name is taken";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"已经存在同名预警条件，请改名"});
}

TEST_F(AlertParkedEdits, StoppingMidPassWaitsForTheWorkerAndKeepsWhatWaited)
{
    // Two securities, so that the pass has a second test it could still run after the stop.
    Composite("组合甲", {a, b});
    {
        // The inner scope destroys the scheduler while its report is still in the queue. RunAll
        // below then runs that report with no scheduler left.
        CAlertScheduler scheduler(alerts, timer, hooks);
        scheduler.SetMonitoring(true);
        scheduler.OnTimer();
        ASSERT_TRUE(bars.WaitEntered());
        EXPECT_EQ(scheduler.AddCondition(Price("新增", a)), CAlertScheduler::Edit::Parked);
        // Let go once this thread waits in Stop for the worker.
        std::thread releaser([this, stopping = gettid()] {
            // The id was taken in the capture, on the test's thread; calling gettid here would
            // name the releaser itself. Releasing before Stop waits could let the pass go on to
            // the second security.
            threadstate::WaitUntilAsleep(stopping);
            bars.Release();
        });
        scheduler.Stop();
        EXPECT_FALSE(scheduler.IsPassRunning()) << "the worker was joined";
        // Read without the lock, which is fine once the worker has been joined.
        EXPECT_EQ(bars.calls, 1) << "the pass stopped at its next check, before the second security";
        releaser.join();
        // The window goes with its report still queued.
    }
    gui.RunAll();
    EXPECT_NE(alerts.FindCondition("新增"), nullptr) << "the parked addition is kept";
    // The first security's test returned true, yet a stopped pass leaves no result, even when its
    // late report is run.
    EXPECT_EQ(alerts.Results().GetCount(), 0);
}

TEST_F(AlertParkedEdits, ASecurityAddedToAConditionDuringAPassJoinsItAfterTheReport)
{
    // Declared before the scheduler, so it outlives it even when an ASSERT leaves the test early.
    GatedBarTests gated;
    hooks.barTests = &gated;
    CAlertCondition* watched = Composite("组合甲", {a});
    CAlertScheduler scheduler(alerts, timer, hooks);
    scheduler.SetMonitoring(true);
    scheduler.OnTimer();
    ASSERT_TRUE(gated.WaitEntered()) << "the pass is walking the condition's items";

    // "将证券加入到预警" while the pass walks the items.
    EXPECT_EQ(AddSecurityToAlert(alerts, watched, b, true, &scheduler), AlertAddFollowUp::None);
    EXPECT_EQ(watched->GetCount(), 1) << "the items the pass walks are unchanged";
    // Opened only after the edit. Had the edit touched the items directly, the worker's walk over
    // them would be an unordered access that a thread sanitizer reports.
    gated.Open();

    ASSERT_TRUE(gui.WaitForOne());
    gui.RunAll();
    EXPECT_FALSE(scheduler.IsPassRunning());
    ASSERT_EQ(watched->GetCount(), 2);
    EXPECT_EQ(watched->GetItem(1)->m_pSecurity, b);
    // The second security joined after the pass, so only the first has a result.
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"组合甲/SH600000"});
    // The security is already in the condition. Adding it again still counts as done and leaves
    // two items.
    EXPECT_EQ(scheduler.AddSecurity(watched, b), CAlertScheduler::Edit::Done) << "without a pass: at once";
    EXPECT_EQ(watched->GetCount(), 2) << "once";
}

TEST_F(AlertParkedEdits, AFormulaDeletedWhileThePassRunsItIsNotReadByThePass)
{
    CTestFormulaBinding binding;
    // The closes are 9 and 12. The last one is above 10, so the formula hits if it gets to run.
    binding.SetBars(a, 8, {{At(4, 3, 15, 0), 9, 9, 9, 9, 1000, 10000}, {At(4, 4, 15, 0), 12, 12, 12, 12, 1000, 10000}});
    CAlertFormulaTests formulaTests;
    GatedBarTests gated;
    gated.formulas = &formulaTests;
    hooks.barTests = &gated;
    std::unique_ptr<CFormulaObject> formula = CompileFormula("X: CLOSE > 10;");
    // Name and class together are the key. The name has to equal the condition's source name below
    // for the formula to be found.
    formulas[{"突破", 1}] = formula.get();
    auto* condition = new CAlertCondition;
    condition->m_wKind = ALERT_KIND_SCREENING;
    condition->m_strName = "突破选股";
    condition->m_strSourceName = "突破";
    condition->AddSecurity(a);
    ASSERT_GE(alerts.AddCondition(condition), 0);
    CAlertScheduler scheduler(alerts, timer, hooks);
    scheduler.SetMonitoring(true);
    scheduler.OnTimer();
    ASSERT_TRUE(gated.WaitEntered()) << "the pass is about to run the formula";

    // 删除 in the formula manager while the pass runs the formula.
    formulas.clear();
    // The object itself is freed here, not just its entry. A pass that still used the pointer,
    // rather than the copy taken before it began, would read freed memory.
    formula.reset();
    gated.Open();

    ASSERT_TRUE(gui.WaitForOne());
    gui.RunAll();
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"突破选股/SH600000"}) << "the pass ran the formula as it began";
    // Looks the source up again, now in an empty map, so the condition loses its formula.
    alerts.ResolveSources();
    EXPECT_TRUE(condition->m_bUnresolved) << "the next pass skips it";
}

// A composite test that notes the pass's scheduling class as it begins, then
// waits (up to a deadline) for the class to change, as it does when the GUI
// raises the pass it is about to wait on.
class ClassWatchingBarTests : public IAlertBarTests {
public:
    bool TestFormula(const CAlertCondition&, CSecurities&, bool*) override { return false; }
    bool TestComposite(const CAlertCondition&, CSecurities&) override
    {
        // Later securities return at once, so both recorded classes come from the first test.
        if (entered.load())
            return true;
        // An argument of 0 means the calling thread, here the pass's worker. The class is stored
        // before entered is set, so the GUI side cannot raise the pass before it was noted.
        lowered = sched_getscheduler(0);
        entered.store(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // If the class never changes, the loop ends at the deadline and whileWaited equals
        // lowered, which fails the check in the test instead of hanging it.
        while (sched_getscheduler(0) == lowered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        whileWaited = sched_getscheduler(0);
        return true;
    }
    bool LoadCloses(CSecurities&, uint16_t, std::vector<uint32_t>*, std::vector<float>*) override { return false; }

    std::atomic<bool> entered{false};
    // -1 is what sched_getscheduler returns on an error, so it cannot be mistaken for a real
    // class.
    int lowered = -1;
    int whileWaited = -1;
};

TEST_F(AlertParkedEdits, TheGuiWaitsOnlyOnAPassRaisedOutOfTheIdleClass)
{
    ClassWatchingBarTests watching;
    hooks.barTests = &watching;
    Composite("组合甲", {a, b});
    CAlertScheduler scheduler(alerts, timer, hooks);
    scheduler.SetMonitoring(true);
    scheduler.OnTimer();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stop has to come after the worker noted its class. An earlier call could raise the pass
    // first, and there would be no change left to see.
    while (!watching.entered.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(watching.entered.load());
    scheduler.Stop();
    EXPECT_FALSE(scheduler.IsPassRunning());
    // Either background class will do; what matters is that the pass did not start in the normal
    // one.
    EXPECT_TRUE(watching.lowered == SCHED_IDLE || watching.lowered == SCHED_BATCH) << watching.lowered;
    EXPECT_EQ(watching.whileWaited, SCHED_OTHER) << "raised before the GUI waited";
}

TEST_F(AlertParkedEdits, ACompositeConditionRunsTheTestItTookOnTheGuiThreadBeforeThePass)
{
    CAlertFormulaTests formulaTests;
    hooks.barTests = &formulaTests;
    // A plain vector is enough, as the test expects only this thread to fill it. The counter below
    // is atomic because the worker raises it.
    std::vector<std::thread::id> preparedOn;
    std::atomic<int> tested{0};
    // Starts from a copy of the links in place, so the lookups installed by SetUp are kept when
    // the set is replaced.
    SAlertLinks links = alerts.Links();
    links.compositeForPass = [&](const std::string& name) -> std::function<bool(CSecurities&)> {
        preparedOn.push_back(std::this_thread::get_id());
        // An empty function means there is no such composite.
        if (name != "组合")
            return {};
        return [&tested](CSecurities&) {
            ++tested;
            return true;
        };
    };
    alerts.SetLinks(std::move(links));
    Composite("组合甲", {a, b});
    CAlertScheduler scheduler(alerts, timer, hooks);
    scheduler.SetMonitoring(true);
    scheduler.OnTimer();
    ASSERT_TRUE(gui.WaitForOne());
    gui.RunAll();
    // A single entry although two securities are tested: the function is taken once for the
    // condition, and the worker then calls it for each security.
    EXPECT_EQ(preparedOn, std::vector<std::thread::id>{std::this_thread::get_id()}) << "once, before the pass";
    EXPECT_EQ(tested.load(), 2);
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"组合甲/SH600000", "组合甲/SH600036"}));
}

} // namespace
