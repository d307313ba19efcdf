#pragma once
// Small readers of bar lists.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <vector>

// The highest high and lowest low of bars from..to inclusive (swapped when
// from > to; an index outside the list becomes its first or last bar); both
// 0 for a null or empty list.
void GetHighLowRange(const std::vector<SHisData*>* bars, float& high, float& low, int from, int to);

// The field of the bar that the formula function with this id reads
// (BarFieldIds.h); 0 for any other id.
double GetBarFieldByFunctionId(uint32_t functionId, const SHisData& bar);
