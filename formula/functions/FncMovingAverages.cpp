// Moving averages and smoothing: MA, EMA, MEMA, SMA, DMA, WMA, TMA and the
// adaptive average MD. Every running sum and recursive value is kept as a
// 32-bit float between bars, as the language has always computed them.

#include "formula/functions/FncAverageLanes.h"
#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncRegistry.h"

#include <cmath>

using namespace fnc;

namespace {

// Written as a negated test so that NaN becomes 0 as well.
float Clamp01(float a)
{
    if (!(a > 0.0f))
        return 0.0f;
    return a > 1.0f ? 1.0f : a;
}

// MA(X,N) and EMA(X,N) with a constant N, and SMA(X,N,M), are computed as
// one lane of the code that runs them for many securities at once
// (FncAverageLanes.h), so one call and a lockstep run give the same floats.
int AverageAlone(const SFmlCalcContext& ctx)
{
    const SFmlCalcContext* call = &ctx;
    int first = -1;
    RunAverageLanes(&call, 1, &first);
    return first;
}

// Each case checks its own parameter and returns the first bar it has a value for: f for the
// recursive averages, which start from x[f], and f + n - 1 for those that need a full window.
int SeriesConstAverage(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const float c = Number(ctx, 1);
    float* out = ctx.result;
    switch (ctx.functionId) {
    case FNC_MA:
    case FNC_EMA:
        return AverageAlone(ctx);
    case FNC_MEMA: {
        // c is a divisor and need not be whole; at least two valid bars are required. With c = 4,
        // a previous value of 10 and x = 14 the next value is (3 * 10 + 14) / 4 = 11.
        if (!(c > 0.0f) || f >= count - 1)
            return -1;
        float y = x[f];
        out[f] = y;
        const float a = c - 1.0f;
        for (int i = f + 1; i < count; ++i) {
            y = (a * y + x[i]) / c;
            out[i] = y;
        }
        return f;
    }
    case FNC_DMA: {
        // An out-of-range factor is clamped, not refused: 0 keeps the first value throughout, 1
        // copies x.
        const float a = Clamp01(c);
        const float b = 1.0f - a;
        float y = x[f];
        out[f] = y;
        for (int i = f + 1; i < count; ++i) {
            y = b * y + a * x[i];
            out[i] = y;
        }
        return f;
    }
    case FNC_WMA: {
        const int n = IntParam(c);
        if (n < 1 || n > count - f)
            return -1;
        // The weights n, n - 1 .. 1 add up to this. For n = 3 and the values 10, 20, 30 the result
        // is (3 * 30 + 2 * 20 + 10) / 6, about 23.33. The product is formed in float, so a long
        // window cannot overflow an int.
        const float weights = float(n) * float(n + 1) / 2.0f;
        for (int i = f + n - 1; i < count; ++i) {
            float sum = 0;
            for (int k = 0; k < n; ++k)
                sum += float(n - k) * x[i - k];
            out[i] = sum / weights;
        }
        return f + n - 1;
    }
    case FNC_MD: {
        const int n = IntParam(c);
        if (n < 1 || n > count - f)
            return -1;
        // v is the path length, the sum of absolute bar-to-bar changes. This loop collects n - 1
        // of them; bar f + n adds the nth, which is why the oldest change is subtracted only from
        // the bar after that.
        float v = 0;
        for (int j = f + 1; j <= f + n - 1; ++j)
            v += std::fabs(x[j] - x[j - 1]);
        float y = x[f + n - 1];
        out[f + n - 1] = y;
        for (int i = f + n; i < count; ++i) {
            v += std::fabs(x[i] - x[i - 1]);
            if (i > f + n)
                v -= std::fabs(x[i - n] - x[i - n - 1]);
            // e is the net move over n bars divided by the path, near 1 for a straight run and
            // near 0 for a choppy one; a flat window counts as 1. The values 10, 12, 11, 13, 14
            // with n = 4 give 4 / 6, so sc is about 0.217 and y moves that share of the way to
            // x[i].
            const float e = v < kFltMin ? 1.0f : std::fabs(x[i] - x[i - n]) / v;
            const float k = e * 0.602151f + 0.064516f;
            const float sc = k * k;
            y = y + sc * (x[i] - y);
            out[i] = y;
        }
        return f + n - 1;
    }
    default:
        return -1;
    }
}

// The parameter may change on every bar. MA and MEMA check its range only at the first common bar
// s, so later values need the handling inside the loops.
int SeriesSeriesAverage(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* p = Series(ctx, 1);
    const int fx = First(ctx, 0);
    const int s = Max(fx, First(ctx, 1));
    const int count = Count(ctx);
    float* out = ctx.result;
    if (s >= count)
        return -1;
    switch (ctx.functionId) {
    case FNC_MA: {
        if (!(p[s] > 0.0f && p[s] < float(count - s + 1)))
            return -1;
        int first = s;
        for (int i = s; i < count; ++i) {
            // The added 0.1 lets a length just under a whole number count as that number: 4.95
            // gives 5, while 4.5 gives 4.
            int n = TruncSat(std::fabs(double(p[i])) + 0.1);
            if (n < 1)
                n = 1;
            int start = i - n + 1;
            // The limit is fx, not s: the window may use x from bars where the parameter series is
            // not valid yet. With fx = s = 0 and a length of 3, bars 0 and 1 are short and first
            // ends at 2.
            if (start < fx) {
                // Not enough data for the window: no value here. The mean of
                // what there is keeps the bar defined should it lie past the
                // first valid index.
                ++first;
                start = fx;
            }
            float sum = 0;
            for (int j = start; j <= i; ++j)
                sum += x[j];
            out[i] = sum / float(i - start + 1);
        }
        return first < count ? first : -1;
    }
    case FNC_MEMA: {
        if (!(p[s] > 0.0f && p[s] < float(count - s + 1)))
            return -1;
        float y = x[s];
        out[s] = y;
        for (int i = s + 1; i < count; ++i) {
            y = ((p[i] - 1.0f) * y + x[i]) / p[i];
            // A later p[i] of 0 divides by zero and ends here. The whole call is refused, although
            // earlier bars of the result have been written.
            if (!std::isfinite(y))
                return -1;
            out[i] = y;
        }
        return s;
    }
    case FNC_DMA: {
        float y = x[s];
        out[s] = y;
        for (int i = s + 1; i < count; ++i) {
            const float a = Clamp01(p[i]);
            y = a * x[i] + (1.0f - a) * y;
            out[i] = y;
        }
        return s;
    }
    default:
        return -1;
    }
}

int SmoothedAverage(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    float* out = ctx.result;
    // Both SMA and TMA refuse a series whose invalid lead takes up more than half of the bars:
    // with 100 bars, f = 50 passes and f = 51 does not.
    if (2 * f > count)
        return -1;
    if (ctx.functionId == FNC_SMA)
        return AverageAlone(ctx);
    if (ctx.functionId == FNC_TMA) {
        const float n = Number(ctx, 1);
        const float m = Number(ctx, 2);
        // The start acts as if the previous value were 0. n and m are used as given and need not
        // add up to 1: with n = 0.5, m = 1 and a constant x of 10 the values run 10, 15, 17.5 and
        // approach 20.
        float y = m * x[f];
        out[f] = y;
        for (int i = f + 1; i < count; ++i) {
            y = n * y + m * x[i];
            out[i] = y;
        }
        return f;
    }
    return -1;
}

// The same recurrence as the constant TMA, with both factors read per bar; n[s] is not used
// because bar s has no previous value.
int TernaryTma(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* n = Series(ctx, 1);
    const float* m = Series(ctx, 2);
    const int count = Count(ctx);
    const int s = Max(First(ctx, 0), Max(First(ctx, 1), First(ctx, 2)));
    // The second test matters when there are no bars: s = 0 and count = 0 pass the first one, and
    // the seed would read past the end.
    if (2 * s > count || s >= count)
        return -1;
    float* out = ctx.result;
    float y = m[s] * x[s];
    out[s] = y;
    for (int i = s + 1; i < count; ++i) {
        y = x[i] * m[i] + n[i] * y;
        out[i] = y;
    }
    return s;
}

} // namespace

void RegisterMovingAverageFunctions(CFncRegistry& r)
{
    // An id listed here needs a case in the switch of its routine, otherwise the default refuses
    // each call with -1.
    for (uint32_t id : {FNC_MA, FNC_EMA, FNC_MEMA, FNC_DMA, FNC_WMA, FNC_MD})
        r.Add(FNC_SHAPE_SERIES_CONST, id, SeriesConstAverage);
    for (uint32_t id : {FNC_MA, FNC_MEMA, FNC_DMA})
        r.Add(FNC_SHAPE_SERIES_SERIES, id, SeriesSeriesAverage);
    r.Add(FNC_SHAPE_SERIES_CONST_CONST, FNC_SMA, SmoothedAverage);
    r.Add(FNC_SHAPE_SERIES_CONST_CONST, FNC_TMA, SmoothedAverage);
    r.Add(FNC_SHAPE_TERNARY, FNC_TMA, TernaryTma);
}
