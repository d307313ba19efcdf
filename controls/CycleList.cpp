/*
 * Builds period lists by walking the codes upward, which keeps them in code order.
 */
#include "controls/CycleList.h"

#include "foundation/util/DataCycle.h"

std::vector<uint16_t> CycleCodesInRange(uint16_t first, uint16_t last)
{
    std::vector<uint16_t> codes;
    // The counter is wider than uint16_t, so the loop still ends when last is 65535.
    for (unsigned code = first; code <= last; ++code)
        if (!CycleCaption(static_cast<uint16_t>(code)).empty())
            codes.push_back(static_cast<uint16_t>(code));
    return codes;
}

std::vector<uint16_t> CycleCodesExceptMask(uint16_t mask)
{
    std::vector<uint16_t> codes;
    // A mask of 0x0006 drops codes 1 and 2.
    for (uint16_t code = CYCLE_REALTIME; code <= CYCLE_MULTI_MIN; ++code)
        if (!(mask & (1u << code)))
            codes.push_back(code);
    return codes;
}

std::string CycleCaption(uint16_t code) { return GetCycleName(static_cast<DataCycle>(code)); }
