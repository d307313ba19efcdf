#include "BenchRuns.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"
#include "foundation/util/UsableCores.h"

#include <atomic>
#include <thread>

namespace bench {

void Finish(benchmark::State& state, double checksum)
{
    benchmark::DoNotOptimize(checksum);
    // The product is taken in 64 bits: at 12.5 million bars per iteration, an int would overflow
    // at 172 iterations.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSecurities * kBars);
}

void RunInterpreter(benchmark::State& state, CFormulaObject* formula, Mode mode, const std::string& why)
{
    if (!formula) {
        state.SkipWithError(why.c_str());
        return;
    }
    const SBenchMarket& m = GetBenchMarket();
    double checksum = 0;
    bool failed = false;
    if (mode == Mode::Serial) {
        CActionPerformer performer;
        performer.SetFormula(formula);
        for (auto _ : state) {
            // A failure sticks: the remaining securities and iterations are skipped, and the error
            // is reported after the loop.
            for (int s = 0; s < kSecurities && !failed; ++s) {
                performer.SetDataList(m.items[size_t(s)].bars);
                failed = performer.Run() != 0;
                checksum += (*performer.GetOutputLine(0)->Values())[kBars - 1];
            }
        }
    } else {
        SMarketRunOptions options;
        options.threads = mode == Mode::Lanes ? 1 : 0;
        options.lanes = kLanes;
        // One slot per security lets workers store results without a lock, and summing them in
        // index order keeps the checksum independent of thread timing.
        std::vector<double> last(m.items.size());
        // Written by the workers only on a failure: a flag every worker
        // stored to after each security would bounce its cache line
        // between the cores.
        std::atomic<bool> anyFailed{false};
        for (auto _ : state) {
            RunFormulaOverMarket(formula, m.items, options, [&](size_t i, const CActionPerformer& p, int error) {
                if (error != 0)
                    anyFailed.store(true, std::memory_order_relaxed);
                last[i] = (*p.GetOutputLine(0)->Values())[kBars - 1];
            });
            for (double v : last)
                checksum += v;
        }
        state.counters["threads"] = mode == Mode::Lanes ? 1 : double(UsableCoreCount());
        failed = anyFailed.load();
    }
    if (failed)
        state.SkipWithError("run failed");
    Finish(state, checksum);
}

void RunHand(benchmark::State& state, int lines, HandLoop loop)
{
    const SBenchMarket& m = GetBenchMarket();
    // One set of lines is reused for every security. The count must cover every line the loop
    // writes, and be at least 1 because o[0] is read below.
    std::vector<std::vector<float>> out(static_cast<size_t>(lines), std::vector<float>(kBars));
    std::vector<float*> o;
    for (auto& v : out)
        o.push_back(v.data());
    double checksum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kSecurities; ++s) {
            loop(m.History(s), o.data());
            checksum += o[0][kBars - 1];
        }
        benchmark::ClobberMemory();
    }
    Finish(state, checksum);
}

} // namespace bench
