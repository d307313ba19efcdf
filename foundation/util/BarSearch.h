#pragma once
// Finding a record by time in a time-ordered list of records that each begin
// with their u32 time (bars, ticks), by period: a record "matches" when the
// searched time falls into its bar (CompareTimeByPeriod without the calendar
// flag). Not found: exact gives -1; before gives the record before the time,
// otherwise the one after it (-1 when there is none on that side).

#include "foundation/util/DataCycle.h"
#include "foundation/util/HisData.h"
#include "foundation/util/PeriodMath.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bar_search_detail {

// Binary search over count records whose times timeAt(i) gives.
template <class TimeAt>
int FindByTime(DataCycle cycle, int count, TimeAt timeAt, int64_t time, bool exact, bool before)
{
    if (count <= 0)
        return -1;
    const int last = count - 1;
    int c = CompareTimeByPeriod(time, timeAt(0), cycle, false);
    if (c == 0)
        return 0;
    if (c < 0)
        return (exact || before) ? -1 : 0;
    c = CompareTimeByPeriod(time, timeAt(last), cycle, false);
    if (c == 0)
        return last;
    if (c > 0)
        return (exact || !before) ? -1 : last;

    int low = 0, high = last, mid = 0;
    while (low <= high) {
        mid = (low + high) / 2;
        c = CompareTimeByPeriod(time, timeAt(mid), cycle, false);
        if (c == 0)
            return mid;
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    if (exact)
        return -1;
    if (before)
        return c < 0 ? high : mid;
    return c > 0 ? low : mid;
}

// The same index FindByTime gives for a time-ordered list, reading only the
// records from the end back to the time: the first record at or after the
// time and the first one after it are found by doubling steps back from the
// last record, then FindByTime runs its own probes over stand-ins (the record
// before the time for every index before it, the first matching record for
// every match, the first later one for the rest), so that among records of
// equal time it picks the very one its probes of the whole list would. For
// a search whose time lies near the end of a long list (a minute back in a
// day's ticks) it reads a few recent records instead of some written long
// before, whose pages have gone cold.
template <class TimeAt>
int FindByTimeFromEnd(DataCycle cycle, int count, TimeAt timeAt, int64_t time, bool exact, bool before)
{
    if (count <= 0)
        return -1;
    // The first index in [0, count] whose record compares at or after the
    // time (strictlyAfter: after it), the records past it being so too.
    auto firstFromEnd = [&](bool strictlyAfter, int end) {
        auto isAfter = [&](int i) {
            const int c = CompareTimeByPeriod(time, timeAt(i), cycle, false);
            return strictlyAfter ? c < 0 : c <= 0;
        };
        int high = end; // every index in [high, count) is after
        int step = 1;
        int low = high - 1;
        while (low >= 0 && isAfter(low)) {
            high = low;
            low = high - step;
            step *= 2;
        }
        // Now low < 0 or low is not after; the answer lies in (low, high].
        if (low < 0)
            low = -1;
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            if (isAfter(mid))
                high = mid;
            else
                low = mid;
        }
        return high;
    };
    const int later = firstFromEnd(true, count);
    const int first = firstFromEnd(false, later);
    const int64_t beforeTime = first > 0 ? timeAt(first - 1) : 0;
    const int64_t matchTime = first < later ? timeAt(first) : 0;
    const int64_t laterTime = later < count ? timeAt(later) : 0;
    return FindByTime(
        cycle, count, [&](int i) { return i < first ? beforeTime : i < later ? matchTime : laterTime; }, time, exact,
        before);
}

inline int64_t RecordTime(const void* record)
{
    uint32_t t;
    std::memcpy(&t, record, sizeof t);
    return t;
}

} // namespace bar_search_detail

// Binary search over count records of recordSize bytes starting at first.
int FindRecordByTime(DataCycle cycle, const void* first, size_t recordSize, int count, int64_t time, bool exact,
                     bool before);

// The same over records reached through pointers; -1 for a null vector.
template <class RecordPtr>
int FindRecordPtrByTime(DataCycle cycle, const std::vector<RecordPtr>* records, int64_t time, bool exact,
                        bool before)
{
    if (!records)
        return -1;
    return bar_search_detail::FindByTime(
        cycle, static_cast<int>(records->size()),
        [&](int i) { return bar_search_detail::RecordTime((*records)[i]); }, time, exact, before);
}

// The same for a time-ordered list, read from its end back to the time:
// for a time near the end of a long list, whose early records may be cold.
template <class RecordPtr>
int FindRecordPtrByTimeFromEnd(DataCycle cycle, const std::vector<RecordPtr>* records, int64_t time, bool exact,
                               bool before)
{
    if (!records)
        return -1;
    return bar_search_detail::FindByTimeFromEnd(
        cycle, static_cast<int>(records->size()),
        [&](int i) { return bar_search_detail::RecordTime((*records)[i]); }, time, exact, before);
}

// The same over bars in time order: the first bar whose period is not before
// the time's (the one a walk from the first bar stops at), found by bisection.
int FindBarByTime(DataCycle cycle, const std::vector<SHisData>& bars, int64_t time, bool exact, bool before);
