// Element-wise arithmetic: the one-operand mathematical functions (ABS ..
// LOG), MAX, MIN, POW, MOD, NUMBERSUM and DATEDIFF. Results that would
// overflow a float are capped at the largest float; logarithms of values at
// or below FLT_MIN give -100, so no formula produces an infinity here.

#include "formula/core/FunctionTable.h"
#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncRegistry.h"

#include "foundation/util/NumberFormat.h"
#include "platform/core/ChinaTime.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>

using namespace fnc;

namespace {

enum : uint32_t {
    kAbs = 0x40801, kAcos = 0x40802, kAsin = 0x40803, kAtan = 0x40804, kCeiling = 0x40805, kCos = 0x40806,
    kExp = 0x40807, kFloor = 0x40808, kFracPart = 0x40809, kIntPart = 0x4080A, kLn = 0x4080B, kLog = 0x4080C,
    kMax = 0x4080D, kMin = 0x4080E, kPow = 0x4080F, kReverse = 0x40811, kRound = 0x40812, kSgn = 0x40813,
    kSin = 0x40814, kSqrt = 0x40815, kTan = 0x40816, kNumberSum = 0x41701, kDateDiff = 0x40505,
};

constexpr float kFloatMax = FLT_MAX; // 3.4028235e38

// Keeps an argument that rounding pushed just past 1 inside the domain of asin and acos, where the
// result would otherwise be NaN. NaN itself fails both comparisons and passes through.
float Clamp11(float x) { return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x); }

// The direction of the comparisons decides what NaN gives: SGN and SQRT return 0, EXP the largest
// float, LN and LOG -100. An id without a case gives 0.
float UnaryValue(uint32_t id, float x)
{
    switch (id) {
    case kAbs: return std::fabs(x);
    case kReverse: return -x;
    case kSgn: return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
    case kCeiling: return std::ceil(x);
    case kFloor: return std::floor(x);
    case kIntPart: return float(FloatToIntTrunc(x));
    case kFracPart: return FloatFraction(x);
    // Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
    case kRound: return x >= 0 ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f);
    case kSqrt: return x > 0 ? std::sqrt(x) : 0.0f;
    case kSin: return std::sin(x);
    case kCos: return std::cos(x);
    case kTan: return std::tan(x);
    case kAtan: return std::atan(x);
    case kAsin: return std::asin(Clamp11(x));
    case kAcos: return std::acos(Clamp11(x));
    // e^80 is about 5.5e34 and fits a float; anything above 80 goes straight to the cap.
    case kExp: return x <= 80.0f ? std::exp(x) : kFloatMax;
    case kLn: return x >= kFltMin ? std::log(x) : -100.0f;
    case kLog: return x >= kFltMin ? std::log10(x) : -100.0f;
    default: return 0.0f;
    }
}

// Bars before the first valid index are left unwritten; the returned index marks where the result
// starts.
int Unary(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const uint32_t id = ctx.functionId;
    for (int i = f; i < Count(ctx); ++i)
        ctx.result[i] = UnaryValue(id, x[i]);
    return f;
}

// Compares as double, before narrowing could overflow. NaN fails the test and stays NaN.
float CapAbove(double v) { return v > double(kFloatMax) ? kFloatMax : float(v); }

// A raised to the integer power n by repeated squaring; the exponent's
// magnitude is capped at 10000.
float IntegerPower(float a, int n)
{
    if (n > 10000)
        n = 10000;
    if (n < -10000)
        n = -10000;
    if (n == 0)
        return 1.0f;
    // The limit above also makes the negation free of overflow.
    unsigned e = unsigned(n < 0 ? -n : n);
    double base = a;
    double r = 1.0;
    // For n = 5 (binary 101) r takes a, skips a^2, then takes a^4, giving a^5.
    while (e) {
        if (e & 1u)
            r *= base;
        e >>= 1;
        if (e)
            base *= base;
    }
    // 0 to the power -2 becomes 1/0 here, an infinity that the cap turns into the largest float.
    if (n < 0)
        r = 1.0 / r;
    return CapAbove(r);
}

// MOD on integer parts + 0.1, the remainder carrying the dividend's sign.
float Remainder(float a, int n) { return float(IntParam(a) % n); }

