// The chip distribution and the vector K-line slope:
// - the cost region's distribution of 2,500 day bars recomputed as the
//   cursor moves (near bands with periods 5, 30, 60, 120), beside the
//   bar-by-bar loop that decays every bin and every band on every bar;
// - WINNER(CLOSE) over a market of 5,000 securities x 2,500 bars on 8
//   threads, each with its own calculator, and beside it the per-bar loop
//   (decay of the used bins, a sum of bins per bar) on 200 securities;
// - CalcVectorSlope over 5,000 bars.
// The market's securities share 16 generated histories: the work of a
// security does not depend on which history it has, and 5,000 distinct ones
// would take 350 MB of the shared machine.

#include "formula/functions/FmlCalcContext.h"
#include "foundation/ini/ParamSections.h"
#include "panels/MovingCostCalc.h"
#include "panels/VectorSlope.h"
#include "securities/Securities.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Times the cost calculator and the slope function on generated day bars, with plain loops beside
// the calculator for scale. The cursor pair feeds both forms the same seed, bar range and float
// figure of 20,000. The winner pair shares the histories in Market(), which must be built before
// timing starts and are only read afterwards. Each worker thread owns its calculator, security and
// output buffer, so the threads share nothing they write except the counter that hands out
// securities.
constexpr int kBars = 2500;

std::vector<SHisData> History(uint64_t seed, int days = kBars)
{
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2010, 1, 4);
    options.tradingDays = days;
    options.exRightsChance = 0;
    return marketgen::MakeDayHistory(seed, options).bars;
}

CMovingCostParam Settings(int mode)
{
    CMovingCostParam p;
    p.SetDefault();
    p.m_nDisplayKind = mode;
    return p;
}

// ---- the loops as written: every bin and every band decays on every bar.

struct SLiteralRegion {
    // Run clears bins and total but not snaps, so a band whose period does not fit the range keeps
    // what an earlier call left in it.
    float bins[501] = {};
    float snaps[8][501] = {};
    float total = 0;

    // Needs first <= last, both valid indexes into bars, and at most 8 periods in ascending order,
    // because the snapshots are taken from the longest period down to the shortest.
    void Run(const std::vector<const SHisData*>& bars, int first, int last, float figure, float decay,
             const std::vector<int>& periods)
    {
        float low = bars[first]->low, high = bars[first]->high;
        for (int i = first; i <= last; ++i) {
            high = std::max(high, bars[i]->high);
            low = std::min(low, bars[i]->low);
        }
        // The factor is 1/499, so a wide range is cut into 499 steps, and a step is never finer
        // than 0.01. A range of 10 gives a step of about 0.02 and 501 bins; a range of 2 would
        // give 0.004, so the step becomes 0.01 and count is 202.
        double step = std::max((high - low) * 0.002004008016032064, 0.01);
        const int count = std::min(int((high - low) / step + 2.0), 501);
        std::fill(bins, bins + 501, 0.0f);
        total = 0;
        const int n = int(periods.size());
        int start[8];
        int next = -1;
        for (int k = 0; k < n; ++k) {
            start[k] = last - periods[k];
            // Ends at the longest period that starts inside the range. With last = 2499 the starts
            // are 2494, 2469, 2439 and 2379, so next is 3 and bar 2379 is the first to be
            // snapshotted.
            if (start[k] >= first)
                next = k;
        }
        const int top = next;
        for (int i = first; i <= last; ++i) {
            const SHisData& b = *bars[i];
            // A bar covers one bin more than its height in steps: a height of 5 steps gives
            // int(6.1) = 6 bins, and a flat bar still gets one. Bins that would lie past count are
            // cut off by end.
            const int span = std::max(int((b.high - b.low) / step + 1.1), 1);
            const int lowBin = std::clamp(int((b.low - low) / step + 0.9), 0, count - 1);
            const int end = std::min(lowBin + span, count);
            // The share of the float traded on this bar: a volume of 500,000 against a figure of
            // 20,000 gives 0.25, so at decay 1 the older bins keep 0.75. A share above 1 becomes
            // 0.99, which stops f from going negative at that decay.
            float t = b.volume / (figure * 100);
            if (t > 1)
                t = 0.99f;
            float f = 1;
            if (i > first) {
                f = 1 - t * decay;
                for (int j = 0; j < count; ++j)
                    bins[j] *= f;
                total *= f;
            }
            for (int j = lowBin; j < end; ++j)
                bins[j] += t / span;
            total += t;
            // The copy is made after this bar's own volume is added, so the band for that period
            // holds only what came later. On a bar without a copy, the snapshots already taken
            // shrink by the same f as the bins.
            if (next != -1 && i == start[next]) {
                std::copy(bins, bins + count, snaps[next]);
                --next;
            } else {
                for (int k = top; k > next; --k)
                    for (int j = 0; j < count; ++j)
                        snaps[k][j] *= f;
            }
        }
        // Turns each snapshot into its band by taking what is left of the old holdings away from
        // the final bins.
        for (int k = 0; k < n; ++k)
            if (start[k] >= first)
                for (int j = 0; j < count; ++j)
                    snaps[k][j] = bins[j] - snaps[k][j];
    }
};

