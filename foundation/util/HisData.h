#pragma once
// The bar record of the whole program: one period of a security's history as
// the market-data stores keep it on disk and in memory, and as charts,
// formulas and screening read it. 28 bytes, little-endian, no padding.

#include <cstdint>

struct SHisData {
    uint32_t time = 0; // end of the bar, seconds since 1970-01-01 00:00 UTC
    float open = 0;
    float high = 0;
    float low = 0;
    float close = 0;
    float volume = 0;
    float amount = 0;
};

static_assert(sizeof(SHisData) == 28, "SHisData is a 28-byte file record");
