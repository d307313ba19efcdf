// Functions over a window of N bars or a value some bars away: REF, REFX,
// SUM, COUNT, HHV, LLV, HHVBARS, LLVBARS, HOD, LOD, SUMBARS, HHVALL, LLVALL.
// Every index a formula controls (a negative or too large N, constant or
// series) is clamped to the data or refuses the call; nothing is read
// outside first valid .. count-1.

#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using namespace fnc;

namespace {

template <bool kHigh>
bool Better(float a, float b) { return kHigh ? a > b : a < b; }
template <bool kHigh>
bool BetterOrEqual(float a, float b) { return kHigh ? a >= b : a <= b; }

// The value a window of HHV/LLV takes from two candidates, either of which
// may be NaN: b unless a is better (as the max/min instructions choose).
template <bool kHigh> float Pick(float a, float b) { return Better<kHigh>(a, b) ? a : b; }

// The extreme of x[i-n+1..i] by value, for every i in from..count-1, into m:
// windows of 1, 2, 4, ... values, each level one pass of Pick over the last
// (no branch, and the compiler's vector code), then two overlapping windows
// of the largest power of two. Exact for windows without NaN; which of +0
// and -0 it gives is left open. True when x[f..count-1] holds a NaN.
template <bool kHigh> bool WindowExtremes(const float* x, int f, int from, int count, int n, float* m)
{
    static thread_local std::vector<float> scratch;
    scratch.resize(size_t(count) * 2);
    const float* src = x;
    float* a = scratch.data();
    float* b = a + count;
    int width = 1;
    bool nan = std::isnan(x[f]);
    while (width * 2 <= n) {
        // dst[i] holds the extreme of x[i-2*width+1..i] for i >= f + 2*width - 1.
        float* __restrict dst = a;
        const float* __restrict in = src;
        if (width == 1) {
            // The first level reads every value once: it looks for NaN too.
            int nans = 0;
            for (int i = f + 1; i < count; ++i) {
                dst[i] = Pick<kHigh>(in[i], in[i - 1]);
                nans |= in[i] != in[i] ? 1 : 0;
            }
            nan = nan || nans != 0;
        } else {
            for (int i = f + 2 * width - 1; i < count; ++i)
                dst[i] = Pick<kHigh>(in[i], in[i - width]);
        }
        src = dst;
        std::swap(a, b);
        width *= 2;
    }
    float* __restrict out = m;
    const int back = n - width;
    for (int i = from; i < count; ++i)
        out[i] = Pick<kHigh>(src[i], src[i - back]);
    return nan;
}

// HHV/LLV over n >= 2 bars, bar by bar as the language has always chosen: at
// each bar the new value when it is at least the last extreme (the newest of
// equal values), else the last extreme while the value leaving the window
// was not it, else the window scanned afresh (the oldest of equal values);
// NaN compares false throughout. Every extreme this gives is NaN or the
// largest (smallest) value of its window by value, so where the window holds
// no NaN and the extreme is not zero the value alone fixes its bits: those
// bars take the branch-free window extreme, and only the others (a NaN in
// the window, or an extreme of +0 or -0, whose sign the rules pick) go
// through the rules, which need no more than the bar before.
template <bool kHigh> float ExtremeStep(const float* x, int i, int n, float prev)
{
    if (BetterOrEqual<kHigh>(x[i], prev))
        return x[i];
    if (Better<kHigh>(prev, x[i - n]))
        return prev;
    float m = x[i - n + 1];
    for (int j = i - n + 2; j <= i; ++j)
        if (Better<kHigh>(x[j], m))
            m = x[j];
    return m;
}

template <bool kHigh>
int Extreme(const float* x, int f, int count, int n, float* out)
{
    if (n < 0)
        return -1;
    if (n == 0) {
        float e = x[f];
        for (int i = f; i < count; ++i) {
            if (Better<kHigh>(x[i], e))
                e = x[i];
            out[i] = e;
        }
        return f;
    }
    if (n == 1) {
        std::memcpy(out + f, x + f, sizeof(float) * size_t(count - f));
        return f;
    }
    const int warm = Min(f + n, count);
    const bool nan = warm < count ? WindowExtremes<kHigh>(x, f, warm, count, n, out) : true;
    float e = x[f];
    int nans = 0; // in the window ending at the bar
    for (int i = f; i < warm; ++i) {
        e = Pick<kHigh>(x[i], e);
        out[i] = e;
        nans += std::isnan(x[i]) ? 1 : 0;
    }
    if (nan) {
        for (int i = warm; i < count; ++i) {
            nans += (std::isnan(x[i]) ? 1 : 0) - (std::isnan(x[i - n]) ? 1 : 0);
            if (nans != 0 || out[i] == 0.0f)
                out[i] = ExtremeStep<kHigh>(x, i, n, out[i - 1]);
        }
        return f;
    }
    // Without NaN only zero extremes take the rules: blocks of bars are
    // looked through for one first.
    constexpr int kBlock = 8;
    int i = warm;
    for (; i + kBlock <= count; i += kBlock) {
        int zeros = 0;
        for (int j = 0; j < kBlock; ++j)
            zeros |= out[i + j] == 0.0f ? 1 : 0;
        if (zeros)
            for (int j = i; j < i + kBlock; ++j)
                if (out[j] == 0.0f)
                    out[j] = ExtremeStep<kHigh>(x, j, n, out[j - 1]);
    }
    for (; i < count; ++i)
        if (out[i] == 0.0f)
            out[i] = ExtremeStep<kHigh>(x, i, n, out[i - 1]);
    return f;
}

template <bool kHigh>
int ExtremeBars(const float* x, int f, int count, int n, float* out)
{
    if (n < 0 || n > count - f)
        return -1;
    if (n == 0) {
        float e = x[f];
        int c = 0;
        for (int i = f; i < count; ++i) {
            if (BetterOrEqual<kHigh>(x[i], e)) {
                e = x[i];
                c = 0;
            } else {
                ++c;
            }
            out[i] = float(c);
        }
        return f;
    }
    for (int i = f + n - 1; i < count; ++i) {
        float e = x[i];
        int pos = i;
        for (int j = i - n + 1; j <= i; ++j)
            if (BetterOrEqual<kHigh>(x[j], e)) {
                e = x[j];
                pos = j;
            }
        out[i] = float(i - pos);
    }
    return f + n - 1;
}

template <bool kHigh>
int Rank(const float* x, int f, int count, int n, float* out)
{
    if (n < 0 || n > count - f)
        return -1;
    if (n == 0) {
        std::vector<std::pair<float, int>> pairs;
        pairs.reserve(size_t(count - f));
        for (int i = f; i < count; ++i)
            pairs.emplace_back(x[i], i);
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
            return Better<kHigh>(a.first, b.first);
        });
        for (size_t k = 0; k < pairs.size(); ++k)
            out[pairs[k].second] = float(k + 1);
        return f;
    }
    for (int i = f + n - 1; i < count; ++i) {
        int rank = 1;
        for (int j = i - n + 1; j < i; ++j)
            if (Better<kHigh>(x[j], x[i]))
                ++rank;
        out[i] = float(rank);
    }
    return f + n - 1;
}

