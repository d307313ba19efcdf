// The back-test worker over a generated market: the same items and trade
// list on one thread and on eight, an optimisation that reads the bars
// once, and the one completion report of each way a run ends.

#include "TradeMarketFixture.h"

#include "formula/interp/ActionPerformer.h"
#include "tradesystest/TradeSysTestWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

using namespace tradetest;

namespace {

// Reports may come from a worker thread, hence the lock. The tests read the list without it, which
// needs the worker to have returned or been joined first.
struct SReports : ITradeSysTestReport {
    void TradeSysTestDone(const STradeSysTestDone& done) override
    {
        std::lock_guard lock(mutex);
        reports.push_back(done);
    }
    std::mutex mutex;
    std::vector<STradeSysTestDone> reports;
};

// One model with what the worker needs to run on it. params points at the other members, so the
// object has to outlive each worker started with it.
struct SWorkerRun {
    CTradeSysBaseModel model;
    SReports reports;
    std::atomic<bool> running{true};
    CActionPerformer claim;
    TradeSysTestParams params;

    SWorkerRun(SGeneratedMarket& market, const CFormulaTree& tree, const char* formula)
    {
        model.SetBarSource(&market.source);
        model.m_arrSecurities = market.securities;
        BindModel(model, tree, formula, 2);
        model.m_nStopFlags[TRADE_STOP_MAX_LOSS] = 1;
        model.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
        params.model = &model;
        params.report = &reports;
        params.running = &running;
        params.claim = &claim;
        params.runId = 7;
    }
    // Runs the worker procedure on the calling thread, so everything is finished on return. The
    // flag is set again each time because a run leaves it cleared, and the reports are emptied so
    // that the next call can expect exactly one.
    STradeSysTestDone Run(int threads)
    {
        params.threads = threads;
        running = true;
        TradeSysTestThreadProc(&params);
        EXPECT_EQ(reports.reports.size(), 1u);
        EXPECT_FALSE(running.load());
        // back() on an empty list would be undefined; the missing report has already failed the
        // check above.
        STradeSysTestDone done = reports.reports.empty() ? STradeSysTestDone{} : reports.reports.back();
        // A run that found the interpreter busy never had the claim, so it must leave it with its
        // holder.
        if (done.status != TradeSysTestStatus::busy)
            EXPECT_FALSE(claim.IsBusy());
        reports.reports.clear();
        return done;
    }
};

// One flat list, item after item: statistic s of item i stands at i * kTradeStatCount + s.
std::vector<double> AllStats(const CTradeSysBaseModel& model)
{
    std::vector<double> out;
    for (int i = 0; i < model.GetCount(); ++i)
        for (int s = 0; s < kTradeStatCount; ++s)
            out.push_back(model.GetItem(i)->Stat(s));
    return out;
}

// Compares the records byte by byte, which is stricter than comparing fields: 0.0 and -0.0 differ.
bool SameTrades(const std::vector<STradeRecord>& a, const std::vector<STradeRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(STradeRecord)) != 0)
            return false;
    return true;
}

TEST(TradeWorker, TheSameResultsOnOneThreadAndOnEight)
{
    SGeneratedMarket market(50);
    auto tree = SystemTradingSystems();
    SWorkerRun run(market, *tree, "MACDSYS");
    const STradeSysTestDone one = run.Run(1);
    EXPECT_EQ(one.status, TradeSysTestStatus::completed);
    EXPECT_EQ(one.runId, 7u);
    EXPECT_EQ(one.tested, 50);
    EXPECT_EQ(run.params.progress.load(), 50);
    // Copied now because the second run writes into the same model. A failed run leaves the list
    // empty, so the comparison further down fails as well.
    const std::vector<double> stats = run.model.m_nRunResult == 0 ? AllStats(run.model) : std::vector<double>{};
    const std::vector<STradeRecord> trades = run.model.m_arrTrades;
    // A long trade list is required, since two empty ones would be equal without proving anything.
    ASSERT_GT(trades.size(), 100u);
    EXPECT_GT(run.model.GetTotalItem()->Int(TS_CLOSES), 50);
    EXPECT_TRUE(std::is_sorted(trades.begin(), trades.end(),
                               [](const STradeRecord& a, const STradeRecord& b) { return a.time < b.time; }));

    const STradeSysTestDone eight = run.Run(8);
    EXPECT_EQ(eight.status, TradeSysTestStatus::completed);
    // Exact equality of doubles, with no tolerance: the order in which the totals are added up
    // must not depend on which thread finishes first.
    EXPECT_EQ(AllStats(run.model), stats);
    EXPECT_TRUE(SameTrades(run.model.m_arrTrades, trades));
}

