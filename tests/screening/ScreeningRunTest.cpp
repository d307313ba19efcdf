// A screening over a fixture market of 200 securities: the hits, a run
// stopped half-way, a run that finds the worker interpreter busy, and one
// over no candidates. A whole-market screening on every core beside quote
// batches applied on this thread: no batch waits for more than the tests
// under way.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "marketdata/MarketDataFactory.h"
#include "screening/ScreenRun.h"
#include "screening/ScreeningWorker.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kSecurities = 200;
constexpr int kBars = 300;

// Every seventh security closes at 150 on its last bar, the others at 50.
class CFixtureMarket : public IScreenBarSource {
public:
    CFixtureMarket()
    {
        for (int s = 0; s < kSecurities; ++s) {
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
            std::vector<SHisData> bars(static_cast<size_t>(kBars));
            for (int i = 0; i < kBars; ++i) {
                SHisData& b = bars[size_t(i)];
                b.time = 1700000000u + uint32_t(i) * 86400u;
                b.open = b.high = b.low = b.close = 50.0f + float((s + i) % 5);
                b.volume = 1000;
            }
            if (s % 7 == 0)
                bars.back().close = bars.back().high = 150.0f;
            history[securities.back().get()] = std::move(bars);
        }
    }
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        loads.fetch_add(1);
        auto it = history.find(&security);
        if (it == history.end())
            return false;
        out.SetCycle(period);
        out.Assign(it->second);
        return true;
    }
    SecurityVector Candidates() const
    {
        SecurityVector v;
        for (const auto& s : securities)
            v.push_back(s.get());
        return v;
    }
    SecurityVector ExpectedHits() const
    {
        SecurityVector v;
        for (int s = 0; s < kSecurities; s += 7)
            v.push_back(securities[size_t(s)].get());
        return v;
    }

    std::vector<std::unique_ptr<CSecurities>> securities;
    std::map<const CSecurities*, std::vector<SHisData>> history;
    std::atomic<int> loads{0}; // bar loads, the first of which comes right before a formula run
};

// The close, through a string constant too, so that runs on several
// threads read the formula's constants at once.
// LOOPT never ends.
std::unique_ptr<CFormulaTree> BuildFormulas()
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText("=== PRICE\nkind: indicator\nsource:\nP:CLOSE+STRLEN('ABC')-3;\n"
                                       "=== LOOPT\nkind: indicator\nsource:\nX:=0; WHILE 1 DO X:=X+1; P:CLOSE+X;\n",
                                       "test", &sources, &error))
        << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0);
    return tree;
}

// The close above 100 (or the endless formula's line).
std::unique_ptr<CComposeCondition> CloseAbove100(const CFormulaTree& tree, const char* formula = "PRICE")
{
    auto composite = std::make_unique<CComposeCondition>();
    auto condition = std::make_unique<CCondition>();
    condition->SetFormula(tree.FindFormula(formula, 0), 8);
    condition->m_test.m_wOperator = COND_OP_GREATER;
    condition->m_test.m_fValue1 = 100;
    composite->AddCondition(condition.release(), 0);
    return composite;
}

class CRecordingReport : public IScreenReport {
public:
    void SetStatusText(const std::string& text) override
    {
        std::lock_guard lock(mutex);
        texts.push_back(text);
        if (stopAfterHits > 0 && text.rfind("正在选股!", 0) == 0 && ++hitsSeen == stopAfterHits)
            running->store(false);
    }
    void ScreenDone(const SScreenDone& d) override
    {
        std::lock_guard lock(mutex);
        done.push_back(d);
    }
    std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<SScreenDone> done;
    std::atomic<bool>* running = nullptr;
    int stopAfterHits = 0;
    int hitsSeen = 0;
};

struct SRun {
    CFixtureMarket market;
    std::unique_ptr<CFormulaTree> tree = BuildFormulas();
    CPerformScreenFml run;
    CActionPerformer claim;
    std::atomic<bool> running{true};
    CRecordingReport report;
    SScreenThreadParam param;

    explicit SRun(int threads)
    {
        run.SetBarSource(&market);
        run.SetCondition(CloseAbove100(*tree).get(), tree.get());
        run.SetCandidates(market.Candidates());
        param.screen = &run;
        param.running = &running;
        param.report = &report;
        param.claim = &claim;
        param.runId = 77;
        param.threads = threads;
        report.running = &running;
    }
    SecurityVector Hits() const
    {
        SecurityVector v;
        run.CollectHits(v);
        return v;
    }
};

} // namespace