// Argument 1 is read once for all bars: MAX and MIN compare with the float, POW and MOD use its
// integer form.
int SeriesConst(const SFmlCalcContext& ctx)
{
    const float* a = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const float c = Number(ctx, 1);
    const int n = IntParam(c);
    switch (ctx.functionId) {
    case kMax:
        // A NaN in the series fails the comparison, so the constant is taken.
        for (int i = f; i < count; ++i)
            ctx.result[i] = a[i] > c ? a[i] : c;
        return f;
    case kMin:
        for (int i = f; i < count; ++i)
            ctx.result[i] = a[i] < c ? a[i] : c;
        return f;
    case kPow:
        for (int i = f; i < count; ++i)
            ctx.result[i] = IntegerPower(a[i], n);
        return f;
    case FML_ID_MOD:
        // A zero divisor would trap in the integer remainder. The whole array becomes 0 and counts
        // as valid from bar 0, even where the series itself starts later.
        if (n == 0) {
            for (int i = 0; i < count; ++i)
                ctx.result[i] = 0;
            return 0;
        }
        for (int i = f; i < count; ++i)
            ctx.result[i] = Remainder(a[i], n);
        return f;
    case kNumberSum:
        for (int i = f; i < count; ++i) {
            int v = IntParam(a[i]);
            int sum = 0;
            // Adds decimal digits from the right: 1234 gives 4 + 3 + 2 + 1 = 10. Zero and negative
            // values give 0.
            while (v > 0) {
                sum += v % 10;
                v /= 10;
            }
            ctx.result[i] = float(sum);
        }
        return f;
    default:
        return -1;
    }
}

// Days from 1970-01-01 of a date (year - 1900) * 10000 + month * 100 + day;
// months and days outside their ranges carry over as a calendar would.
int64_t DayOfDate(float value)
{
    const int d = IntParam(value);
    // 1240315 splits into year 2024, month index 2 (March) and day 15.
    int year = d / 10000 + 1900;
    int month0 = (d / 100) % 100 - 1;
    const int day = d % 100;
    // Month 13 has index 12 and becomes January of the next year; month 0 has index -1 and becomes
    // December of the year before.
    year += month0 >= 0 ? month0 / 12 : -((11 - month0) / 12);
    month0 = ((month0 % 12) + 12) % 12;
    // Counting on from the first of the month lets day 0 mean the last day of the previous month.
    return DaysFromCivil(year, month0 + 1, 1) + day - 1;
}

// Both operands must have a value, so results start at the later of the two first valid indexes.
int SeriesSeries(const SFmlCalcContext& ctx)
{
    const float* a = Series(ctx, 0);
    const float* b = Series(ctx, 1);
    const int s = Max(First(ctx, 0), First(ctx, 1));
    const int count = Count(ctx);
    switch (ctx.functionId) {
    case kMax:
        // If either value is NaN the comparison fails and the first series' value is taken; MIN
        // below does the same.
        for (int i = s; i < count; ++i)
            ctx.result[i] = a[i] <= b[i] ? b[i] : a[i];
        return s;
    case kMin:
        for (int i = s; i < count; ++i)
            ctx.result[i] = b[i] <= a[i] ? b[i] : a[i];
        return s;
    case kPow:
        for (int i = s; i < count; ++i) {
            // Here the exponent keeps its fraction, so 4 to the power 2.5 gives 32. A negative
            // base with a fractional exponent stays NaN.
            const double v = std::pow(double(a[i]), double(b[i]));
            ctx.result[i] = std::isnan(v) ? float(v) : CapAbove(v);
        }
        return s;
    case FML_ID_MOD:
        for (int i = s; i < count; ++i) {
            // The divisor changes per bar, so a zero affects only its own bar and the start index
            // stays.
            const int n = IntParam(b[i]);
            ctx.result[i] = n == 0 ? 0.0f : Remainder(a[i], n);
        }
        return s;
    case kDateDiff:
        // Second date minus first: 1240228 and 1240301 give 2, as 2024 has a February 29.
        for (int i = s; i < count; ++i)
            ctx.result[i] = float(DayOfDate(b[i]) - DayOfDate(a[i]));
        return s;
    default:
        return -1;
    }
}

} // namespace

// The routines choose the operation by function id, so each id listed here needs a case in the
// routine of its shape; without one the unary routine writes zeros and the other two return -1.
void RegisterArithmeticFunctions(CFncRegistry& r)
{
    for (uint32_t id : {kAbs, kReverse, kSgn, kCeiling, kFloor, kIntPart, kFracPart, kRound, kSqrt, kSin, kCos,
                        kTan, kAsin, kAcos, kAtan, kExp, kLn, kLog})
        r.Add(FNC_SHAPE_UNARY, id, Unary);
    // The element type is spelled out because FML_ID_MOD belongs to another enum, and a plain
    // braced list of mixed types would not deduce.
    for (uint32_t id : std::initializer_list<uint32_t>{kMax, kMin, kPow, FML_ID_MOD, kNumberSum})
        r.Add(FNC_SHAPE_SERIES_CONST, id, SeriesConst);
    for (uint32_t id : std::initializer_list<uint32_t>{kMax, kMin, kPow, FML_ID_MOD, kDateDiff})
        r.Add(FNC_SHAPE_SERIES_SERIES, id, SeriesSeries);
}
