// The 12-run MASYS optimisation (SHORT 3-7 by 2, LONG 10-40 by 10) over
// 500 securities x 2,500 day bars by the back-test worker on 8 threads:
// the runs x securities as one pool, each security's bars loaded once for
// all runs. The counter "loads" counts the bar loads (500, not 6,000);
// "bars/s" is runs x securities x bars over the wall time.

#include "../formula_run/BenchMarket.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "screening/ScreenRun.h"
#include "securities/Securities.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/TradeSysTestWorker.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <unordered_map>

namespace {

// Runs a whole optimisation through the back-test worker's thread procedure, called directly in
// the timed loop. The securities made here have no market; CCountedBars maps each one's address to
// a numbered history of the bench market and counts the loads. The model carries the formula, the
// parameter ranges and the securities in, and the results out. After the loop, the progress count
// and the finished flags must show that all the work was done, or the case reports an error.
constexpr int kOptSecurities = 500;
constexpr int kOptRuns = 12;

// The index is filled before the worker starts and only searched during a run, so LoadBars needs
// no lock around it; adding securities during a run would break that. The counter is atomic
// because several threads may load at once, and relaxed order is enough for a plain tally. An
// unknown security returns false and is not counted.
class CCountedBars : public IScreenBarSource {
public:
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        const auto it = index.find(&security);
        if (it == index.end())
            return false;
        loads.fetch_add(1, std::memory_order_relaxed);
        out.SetCycle(period);
        out.Assign(bench::GetBenchMarket().History(it->second).Bars());
        return true;
    }
    std::unordered_map<const CSecurities*, int> index;
    std::atomic<int> loads{0};
};

void BM_OptimiseMasysTwelveRuns(benchmark::State& state)
{
    // Owns the securities through pointers, so their addresses stay the same while the vector
    // grows; both the bar index and the model's list rely on those addresses.
    std::vector<std::unique_ptr<CSecurities>> securities;
    CCountedBars bars;
    for (int s = 0; s < kOptSecurities; ++s) {
        securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
        bars.index[securities.back().get()] = s;
    }
    std::string error;
    const std::unique_ptr<CFormulaTree> formulas = bench::BuildSystemFormulaSet(&error);
    const CFormulaObject* masys = formulas ? formulas->FindFormula("MASYS", 2) : nullptr;
    if (!masys) {
        state.SkipWithError("MASYS is not among the system formulas");
        return;
    }
    CTradeSysBaseModel model;
    model.SetBarSource(&bars);
    model.m_buyCondition.SetFormula(masys, 8);
    model.m_buyCondition.m_nKind = 2;
    model.m_dwStartDate = 0;
    model.m_dwEndDate = 0xFFFFFFFFu;
    model.BindFormula(masys);
    model.m_bOptimise = 1;
    model.m_bOptimiseFlags[0] = model.m_bOptimiseFlags[1] = 1;
    // The last three numbers are the lowest value, the highest and the step: 3, 5, 7 here and 10,
    // 20, 30, 40 below, so 3 x 4 = 12 runs. kOptRuns must be changed along with these ranges or
    // the check at the end fails.
    model.m_paramRanges[0] = {5, 3, 7, 2};
    model.m_paramRanges[1] = {20, 10, 40, 10};
    for (const auto& s : securities)
        model.m_arrSecurities.push_back(s.get());
    CActionPerformer claim;
    std::atomic<bool> running{true};
    TradeSysTestParams params;
    params.model = &model;
    params.running = &running;
    params.claim = &claim;
    params.optimise = 1;
    params.threads = int(state.range(0));
    int loads = 0;
    for (auto _ : state) {
        running = true;
        // Zeroed for each iteration, so the reported count is that of the last optimisation alone
        // and not a sum over iterations.
        bars.loads = 0;
        TradeSysTestThreadProc(&params);
        loads = bars.loads.load();
    }
    int finished = 0;
    for (const STradeOptResult& r : model.m_arrOptResults)
        finished += (r.word & kTradeOptRunFinished) ? 1 : 0;
    // Full progress is 12 x 500 = 6,000 steps. The loop above does not reset progress, so with
    // several iterations this holds only if each worker call starts the count afresh.
    if (params.progress.load() != kOptRuns * kOptSecurities || finished != kOptRuns)
        state.SkipWithError("the optimisation did not test every run of every security");
    state.counters["loads"] = double(loads);
    // The value is the work of one iteration; the flag makes the library multiply it by the
    // iterations and divide by the time.
    state.counters["bars/s"] = benchmark::Counter(double(kOptRuns) * kOptSecurities * bench::kBars,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OptimiseMasysTwelveRuns)->ArgName("threads")->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
