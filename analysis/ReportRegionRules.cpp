/*
 * Small rules for report lists: the sort that follows a header click, the colour number of a state
 * word, refresh intervals and timer ids. Only the timer counter keeps state between calls.
 */
#include "analysis/ReportRegionRules.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {
constexpr uint32_t kDescending = 8, kAscending = 16;
constexpr uint32_t kDefaultInterval = 60000, kShortestInterval = 1000;
// A day: longer intervals are taken for a typing slip.
constexpr uint32_t kLongestInterval = 86400u * 1000u;
} // namespace

SReportSort NextSectorSort(SReportSort now, uint32_t clicked)
{
    // Repeated clicks only swap the direction; the sort is never dropped here.
    if (now.column == clicked)
        return {clicked, now.direction == kAscending ? kDescending : kAscending};
    return {clicked, kDescending};
}

SReportSort NextListSort(SReportSort now, uint32_t clicked)
{
    if (now.column != clicked)
        return {clicked, kDescending};
    if (now.direction == kDescending)
        return {clicked, kAscending};
    // The third click on a column ends the sort: 3 descending, 3 ascending, then column 0.
    return {0, kDescending};
}

int ReportStateColor(uint32_t state, bool sectorList)
{
    // Two states match as whole values; after them bits are tested in order and the first hit
    // wins, so 0x06 gives 9, not 11.
    if (state == 512)
        return 13;
    if (state == 1024)
        return 14;
    if (state & 0x12)
        return 9;
    if (state & 0x24)
        return 11;
    if (state & 8)
        return 10;
    if ((state & 0x100) && sectorList)
        return 22;
    if (state & 0x80)
        return 24;
    return state ? 1 : 16;
}

uint32_t RefreshIntervalFromText(const std::string& seconds)
{
    errno = 0;
    char* end = nullptr;
    const long long s = std::strtoll(seconds.c_str(), &end, 10);
    if (end == seconds.c_str() || errno != 0 || s <= 0)
        return kDefaultInterval;
    // Compared in seconds, before the multiplication, so the product below cannot overflow 32
    // bits.
    if (s >= (long long)(kLongestInterval / 1000))
        return kLongestInterval;
    return ClampRefreshInterval(uint32_t(s) * 1000u);
}

uint32_t ClampRefreshInterval(uint32_t ms)
{
    if (ms == 0)
        return kDefaultInterval;
    if (ms < kShortestInterval)
        return kShortestInterval;
    return ms > kLongestInterval ? kLongestInterval : ms;
}

uint32_t NextRegionTimerId()
{
    // Atomic, so callers on different threads draw different ids, starting at 30050.
    static std::atomic<uint32_t> next{30050};
    return next.fetch_add(1);
}