// SUMBARS at bar i with limit a: the number of values added from i back
// (not below f) until the sum exceeds a; 0 when it never does.
int SumBarsAt(const float* x, int f, int i, float a)
{
    float sum = 0;
    for (int j = i; j >= f; --j) {
        sum += x[j];
        if (sum > a)
            return i - j + 1;
    }
    return 0;
}

int SumBars(const float* x, int f, int s, int count, const float* limits, float limit, float* out)
{
    for (int i = count - 1; i >= s; --i) {
        const int k = SumBarsAt(x, f, i, limits ? limits[i] : limit);
        if (k == 0)
            return i == count - 1 ? -1 : i + 1;
        out[i] = float(k);
    }
    return s;
}

int SeriesConstWindow(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const float c = Number(ctx, 1);
    const int n = IntParam(c);
    float* out = ctx.result;
    switch (ctx.functionId) {
    case FNC_REF:
        if (n < 0 || n >= count - f)
            return -1;
        std::memmove(out + f + n, x + f, sizeof(float) * size_t(count - n - f));
        return f + n;
    case FNC_REFX:
        if (n < 0 || n >= count - f)
            return -1;
        std::memmove(out + f, x + f + n, sizeof(float) * size_t(count - n - f));
        for (int i = count - n; i < count; ++i)
            out[i] = x[count - 1];
        return f;
    case FNC_SUM:
    case FNC_COUNT: {
        const bool counting = ctx.functionId == FNC_COUNT;
        auto value = [&](int i) { return counting ? (IsTrue(x[i]) ? 1.0f : 0.0f) : x[i]; };
        if (n == 0) {
            float sum = 0;
            for (int i = f; i < count; ++i) {
                sum += value(i);
                out[i] = sum;
            }
            return f;
        }
        if (n < 1 || n > count - f)
            return -1;
        float sum = 0;
        for (int i = f; i < f + n; ++i)
            sum += value(i);
        out[f + n - 1] = sum;
        for (int i = f + n; i < count; ++i) {
            sum = sum - value(i - n) + value(i);
            out[i] = sum;
        }
        return f + n - 1;
    }
    case FNC_HHV: return Extreme<true>(x, f, count, n, out);
    case FNC_LLV: return Extreme<false>(x, f, count, n, out);
    case FNC_HHVBARS: return ExtremeBars<true>(x, f, count, n, out);
    case FNC_LLVBARS: return ExtremeBars<false>(x, f, count, n, out);
    case FNC_HOD: return Rank<true>(x, f, count, n, out);
    case FNC_LOD: return Rank<false>(x, f, count, n, out);
    case FNC_SUMBARS: return SumBars(x, f, f, count, nullptr, c, out);
    default: return -1;
    }
}

