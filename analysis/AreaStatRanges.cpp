/*
 * Turns per-bar flags into time ranges, then translates those ranges into bar indexes of another
 * list. The two steps meet only in bar times, so the list the flags belong to and the chart may
 * have different periods. No state is kept between calls.
 */
#include "analysis/AreaStatRanges.h"

#include "foundation/ini/TimeLimits.h"
#include "foundation/util/DataCycle.h"
#include "marketdata/BarList.h"

#include <algorithm>

std::vector<SAreaTimeRange> AreaRunsOfFlags(const std::vector<int>& flags, const SDataList& bars)
{
    std::vector<SAreaTimeRange> runs;
    const int n = std::min(bars.GetCount(), static_cast<int>(flags.size()));
    int open = -1;
    // i == n stands for an unmarked bar after the last, so a run reaching the end closes there.
    for (int i = 0; i <= n; ++i) {
        // i < n is tested first, so the extra round never reads flags[n]. Flags 0, 1, 1, 0, 1 give
        // two runs, bars 1..2 and bar 4 alone.
        const bool marked = i < n && flags[static_cast<size_t>(i)] != 0;
        if (marked && open < 0)
            open = i;
        else if (!marked && open >= 0) {
            runs.push_back({bars.GetTimeAt(open), bars.GetTimeAt(i - 1)});
            open = -1;
        }
    }
    return runs;
}

bool IsIntradayLikeCycle(uint16_t cycle)
{
    return cycle < CYCLE_DAY || cycle == CYCLE_MULTI_SEC || cycle == CYCLE_MULTI_MIN;
}

bool IsDayLikeCycle(uint16_t cycle)
{
    return (cycle >= CYCLE_DAY && cycle <= CYCLE_HALFYEAR) || cycle == CYCLE_MULTI_DAY;
}

std::vector<SAreaIndexRange> MapAreaRunsToChart(const std::vector<SAreaTimeRange>& runs, const SDataList& chart,
                                                uint16_t evaluatedCycle)
{
    std::vector<SAreaIndexRange> ranges;
    if (chart.GetCount() == 0)
        return ranges;
    const bool toDayEnd = IsIntradayLikeCycle(static_cast<uint16_t>(chart.GetCycle())) && IsDayLikeCycle(evaluatedCycle);
    for (const SAreaTimeRange& run : runs) {
        // A day bar carries one time for its whole day; without the day's end, intraday bars later
        // than that time would fall outside the run.
        const uint32_t end = toDayEnd ? static_cast<uint32_t>(GetDayEnd(run.end)) : run.end;
        const int first = chart.FindTime(run.start, false, 0);
        const int last = chart.FindTime(end, false, 1);
        if (first >= 0 && last >= first)
            ranges.push_back({first, last});
    }
    return ranges;
}
