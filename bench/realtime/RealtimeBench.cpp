// Applying batches of 5,000 quotes (each one a grown volume, so each records
// a tick) to securities bound to report.dat, as quotes per second, with the
// time of the day's first batch and of the slowest one. The day starts as in
// the program: a new day's file, in which the first batch gives every
// security its entry and its first tick block.

#include "bench/realtime/BatchTimes.h"

#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

void ApplyQuoteBatches(benchmark::State& state)
{
    ScriptedMessageBoxes boxes;
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_realtime_" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    const uint32_t day = marketgen::ChinaDay(2024, 3, 4);
    int64_t quotes = 0;
    CBatchTimes times;
    {
        CMarketDataFactory factory;
        CSecuritiesList list;
        list.SetDataFolder(folder + "/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list, day);
        std::vector<CSecurities*> securities;
        for (int i = 0; i < list.GetMarketCount(); ++i) {
            list.GetMarketAt(i)->SetClock([day] { return int64_t(day + 10 * 3600); });
            list.GetMarketAt(i)->Init();
        }
        securities = marketgen::PopulateSecurities(list, 5, 5000);
        // The trading day begins as in the program: a new day's file.
        for (int i = 0; i < list.GetMarketCount(); ++i)
            list.GetMarketAt(i)->ResetRealData(false);
        std::map<CSecMarket*, std::vector<std::pair<CSecurities*, SRealData>>> batches;
        for (CSecurities* s : securities) {
            SRealData q{};
            marketgen::FillQuote(7, q, day + 9 * 3600 + 1800, 10.0f);
            batches[s->GetMarket()].push_back({s, q});
        }
        uint32_t step = 0;
        for (auto _ : state) {
            times.Start();
            ++step;
            for (auto& [market, batch] : batches) {
                for (auto& [s, q] : batch) {
                    q.SetTime(day + 9 * 3600 + 1800 + step * 3);
                    q.Set(REAL_VOLUME, q.Get(REAL_VOLUME) + 100.0f);
                    q.Set(REAL_AMOUNT, q.Get(REAL_AMOUNT) + 100.0f * q.Get(REAL_LAST));
                    q.Set(REAL_LAST, q.Get(REAL_LAST) + ((step % 3) == 0 ? -0.01f : 0.01f));
                }
                quotes += ApplyRealtimeQuotes(*market, batch);
            }
            times.Stop();
        }
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(quotes);
    times.Report(state);
}

} // namespace

// Under the per-security limit of 7,680 ticks of a day.
BENCHMARK(ApplyQuoteBatches)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
