#pragma once
// The five price fields a formula run keeps as work series (OPEN, HIGH, LOW,
// CLOSE, VOL). Those a formula reads are read from the bars in one pass: the
// bars of a whole market do not stay in the caches, so each field read on its
// own would walk all of them again.

#include "formula/functions/FmlCalcContext.h"
#include "foundation/util/HisData.h"

inline constexpr int kFncBarFieldCount = 5;

// The member of field 0..4 (OPEN, HIGH, LOW, CLOSE, VOL).
inline float SHisData::*BarFieldMember(int field)
{
    static constexpr float SHisData::*kFields[kFncBarFieldCount] = {&SHisData::open, &SHisData::high, &SHisData::low,
                                                                    &SHisData::close, &SHisData::volume};
    return kFields[field];
}

// out[0..4] get the open, high, low, close and volume of ctx.barCount bars,
// each only where its pointer is not null; 0, or -1 when the context holds
// fewer bars than it claims or a bar is missing, exactly as the OPEN .. VOL
// bar functions answer (on -1 the outputs hold nothing of meaning).
int ExtractBarFields(const SFmlCalcContext& ctx, float* const out[kFncBarFieldCount]);
