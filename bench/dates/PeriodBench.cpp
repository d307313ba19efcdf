// Whole-market period work: 5,000 securities x 5,000 day bars, as resampling
// and screening do it. Each iteration covers the whole market (25 million
// comparisons or steps); the bar times are one shared series, offset per
// security so no two securities see the same times.

#include "foundation/util/PeriodMath.h"

#include "platform/core/ChinaTime.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kSecurities = 5000;
constexpr int kBars = 5000;

// Trading days (Monday to Friday) from 2004 on, labelled 15:00 China time.
const std::vector<int64_t>& DayBarTimes()
{
    static const std::vector<int64_t> times = [] {
        std::vector<int64_t> t;
        int64_t day = FromChinaTime(2004, 1, 5, 15);
        while (static_cast<int>(t.size()) < kBars + kSecurities) {
            int wd = static_cast<int>((ChinaDayNumber(day) + 4) % 7);
            if (wd != 0 && wd != 6)
                t.push_back(day);
            day += 86400;
        }
        return t;
    }();
    return times;
}

void CompareAdjacentBars(benchmark::State& state, DataCycle cycle)
{
    const auto& times = DayBarTimes();
    for (auto _ : state) {
        long sameBar = 0;
        for (int s = 0; s < kSecurities; ++s) {
            const int64_t* t = times.data() + s;
            for (int i = 1; i < kBars; ++i)
                sameBar += CompareTimeByPeriod(t[i - 1], t[i], cycle, false) == 0;
        }
        benchmark::DoNotOptimize(sameBar);
    }
    state.SetItemsProcessed(state.iterations() * kSecurities * (kBars - 1));
}

void BM_CompareDay(benchmark::State& state) { CompareAdjacentBars(state, CYCLE_DAY); }
void BM_CompareWeek(benchmark::State& state) { CompareAdjacentBars(state, CYCLE_WEEK); }
void BM_CompareMonth(benchmark::State& state) { CompareAdjacentBars(state, CYCLE_MONTH); }
void BM_CompareYear(benchmark::State& state) { CompareAdjacentBars(state, CYCLE_YEAR); }

void BM_StepOneTradingDay(benchmark::State& state)
{
    const auto& times = DayBarTimes();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int s = 0; s < kSecurities; ++s) {
            const int64_t* t = times.data() + s;
            for (int i = 0; i < kBars; ++i)
                sum += AddPeriodsToTime(t[i], CYCLE_DAY, nullptr, 1, false);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSecurities * kBars);
}

// Intraday stepping through two sessions, one step per bar (a chart axis).
void BM_StepFiveMinutes(benchmark::State& state)
{
    static const int hhmm[][2] = {{930, 1130}, {1300, 1500}};
    const STradingSessionTimes sessions = MakeTradingSessionTimes(hhmm, 2, FromChinaTime(2024, 5, 17));
    const int64_t start = FromChinaTime(2024, 5, 17, 9, 35);
    for (auto _ : state) {
        int64_t t = start;
        for (int i = 0; i < kSecurities * kBars / 100; ++i)
            t = AddPeriodsToTime(t, CYCLE_MIN5, sessions, 1, false);
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations() * (kSecurities * kBars / 100));
}

BENCHMARK(BM_CompareDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareWeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOneTradingDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepFiveMinutes)->Unit(benchmark::kMillisecond);

} // namespace
