/*
 * Translates between cycles and the data kinds their bars are built from. Both directions answer 0
 * when there is no match, so callers must test for it. With a cycle record, derived periods such
 * as week or 15 minutes also map to a base kind.
 */
#include "marketdata/DataKinds.h"

#include "securities/SecurityTypes.h"

uint16_t HisKindToCycle(uint16_t kind)
{
    switch (kind) {
    case DATAKIND_DAY: return CYCLE_DAY;
    case DATAKIND_MIN5: return CYCLE_MIN5;
    case DATAKIND_MIN1: return CYCLE_MIN1;
    default: return 0;
    }
}

uint16_t CycleToDataKind(uint16_t cycle, const SDataCycle* rec)
{
    if (cycle >= 17)
        return 0;
    if (!rec) {
        switch (cycle) {
        case CYCLE_MIN1: return DATAKIND_MIN1;
        case CYCLE_MIN5: return DATAKIND_MIN5;
        case CYCLE_DAY: return DATAKIND_DAY;
        default: return 0;
        }
    }
    // Tested on the record's own cycle, ahead of the cycle argument. A 10-minute period can be
    // built from 5-minute bars, while 7 minutes needs 1-minute bars.
    if (rec->m_wCycle == CYCLE_MULTI_MIN)
        return (rec->m_wCycleParam % 5 == 0) ? DATAKIND_MIN5 : DATAKIND_MIN1;
    switch (cycle) {
    case CYCLE_REALTIME: return DATAKIND_REALTIME;
    case CYCLE_TICK:
    case CYCLE_MULTI_SEC: return DATAKIND_TICKS;
    case CYCLE_MIN1:
    case CYCLE_MULTI_MIN: return DATAKIND_MIN1;
    case CYCLE_MIN5:
    case CYCLE_MIN15:
    case CYCLE_MIN30:
    case CYCLE_MIN60: return DATAKIND_MIN5;
    case CYCLE_DAY:
    case CYCLE_WEEK:
    case CYCLE_MONTH:
    case CYCLE_YEAR:
    case CYCLE_QUARTER:
    case CYCLE_HALFYEAR:
    case CYCLE_MULTI_DAY: return DATAKIND_DAY;
    default: return 0;
    }
}
