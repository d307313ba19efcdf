/*
 * Turns one located bar into a day index, a row of values or counts around it. Column n is the
 * point itself, and each function clips its window to the bars that exist.
 */
#include "analysis/LocateRows.h"

#include "analysis/LocateStatBlock.h"
#include "formula/core/DataObjArr.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/PeriodMath.h"
#include "marketdata/BarList.h"

#include <algorithm>
#include <cmath>

int LocatedDayIndex(const SDataList& bars, int j, const SDataList& days, uint16_t period)
{
    if (j < 0 || j + 1 >= bars.GetCount())
        return -1;
    if (period == CYCLE_DAY)
        return j < days.GetCount() ? j : -1;
    const uint32_t time = bars.GetTimeAt(j);
    const bool intraday = period < CYCLE_DAY || period == CYCLE_MULTI_SEC || period == CYCLE_MULTI_MIN;
    // The next bar on the same day means the day is not over, so bar j is not its last one.
    if (intraday && CompareTimeByPeriod(time, bars.GetTimeAt(j + 1), CYCLE_DAY, false) == 0)
        return -1;
    return days.FindTime(time, false, 1);
}

bool LocatePriceRow(const SDataList& days, int d, int n, float* row)
{
    const int dayCount = days.GetCount();
    if (d < 0 || d >= dayCount || n < 1)
        return false;
    // With n = 20, d = 5 and 100 days, first is 15 and last 40: columns 0 to 14 would lie before
    // the history.
    const int first = std::max(0, n - d), last = std::min(2 * n, n - d + dayCount - 1);
    if (first > last)
        return false;
    const auto closeAt = [&](int k) { return static_cast<const SHisData*>(days.GetAt(k))->close; };
    const double base = closeAt(d);
    // Written as a negation so that a close that is not a number is refused as well.
    if (!(base > 0))
        return false;
    for (int c = 0; c <= 2 * n; ++c) {
        if (c < first || c > last) {
            row[c] = kLocateNoValue;
            continue;
        }
        const float v = float((closeAt(d - n + c) - base) / base * 100);
        row[c] = std::isfinite(v) ? v : kLocateNoValue;
    }
    return true;
}

bool LocateIndicatorRow(const CDataObjArr& line, int from, int i, int n, float* row)
{
    const int count = line.GetCount();
    if (i < 0 || i >= count || from > i + n)
        return false;
    // With n = 20, i = 40, from = 33 and 50 bars, columns 13 to 29 stand for bars 33 to 49.
    const int first = std::max(0, n - i + from), last = std::min(2 * n, n - i + count - 1);
    if (first > last)
        return false;
    for (int c = 0; c <= 2 * n; ++c) {
        const float v = (c < first || c > last) ? kLocateNoValue : line[i - n + c];
        row[c] = std::isfinite(v) ? v : kLocateNoValue;
    }
    return true;
}

void CountLocateCondition(const int* flags, int count, int i, int n, uint32_t* totals, uint32_t* hits)
{
    if (i < 0 || i >= count)
        return;
    for (int k = 0; k <= std::min(n, i); ++k) {
        ++totals[n - k];
        if (flags[i - k])
            ++hits[n - k];
    }
    // Starts at 1 because the loop above has already counted the point itself.
    for (int k = 1; k <= std::min(n, count - i - 1); ++k) {
        ++totals[n + k];
        if (flags[i + k])
            ++hits[n + k];
    }
}
