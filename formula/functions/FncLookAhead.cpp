// BACKSET, the reverse signal filter, FFT, and the parabolic
// stop-and-reverse SAR and SARTURN. BACKSET and the reverse filter change
// bars before the one that triggers them, so their value at a bar depends on
// later bars.

#include "formula/core/FftFilter.h"
#include "formula/core/FunctionTable.h"
#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncRegistry.h"

#include "foundation/util/HisData.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace fnc;

namespace {

enum : uint32_t { kBackSet = 0x40601, kFft = 0x41604, kSar = 0x40A0E, kSarTurn = 0x40A0F };

// A signal at bar i writes 1 over the N bars that end at it: with N = 3 a signal on bar 5 marks
// bars 3, 4 and 5. N has to lie between 1 and the number of valid bars, otherwise the call is
// refused.
int BackSetConst(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 1));
    if (n < 1 || n > count - f)
        return -1;
    // The zeros go in as a separate pass because each fill reaches back to earlier bars; clearing
    // inside the scan below would wipe ones already written there.
    for (int i = f; i < count; ++i)
        ctx.result[i] = 0;
    for (int i = count - 1; i >= f + n; --i)
        if (IsTrue(x[i]))
            for (int k = i - n + 1; k <= i; ++k)
                ctx.result[k] = 1;
    return f;
}

// Here each signal brings its own N, taken by magnitude, and a window that is too long is
// shortened instead of refusing the call.
int BackSetSeries(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* nv = Series(ctx, 1);
    const int s = Max(First(ctx, 0), First(ctx, 1));
    const int count = Count(ctx);
    for (int i = s; i < count; ++i)
        ctx.result[i] = 0;
    for (int i = count - 1; i >= s; --i) {
        if (!IsTrue(x[i]))
            continue;
        int n = IntParam(std::fabs(nv[i]));
        // After this cut a fill starts no earlier than s + 1. With s = 10, a signal on bar 12 and
        // N = 5, n becomes 2 and bars 11 and 12 are set; a signal on bar s itself gets n = 0 and
        // writes nothing.
        if (int64_t(i) - n < s)
            n = i - s;
        for (int k = i - n + 1; k <= i; ++k)
            ctx.result[k] = 1;
    }
    return s;
}

// Within any run of signals closer than N bars only the last survives.
int FilterReverse(const SFmlCalcContext& ctx, bool constant)
{
    const float* x = Series(ctx, 0);
    const int count = Count(ctx);
    const int start = constant ? First(ctx, 0) : Max(First(ctx, 0), First(ctx, 1));
    // The scan must run forward, so that a later signal can erase the 1 of an earlier one. The
    // test reads x and not the result, so a signal that is itself erased later has still cleared
    // the bars before it: with N = 3 and signals on bars 2, 4 and 6, only bar 6 keeps its 1.
    for (int i = start; i < count; ++i) {
        // The constant form accepts only positive values as signals, the series form also negative
        // ones.
        const float v = constant ? x[i] : std::fabs(x[i]);
        if (!(v > kFltMin)) {
            ctx.result[i] = 0;
            continue;
        }
        ctx.result[i] = 1;
        const double back = constant ? double(Number(ctx, 1)) : std::fabs(double(Series(ctx, 1)[i]));
        // The bar exactly N back is cleared as well: N = 3 and a signal on bar 10 clear 7, 8 and
        // 9. A negative constant N puts the start after i, so nothing is cleared.
        int from = TruncSat(double(i) - back);
        if (from < start)
            from = start;
        for (int k = from; k < i; ++k)
            ctx.result[k] = 0;
    }
    return start;
}

int FilterReverseConst(const SFmlCalcContext& ctx) { return FilterReverse(ctx, true); }
int FilterReverseSeries(const SFmlCalcContext& ctx) { return FilterReverse(ctx, false); }

int Fft(const SFmlCalcContext& ctx)
{
    const int f = First(ctx, 0);
    if (!FftFilter(Series(ctx, 0), Count(ctx), f, IntParam(Number(ctx, 1)), ctx.result))
        return -1;
    return f;
}

