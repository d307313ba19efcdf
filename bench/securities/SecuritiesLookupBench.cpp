// A market of 5,000 securities: building it, and looking every security up by
// full code and by pinyin initials (prefix and exact).

#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

namespace {

// Times building a populated list from nothing, and lookups on one list that all the lookup cases
// share. Market copies every security's full code and initials into vectors once, so fetching the
// keys stays out of the lookup times. An iteration of the code and pinyin lookups walks all the
// keys, and the item count is scaled to match, so the reported rate is per lookup and not per
// walk.
constexpr int kSecurities = 5000;

struct Market {
    Market()
    {
        marketgen::AddDefaultMarkets(list);
        secs = marketgen::PopulateSecurities(list, 2024, kSecurities);
        for (CSecurities* s : secs) {
            codes.push_back(s->GetFullCode());
            pinyins.push_back(s->GetPinyin());
        }
    }
    CSecuritiesList list;
    std::vector<CSecurities*> secs;
    std::vector<std::string> codes;
    std::vector<std::string> pinyins;
};

Market& Shared()
{
    // Built on the first call, which each case makes ahead of its timed loop, then kept for the
    // rest of the run.
    static Market m;
    return m;
}

void BM_BuildMarket(benchmark::State& state)
{
    for (auto _ : state) {
        // Local to the iteration, so destroying the list is timed along with building it.
        CSecuritiesList list;
        marketgen::AddDefaultMarkets(list);
        auto secs = marketgen::PopulateSecurities(list, 2024, kSecurities);
        benchmark::DoNotOptimize(secs.data());
    }
    state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_BuildMarket)->Unit(benchmark::kMillisecond);

void BM_FindByFullCode(benchmark::State& state)
{
    Market& m = Shared();
    for (auto _ : state)
        for (const std::string& code : m.codes)
            benchmark::DoNotOptimize(m.list.FindSecurity(code));
    state.SetItemsProcessed(state.iterations() * m.codes.size());
}
BENCHMARK(BM_FindByFullCode)->Unit(benchmark::kMicrosecond);

void BM_FindByPinyinExact(benchmark::State& state)
{
    Market& m = Shared();
    for (auto _ : state)
        for (const std::string& p : m.pinyins)
            benchmark::DoNotOptimize(m.list.FindSecurityByPinyin(p));
    state.SetItemsProcessed(state.iterations() * m.pinyins.size());
}
BENCHMARK(BM_FindByPinyinExact)->Unit(benchmark::kMicrosecond);

// The keyboard wizard's case: every security whose initials start with what was typed.
void BM_FindByPinyinPrefix(benchmark::State& state)
{
    Market& m = Shared();
    std::vector<CSecurities*> found;
    // A key is cut to its first two characters, so "ABCD" searches for "AB"; a shorter key is used
    // whole. The cutting is part of the time.
    for (auto _ : state)
        for (const std::string& p : m.pinyins)
            benchmark::DoNotOptimize(m.list.FindSecuritiesByPinyin(p.substr(0, 2), found, 50));
    state.SetItemsProcessed(state.iterations() * m.pinyins.size());
}
BENCHMARK(BM_FindByPinyinPrefix)->Unit(benchmark::kMicrosecond);

// After a rename the index is rebuilt on the next lookup.
void BM_PinyinIndexRebuild(benchmark::State& state)
{
    Market& m = Shared();
    for (auto _ : state) {
        // Has to be inside the loop: otherwise just the first iteration could meet a stale index
        // and the rest would time a plain lookup.
        m.list.InvalidateNameIndex();
        benchmark::DoNotOptimize(m.list.FindSecurityByPinyin(m.pinyins[0]));
    }
}
BENCHMARK(BM_PinyinIndexRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
