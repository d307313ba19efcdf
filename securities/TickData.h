#pragma once
// One tick of the day, 68 bytes, the same in memory and in the realtime file.

#include <cstdint>

enum TickFlag : uint32_t {
    TICKFLAG_FROM_QUOTE = 2, // recorded from a realtime quote
    TICKFLAG_OUTER = 4,      // outer (buy-side) trade; absent = inner
};

struct STickData {
    uint32_t time;   // seconds since 1970
    float price;
    float volume;    // cumulative volume of the day at this tick
    float amount;    // cumulative amount of the day at this tick
    float bidPrice[3];
    float bidVolume[3];
    float askPrice[3];
    float askVolume[3];
    uint32_t flags;
};

static_assert(sizeof(STickData) == 68);
