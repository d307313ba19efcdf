// The ceiling of the whole-market run's gain from every core: the bars'
// price fields read through the bar pointers into five series per security
// (what any run of a formula reads, and nothing else), on one thread and on
// every core, the securities handed out as the whole-market run hands them
// (RunOnWorkerThreads, eight at a time from a shared counter).
// BM_BarWalkOneThread / BM_BarWalkMarket beside BM_Lanes* / BM_Market* tells
// how much of the run's shortfall from eight times is the reading itself.

#include "BenchRuns.h"

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/util/UsableCores.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace bench;

double WalkShare(const SBenchMarket& m, std::atomic<size_t>& next)
{
    std::vector<float> fields(size_t(kBars) * 5);
    double checksum = 0;
    for (;;) {
        const size_t from = next.fetch_add(size_t(kLanes));
        if (from >= m.items.size())
            break;
        for (size_t s = from; s < std::min(m.items.size(), from + size_t(kLanes)); ++s) {
            const SDataList& list = *m.items[s].bars;
            float* o = fields.data();
            for (int i = 0; i < kBars; ++i) {
                const SHisData& b = Bar(list, i);
                o[i] = b.open;
                o[kBars + i] = b.high;
                o[2 * kBars + i] = b.low;
                o[3 * kBars + i] = b.close;
                o[4 * kBars + i] = b.volume;
            }
            benchmark::DoNotOptimize(o);
            checksum += double(o[4 * kBars - 1]);
        }
    }
    return checksum;
}

void Walk(benchmark::State& state, int threads)
{
    const SBenchMarket& m = GetBenchMarket();
    const int n = threads > 0 ? threads : UsableCoreCount();
    std::vector<double> sums(size_t(n) * 8); // a cache line each
    double checksum = 0;
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        RunOnWorkerThreads(n, [&](int worker) { sums[size_t(worker) * 8] = WalkShare(m, next); });
        for (int t = 0; t < n; ++t)
            checksum += sums[size_t(t) * 8];
    }
    state.counters["threads"] = n;
    Finish(state, checksum);
}

void BM_BarWalkOneThread(benchmark::State& state) { Walk(state, 1); }
void BM_BarWalkMarket(benchmark::State& state) { Walk(state, 0); }
BENCHMARK(BM_BarWalkOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarWalkMarket)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