// SAR(N,S,M) and SARTURN(N,S,M): N bars for the highest high and lowest low,
// step S and maximum M in percent.
int CalcSar(const SFmlCalcContext& ctx)
{
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 0));
    const float step = Number(ctx, 1) * 0.01f;
    const float limit = Number(ctx, 2) * 0.01f;
    // The bound on n guarantees at least three bars, so high[1] and sar[n] below exist. The
    // negated comparisons also refuse a NaN step or maximum.
    if (!(n > 1 && n < count) || !(step > 0.0f) || !(limit > 0.0f))
        return -1;
    if (!ctx.bars || int(ctx.bars->size()) < count)
        return -1;
    std::vector<float> high(static_cast<size_t>(count)), low(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const SHisData* bar = static_cast<const SHisData*>((*ctx.bars)[size_t(i)]);
        if (!bar)
            return -1;
        high[size_t(i)] = bar->high;
        low[size_t(i)] = bar->low;
    }
    // hh[i] and ll[i] cover the n bars ending at i. Entries before n - 1 stay 0 and are not read.
    std::vector<float> hh(static_cast<size_t>(count)), ll(static_cast<size_t>(count));
    for (int i = n - 1; i < count; ++i) {
        float h = high[size_t(i)], l = low[size_t(i)];
        for (int k = i - n + 1; k < i; ++k) {
            if (high[size_t(k)] > h)
                h = high[size_t(k)];
            if (low[size_t(k)] < l)
                l = low[size_t(k)];
        }
        hh[size_t(i)] = h;
        ll[size_t(i)] = l;
    }
    std::vector<float> sar(size_t(count), 0.0f), turn(size_t(count), 0.0f);
    // The starting side comes from the first two bars alone, whatever n is; equal sums start long.
    bool isLong = !(high[1] + low[1] > high[0] + low[0]);
    float af = step;
    if (isLong) {
        sar[size_t(n)] = ll[size_t(n - 1)];
        turn[size_t(n)] = 1;
    } else {
        sar[size_t(n)] = hh[size_t(n - 1)];
        turn[size_t(n)] = -1;
    }
    // Bar n + 1 is stepped without a reversal test. When n is the last bar, the seed is the only
    // value.
    if (n + 1 < count) {
        const float extreme = isLong ? hh[size_t(n)] : ll[size_t(n)];
        sar[size_t(n + 1)] = sar[size_t(n)] + af * (extreme - sar[size_t(n)]);
    }
    // Bar i decides the value of bar i + 1, hence the stop at count - 2. Touching the stop
    // switches sides, resets af to the step and puts the next stop at the opposite extreme of the
    // window; turn is marked on that next bar.
    for (int i = n + 1; i <= count - 2; ++i) {
        const size_t u = size_t(i);
        if (isLong) {
            if (sar[u] >= low[u]) {
                isLong = false;
                af = step;
                sar[u + 1] = hh[u];
                turn[u + 1] = -1;
            } else {
                // The factor grows before it is used, and only when the next bar goes beyond the
                // window's extreme. With sar 10, hh 12 and af raised from 0.02 to 0.04, the next
                // stop is 10 + 0.04 * 2 = 10.08.
                if (high[u + 1] > hh[u]) {
                    af += step;
                    if (af > limit)
                        af = limit;
                }
                sar[u + 1] = sar[u] + af * (hh[u] - sar[u]);
            }
        } else {
            if (sar[u] <= high[u]) {
                isLong = true;
                af = step;
                sar[u + 1] = ll[u];
                turn[u + 1] = 1;
            } else {
                if (low[u + 1] < ll[u]) {
                    af += step;
                    if (af > limit)
                        af = limit;
                }
                sar[u + 1] = sar[u] + af * (ll[u] - sar[u]);
            }
        }
    }
    // Both functions run the whole calculation and differ only in the array copied out. turn holds
    // 1 or -1 on bar n and on the bars after a reversal, 0 elsewhere.
    const std::vector<float>& out = ctx.functionId == kSarTurn ? turn : sar;
    for (int i = n; i < count; ++i)
        ctx.result[i] = out[size_t(i)];
    return n;
}

} // namespace

void RegisterLookAheadFunctions(CFncRegistry& r)
{
    r.Add(FNC_SHAPE_SERIES_CONST, kBackSet, BackSetConst);
    r.Add(FNC_SHAPE_SERIES_SERIES, kBackSet, BackSetSeries);
    r.Add(FNC_SHAPE_SERIES_CONST, FML_ID_FILTER_REVERSE, FilterReverseConst);
    r.Add(FNC_SHAPE_SERIES_SERIES, FML_ID_FILTER_REVERSE, FilterReverseSeries);
    r.Add(FNC_SHAPE_SERIES_CONST, kFft, Fft);
    r.Add(FNC_SHAPE_ON_BARS3, kSar, CalcSar);
    r.Add(FNC_SHAPE_ON_BARS3, kSarTurn, CalcSar);
}
