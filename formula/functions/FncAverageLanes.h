#pragma once
// The moving averages MA(X,N), EMA(X,N) and SMA(X,N,M) of several securities
// computed together, one lane per security: each lane's running value waits
// on its own previous bar (a division), so lanes interleaved in one loop
// overlap those waits; four or more lanes go four to an SSE vector (two or
// three as one vector beside copies of the first). Every lane does exactly
// the arithmetic, in the same order, of the routine that computes one call,
// so its values are the same floats.

#include "formula/functions/FmlCalcContext.h"
#include "formula/functions/FncRegistry.h"

#include <cstdint>

inline constexpr int kFncMaxLanes = 8;
// Calls computed in one pass: several averages of each of kFncMaxLanes
// securities (a formula's averages that are ready together) fill the wait
// of the divisions better than one average of each.
inline constexpr int kFncLaneChunk = 16;

// True for the (shape, id) pairs that can run as lanes.
bool IsLaneAverage(FncShape shape, uint32_t id);
// Computes every call (all of the same function and shape, each one the
// library's entry has already admitted); firsts[j] gets the routine's answer
// for calls[j]. Calls the routine would refuse get -1, computing nothing.
void RunAverageLanes(const SFmlCalcContext* const* calls, int count, int* firsts);
