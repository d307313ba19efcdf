#include "foundation/util/DataCycle.h"

#include "resources/StringTable.h"

namespace {

constexpr unsigned kFirstCycleNameId = 62294; // "实时", then one per period in id order

// Menu position by period id (index 0 unused). Quarter and half-year come
// before year, multi-day before multi-minute; multi-second is not offered.
constexpr int kDisplayIndex[kCycleCount + 1] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, -1, 14, 13};

bool IsKnown(DataCycle cycle) { return cycle >= CYCLE_REALTIME && cycle <= CYCLE_MULTI_DAY; }

} // namespace

unsigned GetCycleNameId(DataCycle cycle)
{
    return IsKnown(cycle) ? kFirstCycleNameId + cycle - 1 : 0;
}

std::string GetCycleName(DataCycle cycle)
{
    return IsKnown(cycle) ? LoadResString(GetCycleNameId(cycle)) : std::string();
}

int GetPeriodDisplayIndex(DataCycle cycle)
{
    return IsKnown(cycle) ? kDisplayIndex[cycle] : -1;
}

bool IsIntradayCycle(DataCycle cycle)
{
    return (cycle >= CYCLE_TICK && cycle <= CYCLE_MIN60) || cycle == CYCLE_MULTI_SEC || cycle == CYCLE_MULTI_MIN;
}
