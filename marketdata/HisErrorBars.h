#pragma once
// The tests of the clean-up's error pass over stored bars. Each flag names
// one fault; a bar is faulty when any chosen test holds:
//   0x004 volume below the smallest positive float ("成交量为零")
//   0x008 a price below it ("价格小于等于 0")
//   0x010 a negative volume ("成交量为负")
//   0x020 a price above the price limit ("价格超过")
//   0x040 high below close, low or open, or low above close or open ("最高最低价格紊乱")
//   0x080 open, high, low, close, volume and amount all equal to the bar before ("连续等值")
//   0x100 a time at or before 691200, eight days after 1970-01-01 ("无效时间")
// 0x002 ("时间错位") puts bars out of time order back in order, and 0x1000
// ("时间段") keeps the tests to the bars from the range start to its end.

#include "foundation/util/HisData.h"

#include <cstdint>

enum : uint32_t {
    ERRBAR_TIME_ORDER = 0x2,
    ERRBAR_ZERO_VOLUME = 0x4,
    ERRBAR_PRICE_NOT_POSITIVE = 0x8,
    ERRBAR_NEGATIVE_VOLUME = 0x10,
    ERRBAR_PRICE_ABOVE = 0x20,
    ERRBAR_HIGH_LOW_DISORDER = 0x40,
    ERRBAR_REPEATED = 0x80,
    ERRBAR_INVALID_TIME = 0x100,
    ERRBAR_IN_RANGE = 0x1000,
};

// The first bar a time must lie after.
constexpr uint32_t kErrBarEarliestTime = 691200;

// before is the bar ahead of this one in the list (null for the first).
bool IsErrorBar(const SHisData& bar, const SHisData* before, uint32_t flags, float priceLimit, uint32_t rangeStart,
                uint32_t rangeEnd);
