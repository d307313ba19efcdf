/*
 * Reads prices out of bar records: one function scans a list for its price range, the other maps a
 * formula function id to a single field of one bar. They share no state and leave the bars
 * unchanged.
 */
#include "foundation/util/BarHelpers.h"

#include "foundation/util/BarFieldIds.h"

#include <utility>

void GetHighLowRange(const std::vector<SHisData*>* bars, float& high, float& low, int from, int to)
{
    high = 0;
    low = 0;
    if (!bars || bars->empty())
        return;
    const int count = static_cast<int>(bars->size());
    if (from > to)
        std::swap(from, to);
    // Swapping came first, so from stays at or below to after both corrections. With 10 bars, 12
    // and 3 become 3 to 12, then 3 to 9.
    if (from < 0 || from >= count)
        from = 0;
    if (to < 0 || to >= count)
        to = count - 1;
    // The first non-null bar seeds both values; starting from 0 would leave low at 0 for positive
    // prices.
    bool first = true;
    for (int i = from; i <= to; ++i) {
        const SHisData* bar = (*bars)[i];
        if (!bar)
            continue;
        if (first) {
            high = bar->high;
            low = bar->low;
            first = false;
            continue;
        }
        if (bar->high > high)
            high = bar->high;
        if (bar->low < low)
            low = bar->low;
    }
}

double GetBarFieldByFunctionId(uint32_t functionId, const SHisData& bar)
{
    switch (functionId) {
    case BARFN_OPEN:
    case BARFN_OPEN_2:
        return bar.open;
    case BARFN_HIGH:
    case BARFN_HIGH_2:
        return bar.high;
    case BARFN_LOW:
    case BARFN_LOW_2:
        return bar.low;
    case BARFN_CLOSE:
    case BARFN_CLOSE_2:
        return bar.close;
    case BARFN_VOLUME:
    case BARFN_VOLUME_2:
        return bar.volume;
    case BARFN_AMOUNT:
    case BARFN_AMOUNT_2:
    case BARFN_AMOUNT_3:
        return bar.amount;
    default:
        return 0.0;
    }
}
