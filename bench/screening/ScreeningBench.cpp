// One condition, MACD's DIF crossing up through DEA on the last day bar,
// screened over 5,000 securities x 2,500 day bars (the market of the
// formula benchmarks) by the screening worker: on every core, on 8 threads
// and on one. Each security's bars are read in place from a history shared
// as a bar cache's snapshot is (one reference count a security); /copy:1
// hands each over as a copy instead, as the bar caches gave them before.
//
// Beside them the numpy pass over the same shape (bench/screening/numpy_macd.py),
// run from here so that the figures come from one run.
//
// The signal success-rate test of the same condition over the last 600 day
// bars of each of the 5,000 securities: every cross is a signal followed for
// 20 bars, on every core and on one.
//
// The same screening on every core over securities of one market while this
// thread takes the market's lock alone every 2 ms, as quote batches do: the
// longest wait for it and the number of takes.
//
// Period mode over one security's day bars with 1, 2 and 3 groups of one
// close test each (about half the bars hit), joined by OR and by AND, over
// 2,000, 4,000 and 8,000 bars.

#include "../PythonPass.h"
#include "../formula_run/BenchMarket.h"

#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"
#include "screening/ScreenRun.h"
#include "screening/ScreenTest.h"
#include "screening/ScreenTestWorker.h"
#include "screening/ScreeningWorker.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <thread>
#include <unordered_map>

namespace {

class CBenchBars : public IScreenBarSource {
public:
    bool ShareBars(CSecurities& security, uint16_t period, SSharedBarList& out) override
    {
        const auto it = index.find(&security);
        const auto anchor = anchors.find(&security);
        if (copies || lastBars > 0 || it == index.end() || anchor == anchors.end())
            return IScreenBarSource::ShareBars(security, period, out);
        // The bench market outlives every run; the anchor stands for the
        // snapshot's own count, one a security as in the bar caches.
        out.SetCycle(period);
        out.Share(SSharedBarList::SharedBars(anchor->second, &bench::GetBenchMarket().History(it->second).Bars()));
        return true;
    }
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        const auto it = index.find(&security);
        if (it == index.end())
            return false;
        const std::vector<SHisData>& all = bench::GetBenchMarket().History(it->second).Bars();
        out.SetCycle(period);
        const size_t from = lastBars > 0 && all.size() > lastBars ? all.size() - lastBars : 0;
        out.Assign(std::vector<SHisData>(all.begin() + std::ptrdiff_t(from), all.end()));
        return true;
    }
    std::unordered_map<const CSecurities*, int> index;
    std::unordered_map<const CSecurities*, std::shared_ptr<char>> anchors; // made before the runs
    size_t lastBars = 0; // 0: every bar
    bool copies = false; // each load a copy, as before the caches were read in place
};

struct SScreeningMarket {
    std::vector<std::unique_ptr<CSecurities>> securities;
    CBenchBars bars;
    std::unique_ptr<CFormulaTree> formulas;
    std::unique_ptr<CComposeCondition> macdCross;

    SScreeningMarket()
    {
        for (int s = 0; s < bench::kSecurities; ++s) {
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
            bars.index[securities.back().get()] = s;
            bars.anchors[securities.back().get()] = std::make_shared<char>();
        }
        std::string error;
        formulas = bench::BuildSystemFormulaSet(&error);
        const CFormulaObject* macd = formulas ? formulas->FindFormula("MACD", 0) : nullptr;
        macdCross = std::make_unique<CComposeCondition>();
        if (!macd)
            return;
        auto condition = std::make_unique<CCondition>();
        condition->SetFormula(macd, 8);
        condition->m_test.m_wLineIndex = 0;       // DIF
        condition->m_test.m_wOperator = COND_OP_CROSS_UP;
        condition->m_test.m_fValue1 = 1;          // through the line DEA
        condition->m_test.m_bValue1IsLine = 1;
        macdCross->AddCondition(condition.release(), 0);
        expectedHits = CountCrossesByMarketRun(*macd);
    }

    // The same test read off the whole-market run's DIF and DEA lines: the
    // check the screening's hits are held against before anything is timed.
    static size_t CountCrossesByMarketRun(const CFormulaObject& macd)
    {
        std::unique_ptr<CFormulaObject> copy(CFormulaObject::CreateOfKind(macd, 0));
        std::vector<char> crossed(bench::GetBenchMarket().items.size(), 0);
        RunFormulaOverMarket(copy.get(), bench::GetBenchMarket().items, {}, [&](size_t i, const CActionPerformer& p, int error) {
            const CFormulaResultObj* dif = p.GetOutputLine(0);
            const CFormulaResultObj* dea = p.GetOutputLine(1);
            if (error || !dif || !dea || !dif->m_pValues || !dea->m_pValues)
                return;
            const CDataObjArr& a = *dif->m_pValues;
            const CDataObjArr& b = *dea->m_pValues;
            const int n = a.GetCount() - 1;
            crossed[i] = n >= 1 && a[n - 1] < b[n - 1] && a[n] >= b[n];
        });
        size_t count = 0;
        for (char c : crossed)
            count += c ? 1 : 0;
        return count;
    }

