#pragma once
// Building bars of every period from the bars of a base period: intraday
// groups counted within each calendar day, calendar weeks, months, quarters,
// half-years and years, and groups of n days; flat bars for missing calendar
// days; 1-minute bars of today compressed into 5- to 60-minute bars.
// China time throughout. An output bar carries the time of its last base bar.

#include "foundation/util/DataCycle.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/HisData.h"
#include "securities/TickData.h"

#include <cstdint>
#include <vector>

// The base period a period is built from and how many base bars make one
// output bar (0 where calendar rules decide or nothing is grouped).
struct SCycleBase {
    uint16_t baseCycle = 0; // 3, 4 or 8
    uint16_t group = 0;
};

// Default lengths of the multi-minute and multi-day periods.
constexpr uint16_t kDefaultMultiMinutes = 45;
constexpr uint16_t kDefaultMultiDays = 5;
// SET_MULTI_DAY_LENGTH and SET_MULTI_MINUTE_LENGTH hold them.

// The base of a period; param is the number of minutes or days of a
// multi-minute or multi-day period (0: the setting). False for the realtime
// and tick periods (built from ticks), multi-second and unknown periods.
bool GetCycleBase(uint16_t cycle, uint16_t param, SCycleBase& out);

// Merges bar into the bar being built: later time, wider range, last close,
// summed volume and amount (futures take the merged bar's amount, which is
// an open-interest figure, not a sum).
void MergeBar(const SHisData& bar, SHisData& into, bool futures = false);

// Aggregates base bars of the period's base in place into bars of the period.
// group is the count of base bars per output bar for the intraday groups and
// the multi-day period; calendar periods ignore it.
void AggregateBars(uint16_t cycle, uint16_t group, std::vector<SHisData>& bars, bool futures = false);

// Inserts a flat bar at the earlier close for every calendar day missing
// between two consecutive bars (weekends and holidays included).
void FillMissingDays(std::vector<SHisData>& bars);

// Merges today's 1-minute bars in place into groups of 5, 15, 30 or 60
// (cycles 4 to 7) counted from the first bar; a last 5-minute bar that does
// not end on a 5-minute boundary is moved up to the next one.
void CompressTodayMinuteBars(uint16_t cycle, std::vector<SHisData>& bars, bool futures = false);

// One bar per tick with each trade's own volume and amount (differences of
// the cumulative figures; the first tick against 0).
void BuildTradeBars(const std::vector<STickData*>& ticks, std::vector<SHisData>& out);
// One bar per tick with the cumulative volume and amount.
void BuildTickListBars(const std::vector<STickData*>& ticks, std::vector<SHisData>& out);

// The copy of bars from a source vector to a destination vector.
void CopyBars(const std::vector<SHisData>& source, std::vector<SHisData>& destination);
