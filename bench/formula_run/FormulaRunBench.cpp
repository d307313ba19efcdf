// Running system formulas (MA, MACD, KDJ, RSI) over a whole market: 5,000
// securities x 2,500 day bars per iteration, reported as bars per second,
// beside a hand-written loop computing the same MACD on the same bars.
//
// The market is 256 distinct generated histories, each bound as 5,000 / 256
// securities in turn, so the data (about 18 MB) does not sit in the caches.

#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "marketdata/BarList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSecurities = 5000;
constexpr int kBars = 2500;
constexpr int kHistories = 256;

struct Market {
    std::vector<std::unique_ptr<SHisDataList>> histories;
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

void RunFormula(benchmark::State& state, const char* name)
{
    Market& m = GetMarket();
    CFormulaObject* formula = m.tree ? m.tree->FindFormula(name, FML_KIND_INDICATOR) : nullptr;
    if (!formula) {
        state.SkipWithError(("no system formula " + std::string(name) + " " + m.error).c_str());
        return;
    }
    CActionPerformer performer;
    performer.SetFormula(formula);
    double checksum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kSecurities; ++s) {
            performer.SetDataList(m.histories[size_t(s % kHistories)].get());
            if (performer.Run() != 0) {
                state.SkipWithError("run failed");
                return;
            }
            const CDataObjArr* line = performer.GetOutputLine(0)->Values();
            checksum += (*line)[kBars - 1];
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSecurities * kBars);
}

// The same MACD by hand: DIF = EMA(C,12) - EMA(C,26), DEA = EMA(DIF,9),
// MACD = (DIF - DEA) * 2, each written to its own output array. It walks
// the list's bar pointers, the form in which every caller holds bars.
void HandMacd(const SDataList& list, float* dif, float* dea, float* macd)
{
    const int n = list.GetCount();
    void* const* bars = list.m_arrRecords.data();
    auto close = [&](int i) { return static_cast<const SHisData*>(bars[i])->close; };
    float e12 = close(0), e26 = close(0);
    dif[0] = 0;
    for (int i = 1; i < n; ++i) {
        const float c = close(i);
        e12 = (11.0f * e12 + 2.0f * c) / 13.0f;
        e26 = (25.0f * e26 + 2.0f * c) / 27.0f;
        dif[i] = e12 - e26;
    }
    float d = dif[0];
    dea[0] = d;
    macd[0] = (dif[0] - d) * 2.0f;
    for (int i = 1; i < n; ++i) {
        d = (8.0f * d + 2.0f * dif[i]) / 10.0f;
        dea[i] = d;
        macd[i] = (dif[i] - d) * 2.0f;
    }
}

void BM_HandWrittenMacd(benchmark::State& state)
{
    Market& m = GetMarket();
    std::vector<float> dif(kBars), dea(kBars), macd(kBars);
    double checksum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kSecurities; ++s) {
            HandMacd(*m.histories[size_t(s % kHistories)], dif.data(), dea.data(), macd.data());
            checksum += macd[kBars - 1];
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSecurities * kBars);
}

void BM_InterpreterMA(benchmark::State& state) { RunFormula(state, "MA"); }
void BM_InterpreterMACD(benchmark::State& state) { RunFormula(state, "MACD"); }
void BM_InterpreterKDJ(benchmark::State& state) { RunFormula(state, "KDJ"); }
void BM_InterpreterRSI(benchmark::State& state) { RunFormula(state, "RSI"); }

} // namespace

BENCHMARK(BM_HandWrittenMacd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpreterMACD)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpreterMA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpreterKDJ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpreterRSI)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
