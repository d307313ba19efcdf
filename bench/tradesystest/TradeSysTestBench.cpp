// MACDSYS back-tested over the whole market of the formula benchmarks
// (5,000 securities x 2,500 day bars) with two stops (maximum loss and
// drawdown, by the intraday touch) by the back-test worker on every core,
// each security's bars handed over as a copy as a load from the bar caches
// gives them; beside it, in the same run, the formula alone over the same
// market through RunFormulaOverMarket. The counter "bars/s" is the test's
// bars over the wall time.

#include "../formula_run/BenchMarket.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"
#include "screening/ScreenRun.h"
#include "securities/Securities.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/TradeSysTestWorker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

namespace {

// Finds a security's bars by its address, so only the very objects entered in index can be loaded;
// for any other the load fails and out stays untouched.
class CBenchBars : public IScreenBarSource {
public:
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        const auto it = index.find(&security);
        if (it == index.end())
            return false;
        out.SetCycle(period);
        // The bars do not depend on the period asked for: the same history is assigned whatever
        // cycle the list is marked with.
        out.Assign(bench::GetBenchMarket().History(it->second).Bars());
        return true;
    }
    std::unordered_map<const CSecurities*, int> index;
};

// The securities and formulas must live as long as the raw pointers into them: index is keyed by
// the addresses of the securities, and macdsys points into the formula tree. Holding each security
// by unique_ptr keeps its address the same while the vector grows.
struct STestMarket {
    std::vector<std::unique_ptr<CSecurities>> securities;
    CBenchBars bars;
    std::unique_ptr<CFormulaTree> formulas;
    const CFormulaObject* macdsys = nullptr;

    STestMarket()
    {
        for (int s = 0; s < bench::kSecurities; ++s) {
            // The number s ties a security to entry s of the benchmark market: s = 0 gets code
            // 600000 and s = 4999 gets 604999.
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + s), "样本"));
            bars.index[securities.back().get()] = s;
        }
        std::string error;
        formulas = bench::BuildSystemFormulaSet(&error);
        // Stays null when the set could not be built or has no such formula; both benchmarks test
        // for this before using it.
        macdsys = formulas ? formulas->FindFormula("MACDSYS", 2) : nullptr;
    }
};

STestMarket& Market()
{
    // Built at the first call and then shared, so both benchmarks run on the same securities and
    // formula, and building them stays outside the timed loops.
    static STestMarket market;
    return market;
}

void BM_BackTestMacdsysMarket(benchmark::State& state)
{
    STestMarket& m = Market();
    if (!m.macdsys) {
        state.SkipWithError("MACDSYS is not among the system formulas");
        return;
    }
    CTradeSysBaseModel model;
    model.SetBarSource(&m.bars);
    model.m_buyCondition.SetFormula(m.macdsys, 8);
    model.m_buyCondition.m_nKind = 2;
    for (int p = 0; p < m.macdsys->GetParamCount(); ++p)
        model.m_fParamValues[p] = m.macdsys->m_params[p].m_fDefault;
    model.m_dwStartDate = 0;
    // With a start of 0, this largest 32-bit value leaves no date outside the range.
    model.m_dwEndDate = 0xFFFFFFFFu;
    model.m_nStopFlags[TRADE_STOP_MAX_LOSS] = 1;
    model.m_nStopFlags[TRADE_STOP_DRAWDOWN] = 1;
    model.BindFormula(m.macdsys);
    for (const auto& s : m.securities)
        model.m_arrSecurities.push_back(s.get());
    CActionPerformer claim;
    std::atomic<bool> running{true};
    TradeSysTestParams params;
    params.model = &model;
    params.running = &running;
    params.claim = &claim;
    params.threads = int(state.range(0));
    size_t trades = 0;
    for (auto _ : state) {
        // Set again for each iteration, as the worker has the flag's address and a run must not
        // start with a false left from before.
        running = true;
        TradeSysTestThreadProc(&params);
        trades = model.m_arrTrades.size();
    }
    // Without this check a run that skipped securities or made no trades would still report a
    // rate. After several iterations the equality holds only if the last run counted progress from
    // zero.
    if (params.progress.load() != bench::kSecurities || trades == 0)
        state.SkipWithError("the test did not test every security");
    state.counters["trades"] = double(trades);
    // One iteration counts 5,000 x 2,500 = 12,500,000 bars. The flag multiplies that by the
    // iterations and divides by the measured time, so 0.5 s per iteration shows as 25 million
    // bars/s.
    state.counters["bars/s"] = benchmark::Counter(double(bench::kSecurities) * bench::kBars,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
// Real time is needed because the work may run on other threads, whose CPU time the benchmark's
// own thread would not show.
BENCHMARK(BM_BackTestMacdsysMarket)->ArgName("threads")->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MacdsysFormulaOverMarket(benchmark::State& state)
{
    STestMarket& m = Market();
    if (!m.macdsys) {
        state.SkipWithError("MACDSYS is not among the system formulas");
        return;
    }
    // The shared formula is const, so the run is given an object of its own, freed when the
    // benchmark ends.
    std::unique_ptr<CFormulaObject> copy(CFormulaObject::CreateOfKind(*m.macdsys, 2));
    SMarketRunOptions options;
    options.threads = int(state.range(0));
    for (auto _ : state) {
        // Atomic because the callback may be called from several threads at once.
        std::atomic<int> done{0};
        RunFormulaOverMarket(copy.get(), bench::GetBenchMarket().items, options,
                             [&](size_t, const CActionPerformer&, int) { done.fetch_add(1); });
        benchmark::DoNotOptimize(done.load());
    }
    state.counters["bars/s"] = benchmark::Counter(double(bench::kSecurities) * bench::kBars,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MacdsysFormulaOverMarket)->ArgName("threads")->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
