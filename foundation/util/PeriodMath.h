#pragma once
// Period arithmetic of bar lists and charts: stepping a time by a number of
// bars through the trading sessions, and deciding whether two times fall into
// the same bar. China time throughout; day and longer periods are computed by
// day arithmetic, so whole-market loops stay fast. Bars are labelled by their
// end: the first bar of a session ends at its open + the bar length.

#include "foundation/util/DataCycle.h"
#include "foundation/util/TradingSessions.h"

#include <cstdint>

// The time of the bar count bars after time (a time below 86400 means now).
// Day bars skip weekends unless calendar is set; intraday bars step through
// the market's sessions (market may be null for periods of a day or longer).
// The result never goes negative: overflow gives 2147397247.
int64_t AddPeriodsToTime(int64_t time, DataCycle cycle, const ITradingSessions* market, uint16_t count,
                         bool calendar);
// The same with a copy of the sessions the caller already holds.
int64_t AddPeriodsToTime(int64_t time, DataCycle cycle, const STradingSessionTimes& sessions, uint16_t count,
                         bool calendar);

// 0 when a and b fall into the same bar of the period, else -1 when a < b
// and 1 when a > b. 15-, 30- and 60-minute bars are compared by 5-minute slot.
int CompareTimeByPeriod(int64_t a, int64_t b, DataCycle cycle, bool calendar);