    size_t expectedHits = 0;
};

const SScreeningMarket& Market()
{
    static const SScreeningMarket market;
    return market;
}

void BM_ScreenMacdCross(benchmark::State& state)
{
    const SScreeningMarket& m = Market();
    if (!m.macdCross->GetFirstCondition()) {
        state.SkipWithError("MACD is not among the system formulas");
        return;
    }
    SecurityVector candidates;
    for (const auto& s : m.securities)
        candidates.push_back(s.get());
    CBenchBars bars = m.bars;
    bars.copies = state.range(1) != 0;
    CActionPerformer claim;
    size_t hits = 0;
    {
        // Warmed once: the interpreters of the pool and the bars in memory.
        CPerformScreenFml run;
        run.SetBarSource(&bars);
        run.SetCondition(m.macdCross.get(), m.formulas.get());
        run.SetCandidates(candidates);
        SScreenThreadParam param;
        param.screen = &run;
        param.claim = &claim;
        ScreeningThreadProc(&param);
    }
    // The CPU time of every thread of the process: beside the wall time it
    // tells a run short of cores (machine load) from one waiting on itself.
    auto processCpu = [] {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
               double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    };
    const double cpuBefore = processCpu();
    for (auto _ : state) {
        CPerformScreenFml run;
        run.SetBarSource(&bars);
        run.SetCondition(m.macdCross.get(), m.formulas.get());
        run.SetCandidates(candidates);
        std::atomic<bool> running{true};
        SScreenThreadParam param;
        param.screen = &run;
        param.running = &running;
        param.claim = &claim;
        param.threads = int(state.range(0));
        ScreeningThreadProc(&param);
        hits = run.m_arrResults.size();
    }
    state.counters["all_threads_cpu_ms"] = (processCpu() - cpuBefore) / double(state.iterations());
    if (hits != m.expectedHits)
        state.SkipWithError("the screening's hits differ from the whole-market run's crosses");
    state.counters["hits"] = double(hits);
    state.counters["securities"] = double(candidates.size());
}
BENCHMARK(BM_ScreenMacdCross)
    ->ArgNames({"threads", "copy"})
    ->ArgsProduct({{0, 8, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The numpy pass the one-thread screening is held against, run beside it:
// bench/screening/numpy_macd.py's median of five passes.
void BM_NumpyMacdPass(benchmark::State& state)
{
    RunPythonPass(state, std::string(MORAINE_SOURCE_DIR) + "/bench/screening/numpy_macd.py");
}
BENCHMARK(BM_NumpyMacdPass)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScreenTestMacdCross(benchmark::State& state)
{
    const SScreeningMarket& m = Market();
    if (!m.macdCross->GetFirstCondition()) {
        state.SkipWithError("MACD is not among the system formulas");
        return;
    }
    constexpr size_t kTestBars = 600;
    CBenchBars bars = m.bars;
    bars.lastBars = kTestBars;
    const std::vector<SHisData>& sample = bench::GetBenchMarket().History(0).Bars();
    const uint32_t start = sample[sample.size() - kTestBars].time, end = sample.back().time;
    CActionPerformer claim;
    std::vector<SScreenTestStat> stats;
    uint64_t signalCount = 0, completed = 0;
    auto runOnce = [&](int threads) {
        CScreenTestObjArr test;
        test.SetBarSource(&bars);
        test.SetCondition(m.macdCross.get(), m.formulas.get());
        test.m_bPeriodMode = 1;
        test.m_dwStartTime = start;
        test.m_dwEndTime = end;
        test.m_wPriceKind = 4;
        stats.assign(m.securities.size(), SScreenTestStat{});
        for (size_t i = 0; i < stats.size(); ++i)
            stats[i].security = m.securities[i].get();
        test.m_pStatList = &stats;
        test.ResetHistogram();
        std::atomic<bool> running{true};
        SScreenTestThreadParam param;
        param.test = &test;
        param.running = &running;
        param.claim = &claim;
        param.threads = threads;
        ScreenTestThreadProc(&param);
        uint32_t bucketed = 0;
        for (int k = 0; k < kScreenTestBuckets; ++k)
            bucketed += test.m_histogram.success[k] + test.m_histogram.failure[k];
        signalCount = completed = 0;
        for (const SScreenTestStat& s : stats) {
            signalCount += s.signalCount;
            completed += s.successes + s.failures;
        }
        return bucketed == completed;
    };
    runOnce(0); // warmed once: the interpreters of the pool and the bars in memory
    bool consistent = true;
    for (auto _ : state)
        consistent = runOnce(int(state.range(0))) && consistent;
    if (!consistent || signalCount == 0)
        state.SkipWithError("the buckets do not hold every completed signal, or there was none");
    state.counters["signals"] = double(signalCount);
    state.counters["securities"] = double(stats.size());
}
BENCHMARK(BM_ScreenTestMacdCross)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriterWaitDuringScreening(benchmark::State& state)
{
    const SScreeningMarket& m = Market();
    if (!m.macdCross->GetFirstCondition()) {
        state.SkipWithError("MACD is not among the system formulas");
        return;
    }
    CSecMarket market;
    std::vector<std::unique_ptr<CSecurities>> securities;
    CBenchBars bars;
    SecurityVector candidates;
    for (int s = 0; s < bench::kSecurities; ++s) {
        securities.push_back(std::make_unique<CSecurities>(&market, std::to_string(600000 + s), "样本"));
        bars.index[securities.back().get()] = s;
        bars.anchors[securities.back().get()] = std::make_shared<char>();
        candidates.push_back(securities.back().get());
    }
    CActionPerformer claim;
    using Clock = std::chrono::steady_clock;
    double longestMs = 0;
    int takes = 0;
    size_t hits = 0;
    for (auto _ : state) {
        CPerformScreenFml run;
        run.SetBarSource(&bars);
        run.SetCondition(m.macdCross.get(), m.formulas.get());
        run.SetCandidates(candidates);
        std::atomic<bool> running{true};
        SScreenThreadParam param;
        param.screen = &run;
        param.running = &running;
        param.claim = &claim;
        param.threads = int(state.range(0));
        std::thread worker([&] { ScreeningThreadProc(&param); });
        Clock::duration longest{};
        takes = 0;
        while (running.load()) {
            const Clock::time_point start = Clock::now();
            market.GetLock().lock();
            longest = std::max(longest, Clock::now() - start);
            market.GetLock().unlock();
            ++takes;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        worker.join();
        hits = run.m_arrResults.size();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(longest).count());
    }
    if (hits != m.expectedHits)
        state.SkipWithError("the screening's hits differ from the whole-market run's crosses");
    state.counters["longest_wait_ms"] = longestMs;
    state.counters["takes"] = double(takes);
}
BENCHMARK(BM_WriterWaitDuringScreening)->ArgName("threads")->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One security's day bars, closing above 100 on about half of them.
class CPeriodBars : public IScreenBarSource {
public:
    explicit CPeriodBars(int count)
    {
        uint32_t x = 12345;
        for (int i = 0; i < count; ++i) {
            x = x * 1103515245u + 12345u;
            SHisData b;
            b.time = 946710000u + uint32_t(i) * 86400u; // 2000-01-01 15:00 China time on
            b.open = b.high = b.low = b.close = 50.0f + float((x >> 16) % 100);
            b.volume = 1000;
            m_bars.push_back(b);
        }
    }
    bool LoadBars(CSecurities&, uint16_t period, SHisDataList& out) override
    {
        out.SetCycle(period);
        out.Assign(m_bars);
        return true;
    }
    uint32_t First() const { return m_bars.front().time; }
    uint32_t Last() const { return m_bars.back().time; }

private:
    std::vector<SHisData> m_bars;
};

void BM_PeriodModeGroups(benchmark::State& state)
{
    const int groups = int(state.range(0));
    const int count = int(state.range(1));
    const bool allGroups = state.range(2) != 0;
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    CFormulaTree tree;
    std::vector<std::string> failures;
    if (!ParseSystemFormulaText("=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n", "bench", &sources, &error) ||
        BuildSystemFormulas(sources, &tree, &failures) != 0) {
        state.SkipWithError("the test formula did not build");
        return;
    }
    CComposeCondition composite;
    composite.m_bAllGroupsMustHold = allGroups ? 1 : 0;
    for (int g = 0; g < groups; ++g) {
        auto* condition = new CCondition;
        condition->SetFormula(tree.FindFormula("PRICE", 0), 8);
        condition->m_test.m_wOperator = COND_OP_GREATER;
        condition->m_test.m_fValue1 = 95.0f + float(g * 3); // about half the bars each, a little fewer each group
        composite.AddCondition(condition, g);
    }
    CPeriodBars bars(count);
    CSecurities security(nullptr, "600000", "样本");
    CPerformScreenFml run;
    run.SetBarSource(&bars);
    run.m_pSecurity = &security;
    run.m_bPeriodMode = 1;
    run.m_dwStartTime = bars.First();
    run.m_dwEndTime = bars.Last();
    run.SetCondition(&composite, &tree);
    size_t hits = 0;
    for (auto _ : state) {
        run.TestSecurity();
        hits = run.HitTimes().size();
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_PeriodModeGroups)
    ->ArgNames({"groups", "bars", "and"})
    ->ArgsProduct({{1, 2, 3}, {2000, 4000, 8000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