TEST(ScreeningRun, FindsTheExpectedHitsOnOneAndOnEveryCore)
{
    for (int threads : {1, 0}) {
        SRun r(threads);
        CScreeningWorker worker;
        worker.Start(&r.param);
        worker.Join();
        EXPECT_EQ(r.Hits(), r.market.ExpectedHits()) << threads << " threads";
        ASSERT_EQ(r.report.done.size(), 1u);
        EXPECT_EQ(r.report.done[0].status, ScreenRunStatus::completed);
        EXPECT_EQ(r.report.done[0].runId, 77u);
        EXPECT_EQ(r.report.done[0].hits, 29);
        EXPECT_EQ(r.param.progress.load(), kSecurities);
        EXPECT_FALSE(r.running.load());
        EXPECT_FALSE(r.claim.IsBusy()) << "the worker interpreter is released";
        EXPECT_EQ(r.report.texts.front(), "开始选股! 候选证券:200");
        EXPECT_EQ(r.report.texts.back(), "选股完成!候选证券:200 选中:29, 比例:14.5% ");
    }
}

TEST(ScreeningRun, AStoppedRunKeepsItsHitsSoFar)
{
    SRun r(1);
    r.report.stopAfterHits = 3;
    CScreeningWorker worker;
    worker.Start(&r.param);
    worker.Join();
    const SecurityVector expected = r.market.ExpectedHits();
    EXPECT_EQ(r.Hits(), SecurityVector(expected.begin(), expected.begin() + 3));
    ASSERT_EQ(r.report.done.size(), 1u);
    EXPECT_EQ(r.report.done[0].status, ScreenRunStatus::stopped);
    EXPECT_LT(r.report.done[0].tested, kSecurities);
    EXPECT_EQ(r.report.texts.back().rfind("选股中止!", 0), 0u);
    EXPECT_FALSE(r.claim.IsBusy());
}

TEST(ScreeningRun, ABusyInterpreterStillReportsTheEnd)
{
    SRun r(0);
    ASSERT_TRUE(r.claim.TryClaim()); // another run holds it
    CScreeningWorker worker;
    worker.Start(&r.param);
    worker.Join();
    ASSERT_EQ(r.report.done.size(), 1u);
    EXPECT_EQ(r.report.done[0].status, ScreenRunStatus::busy);
    EXPECT_EQ(r.report.done[0].runId, 77u);
    EXPECT_TRUE(r.Hits().empty());
    EXPECT_FALSE(r.running.load()) << "the owner is not left running";
    EXPECT_TRUE(r.claim.IsBusy()) << "the other run's claim stays";
}

TEST(ScreeningRun, NoCandidatesCompletesAtOnce)
{
    SRun r(0);
    r.run.SetCandidates({});
    ScreeningThreadProc(&r.param);
    ASSERT_EQ(r.report.done.size(), 1u);
    EXPECT_EQ(r.report.done[0].status, ScreenRunStatus::completed);
    EXPECT_EQ(r.report.texts, (std::vector<std::string>{"开始选股! 候选证券:0", "选股完成!候选证券:0"}));
}

TEST(ScreeningRun, ConditionsThatDoNotResolveDoNotHold)
{
    SRun r(1);
    CFormulaTree empty;
    r.run.SetCondition(CloseAbove100(*r.tree).get(), &empty);
    ScreeningThreadProc(&r.param);
    EXPECT_TRUE(r.Hits().empty());
    ASSERT_EQ(r.report.done.size(), 1u);
    EXPECT_EQ(r.report.done[0].status, ScreenRunStatus::completed);
}

TEST(ScreeningRun, WorkerStopsAndJoinsWhenItGoes)
{
    auto r = std::make_unique<SRun>(0);
    {
        CScreeningWorker worker;
        worker.Start(&r->param);
    } // going out of scope stops and joins
    ASSERT_EQ(r->report.done.size(), 1u);
    EXPECT_FALSE(r->claim.IsBusy());
}

