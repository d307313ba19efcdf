// Logical tests, crossings and selection: NOT, CROSS, LONGCROSS, BETWEEN,
// RANGE, LAST, IF, SETVAL and the forward signal filter FILTER. Booleans are
// written as 1 and 0; a value is true when its magnitude exceeds FLT_MIN.
// Every index a formula controls (window lengths, fill lengths) is kept
// inside the first valid bar .. count-1.

#include "formula/core/FunctionTable.h"
#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncRegistry.h"

#include <cmath>
#include <cstdint>

using namespace fnc;

namespace {

constexpr uint32_t kCross = 0x40702;
constexpr uint32_t kLongCross = 0x4070A;
constexpr uint32_t kBetween = 0x40701;
constexpr uint32_t kRange = 0x4070B;
constexpr uint32_t kLast = 0x40709;
constexpr uint32_t kSetVal = 0x4061A;

float Bool(bool b) { return b ? 1.0f : 0.0f; }

int Not(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    for (int i = f; i < Count(ctx); ++i)
        ctx.result[i] = Bool(!IsTrue(x[i]));
    return f;
}

int CrossConst(const SFmlCalcContext& ctx)
{
    const float* a = Series(ctx, 0);
    const int f = First(ctx, 0);
    const float c = Number(ctx, 1);
    ctx.result[f] = 0;
    for (int i = f + 1; i < Count(ctx); ++i)
        ctx.result[i] = Bool(a[i - 1] < c && a[i] >= c);
    return f;
}

int CrossSeries(const SFmlCalcContext& ctx)
{
    const float* a = Series(ctx, 0);
    const float* b = Series(ctx, 1);
    const int s = Max(First(ctx, 0), First(ctx, 1));
    ctx.result[s] = 0;
    for (int i = s + 1; i < Count(ctx); ++i)
        ctx.result[i] = Bool(a[i - 1] < b[i - 1] && a[i] >= b[i]);
    return s;
}

// FILTER(X,N): after a signal the next N bars are cleared. The end of the
// cleared range is never before the next bar, so a negative N cannot stall
// the scan.
int FilterForward(const SFmlCalcContext& ctx, bool constant)
{
    const float* x = Series(ctx, 0);
    const int count = Count(ctx);
    const float* nSeries = constant ? nullptr : Series(ctx, 1);
    const int start = constant ? First(ctx, 0) : Max(First(ctx, 0), First(ctx, 1));
    const float nConst = constant ? Number(ctx, 1) : 0.0f;
    int i = start;
    while (i < count) {
        if (!IsTrue(x[i])) {
            ctx.result[i] = 0;
            ++i;
            continue;
        }
        ctx.result[i] = 1;
        int end;
        if (constant) {
            end = TruncSat(double(i) + double(nConst) + 1.0);
        } else {
            const int n = IntParam(nSeries[i]);
            const int64_t e = int64_t(i) + (n < 0 ? -int64_t(n) : int64_t(n)) + 1;
            end = e > count ? count : int(e);
        }
        if (end > count)
            end = count;
        if (end < i + 1)
            end = i + 1;
        for (int k = i + 1; k < end; ++k)
            ctx.result[k] = 0;
        i = end;
    }
    return start;
}

int FilterConst(const SFmlCalcContext& ctx) { return FilterForward(ctx, true); }
int FilterSeries(const SFmlCalcContext& ctx) { return FilterForward(ctx, false); }

// IF(X,A,B): the result starts at X's first bar, or later where a bar below
// A's or B's first valid bar takes that operand (the one set last stands).
int If(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* a = Series(ctx, 1);
    const float* b = Series(ctx, 2);
    const int f = First(ctx, 0);
    const int fa = First(ctx, 1);
    const int fb = First(ctx, 2);
    int first = f;
    for (int i = f; i < Count(ctx); ++i) {
        if (IsTrue(x[i])) {
            if (fa < 0)
                return -1;
            ctx.result[i] = a[i];
            if (i < fa)
                first = fa;
        } else {
            if (fb < 0)
                return -1;
            ctx.result[i] = b[i];
            if (i < fb)
                first = fb;
        }
    }
    return first;
}

int Largest3(const SFmlCalcContext& ctx) { return Max(First(ctx, 0), Max(First(ctx, 1), First(ctx, 2))); }

int BetweenOrRange(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* a = Series(ctx, 1);
    const float* b = Series(ctx, 2);
    const int s = Largest3(ctx);
    const bool between = ctx.functionId == kBetween;
    for (int i = s; i < Count(ctx); ++i) {
        const bool inside = (a[i] < x[i] && x[i] < b[i]) || (between && b[i] < x[i] && x[i] < a[i]);
        ctx.result[i] = Bool(inside);
    }
    return s;
}

int LongCross(const SFmlCalcContext& ctx)
{
    const float* a = Series(ctx, 0);
    const float* b = Series(ctx, 1);
    const float* nn = Series(ctx, 2);
    const int s = Largest3(ctx);
    const int count = Count(ctx);
    for (int i = s + 1; i < count; ++i)
        if (IntParam(nn[i]) < 0)
            return -1;
    ctx.result[s] = 0;
    for (int i = s + 1; i < count; ++i) {
        if (!(a[i - 1] < b[i - 1] && a[i] >= b[i])) {
            ctx.result[i] = 0;
            continue;
        }
        const int n = IntParam(nn[i]);
        const int from = Max(i - n, s);
        bool below = true;
        for (int j = from; j < i && below; ++j)
            below = a[j] < b[j];
        ctx.result[i] = Bool(below);
    }
    return s;
}

// LAST(X,A,B): X true on every bar from A bars ago to B bars ago. A window
// that reaches before the first common bar or past the last bar is 0.
int Last(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* av = Series(ctx, 1);
    const float* bv = Series(ctx, 2);
    const int s = Largest3(ctx);
    const int count = Count(ctx);
    for (int i = s; i < count; ++i) {
        int a = TruncSat(double(i) - double(TruncSat(av[i])));
        const int b = TruncSat(double(i) - double(TruncSat(bv[i])));
        if (a == i)
            a = s;
        const int lo = Min(a, b);
        const int hi = Max(a, b);
        if (lo < s || hi < s || hi >= count) {
            ctx.result[i] = 0;
            continue;
        }
        bool all = true;
        for (int j = lo; j <= hi && all; ++j)
            all = IsTrue(x[j]);
        ctx.result[i] = Bool(all);
    }
    return s;
}

// SETVAL(X,Q,N,V): Q, except that a signal writes its V over the N bars after
// it (N > 0), before it (N < 0) or on itself (N = 0).
int SetVal(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* q = Series(ctx, 1);
    const float* nv = Series(ctx, 2);
    const float* v = Series(ctx, 3);
    const int s = Max(Max(First(ctx, 0), First(ctx, 1)), Max(First(ctx, 2), First(ctx, 3)));
    const int count = Count(ctx);
    int filledTo = s - 1;
    for (int i = s; i < count; ++i) {
        if (!(x[i] > kFltMin)) {
            if (i > filledTo)
                ctx.result[i] = q[i];
            continue;
        }
        const int n = TruncSat(nv[i]);
        if (n == 0) {
            ctx.result[i] = v[i];
        } else if (n > 0) {
            const int end = int(Min(int64_t(i) + n, int64_t(count - 1)));
            for (int k = i + 1; k <= end; ++k)
                ctx.result[k] = v[i];
            ctx.result[i] = q[i];
            if (end > filledTo)
                filledTo = end;
        } else {
            const int64_t from = int64_t(i) + n < s ? s : int64_t(i) + n;
            for (int k = i - 1; k >= from; --k)
                ctx.result[k] = v[i];
            ctx.result[i] = q[i];
        }
    }
    return s;
}

} // namespace

void RegisterLogicalFunctions(CFncRegistry& r)
{
    r.Add(FNC_SHAPE_UNARY, FML_ID_NOT, Not);
    r.Add(FNC_SHAPE_SERIES_CONST, kCross, CrossConst);
    r.Add(FNC_SHAPE_SERIES_SERIES, kCross, CrossSeries);
    r.Add(FNC_SHAPE_SERIES_CONST, FML_ID_FILTER, FilterConst);
    r.Add(FNC_SHAPE_SERIES_SERIES, FML_ID_FILTER, FilterSeries);
    r.Add(FNC_SHAPE_TERNARY, FML_ID_IF_FUNCTION, If);
    r.Add(FNC_SHAPE_TERNARY, kBetween, BetweenOrRange);
    r.Add(FNC_SHAPE_TERNARY, kRange, BetweenOrRange);
    r.Add(FNC_SHAPE_TERNARY, kLongCross, LongCross);
    r.Add(FNC_SHAPE_TERNARY, kLast, Last);
    r.Add(FNC_SHAPE_SET_VAL, kSetVal, SetVal);
}