TEST(TradeWorker, AnOptimisationReadsTheBarsOnceAndRecordsEachRun)
{
    SGeneratedMarket market(6, 300);
    auto tree = SystemTradingSystems();
    SWorkerRun run(market, *tree, "MASYS");
    run.model.m_bOptimiseFlags[0] = run.model.m_bOptimiseFlags[1] = 1;
    // The last three numbers are minimum, maximum and step: 3, 5, 7 here and 20, 30 below make 6
    // runs.
    run.model.m_paramRanges[0] = {5, 3, 7, 2};
    run.model.m_paramRanges[1] = {20, 20, 30, 10};
    run.params.optimise = 1;
    const STradeSysTestDone done = run.Run(4);
    EXPECT_EQ(done.status, TradeSysTestStatus::completed);
    EXPECT_EQ(done.runs, 6);
    // 6 runs of 6 securities each.
    EXPECT_EQ(done.tested, 36);
    // One load for each security and not 36: the runs share the bars that were read.
    EXPECT_EQ(market.source.loads.load(), 6);
    ASSERT_EQ(run.model.m_arrOptResults.size(), 6u);
    // The last run holds the upper end of both ranges.
    EXPECT_FLOAT_EQ(run.model.m_arrOptResults[5].params[0], 7);
    EXPECT_FLOAT_EQ(run.model.m_arrOptResults[5].params[1], 30);
    EXPECT_EQ(run.model.m_bLastRunOptimised, 1);
    EXPECT_EQ(run.params.progress.load(), 36);
    // Every run's record is that of a plain run with its parameters.
    const std::vector<STradeOptResult> records = run.model.m_arrOptResults;
    // The records were copied above, as the plain runs below work on the same model. Each record's
    // parameters are put into the model and tested alone, and the figures must match.
    run.params.optimise = 0;
    for (int r = 0; r < 6; ++r) {
        const STradeOptResult& record = records[size_t(r)];
        EXPECT_EQ(record.word, kTradeOptRunFinished) << "run " << r;
        std::copy(std::begin(record.params), std::end(record.params), run.model.m_fParamValues);
        run.Run(1);
        EXPECT_FLOAT_EQ(run.model.GetTotalItem()->Float(TS_NET_PROFIT_RATE), record.netProfitRate) << "run " << r;
        EXPECT_FLOAT_EQ(run.model.GetTotalItem()->Float(TS_WIN_RATE), record.winRate) << "run " << r;
        EXPECT_FLOAT_EQ(float(run.model.GetTotalItem()->Int(TS_CLOSES)), record.tradeCount) << "run " << r;
    }
}