TEST(ScreeningRun, ReportsGoOutWithNoMarketLockHeld)
{
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list);
    const std::vector<CSecurities*> made = marketgen::PopulateSecurities(list, 11, 40);
    ASSERT_FALSE(made.empty());
    CFixtureMarket fixture;
    // Every security of the list gets the bars of a fixture security that
    // is a hit (every seventh one).
    for (CSecurities* s : made)
        fixture.history[s] = fixture.history.at(fixture.securities[0].get());
    auto tree = BuildFormulas();
    CPerformScreenFml run;
    run.SetBarSource(&fixture);
    run.SetCondition(CloseAbove100(*tree).get(), tree.get());
    run.SetCandidates(SecurityVector(made.begin(), made.end()));

    struct CLockProbe : IScreenReport {
        CSecMarket* market = nullptr;
        int lockedDuringReport = 0;
        void SetStatusText(const std::string&) override
        {
            if (market->GetLock().try_lock())
                market->GetLock().unlock();
            else
                ++lockedDuringReport;
        }
        void ScreenDone(const SScreenDone&) override {}
    } probe;
    probe.market = made[0]->GetMarket();
    ASSERT_NE(probe.market, nullptr);
    CActionPerformer claim;
    std::atomic<bool> running{true};
    SScreenThreadParam param;
    param.screen = &run;
    param.running = &running;
    param.report = &probe;
    param.claim = &claim;
    param.threads = 1;
    ScreeningThreadProc(&param);
    EXPECT_EQ(run.m_arrResults.size(), made.size());
    EXPECT_EQ(probe.lockedDuringReport, 0);
}

TEST(ScreeningRun, FormulaErrorsAreCountedAndTold)
{
    SRun r(0);
    r.run.SetCondition(CloseAbove100(*r.tree, "LOOPT").get(), r.tree.get());
    FormulaRunLimits small;
    small.maxWork = 200000;
    r.run.SetRunLimits(small);
    CScreeningWorker worker;
    worker.Start(&r.param);
    worker.Join();
    EXPECT_TRUE(r.Hits().empty());
    ASSERT_EQ(r.report.done.size(), 1u);
    EXPECT_EQ(r.report.done[0].status, ScreenRunStatus::completed);
    EXPECT_EQ(r.report.done[0].failed, kSecurities);
    EXPECT_EQ(r.run.m_dwLastError, uint32_t(FML_RUN_TOO_LONG));
    EXPECT_EQ(r.report.texts.back(), "选股完成!候选证券:200, 200只证券公式运行错误: 公式运行时间过长");
}

// 中止 reaches a formula run in progress: without any budget the endless
// formula ends only by the cancel.
TEST(ScreeningRun, CancellingEndsTheRunningFormula)
{
    for (int threads : {1, 0}) {
        SRun r(threads);
        r.run.SetCondition(CloseAbove100(*r.tree, "LOOPT").get(), r.tree.get());
        FormulaRunLimits none;
        none.maxWork = 0;
        r.run.SetRunLimits(none);
        CScreeningWorker worker;
        worker.Start(&r.param);
        // The latch: a security's bars are loaded, its formula run is next
        // or under way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (r.market.loads.load() == 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::yield();
        }
        CancelScreening(&r.param); // returns at once
        worker.Join();
        ASSERT_EQ(r.report.done.size(), 1u) << threads;
        EXPECT_EQ(r.report.done[0].status, ScreenRunStatus::stopped);
        EXPECT_GE(r.report.done[0].failed, 1);
        EXPECT_EQ(r.run.m_dwLastError, uint32_t(FML_RUN_CANCELLED));
        EXPECT_NE(r.report.texts.back().find("公式运行被中止"), std::string::npos) << r.report.texts.back();
        EXPECT_FALSE(r.claim.IsBusy());
    }
}

