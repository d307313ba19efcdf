#pragma once
// The realtime quote of a security: 56 four-byte slots, slot = field id - 11.
// Slot 0 is the quote time (u32), the others are floats. The record lies in
// the market's mapped realtime file at a position that is only 2-byte aligned,
// so it is a byte view read and written through memcpy, never a float array.

#include "securities/SecurityTypes.h"

#include <cstdint>
#include <cstring>

struct SRealData {
    unsigned char bytes[kRealFieldCount * 4];

    float Get(int slot) const
    {
        float v;
        std::memcpy(&v, bytes + slot * 4, 4);
        return v;
    }
    void Set(int slot, float v) { std::memcpy(bytes + slot * 4, &v, 4); }
    uint32_t GetBits(int slot) const
    {
        uint32_t v;
        std::memcpy(&v, bytes + slot * 4, 4);
        return v;
    }
    void SetBits(int slot, uint32_t v) { std::memcpy(bytes + slot * 4, &v, 4); }

    uint32_t GetTime() const { return GetBits(REAL_TIME); }
    void SetTime(uint32_t t) { SetBits(REAL_TIME, t); }
    void Clear() { std::memset(bytes, 0, sizeof bytes); }
};

static_assert(sizeof(SRealData) == 224 && alignof(SRealData) == 1);