TEST(TradeWorker, EachWayARunEndsIsReportedOnce)
{
    SGeneratedMarket market(5, 100);
    auto tree = SystemTradingSystems();
    // ENTERLONG:1 reads no bar, which makes the formula unfit for a test on quotes.
    auto constant = CompileFormulas("=== CONSTSYS\nkind: tradesys\nsource:\nENTERLONG:1;\n");
    {
        SWorkerRun run(market, *tree, "MASYS");
        // The test itself takes the claim first, in place of another run, and gives it back at the
        // end of the block.
        ASSERT_TRUE(run.claim.TryClaim());
        EXPECT_EQ(run.Run(2).status, TradeSysTestStatus::busy);
        EXPECT_TRUE(run.claim.IsBusy()) << "the claim of the other run stays";
        run.claim.ResetBatchState();
    }
    {
        SWorkerRun run(market, *tree, "MASYS");
        // The cast makes the null a formula pointer, so the model ends up with no formula bound.
        run.model.BindFormula(static_cast<const CFormulaObject*>(nullptr));
        EXPECT_EQ(run.Run(2).status, TradeSysTestStatus::noFormula);
    }
    {
        SWorkerRun run(market, *constant, "CONSTSYS");
        const STradeSysTestDone done = run.Run(2);
        EXPECT_EQ(done.status, TradeSysTestStatus::noQuoteData);
        EXPECT_EQ(done.message, "该指标与历史行情数据无关，无法完成测试");
    }
    {
        // 50,001 runs: more than an optimisation may take.
        SWorkerRun run(market, *tree, "MASYS");
        run.model.m_bOptimiseFlags[0] = run.model.m_bOptimiseFlags[1] = 1;
        // 50001 values of the first parameter times a single value of the second: one run over the
        // limit.
        run.model.m_paramRanges[0] = {5, 1, 50001, 1};
        run.model.m_paramRanges[1] = {20, 20, 20, 1};
        run.params.optimise = 1;
        const STradeSysTestDone done = run.Run(2);
        EXPECT_EQ(done.status, TradeSysTestStatus::tooManyRuns);
        EXPECT_EQ(done.message, "优化次数超过50000次，请调整参数范围及步长");
        EXPECT_EQ(done.tested, 0);
        EXPECT_TRUE(run.model.m_arrOptResults.empty());
    }
    {
        // Cleared before the start: nothing is tested.
        SWorkerRun run(market, *tree, "MASYS");
        run.params.threads = 2;
        // The procedure is called directly because Run would set the flag again.
        run.running = false;
        TradeSysTestThreadProc(&run.params);
        ASSERT_EQ(run.reports.reports.size(), 1u);
        EXPECT_EQ(run.reports.reports[0].status, TradeSysTestStatus::stopped);
        EXPECT_EQ(run.reports.reports[0].tested, 0);
    }
}

} // namespace

namespace {

// Bars that clear the running flag while the fourth security is read, as
// the owner's stop at any moment of a run would.
class CStoppingBars : public IScreenBarSource {
public:
    // Keeps references, so the wrapped source and the flag must outlive this object.
    CStoppingBars(IScreenBarSource& bars, std::atomic<bool>& running) : m_bars(bars), m_running(running) {}
    // The flag falls before the fourth load is passed on, so that security still gets its bars.
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        if (++m_loads == 4)
            m_running = false;
        return m_bars.LoadBars(security, period, out);
    }

private:
    IScreenBarSource& m_bars;
    std::atomic<bool>& m_running;
    std::atomic<int> m_loads{0};
};

TEST(TradeWorker, AStopEndsTheRunAtASecurityAndSummarisesWhatWasTested)
{
    SGeneratedMarket market(12, 300);
    auto tree = SystemTradingSystems();
    SWorkerRun run(market, *tree, "MASYS");
    CStoppingBars stopping(market.source, run.running);
    run.model.SetBarSource(&stopping);
    // Bound again after the change of source, in the same order as the constructor: source first,
    // then formula.
    run.model.BindFormula(tree->FindFormula("MASYS", 2));
    // With one thread the fourth load is surely that of the fourth security.
    run.params.threads = 1;
    TradeSysTestThreadProc(&run.params);
    ASSERT_EQ(run.reports.reports.size(), 1u);
    const STradeSysTestDone& done = run.reports.reports[0];
    EXPECT_EQ(done.status, TradeSysTestStatus::stopped);
    // Four and not three: the security during which the flag fell is tested to its end.
    EXPECT_EQ(done.tested, 4);
    EXPECT_EQ(run.params.progress.load(), 4);
    // The four tested securities are in the total; the others stay at zero.
    int closes = 0;
    for (int s = 0; s < 4; ++s)
        closes += run.model.GetSecurityItem(s)->Int(TS_CLOSES);
    EXPECT_EQ(run.model.GetTotalItem()->Int(TS_CLOSES), closes);
    EXPECT_EQ(run.model.GetSecurityItem(4)->Int(TS_TEST_BARS), 0);
    EXPECT_FALSE(run.claim.IsBusy());
}

} // namespace

