// What a whole-market run spends besides its securities' runs, each part
// alone (CPU time unless named): BM_MarketThreadStart, the worker threads
// started and joined with nothing to do (wall time); BM_MarketBindExpma,
// one run's interpreters taken from the pool, bound to EXPMA and given back
// (every core's eight, done on one thread); BM_MarketShareExpma/<s>, one
// worker's share of s securities run in lockstep eight at a time, the
// binding included, so that BM_LanesExpma / 8 beside /625 tells what a
// worker's share costs more than an eighth of the one-thread run.

#include "BenchRuns.h"

#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/util/UsableCores.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench;

CFormulaObject* Expma(std::string* error)
{
    static const std::unique_ptr<CFormulaTree> tree = BuildSystemFormulaSet(error);
    return tree ? tree->FindFormula("EXPMA", FML_KIND_INDICATOR) : nullptr;
}

void BM_MarketThreadStart(benchmark::State& state)
{
    const int n = UsableCoreCount();
    for (auto _ : state)
        RunOnWorkerThreads(n, [](int worker) { benchmark::DoNotOptimize(worker); });
    state.counters["threads"] = n;
}
BENCHMARK(BM_MarketThreadStart)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MarketBindExpma(benchmark::State& state)
{
    std::string error;
    CFormulaObject* formula = Expma(&error);
    if (!formula) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int performers = UsableCoreCount() * kLanes;
    std::vector<std::unique_ptr<CActionPerformer>> taken;
    for (auto _ : state) {
        for (int j = 0; j < performers; ++j) {
            taken.push_back(TakePooledPerformer());
            taken.back()->SetFormula(formula);
        }
        for (auto& p : taken)
            GivePooledPerformer(std::move(p));
        taken.clear();
    }
    state.counters["performers"] = performers;
}
BENCHMARK(BM_MarketBindExpma)->Unit(benchmark::kMicrosecond);

void BM_MarketShareExpma(benchmark::State& state)
{
    std::string error;
    CFormulaObject* formula = Expma(&error);
    if (!formula) {
        state.SkipWithError(error.c_str());
        return;
    }
    const SBenchMarket& m = GetBenchMarket();
    std::vector<SMarketRunItem> items(m.items.begin(), m.items.begin() + state.range(0));
    SMarketRunOptions options;
    options.threads = 1;
    options.lanes = kLanes;
    double checksum = 0;
    for (auto _ : state)
        RunFormulaOverMarket(formula, items, options, [&](size_t, const CActionPerformer& p, int) {
            checksum += (*p.GetOutputLine(0)->Values())[kBars - 1];
        });
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * kBars);
}
BENCHMARK(BM_MarketShareExpma)->Arg(kSecurities / 8)->Arg(kSecurities)->Unit(benchmark::kMillisecond);

} // namespace
