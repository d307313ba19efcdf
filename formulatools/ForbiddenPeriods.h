#pragma once
// A formula's forbidden periods as the boxes of "公式禁用分析周期设置" show
// them: box i stands for the period i + 1 and bit i + 1 of the formula's
// 16-bit mask. The period 16 (多日线) has no bit in that mask, so its box is
// not offered: a tick there could not be kept.

#include <array>
#include <cstdint>

inline constexpr int kForbiddenPeriodBoxes = 16;
// The boxes that stand for a bit of the mask (periods 1 to 15).
inline constexpr int kForbiddenPeriodBoxesKept = 15;

using ForbiddenPeriodBoxes = std::array<bool, kForbiddenPeriodBoxes>;

// The boxes ticked for a mask; the period 16 box always clear.
ForbiddenPeriodBoxes ForbiddenBoxesOfMask(uint16_t mask);
// The mask of the ticked boxes; a box without a bit adds nothing.
uint16_t ForbiddenMaskOfBoxes(const ForbiddenPeriodBoxes& boxes);
