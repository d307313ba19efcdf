// What a crosshair move over an intraday chart works out for its pop-ups:
// the quote prompt's tick statistics and rows, and the realtime recall's
// rebuild of the minute's quote, over a day of 4,800 ticks (the paints are
// not in it).

#include "panels/QuotePromptRows.h"
#include "panels/RealDataRecall.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const uint32_t kDay = marketgen::ChinaDay(2026, 12, 14);

struct SDayOfTicks {
    SDayOfTicks()
    {
        stock = market.Add("SH600000", "浦发银行");
        CSecMarket& m = *stock->GetMarket();
        ticks.assign(4800, STickData{});
        for (int i = 0; i < 4800; ++i) {
            // Twenty ticks a minute over the day's 240 minutes.
            ticks[i].time = m.MinuteIndexToTime(static_cast<uint32_t>(i / 20)) - 59 + (i % 20) * 3;
            ticks[i].price = 10.0f + 0.01f * (i % 7);
            ticks[i].volume = 100.0f * (i + 1);
        }
        for (STickData& t : ticks)
            stock->TickPointers().push_back(&t);
        minute.close = 10.05f;
        minute.average = 10.02f;
        minute.volume = 2000;
        minute.amount = 20100;
    }
    ~SDayOfTicks() { stock->TickPointers().clear(); }
    TempDir dir;
    marketgen::CTestMarket market{{.tradingDate = kDay, .dataFolder = dir.Path(), .open = true}};
    CSecurities* stock = nullptr;
    std::vector<STickData> ticks;
    SChartMinuteItem minute;
};

void BM_PromptRowsOfTheLastMinute(benchmark::State& state)
{
    SDayOfTicks day;
    CSecMarket& m = *day.stock->GetMarket();
    for (auto _ : state) {
        SPromptMinuteFacts f;
        f.minute = &day.minute;
        f.previousClose = 10;
        f.endTime = m.MinuteIndexToTime(240);
        f.ticks = PromptTickStats(GetTickList(*day.stock), f.endTime);
        benchmark::DoNotOptimize(MinutePromptRows(f));
    }
}
BENCHMARK(BM_PromptRowsOfTheLastMinute)->Unit(benchmark::kMicrosecond);

void BM_RecallOfTheLastMinute(benchmark::State& state)
{
    SDayOfTicks day;
    CRealDataRecall recall;
    for (auto _ : state)
        benchmark::DoNotOptimize(recall.Load(day.stock, true, 240, 239));
}
BENCHMARK(BM_RecallOfTheLastMinute)->Unit(benchmark::kMicrosecond);

} // namespace