namespace {

TEST(TradeWorker, ACancelEndsTheFormulaRunInProgress)
{
    SGeneratedMarket market(3, 300);
    auto endless = CompileFormulas("=== ENDLESS\nkind: tradesys\nsource:\nX:=0;\nWHILE 1 DO X:=X+1;\n"
                                   "ENTERLONG:CLOSE>X;\n");
    SWorkerRun run(market, *endless, "ENDLESS");
    run.params.threads = 1;
    // The formula loops for ever, so the procedure needs a thread of its own while this one
    // cancels it.
    std::thread worker([&] { TradeSysTestThreadProc(&run.params); });
    // Cancelled once the first security's run has begun.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (market.source.loads.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_GT(market.source.loads.load(), 0);
    // Clearing the flag lets the security in progress finish, as the test before shows. This
    // formula never finishes, so the cancel has to break into its loop.
    CancelTradeSysTest(&run.params);
    // The join comes before the reports and the model are read, as both are read without a lock.
    worker.join();
    ASSERT_EQ(run.reports.reports.size(), 1u);
    EXPECT_EQ(run.reports.reports[0].status, TradeSysTestStatus::stopped);
    EXPECT_EQ(run.model.m_nRunResult, FML_RUN_CANCELLED);
    EXPECT_FALSE(run.claim.IsBusy());
}

} // namespace

namespace {

// An optimisation whose third run never ends its formula: cancelled once
// the first two runs are in, only they are finished; the runs after them,
// and the one cut short, stay unfinished whatever the number of threads.
TEST(TradeWorker, ACancelledOptimisationLeavesTheRunsNotWhollyTestedUnfinished)
{
    // One thread and four must leave the same records.
    for (const int threads : {1, 4}) {
        SGeneratedMarket market(6, 300);
        auto tree = CompileFormulas("=== STUCK\nkind: tradesys\nparam: N 1 1 6 1\nsource:\nX:=0;\n"
                                    "WHILE N=3 DO X:=X+1;\nENTERLONG:CLOSE>REF(CLOSE,N);\nEXITLONG:CLOSE<REF(CLOSE,N);\n");
        SWorkerRun run(market, *tree, "STUCK");
        run.model.m_bOptimiseFlags[0] = 1;
        // Six runs of six securities, 36 tests in all if nothing got stuck.
        run.model.m_paramRanges[0] = {1, 1, 6, 1};
        run.params.optimise = 1;
        run.params.threads = threads;
        std::thread worker([&] { TradeSysTestThreadProc(&run.params); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Two runs of six securities make 12. The third run then loops, and the exact check below
        // means that no later run may have a security tested before it, on four threads either.
        while (run.params.progress.load() < 12 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(run.params.progress.load(), 12) << threads << " threads";
        CancelTradeSysTest(&run.params);
        worker.join();
        ASSERT_EQ(run.reports.reports.size(), 1u);
        EXPECT_EQ(run.reports.reports[0].status, TradeSysTestStatus::stopped);
        EXPECT_EQ(run.reports.reports[0].tested, 12);
        ASSERT_EQ(run.model.m_arrOptResults.size(), 6u);
        std::vector<uint32_t> words;
        for (const STradeOptResult& record : run.model.m_arrOptResults)
            words.push_back(record.word);
        // The third run had begun, yet its word stays 0 like those of the runs that never started.
        const std::vector<uint32_t> expected = {kTradeOptRunFinished, kTradeOptRunFinished, 0, 0, 0, 0};
        EXPECT_EQ(words, expected) << threads << " threads";
        EXPECT_FALSE(run.claim.IsBusy());
    }
}

} // namespace
