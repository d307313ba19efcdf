#pragma once
// STD(X,N), STDP, VAR, VARP and DEVSQ with a constant N of several
// securities computed together, one lane per security, four lanes to a pair
// of SSE2 double vectors: each lane keeps the window's running sums of the
// routine of one call (FncMovingSums.h) and does its double operations in
// the same order, rebuilding its sums where the routine would, so that its
// values are the floats of the call alone.

#include "formula/functions/FmlCalcContext.h"
#include "formula/functions/FncRegistry.h"

#include <cstdint>

// True for the (shape, id) pairs that can run as lanes.
bool IsLaneStatistic(FncShape shape, uint32_t id);
// Computes every call (all of one function, each admitted by the library's
// entry); firsts[j] gets the routine's answer for calls[j], -1 for a call
// the routine refuses (nothing computed).
void RunStatisticLanes(const SFmlCalcContext* const* calls, int count, int* firsts);
