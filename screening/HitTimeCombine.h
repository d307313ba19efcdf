#pragma once
// Combining the hit times of a period-mode screening's groups: two times are
// one hit when they fall into the same bar of the analysis period. The lists
// come in bar order mostly (an OR inside a group appends one condition's
// times after another's), so each is walked in time order beside the other
// once, with a sort only for a list that is out of order; the result keeps
// the order and the repeats the pairwise scan gave.

#include "foundation/util/DataCycle.h"

#include <cstdint>
#include <vector>

// Keeps the times of kept that share a bar with a time of other (AND).
void KeepTimesSharedWith(std::vector<uint32_t>& kept, const std::vector<uint32_t>& other, DataCycle cycle);

// Appends, in their order, the times of added whose bar none of into's times
// and none of the times appended before falls into (OR).
void AddTimesNotIn(std::vector<uint32_t>& into, const std::vector<uint32_t>& added, DataCycle cycle);