// n bars back from a series period, clamped into the data.
int SeriesCount(float v) { return IntParam(v); }

int SeriesSeriesWindow(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* p = Series(ctx, 1);
    const int f = First(ctx, 0);
    const int s = Max(f, First(ctx, 1));
    const int count = Count(ctx);
    float* out = ctx.result;
    if (s >= count)
        return -1;
    switch (ctx.functionId) {
    case FNC_REF: {
        int first = s;
        for (int i = s; i < count; ++i) {
            int j = i - SeriesCount(p[i]);
            if (j < f) {
                j = f;
                ++first;
            }
            if (j > count - 1)
                j = count - 1; // a negative distance reaches no further than the last bar
            out[i] = x[j];
        }
        return first < count ? first : -1;
    }
    case FNC_REFX:
        for (int i = s; i < count; ++i) {
            const int n = SeriesCount(p[i]);
            int j = n > count - 1 - i ? count - 1 : i + n;
            if (j < f)
                j = f; // a negative distance reaches no further back than the data
            out[i] = x[j];
        }
        return s;
    case FNC_SUM:
        for (int i = s; i < count; ++i) {
            const int n = SeriesCount(p[i]);
            const int start = n > i - f + 1 ? f : i - n + 1;
            float sum = 0;
            for (int j = start; j <= i; ++j)
                sum += x[j];
            out[i] = sum;
        }
        return s;
    case FNC_COUNT:
        for (int i = s; i < count; ++i) {
            const int n = TruncSat(std::fabs(double(p[i])) + 0.1);
            const int start = n > i - f + 1 ? f : i - n + 1;
            int k = 0;
            for (int j = start; j <= i; ++j)
                k += IsTrue(x[j]) ? 1 : 0;
            out[i] = float(k);
        }
        return s;
    case FNC_HHV:
    case FNC_LLV:
    case FNC_HHVBARS:
    case FNC_LLVBARS: {
        const bool high = ctx.functionId == FNC_HHV || ctx.functionId == FNC_HHVBARS;
        const bool bars = ctx.functionId == FNC_HHVBARS || ctx.functionId == FNC_LLVBARS;
        for (int i = s; i < count; ++i) {
            const int n = TruncSat(std::fabs(double(p[i])));
            const int start = n > i - f + 1 ? f : i - n + 1;
            float e = x[i];
            int pos = i;
            for (int j = start; j < i; ++j) {
                const bool take = bars ? (high ? x[j] >= e : x[j] <= e) : (high ? x[j] > e : x[j] < e);
                if (take) {
                    e = x[j];
                    pos = j;
                }
            }
            out[i] = bars ? float(i - pos) : e;
        }
        return s;
    }
    case FNC_SUMBARS:
        return SumBars(x, f, s, count, p, 0, out);
    default:
        return -1;
    }
}

int VisibleExtreme(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    int first = 0, last = -1;
    if (!ctx.owner || !ctx.owner->GetVisibleBarRange(&first, &last))
        return -1;
    first = Max(first, f);
    last = Min(last, count - 1);
    if (first > last)
        return -1;
    const bool high = ctx.functionId == FNC_HHVALL;
    float e = x[first];
    for (int j = first + 1; j <= last; ++j)
        if (high ? x[j] > e : x[j] < e)
            e = x[j];
    for (int i = f; i < count; ++i)
        ctx.result[i] = e;
    return f;
}

} // namespace

void RegisterWindowFunctions(CFncRegistry& r)
{
    for (uint32_t id : {FNC_REF, FNC_REFX, FNC_SUM, FNC_COUNT, FNC_HHV, FNC_LLV, FNC_HHVBARS, FNC_LLVBARS, FNC_HOD,
                        FNC_LOD, FNC_SUMBARS})
        r.Add(FNC_SHAPE_SERIES_CONST, id, SeriesConstWindow);
    for (uint32_t id : {FNC_REF, FNC_REFX, FNC_SUM, FNC_COUNT, FNC_HHV, FNC_LLV, FNC_HHVBARS, FNC_LLVBARS,
                        FNC_SUMBARS})
        r.Add(FNC_SHAPE_SERIES_SERIES, id, SeriesSeriesWindow);
    r.Add(FNC_SHAPE_UNARY, FNC_HHVALL, VisibleExtreme);
    r.Add(FNC_SHAPE_UNARY, FNC_LLVALL, VisibleExtreme);
}
