#pragma once
// Filling a chart pane's data list from a security: K-line bars of any cycle
// but intraday (ticks become one bar each on the tick cycle), and today's
// minutes with their running average price for the intraday chart. Neither
// loader sets the list's cycle words: the caller sets the data cycle (1 for
// the intraday loader). Both may run wherever the history reads they make
// may run (docs/shared-data.md).

#include <cstdint>

class CSecurities;
class SChartDataList;

// False when the security is null or no bars could be built (the list keeps
// what it held). An empty tick list leaves the list as it was and succeeds.
bool LoadChartDataList(SChartDataList* list, CSecurities* security, uint16_t cycle);
// Clears the list and fills its minute records; false only for a null security.
bool LoadIntradayChartData(SChartDataList* list, CSecurities* security);

// Marks the first bar on or after each ex-rights date (at the cycle's
// granularity), walking the events in record order (ascending dates) with a
// bar index that only moves forward; several events in one period mark that
// one bar. Events after the last bar mark nothing.
struct SExRightsData;
struct SChartBarItem;
void MarkExRightsBars(SChartBarItem* bars, int count, const SExRightsData* events, int eventCount, uint16_t cycle);
