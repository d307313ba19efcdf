// Running system formulas (MA, EXPMA, MACD, KDJ, RSI, BOLL) over a whole
// market: 5,000 securities x 2,500 day bars per iteration, reported as bars
// per second, four ways each:
//   Hand    a hand-written loop of the indicator, the anchor: one pass over
//           the bars that interleaves the indicator's independent recurrences
//           (the same arithmetic as the formula where the formula fixes it:
//           BOLL's windowed standard deviation);
//   Serial  the interpreter, one security after another;
//   Lanes   the interpreter on one thread, eight securities in lockstep;
//   Market  RunFormulaOverMarket on every core, eight in lockstep per thread.
// Lanes / Hand is the interpreter's cost on one core; Lanes / Market is the
// whole-market run's gain from all cores.
//
// The market is 256 distinct generated histories, each bound as 5,000 / 256
// securities in turn, so the data (about 18 MB) does not sit in the caches.

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"
#include "marketdata/BarList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSecurities = 5000;
constexpr int kBars = 2500;
constexpr int kHistories = 256;
constexpr int kLanes = 8;

struct Market {
    std::vector<std::unique_ptr<SHisDataList>> histories;
    std::vector<SMarketRunItem> items;
    std::unique_ptr<CFormulaTree> tree;
    std::string error;

    Market()
    {
        uint32_t seed = 12345;
        auto rnd = [&] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int h = 0; h < kHistories; ++h) {
            std::vector<SHisData> bars(kBars);
            float price = 5.0f + 50.0f * rnd();
            for (int i = 0; i < kBars; ++i) {
                SHisData& b = bars[size_t(i)];
                b.time = 1262304000u + uint32_t(i) * 86400u;
                b.open = price;
                b.close = price * (1.0f + (rnd() - 0.5f) * 0.06f);
                b.high = (b.open > b.close ? b.open : b.close) * (1.0f + rnd() * 0.02f);
                b.low = (b.open < b.close ? b.open : b.close) * (1.0f - rnd() * 0.02f);
                b.volume = 1000.0f + rnd() * 100000.0f;
                b.amount = b.volume * b.close;
                price = b.close;
            }
            auto list = std::make_unique<SHisDataList>();
            list->SetCycle(8);
            list->Assign(std::move(bars));
            histories.push_back(std::move(list));
        }
        for (int s = 0; s < kSecurities; ++s)
            items.push_back({nullptr, histories[size_t(s % kHistories)].get(), 8});
        std::vector<SSystemFormulaSource> sources;
        if (!ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error))
            return;
        tree = std::make_unique<CFormulaTree>();
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, tree.get(), &failures);
    }
};

Market& GetMarket()
{
    static Market market;
    return market;
}

void Finish(benchmark::State& state, double checksum)
{
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSecurities * kBars);
}

enum class Mode { Serial, Lanes, Market };

void RunFormula(benchmark::State& state, const char* name, Mode mode)
{
    Market& m = GetMarket();
    CFormulaObject* formula = m.tree ? m.tree->FindFormula(name, FML_KIND_INDICATOR) : nullptr;
    if (!formula) {
        state.SkipWithError(("no system formula " + std::string(name) + " " + m.error).c_str());
        return;
    }
    double checksum = 0;
    bool failed = false;
    if (mode == Mode::Serial) {
        CActionPerformer performer;
        performer.SetFormula(formula);
        for (auto _ : state) {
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
        std::vector<double> last(m.items.size());
        for (auto _ : state) {
            RunFormulaOverMarket(formula, m.items, options, [&](size_t i, const CActionPerformer& p, int error) {
                failed = failed || error != 0;
                last[i] = (*p.GetOutputLine(0)->Values())[kBars - 1];
            });
            for (double v : last)
                checksum += v;
        }
        state.counters["threads"] = mode == Mode::Lanes ? 1 : double(std::thread::hardware_concurrency());
    }
    if (failed)
        state.SkipWithError("run failed");
    Finish(state, checksum);
}

// ---- the hand-written anchors: each reads the bars through the list's bar
// pointers, the form in which every caller holds bars, in one pass.

const SHisData& Bar(const SDataList& list, int i) { return *static_cast<const SHisData*>(list.m_arrRecords[size_t(i)]); }

template <class Loop> void RunHand(benchmark::State& state, int lines, Loop loop)
{
    Market& m = GetMarket();
    std::vector<std::vector<float>> out(static_cast<size_t>(lines), std::vector<float>(kBars));
    std::vector<float*> o;
    for (auto& v : out)
        o.push_back(v.data());
    double checksum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kSecurities; ++s) {
            loop(*m.histories[size_t(s % kHistories)], o.data());
            checksum += o[0][kBars - 1];
        }
        benchmark::ClobberMemory();
    }
    Finish(state, checksum);
}

