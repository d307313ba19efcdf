#pragma once
// The 80-byte record of Extdata.dat: a time and one value per extended-data
// item. A value whose bits are 0x00800000 (FLT_MIN) is empty.

#include <cstdint>

constexpr int kExtItemCount = 19;
constexpr uint32_t kEmptyExtValueBits = 0x00800000;

struct SExtDataRecord {
    uint32_t time = 0;
    float value[kExtItemCount] = {};
};

static_assert(sizeof(SExtDataRecord) == 80, "SExtDataRecord is an 80-byte file record");
