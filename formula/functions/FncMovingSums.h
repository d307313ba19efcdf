#pragma once
// The running sums behind STD, STDP, VAR, VARP and DEVSQ with a constant
// window (and AVEDEV's mean), shared by the routine of one call
// (FncStatistics.cpp) and the vector lanes of several (FncStatLanes.h),
// which must give the same floats.

#include "formula/functions/FncIds.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fnc {

// The sums of a moving window in double precision, each value taken
// relative to a shift (a value of the window) so that the squares of a
// series far from zero do not swallow its variance. Values that are not
// finite stay out of the sums and are counted instead. A float has 24 bits
// and its square 48, so for prices and volumes the sums are exact or lose a
// few bits in 10^16 per step; they are summed afresh from the window (with
// the window's first value as the new shift) every kRebuildBars bars, and at
// once when a step cancels most of the squares (a huge value leaving), so
// that no rounding outlives a few hundred bars nor a value that has left.
//
// The sums stay finite: each value is a finite float less a finite float,
// and 2,500 squares of twice FLT_MAX are far below DBL_MAX.
class CMovingSums {
public:
    static constexpr int kRebuildBars = 128;
    // A step whose squares fall below this share of the squares before it
    // sums the window afresh.
    static constexpr double kCancelShare = 0x1p-20;

    // The window of n values ending at x[i].
    void Rebuild(const float* x, int i, int n)
    {
        // In locals, so that the sums stay in registers.
        const float* w = x + (i - n + 1);
        double s = 0.0;
        for (int k = 0; k < n; ++k)
            if (std::isfinite(w[k])) {
                s = w[k];
                break;
            }
        double total = 0.0, total2 = 0.0;
        int count = 0;
        for (int k = 0; k < n; ++k) {
            if (!std::isfinite(w[k])) {
                ++count;
                continue;
            }
            const double d = double(w[k]) - s;
            total += d;
            total2 += d * d;
        }
        shift = s;
        sum = total;
        squares = total2;
        nonFinite = count;
        untilRebuild = kRebuildBars;
    }
    // v enters the window ending at x[i] as w leaves it.
    void Replace(const float* x, int i, int n)
    {
        const float v = x[i], w = x[i - n];
        const bool inFinite = std::isfinite(v), outFinite = std::isfinite(w);
        const double a = inFinite ? double(v) - shift : 0.0;
        const double b = outFinite ? double(w) - shift : 0.0;
        nonFinite += (inFinite ? 0 : 1) - (outFinite ? 0 : 1);
        const double before = squares;
        sum += a - b;
        squares += a * a - b * b;
        if (--untilRebuild == 0 || squares < before * kCancelShare)
            Rebuild(x, i, n);
    }
    bool AllFinite() const { return nonFinite == 0; }
    // The window's mean.
    double Mean(double invN) const { return shift + sum * invN; }
    // The sum of squared deviations from the window's mean, never negative.
    double DevSq(double invN) const
    {
        const double sq = squares - sum * sum * invN;
        return sq > 0.0 ? sq : 0.0;
    }

    // The state, open to the vector lanes, which step it four windows at a time.
    double shift = 0.0;
    double sum = 0.0, squares = 0.0; // of value - shift
    int nonFinite = 0;
    int untilRebuild = kRebuildBars;
};

// The root of a variance: in float where the variance is a normal float (the
// quicker root, within a rounding of the exact one), else in double so that
// a deviation of a huge or tiny variance is still found.
inline float Deviation(double variance)
{
    if (variance >= double(FLT_MIN) && variance <= double(FLT_MAX))
        return std::sqrt(float(variance));
    return float(std::sqrt(variance));
}

// STD, STDP, VAR, VARP or DEVSQ of the window from its sums, rounded once
// to float (a deviation: the variance rounded, then its root).
template <uint32_t kId> float SumsValue(const CMovingSums& sums, double invN, double invN1)
{
    if (!sums.AllFinite())
        return std::numeric_limits<float>::quiet_NaN();
    const double sq = sums.DevSq(invN);
    switch (kId) {
    case FNC_DEVSQ: return float(sq);
    case FNC_STD: return Deviation(sq * invN1);
    case FNC_VAR: return float(sq * invN1);
    case FNC_STDP: return Deviation(sq * invN);
    default: return float(sq * invN); // VARP
    }
}

} // namespace fnc