// MA1..MA4 = MA(C,5), MA(C,10), MA(C,20), MA(C,60): four running sums.
void HandMa(const SDataList& list, float* const* out)
{
    constexpr int n[4] = {5, 10, 20, 60};
    static thread_local std::vector<float> c(kBars);
    float sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < kBars; ++i) {
        c[size_t(i)] = Bar(list, i).close;
        for (int j = 0; j < 4; ++j) {
            sum[j] += c[size_t(i)];
            if (i >= n[j])
                sum[j] -= c[size_t(i - n[j])];
            out[j][i] = sum[j] / float(n[j]);
        }
    }
}

// EXP1, EXP2 = EMA(C,12), EMA(C,50).
void HandExpma(const SDataList& list, float* const* out)
{
    float e12 = Bar(list, 0).close, e50 = e12;
    out[0][0] = e12;
    out[1][0] = e50;
    for (int i = 1; i < kBars; ++i) {
        const float c = Bar(list, i).close;
        e12 = (11.0f * e12 + 2.0f * c) / 13.0f;
        e50 = (49.0f * e50 + 2.0f * c) / 51.0f;
        out[0][i] = e12;
        out[1][i] = e50;
    }
}

// DIF = EMA(C,12) - EMA(C,26), DEA = EMA(DIF,9), MACD = (DIF - DEA) * 2: the
// three recurrences in one loop.
void HandMacd(const SDataList& list, float* const* out)
{
    float e12 = Bar(list, 0).close, e26 = e12, dea = 0;
    out[0][0] = 0;
    out[1][0] = 0;
    out[2][0] = 0;
    for (int i = 1; i < kBars; ++i) {
        const float c = Bar(list, i).close;
        e12 = (11.0f * e12 + 2.0f * c) / 13.0f;
        e26 = (25.0f * e26 + 2.0f * c) / 27.0f;
        const float dif = e12 - e26;
        dea = (8.0f * dea + 2.0f * dif) / 10.0f;
        out[0][i] = dif;
        out[1][i] = dea;
        out[2][i] = (dif - dea) * 2.0f;
    }
}

// RSV over 9 bars, K = SMA(RSV,3,1), D = SMA(K,3,1), J = 3K - 2D.
void HandKdj(const SDataList& list, float* const* out)
{
    static thread_local std::vector<float> lo(kBars), hi(kBars);
    float k = 0, d = 0;
    for (int i = 0; i < kBars; ++i) {
        const SHisData& b = Bar(list, i);
        lo[size_t(i)] = b.low;
        hi[size_t(i)] = b.high;
        const int from = std::max(0, i - 8);
        float l = lo[size_t(from)], h = hi[size_t(from)];
        for (int w = from + 1; w <= i; ++w) {
            l = std::min(l, lo[size_t(w)]);
            h = std::max(h, hi[size_t(w)]);
        }
        const float rsv = h - l > 0.0f ? (b.close - l) / (h - l) * 100.0f : 0.0f;
        k = i == 0 ? rsv : (2.0f * k + rsv) / 3.0f;
        d = i == 0 ? k : (2.0f * d + k) / 3.0f;
        out[0][i] = k;
        out[1][i] = d;
        out[2][i] = 3.0f * k - 2.0f * d;
    }
}

