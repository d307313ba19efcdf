/*
 * Sorts events in place by signed time, so times from 0x80000000 up come first.
 */
#include "securities/ExRightsData.h"

#include <algorithm>

void SortExRightsRecords(std::vector<SExRightsData>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const SExRightsData& a, const SExRightsData& b) {
        return static_cast<int32_t>(a.time) < static_cast<int32_t>(b.time);
    });
}
