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

// A linear walk with the same meaning.
int FindBarByTime(DataCycle cycle, const std::vector<SHisData>& bars, int64_t time, bool exact, bool before);
