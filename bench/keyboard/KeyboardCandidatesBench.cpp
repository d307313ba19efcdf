// The keyboard wizard over a 20,000-security master list: gathering the
// candidates of a first digit (thousands of finds) and of a pinyin letter,
// and narrowing them at the next keystroke.

#include "securities/SecuritiesList.h"
#include "shell/keyboard/KeyboardCandidates.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

namespace {

// Times the candidate list against one shared master list, built on first use and kept for the
// whole run. The first benchmark builds a new candidates object in each iteration, while the
// second keeps one object that has already taken its first key.
struct Market {
    Market()
    {
        marketgen::AddDefaultMarkets(list);
        marketgen::PopulateSecurities(list, 2024, 20000);
        sources.securities = &list;
    }
    CSecuritiesList list;
    SKeyboardSources sources;
};

Market& Shared()
{
    static Market m;
    return m;
}

void BM_BuildCandidates(benchmark::State& state, char32_t first)
{
    Market& m = Shared();
    size_t count = 0;
    for (auto _ : state) {
        // Built inside the loop so that no iteration starts with candidates left by the one
        // before; its construction and destruction are therefore part of the time.
        CKeyboardCandidates k(m.sources, kKeyboardMaskChart);
        k.ShowFor(std::string(1, static_cast<char>(first)), true);
        count = k.GetShownCount();
        benchmark::DoNotOptimize(count);
    }
    state.counters["candidates"] = static_cast<double>(count);
}
BENCHMARK_CAPTURE(BM_BuildCandidates, digit_6, U'6')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildCandidates, digit_0, U'0')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildCandidates, letter_Z, U'Z')->Unit(benchmark::kMillisecond);

void BM_NarrowNextKey(benchmark::State& state)
{
    Market& m = Shared();
    CKeyboardCandidates k(m.sources, kKeyboardMaskChart);
    // The gather for the first key happens once, before timing starts, so the loop measures only
    // the call that passes false.
    k.ShowFor("6", true);
    for (auto _ : state) {
        k.ShowFor("60", false);
        benchmark::DoNotOptimize(k.GetShownCount());
    }
    state.counters["shown"] = static_cast<double>(k.GetShownCount());
}
BENCHMARK(BM_NarrowNextKey)->Unit(benchmark::kMillisecond);

} // namespace
