#pragma once
// How periods map to the data kinds that hold or deliver their base data,
// and the rounding unit of shown prices.

#include "foundation/util/NumberFormat.h" // GetHalfUnit
#include "marketdata/BarList.h"

#include <cstdint>

// 8 for kind 1 (day), 4 for kind 2 (5-minute), 3 for kind 3 (1-minute), 0 otherwise.
uint16_t HisKindToCycle(uint16_t kind);
// The data kind that holds or delivers the cycle's base data; 0 for none.
// Without a cycle record only the base cycles map.
uint16_t CycleToDataKind(uint16_t cycle, const SDataCycle* cycleRecord);