// WINNER(CLOSE) as written: the used bins decay and are summed at every bar.
void LiteralWinner(const std::vector<const SHisData*>& bars, float figure, float decay, float* out)
{
    const int n = int(bars.size());
    float low = bars[0]->low, high = bars[0]->high;
    for (const SHisData* b : bars) {
        high = std::max(high, b->high);
        low = std::min(low, b->low);
    }
    const double step = std::max((high - low) * 0.002004008016032064, 0.01);
    const int count = std::min(int((high - low) / step + 2.0), 501);
    float bins[501] = {};
    float total = 0;
    // Starts as an inverted, empty range, so the first bar sets both ends through min and max.
    // Bins outside the range are still zero, which lets the decay and the sum skip them.
    int lowUsed = count - 1, highUsed = 0;
    for (int i = 0; i < n; ++i) {
        const SHisData& b = *bars[i];
        const int span = std::max(int((b.high - b.low) / step + 0.9), 1);
        const int lowBin = std::clamp(int((b.low - low) / step + 0.7), 0, count - 1);
        float t = b.volume / (figure * 100);
        if (t > 1)
            t = 0.99f;
        if (i > 0) {
            const float f = 1 - t * decay;
            for (int j = lowUsed; j <= highUsed; ++j)
                bins[j] *= f;
            total *= f;
        }
        lowUsed = std::min(lowUsed, lowBin);
        highUsed = std::max(highUsed, std::min(lowBin + span - 1, count - 1));
        for (int j = lowBin; j < std::min(lowBin + span, count); ++j)
            bins[j] += t / span;
        total += t;
        const int x = int((b.close - low) / step);
        // A close at or above the highest used bin has every holding at or below it, so the answer
        // is exactly 1. Lower closes are capped at 0.99999, and one below lowUsed sums nothing and
        // gives 0.
        if (x >= highUsed) {
            out[i] = 1;
            continue;
        }
        float sum = 0;
        for (int j = lowUsed; j <= x; ++j)
            sum += bins[j];
        out[i] = std::min(sum / total, 0.99999f);
    }
}

struct SMarket {
    std::vector<std::vector<SHisData>> histories;
    std::vector<std::vector<void*>> pointers;
    std::vector<std::vector<float>> closes;
    SMarket()
    {
        for (uint64_t s = 0; s < 16; ++s) {
            histories.push_back(History(100 + s));
            std::vector<void*> p;
            std::vector<float> c;
            // The addresses are taken from the stored history, not from a temporary. They stay
            // valid when histories grows, because moving an inner vector keeps its buffer.
            for (SHisData& b : histories.back()) {
                p.push_back(&b);
                c.push_back(b.close);
            }
            pointers.push_back(std::move(p));
            closes.push_back(std::move(c));
        }
    }
};

SMarket& Market()
{
    static SMarket m;
    return m;
}

// The result points into bars, which must outlive it and must not be resized meanwhile.
std::vector<const SHisData*> Pointers(const std::vector<SHisData>& bars)
{
    std::vector<const SHisData*> p;
    for (const SHisData& b : bars)
        p.push_back(&b);
    return p;
}

void BM_CostCursorMove(benchmark::State& state)
{
    const std::vector<SHisData> bars = History(7);
    const std::vector<const SHisData*> p = Pointers(bars);
    CCaclMovingCost calc(Settings(2));
    calc.SetBars(&p);
    calc.SetFloatFigure(20000, true);
    const int n = int(bars.size());
    int cursor = n - 1;
    for (auto _ : state) {
        // Walks back one bar per iteration and wraps, so the cursor never rests on the same bar
        // twice running: with 2,500 bars it goes from 2498 down to 2300, then returns to 2499.
        cursor = cursor > n - 200 ? cursor - 1 : n - 1;
        calc.SetCursorBar(cursor);
        calc.PrepareRange(std::min(500, cursor), cursor);
        calc.CalcDistribution();
        benchmark::DoNotOptimize(calc.Bin(10));
    }
}
BENCHMARK(BM_CostCursorMove)->Unit(benchmark::kMillisecond);

