// Week and month bars with forward adjustment for a whole market: 5,000
// securities with 2,500 day bars each (about ten years) and their ex-rights
// events. "Cold" loads every base cache anew (copy from an in-memory store,
// forward adjustment, aggregation), as after start-up or a new ex-rights
// list; "warm" builds from caches already adjusted, as a screening run does.

#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "securities/ExRightsAdjust.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Measures building week and month bars for every security of a generated market, with the base
// caches either dropped first or kept. One static fixture owns the securities, their histories and
// the in-memory store, and registers that store and the adjustment settings globally before any
// timing. Both benchmarks run the same loop and differ only in the cold flag.
constexpr int kSecurities = 5000;
constexpr int kDays = 2500;
// Securities share 64 histories by index modulo 64, so security 64 has the same bars as security
// 0. This keeps the memory small while each security still has its own caches.
constexpr int kDistinctHistories = 64;

// Serves each security's bars from memory.
class CMemoryBarStore : public IHisBarStore {
public:
    // Copies the whole history, which is part of the cold time. Only securities entered by the
    // fixture may be asked for, since the looked-up pointer is dereferenced directly.
    bool ReadAllRecords(CSecurities& s, uint16_t, std::vector<SHisData>& out) override
    {
        out = *histories[&s];
        return true;
    }
    bool RewriteAll(CSecurities&, uint16_t, const std::vector<SHisData>&) override { return false; }
    std::map<const CSecurities*, const std::vector<SHisData>*> histories;
};

struct SMarketFixture {
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    std::vector<marketgen::SDayHistory> histories;
    CMemoryBarStore store;

    SMarketFixture()
    {
        marketgen::AddDefaultMarkets(list);
        securities = marketgen::PopulateSecurities(list, 7, kSecurities);
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2014, 1, 2);
        options.tradingDays = kDays;
        options.exRightsChance = 0.004;
        // Seeds 1000 to 1063 are fixed, so runs are comparable. All histories are made before the
        // next loop stores pointers to their bars; growing the vector later could leave those
        // pointers dangling.
        for (int i = 0; i < kDistinctHistories; ++i)
            histories.push_back(marketgen::MakeDayHistory(1000 + i, options));
        for (size_t i = 0; i < securities.size(); ++i) {
            const marketgen::SDayHistory& h = histories[i % histories.size()];
            store.histories[securities[i]] = &h.bars;
            securities[i]->GetExRightsList() = h.exRights;
        }
        SetHisBarStore(&store);
        ClearMirrorSettings();
        SetMirrorSetting(SET_ADJUST_DEFAULT, 1);
        SetMirrorSetting(SET_ADJUST_PROPORTIONAL, 1);
        SetMirrorSetting(SET_ADJUST_VOLUME, 1);
    }
};

SMarketFixture& Fixture()
{
    static SMarketFixture fixture;
    return fixture;
}

void BuildWeekAndMonth(benchmark::State& state, bool cold)
{
    SMarketFixture& f = Fixture();
    SHisDataRequest request;
    request.adjust = 1;
    std::vector<SHisData> out;
    size_t bars = 0;
    for (auto _ : state) {
        // Reset on each pass, so the bars_out counter shows the output of one pass and not the sum
        // of all three.
        bars = 0;
        for (CSecurities* s : f.securities) {
            // Dropped once per security and not again before the month build, which can therefore
            // use what the week build has just loaded.
            if (cold)
                InvalidateExRightsCaches(*s);
            BuildCycleData(*s, CYCLE_WEEK, out, &request);
            bars += out.size();
            BuildCycleData(*s, CYCLE_MONTH, out, &request);
            bars += out.size();
        }
        benchmark::DoNotOptimize(bars);
    }
    state.counters["securities"] = static_cast<double>(f.securities.size());
    state.counters["bars_out"] = static_cast<double>(bars);
}

void BM_WeekMonthForwardCold(benchmark::State& state)
{
    BuildWeekAndMonth(state, true);
}

// Never drops a cache, so it depends on an earlier pass having filled them; the cold benchmark is
// registered before it.
void BM_WeekMonthForwardWarm(benchmark::State& state)
{
    BuildWeekAndMonth(state, false);
}

BENCHMARK(BM_WeekMonthForwardCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WeekMonthForwardWarm)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
