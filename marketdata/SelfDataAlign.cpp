/*
 * Carries dated values across a chart's bars in one forward walk over bars and records, both in
 * ascending time order, holding one value from bar to bar.
 */
#include "marketdata/SelfDataAlign.h"

#include "marketdata/BarList.h"
#include "marketdata/ExtSeriesValues.h"

int AlignSelfDataToBars(float* out, const SExtValue* records, int n, const SDataList& bars, int tail)
{
    const int count = bars.GetCount();
    if (!out || !records || n <= 0 || count <= 0 || tail < 0)
        return -1;
    int first = (tail >= 1 && tail < count) ? count - tail : 0;
    const int64_t firstRecordDay = ExtDayOf(records[0].time);
    if (firstRecordDay > ExtDayOf(bars.GetTimeAt(count - 1)))
        return -1;
    int k = 0;
    while (k < count && ExtDayOf(bars.GetTimeAt(k)) < firstRecordDay)
        ++k;
    if (k >= count)
        return -1;
    if (first < k)
        first = k;
    // The record in force at the first filled bar.
    int cursor = 0;
    if (k == 0) {
        const int64_t day = ExtDayOf(bars.GetTimeAt(first));
        while (cursor + 1 < n && ExtDayOf(records[cursor + 1].time) <= day)
            ++cursor;
    }
    float inForce = records[cursor].value;
    for (int b = first; b < count; ++b) {
        const int64_t day = ExtDayOf(bars.GetTimeAt(b));
        // The cursor may stop on a record later than this bar, whose value then waits for a bar of
        // its day. With records on days 3 and 5 and bars on days 3, 4 and 6, all three bars get
        // day 3's value.
        while (cursor + 1 < n && ExtDayOf(records[cursor].time) < day)
            ++cursor;
        if (ExtDayOf(records[cursor].time) == day)
            inForce = records[cursor].value;
        out[b] = inForce;
    }
    return first;
}
