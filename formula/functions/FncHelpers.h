#pragma once
// Small rules every routine of the library shares: truth, integer parameters
// and reading the arguments of the calc context.

#include "formula/functions/FmlCalcContext.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace fnc {

inline constexpr float kFltMin = FLT_MIN;

// A value is true when its absolute value is greater than the smallest normal float.
inline bool IsTrue(float v) { return std::fabs(v) > kFltMin; }

// Integer part of a float, saturated so that huge values and NaN stay in
// range (NaN gives -1, which every routine refuses as a count).
inline int TruncSat(double v)
{
    if (std::isnan(v))
        return -1;
    if (v >= 2.0e9)
        return 2000000000;
    if (v <= -2.0e9)
        return -2000000000;
    return static_cast<int>(v);
}

// A constant period or count: the integer part of N + 0.1.
inline int IntParam(float v) { return TruncSat(static_cast<double>(v) + 0.1); }

inline int Count(const SFmlCalcContext& ctx) { return ctx.barCount; }
inline const float* Series(const SFmlCalcContext& ctx, int arg) { return ctx.argValues[arg]; }
inline int First(const SFmlCalcContext& ctx, int arg) { return ctx.argFirstValid[arg]; }
inline float Number(const SFmlCalcContext& ctx, int arg) { return *ctx.argValues[arg]; }

inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }

} // namespace fnc
