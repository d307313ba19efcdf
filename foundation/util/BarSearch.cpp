#include "foundation/util/BarSearch.h"

int FindRecordByTime(DataCycle cycle, const void* first, size_t recordSize, int count, int64_t time, bool exact,
                     bool before)
{
    if (!first || recordSize < sizeof(uint32_t))
        return -1;
    const auto* base = static_cast<const unsigned char*>(first);
    return bar_search_detail::FindByTime(
        cycle, count, [&](int i) { return bar_search_detail::RecordTime(base + static_cast<size_t>(i) * recordSize); },
        time, exact, before);
}

int FindBarByTime(DataCycle cycle, const std::vector<SHisData>& bars, int64_t time, bool exact, bool before)
{
    const int count = static_cast<int>(bars.size());
    int i = 0;
    for (; i < count; ++i) {
        int c = CompareTimeByPeriod(time, bars[i].time, cycle, false);
        if (c == 0)
            return i;
        if (c < 0)
            break; // the first bar later than the time
    }
    if (exact)
        return -1;
    if (before)
        return i - 1; // -1 when the time lies before every bar
    return i < count ? i : -1;
}