// Every security of one market screened on every core for moving averages'
// differences above a bound none reaches, while this thread applies a quote batch
// each time the run has tested a few more candidates, as the realtime feed
// does during trading hours. A batch takes the market's lock alone; the
// workers take it shared for each candidate, and a waiting batch goes in
// after the tests under way: before, the workers' shared holds overlapped
// without a gap and the first batch waited for the end of the run.
TEST(ScreeningRun, QuoteBatchesWaitForNoMoreThanTheTestsUnderWay)
{
    constexpr int kMarketSecurities = 8000;
    constexpr int kHistoryBars = 2000;
    constexpr int kQuotesPerBatch = 50;
    const uint32_t day = marketgen::ChinaDay(2024, 3, 4);
    TempDir dir;
    CMarketDataFactory factory;
    CSecuritiesList list;
    list.SetDataFolder(dir.Path() + "/Data/");
    list.SetDataManagerFactory(&factory);
    marketgen::AddDefaultMarkets(list, day);
    CSecMarket* market = list.FindMarket("SH");
    ASSERT_NE(market, nullptr);
    market->SetClock([day] { return int64_t(day + 10 * 3600); });
    ASSERT_TRUE(market->Init());
    std::vector<CSecurities*> securities;
    for (int i = 0; i < kMarketSecurities; ++i)
        securities.push_back(market->CreateSecurity(std::to_string(600000 + i), "测试"));
    ASSERT_EQ(std::count(securities.begin(), securities.end(), nullptr), 0);

    // One history for all, a copy handed over for each candidate as the
    // bar caches give it.
    struct CSharedHistory : IScreenBarSource {
        std::vector<SHisData> bars;
        bool LoadBars(CSecurities&, uint16_t period, SHisDataList& out) override
        {
            out.SetCycle(period);
            out.Assign(bars);
            return true;
        }
    } history;
    for (int i = 0; i < kHistoryBars; ++i) {
        SHisData b;
        b.time = day - uint32_t(kHistoryBars - i) * 86400u + 15 * 3600;
        b.open = b.high = b.low = b.close = 50.0f + float(i % 17) + float(i) * 0.01f;
        b.volume = 1000;
        history.bars.push_back(b);
    }
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    ASSERT_TRUE(ParseSystemFormulaText(
        "=== SPREAD\nkind: indicator\nsource:\nD:EMA(CLOSE,12)-EMA(CLOSE,26)+EMA(CLOSE,5)-EMA(CLOSE,10)+EMA(CLOSE,20)-EMA(CLOSE,60)+MA(CLOSE,30)-MA(CLOSE,60);\n", "test",
        &sources, &error))
        << error;
    CFormulaTree tree;
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0);
    CComposeCondition composite;
    auto* condition = new CCondition;
    condition->SetFormula(tree.FindFormula("SPREAD", 0), 8);
    condition->m_test.m_wOperator = COND_OP_GREATER;
    condition->m_test.m_fValue1 = 1e9f; // no hit, as most candidates of a real run
    composite.AddCondition(condition, 0);
    CPerformScreenFml run;
    run.SetBarSource(&history);
    run.SetCondition(&composite, &tree);
    run.SetCandidates(SecurityVector(securities.begin(), securities.end()));

    // The same securities quote in every batch; the first batch, which gives
    // them their entries in the realtime store, goes before the run.
    auto makeBatch = [&](int k) {
        std::vector<std::pair<CSecurities*, SRealData>> batch;
        for (int q = 0; q < kQuotesPerBatch; ++q) {
            SRealData quote{};
            quote.SetTime(day + 10 * 3600 + uint32_t(k));
            quote.Set(REAL_PREVCLOSE, 10.0f);
            quote.Set(REAL_LAST, 10.0f + float(k % 9) * 0.01f);
            quote.Set(REAL_VOLUME, float(100 * (k + 1)));
            batch.emplace_back(securities[size_t(q * (kMarketSecurities / kQuotesPerBatch))], quote);
        }
        return batch;
    };
    ASSERT_EQ(ApplyRealtimeQuotes(*market, makeBatch(0)), kQuotesPerBatch);

    CActionPerformer claim;
    std::atomic<bool> running{true};
    SScreenThreadParam param;
    param.screen = &run;
    param.running = &running;
    param.claim = &claim;
    param.threads = 0; // every core
    std::thread worker([&] { ScreeningThreadProc(&param); });

    using Clock = std::chrono::steady_clock;
    auto progress = [&] { return param.progress.load(std::memory_order_relaxed); };
    // The first batch once every worker is under way.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    while (running.load() && progress() < 2 * cores)
        std::this_thread::yield();
    Clock::duration longest{};
    int batches = 0;
    int badBatches = 0;
    while (running.load()) {
        const std::vector<std::pair<CSecurities*, SRealData>> batch = makeBatch(batches + 1);
        const Clock::time_point start = Clock::now();
        if (ApplyRealtimeQuotes(*market, batch) != kQuotesPerBatch)
            ++badBatches;
        longest = std::max(longest, Clock::now() - start);
        ++batches;
        // The feed's pace, which is what this pause is: a batch every
        // millisecond or so (the run's end is what the loop waits for).
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();

    const double longestMs = std::chrono::duration<double, std::milli>(longest).count();
    std::printf("quote batches during the run: %d, longest %.3f ms\n", batches, longestMs);
    RecordProperty("longest_batch_us", int(longestMs * 1000));
    EXPECT_TRUE(run.m_arrResults.empty());
    EXPECT_EQ(param.progress.load(), kMarketSecurities);
    EXPECT_EQ(badBatches, 0);
    // Batch after batch went in while the run went on, not one at its end.
    EXPECT_GE(batches, 2);

    // How long a batch waits is a figure of the screening benchmark, not of
    // this test: on a loaded machine a worker preempted while it holds the
    // lock stretches any one wait. A lock that let the readers keep it held
    // the batch for the rest of the run, which the count above refuses.
}
