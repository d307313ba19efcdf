#pragma once
// The periods a period combo offers: a range of codes, or the codes a mask
// leaves (bit n set = code n refused). Every list is in code order and names
// each period by its string-table caption.

#include <cstdint>
#include <string>
#include <vector>

// The codes from first to last, both included, that name a period.
std::vector<uint16_t> CycleCodesInRange(uint16_t first, uint16_t last);
// The codes 1 to 15 whose bit in mask is clear; the multi-day period (16) is
// never offered this way.
std::vector<uint16_t> CycleCodesExceptMask(uint16_t mask);
// The caption of a period ("日线"); empty for an unknown code.
std::string CycleCaption(uint16_t code);

// The period a combo reports when nothing is selected: the day.
constexpr uint16_t kDefaultSelectedCycle = 8;
