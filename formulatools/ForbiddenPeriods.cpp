/*
 * Turns a period mask into tick boxes and back: mask 6 ticks boxes 0 and 1. Bit 0 is ignored one
 * way and left clear the other.
 */
#include "formulatools/ForbiddenPeriods.h"

ForbiddenPeriodBoxes ForbiddenBoxesOfMask(uint16_t mask)
{
    ForbiddenPeriodBoxes boxes{};
    for (int i = 0; i < kForbiddenPeriodBoxesKept; ++i)
        boxes[i] = (mask >> (i + 1)) & 1u;
    return boxes;
}

uint16_t ForbiddenMaskOfBoxes(const ForbiddenPeriodBoxes& boxes)
{
    unsigned mask = 0;
    for (int i = 0; i < kForbiddenPeriodBoxesKept; ++i)
        if (boxes[i])
            mask |= 1u << (i + 1);
    return static_cast<uint16_t>(mask);
}

