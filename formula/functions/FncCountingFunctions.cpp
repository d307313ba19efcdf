// Counting and condition functions: BARSCOUNT, BARSLAST, BARSSINCE,
// BARSLASTCOUNT, EXIST/ANY, EVERY/ALL and VALUEWHEN.

#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncRegistry.h"

#include <cmath>

using namespace fnc;

namespace {

// Counts bars over one series. The return value is the first bar whose count has a meaning, and it
// differs by function.
int CountBars(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    float* out = ctx.result;
    switch (ctx.functionId) {
    case FNC_BARSCOUNT:
        // The first valid bar counts as 1: with f = 3, bar 7 gets 5.
        for (int i = f; i < count; ++i)
            out[i] = float(i - f + 1);
        return f;
    case FNC_BARSLAST:
    case FNC_BARSSINCE: {
        // Bars before the first true value keep this 0, and the loop below writes only from that
        // value on.
        for (int i = 0; i < count; ++i)
            out[i] = 0;
        int first = -1;
        int last = -1;
        for (int i = f; i < count; ++i) {
            if (IsTrue(x[i])) {
                if (first < 0)
                    first = i;
                last = i;
            }
            // With true values at bars 2 and 5, bar 7 gets 2 for BARSLAST and 5 for BARSSINCE.
            if (first >= 0)
                out[i] = float(i - (ctx.functionId == FNC_BARSLAST ? last : first));
        }
        // Still -1 when no value was true, which the caller gets as a refused call.
        return first;
    }
    case FNC_BARSLASTCOUNT: {
        int run = 0;
        // Only a positive value extends the run; a negative one resets it, although IsTrue would
        // accept it. The series 1, 1, 0, 1 gives 1, 2, 0, 1.
        for (int i = f; i < count; ++i) {
            run = x[i] > kFltMin ? run + 1 : 0;
            out[i] = float(run);
        }
        return f;
    }
    default:
        return -1;
    }
}

// The second series is a window length that may change from bar to bar for ANY and ALL, but the
// value to hold for VALUEWHEN. Work starts where both series are valid.
int Condition(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* p = Series(ctx, 1);
    const int s = Max(First(ctx, 0), First(ctx, 1));
    const int count = Count(ctx);
    float* out = ctx.result;
    if (s >= count)
        return -1;
    switch (ctx.functionId) {
    case FNC_ANY:
        for (int i = s; i < count; ++i) {
            const double n = std::fabs(double(p[i]));
            // A length of zero means all bars since s. Otherwise bar 10 with n = 3 starts at the
            // integer part of 8.1, so bars 8, 9 and 10 are tested.
            int start = n < kFltMin ? s : TruncSat(double(i) - n + 1.1);
            if (start < s)
                start = s;
            float v = 0;
            for (int j = start; j <= i; ++j)
                if (IsTrue(x[j])) {
                    v = 1;
                    break;
                }
            out[i] = v;
        }
        return s;
    case FNC_ALL:
        for (int i = s; i < count; ++i) {
            const double n = std::fabs(double(p[i]));
            int start = s;
            if (n >= kFltMin) {
                // A window reaching back before s answers 0: with s = 3, bar 4 and n = 3 would
                // start at bar 2. ANY shortens such a window instead.
                if (double(i) - n + 1 < double(s)) {
                    out[i] = 0;
                    continue;
                }
                start = TruncSat(double(i) - n + 1.1);
                if (start < s)
                    start = s;
            }
            float v = 1;
            for (int j = start; j <= i; ++j)
                if (!IsTrue(x[j])) {
                    v = 0;
                    break;
                }
            out[i] = v;
        }
        return s;
    case FNC_VALUEWHEN: {
        // Until the condition is first true the result is 0; after that it holds p from the latest
        // true bar.
        float v = 0;
        for (int i = s; i < count; ++i) {
            if (IsTrue(x[i]))
                v = p[i];
            out[i] = v;
        }
        return s;
    }
    default:
        return -1;
    }
}

} // namespace

void RegisterCountingFunctions(CFncRegistry& r)
{
    for (uint32_t id : {FNC_BARSCOUNT, FNC_BARSLAST, FNC_BARSSINCE, FNC_BARSLASTCOUNT})
        r.Add(FNC_SHAPE_UNARY, id, CountBars);
    for (uint32_t id : {FNC_ANY, FNC_ALL, FNC_VALUEWHEN})
        r.Add(FNC_SHAPE_SERIES_SERIES, id, Condition);
}
