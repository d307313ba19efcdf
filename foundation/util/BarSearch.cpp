/*
 * Adapts raw record arrays and bar vectors to the period comparison, the former through the shared
 * binary search, the latter by its own bisection. Both need records in time order.
 */
#include "foundation/util/BarSearch.h"

#include <algorithm>

int FindRecordByTime(DataCycle cycle, const void* first, size_t recordSize, int count, int64_t time, bool exact,
                     bool before)
{
    // Each record must at least hold the four-byte time it begins with.
    if (!first || recordSize < sizeof(uint32_t))
        return -1;
    const auto* base = static_cast<const unsigned char*>(first);
    return bar_search_detail::FindByTime(
        cycle, count, [&](int i) { return bar_search_detail::RecordTime(base + static_cast<size_t>(i) * recordSize); },
        time, exact, before);
}

int FindBarByTime(DataCycle cycle, const std::vector<SHisData>& bars, int64_t time, bool exact, bool before)
{
    // The first bar whose period is not before the time's, by bisection.
    const auto it = std::partition_point(bars.begin(), bars.end(), [&](const SHisData& b) {
        return CompareTimeByPeriod(time, b.time, cycle, false) > 0;
    });
    const int i = static_cast<int>(it - bars.begin());
    // When several bars match, this is the first of them, whereas FindByTime returns whichever
    // match it probes first.
    if (it != bars.end() && CompareTimeByPeriod(time, it->time, cycle, false) == 0)
        return i;
    if (exact)
        return -1;
    if (before)
        return i - 1; // -1 when the time lies before every bar
    return it != bars.end() ? i : -1;
}