// RSI1..3 = SMA(MAX(C-LC,0),N,1) / SMA(ABS(C-LC),N,1) * 100, N = 6, 12, 24:
// six recurrences in one loop.
void HandRsi(const SDataList& list, float* const* out)
{
    constexpr float n[3] = {6.0f, 12.0f, 24.0f};
    float up[3], all[3];
    float last = Bar(list, 0).close;
    const float c1 = Bar(list, 1).close;
    for (int j = 0; j < 3; ++j) {
        up[j] = std::max(c1 - last, 0.0f);
        all[j] = std::fabs(c1 - last);
    }
    last = c1;
    for (int i = 2; i < kBars; ++i) {
        const float c = Bar(list, i).close;
        const float u = std::max(c - last, 0.0f), a = std::fabs(c - last);
        last = c;
        for (int j = 0; j < 3; ++j) {
            up[j] = ((n[j] - 1.0f) * up[j] + u) / n[j];
            all[j] = ((n[j] - 1.0f) * all[j] + a) / n[j];
            out[j][i] = all[j] > 0.0f ? up[j] / all[j] * 100.0f : 0.0f;
        }
    }
}

// BOLL = MA(C,20), UB/LB = BOLL -/+ 2 * STD(C,20), the standard deviation of
// each window in two passes, as the formula language computes it, once.
void HandBoll(const SDataList& list, float* const* out)
{
    constexpr int n = 20;
    static thread_local std::vector<float> c(kBars);
    float sum = 0;
    for (int i = 0; i < kBars; ++i) {
        c[size_t(i)] = Bar(list, i).close;
        sum += c[size_t(i)];
        if (i >= n)
            sum -= c[size_t(i - n)];
        if (i < n - 1)
            continue;
        const float mid = sum / float(n);
        const float* w = c.data() + (i - n + 1);
        float s = 0;
        for (int k = 0; k < n; ++k)
            s += w[k];
        const float mean = s / float(n);
        float sq = 0;
        for (int k = 0; k < n; ++k)
            sq += (w[k] - mean) * (w[k] - mean);
        const float sd = std::sqrt(sq / float(n - 1));
        out[0][i] = mid;
        out[1][i] = mid + 2.0f * sd;
        out[2][i] = mid - 2.0f * sd;
    }
}

#define FORMULA_BENCHES(NAME, FORMULA, HAND, LINES)                                                    \
    void BM_Hand##NAME(benchmark::State& s) { RunHand(s, LINES, HAND); }                               \
    void BM_Serial##NAME(benchmark::State& s) { RunFormula(s, FORMULA, Mode::Serial); }                \
    void BM_Lanes##NAME(benchmark::State& s) { RunFormula(s, FORMULA, Mode::Lanes); }                  \
    void BM_Market##NAME(benchmark::State& s) { RunFormula(s, FORMULA, Mode::Market); }                \
    BENCHMARK(BM_Hand##NAME)->Unit(benchmark::kMillisecond);                                           \
    BENCHMARK(BM_Serial##NAME)->Unit(benchmark::kMillisecond);                                         \
    BENCHMARK(BM_Lanes##NAME)->Unit(benchmark::kMillisecond);                                          \
    BENCHMARK(BM_Market##NAME)->Unit(benchmark::kMillisecond)->UseRealTime();

FORMULA_BENCHES(Ma, "MA", HandMa, 4)
FORMULA_BENCHES(Expma, "EXPMA", HandExpma, 2)
FORMULA_BENCHES(Macd, "MACD", HandMacd, 3)
FORMULA_BENCHES(Kdj, "KDJ", HandKdj, 3)
FORMULA_BENCHES(Rsi, "RSI", HandRsi, 3)
FORMULA_BENCHES(Boll, "BOLL", HandBoll, 3)

} // namespace

BENCHMARK_MAIN();
