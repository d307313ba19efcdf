#pragma once
// The five price fields every formula run keeps as work series (OPEN, HIGH,
// LOW, CLOSE, VOL), read from the bars in one pass: the bars of a whole
// market do not stay in the caches, so each field read on its own would walk
// all of them again.

#include "formula/functions/FmlCalcContext.h"

inline constexpr int kFncBarFieldCount = 5;

// out[0..4] get the open, high, low, close and volume of ctx.barCount bars;
// 0, or -1 (nothing written) when the context holds fewer bars than it claims
// or a bar is missing, exactly as the OPEN .. VOL bar functions answer.
int ExtractBarFields(const SFmlCalcContext& ctx, float* const out[kFncBarFieldCount]);