void BM_CostCursorMoveLiteral(benchmark::State& state)
{
    const std::vector<SHisData> bars = History(7);
    const std::vector<const SHisData*> p = Pointers(bars);
    SLiteralRegion literal;
    const int n = int(bars.size());
    int cursor = n - 1;
    for (auto _ : state) {
        cursor = cursor > n - 200 ? cursor - 1 : n - 1;
        // Same cursor walk and first bar as the benchmark above, with decay 1 and the band periods
        // passed explicitly.
        literal.Run(p, std::min(500, cursor), cursor, 20000, 1.0f, {5, 30, 60, 120});
        benchmark::DoNotOptimize(literal.bins[10]);
    }
}
BENCHMARK(BM_CostCursorMoveLiteral)->Unit(benchmark::kMillisecond);

int RunWinner(CCaclMovingCost& calc, CSecurities& security, int history, std::vector<float>& out)
{
    SMarket& m = Market();
    SFmlCalcContext ctx;
    ctx.functionId = CCaclMovingCost::kWinner;
    ctx.bars = &m.pointers[size_t(history)];
    // The bar count, the closes and the bar pointers come from the same history, so index i means
    // the same bar in all of them; out must be as long.
    ctx.barCount = int(m.pointers[size_t(history)].size());
    ctx.argValues[0] = m.closes[size_t(history)].data();
    ctx.argFirstValid[0] = 0;
    ctx.result = out.data();
    return calc.CalcFormulaFunction(&security, &ctx, true);
}

void BM_WinnerMarket(benchmark::State& state)
{
    const int securities = int(state.range(0));
    const int threads = int(state.range(1));
    // Builds the shared histories now, so that their generation is not timed and does not hold up
    // the workers.
    Market();
    for (auto _ : state) {
        std::atomic<int> nextSecurity{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                CCaclMovingCost calc(Settings(0));
                CSecurities security(nullptr, "600000", "浦发银行");
                security.Capital()[2] = 20000;
                std::vector<float> out(kBars);
                // The atomic post-increment gives each security to exactly one thread, and a
                // thread stops when its number reaches the limit. Security 17 uses history 1.
                for (int s; (s = nextSecurity++) < securities;)
                    benchmark::DoNotOptimize(RunWinner(calc, security, s % 16, out));
            });
        for (std::thread& w : workers)
            w.join();
    }
}
// Real time is used because the work runs in the workers while the benchmark's own thread waits in
// join. The 200 x 1 case matches the load of the literal loop below.
BENCHMARK(BM_WinnerMarket)->Args({5000, 8})->Args({200, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WinnerLiteral(benchmark::State& state)
{
    SMarket& m = Market();
    std::vector<std::vector<const SHisData*>> p;
    for (const auto& h : m.histories)
        p.push_back(Pointers(h));
    std::vector<float> out(kBars);
    for (auto _ : state)
        for (int s = 0; s < 200; ++s) {
            LiteralWinner(p[size_t(s % 16)], 20000, 1.0f, out.data());
            benchmark::DoNotOptimize(out[100]);
        }
}
BENCHMARK(BM_WinnerLiteral)->Unit(benchmark::kMillisecond);

void BM_VectorSlope5000(benchmark::State& state)
{
    const std::vector<SHisData> bars = History(9, 5000);
    std::vector<double> highs, lows;
    for (const SHisData& b : bars) {
        highs.push_back(b.high);
        lows.push_back(b.low);
    }
    state.counters["bars"] = double(bars.size());
    for (auto _ : state) {
        // Reset for each iteration, so no call sees the scale or the vectors of the one before.
        int scale = kVectorAutoScale;
        std::vector<uint32_t> positions;
        std::vector<SScaleResult> results;
        benchmark::DoNotOptimize(CalcVectorSlope(highs, lows, scale, positions, results));
    }
}
BENCHMARK(BM_VectorSlope5000)->Unit(benchmark::kMillisecond);

} // namespace
