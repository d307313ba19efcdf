// Statistics over a window of N bars: STD, STDP, VAR, VARP, AVEDEV, DEVSQ,
// the regression functions SLOPE and FORCAST, the two-series functions
// RELATE, COVAR, BETA2 and the beta functions, the template correlation
// CORRTPL and the historical volatility (id 0x40D07, reached only by stored
// code).
//
// With a constant N, STD, STDP, VAR, VARP, DEVSQ and AVEDEV keep the sums of
// the window as it moves, in double precision (CMovingSums), so they are the
// window's own sums to far below a float's precision whatever came before
// the window, and the results are the statistics of the window rounded once
// to float (a deviation: its variance rounded, then the root). The other
// functions, and every one with a series for N, sum each window afresh in
// single precision.

#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncMovingSums.h"
#include "formula/functions/FncRegistry.h"
#include "formula/functions/FncStatistics.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace fnc;

namespace {

enum : uint32_t {
    kAveDev = FNC_AVEDEV, kDevSq = FNC_DEVSQ, kForcast = 0x40903, kSlope = 0x40904, kStd = FNC_STD, kStdP = FNC_STDP,
    kVar = FNC_VAR, kVarP = FNC_VARP,
    kBeta2 = 0x41101, kBeta = 0x41102, kBetaDown = 0x41103, kBetaUp = 0x41104, kRelate = 0x41105,
    kCorrTpl = 0x41106, kCovar = 0x41107, kVolatility = 0x40D07,
};

// The largest window a function accepts for count - f bars after the first.
bool AcceptsWindow(uint32_t id, int n, int available)
{
    if (n < 1)
        return false;
    switch (id) {
    case kStd:
    case kStdP:
    case kVar:
    case kVarP:
        return n < available;
    default:
        return n <= available;
    }
}

// The statistic of the n values ending at x[i].
float WindowValue(uint32_t id, const float* x, int i, int n)
{
    const float* w = x + (i - n + 1);
    const float fn = float(n);
    float sum = 0;
    for (int k = 0; k < n; ++k)
        sum += w[k];
    const float mean = sum / fn;
    if (id == kSlope || id == kForcast) {
        const float mj = float(n - 1) / 2.0f;
        float sxy = 0, sxx = 0;
        for (int k = 0; k < n; ++k) {
            const float dj = float(k) - mj;
            sxy += dj * (w[k] - mean);
            sxx += dj * dj;
        }
        const float b = sxx > kFltMin ? sxy / sxx : 0.0f;
        return id == kSlope ? b : mean + b * mj;
    }
    if (id == kAveDev) {
        float dev = 0;
        for (int k = 0; k < n; ++k)
            dev += std::fabs(w[k] - mean);
        return dev / fn;
    }
    float sq = 0;
    for (int k = 0; k < n; ++k) {
        const float d = w[k] - mean;
        sq += d * d;
    }
    switch (id) {
    case kDevSq: return sq;
    case kStd: return n == 1 ? 0.0f : std::sqrt(sq / float(n - 1));
    case kVar: return n == 1 ? 0.0f : sq / float(n - 1);
    case kStdP: return std::sqrt(sq / fn);
    case kVarP: return sq / fn;
    default: return 0.0f;
    }
}

bool IsMovingSumId(uint32_t id)
{
    return id == kStd || id == kStdP || id == kVar || id == kVarP || id == kDevSq || id == kAveDev;
}

// The mean absolute deviation of the n values at w from mean, summed in
// double over four partial sums.
double AbsoluteDeviation(const float* w, int n, double mean)
{
    double p[4] = {0, 0, 0, 0};
    int k = 0;
    for (; k + 4 <= n; k += 4)
        for (int j = 0; j < 4; ++j)
            p[j] += std::fabs(double(w[k + j]) - mean);
    for (; k < n; ++k)
        p[0] += std::fabs(double(w[k]) - mean);
    return ((p[0] + p[1]) + (p[2] + p[3])) / double(n);
}

// The statistic of the window ending at bar i from its sums, rounded once to
// float (a deviation: the variance rounded, then its root).
template <uint32_t kId> float MovingValue(const CMovingSums& sums, const float* x, int i, int n, double invN,
                                          double invN1)
{
    if constexpr (kId == kAveDev) {
        if (!sums.AllFinite())
            return std::numeric_limits<float>::quiet_NaN();
        return float(AbsoluteDeviation(x + (i - n + 1), n, sums.Mean(invN)));
    } else {
        return SumsValue<kId>(sums, invN, invN1);
    }
}

// STD, STDP, VAR, VARP, DEVSQ and AVEDEV over n bars from bar f + n - 1 on.
template <uint32_t kId> void MovingWindow(const float* x, int f, int count, int n, float* out)
{
    if (n == 1 && (kId == kStd || kId == kVar)) {
        // A single value has no sample deviation.
        for (int i = f; i < count; ++i)
            out[i] = 0.0f;
        return;
    }
    const double invN = 1.0 / double(n);
    const double invN1 = n > 1 ? 1.0 / double(n - 1) : 0.0;
    CMovingSums sums;
    sums.Rebuild(x, f + n - 1, n);
    out[f + n - 1] = MovingValue<kId>(sums, x, f + n - 1, n, invN, invN1);
    for (int i = f + n; i < count; ++i) {
        sums.Replace(x, i, n);
        out[i] = MovingValue<kId>(sums, x, i, n, invN, invN1);
    }
}

void MovingWindow(uint32_t id, const float* x, int f, int count, int n, float* out)
{
    switch (id) {
    case kStd: MovingWindow<kStd>(x, f, count, n, out); break;
    case kStdP: MovingWindow<kStdP>(x, f, count, n, out); break;
    case kVar: MovingWindow<kVar>(x, f, count, n, out); break;
    case kVarP: MovingWindow<kVarP>(x, f, count, n, out); break;
    case kDevSq: MovingWindow<kDevSq>(x, f, count, n, out); break;
    case kAveDev: MovingWindow<kAveDev>(x, f, count, n, out); break;
    default: break;
    }
}

int WindowConst(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 1));
    if (!AcceptsWindow(ctx.functionId, n, count - f))
        return -1;
    if (IsMovingSumId(ctx.functionId)) {
        MovingWindow(ctx.functionId, x, f, count, n, ctx.result);
        return f + n - 1;
    }
    for (int i = f + n - 1; i < count; ++i)
        ctx.result[i] = WindowValue(ctx.functionId, x, i, n);
    return f + n - 1;
}

// A window length per bar. A bar whose window would reach before X's first
// bar gets no value; the result starts after the last such bar, so every
// bar from the returned index on holds a value.
int WindowSeries(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* nv = Series(ctx, 1);
    const int f = First(ctx, 0);
    const int s = Max(f, First(ctx, 1));
    const int count = Count(ctx);
    if (s >= count || !(nv[s] > 0.0f && nv[s] < float(count - s + 1)))
        return -1;
    int first = s;
    for (int i = s; i < count; ++i) {
        int n = IntParam(std::fabs(nv[i]));
        if (n < 1)
            n = 1;
        if (int64_t(i) - n + 1 < f) {
            first = i + 1;
            continue;
        }
        ctx.result[i] = WindowValue(ctx.functionId, x, i, n);
    }
    return first < count ? first : -1;
}

float Variance(const float* b, int n)
{
    float mb = 0;
    for (int k = 0; k < n; ++k)
        mb += b[k];
    mb /= float(n);
    float sbb = 0;
    for (int k = 0; k < n; ++k)
        sbb += (b[k] - mb) * (b[k] - mb);
    return sbb / float(n);
}

float BetaOf(const float* a, const float* b, int n)
{
    if (n < 1)
        return 0.0f;
    const float var = Variance(b, n);
    return var > kFltMin ? CalcCovariance(a, b, n) / var : 0.0f;
}

int PairStats(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const float* y = Series(ctx, 1);
    const int s = Max(First(ctx, 0), First(ctx, 1));
    const int count = Count(ctx);
    const uint32_t id = ctx.functionId;
    int n = IntParam(Number(ctx, 2));
    if (id == kRelate || id == kCovar) {
        if (n < 1 || n > count - s)
            n = count - s;
    } else if (n <= 1 || n > count - s) {
        return -1;
    }
    std::vector<float> ka, kb;
    if (id == kBetaUp || id == kBetaDown) {
        ka.reserve(size_t(n));
        kb.reserve(size_t(n));
    }
    for (int i = s + n - 1; i < count; ++i) {
        const float* wa = x + (i - n + 1);
        const float* wb = y + (i - n + 1);
        float v = 0;
        switch (id) {
        case kRelate: v = CalcCorrelation(wa, wb, n); break;
        case kCovar: v = CalcCovariance(wa, wb, n); break;
        case kBeta:
        case kBeta2: v = BetaOf(wa, wb, n); break;
        default: {
            ka.clear();
            kb.clear();
            for (int k = 0; k < n; ++k) {
                if (id == kBetaUp ? wb[k] > 0.0f : wb[k] < 0.0f) {
                    ka.push_back(wa[k]);
                    kb.push_back(wb[k]);
                }
            }
            v = BetaOf(ka.data(), kb.data(), int(ka.size()));
            break;
        }
        }
        ctx.result[i] = v;
    }
    return s + n - 1;
}

// CORRTPL: the template's N values stand at the start of the output. Bar
// count-1-k (k < M) gets the correlation of the template with the N values
// of X ending there; M is limited so that every window lies within X's
// valid bars, and the template is copied first since the written bars may
// overlap it.
int CorrTemplate(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 1));
    int m = IntParam(Number(ctx, 2));
    if (n < 1 || m < 1 || n > count - f)
        return -1;
    if (m > count - f - n + 1)
        m = count - f - n + 1;
    const std::vector<float> tpl(ctx.result, ctx.result + n);
    for (int k = 0; k < m; ++k)
        ctx.result[count - 1 - k] = CalcCorrelation(tpl.data(), x + (count - n - k), n);
    return count - m;
}

// Historical volatility: the sample deviation of N log returns, scaled by
// sqrt(M) and 100. N = 1 has no sample deviation and is refused; a return
// of a non-positive price counts as 0.
int Volatility(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    const int count = Count(ctx);
    const int n = IntParam(Number(ctx, 1));
    const int m = IntParam(Number(ctx, 2));
    if (n < 2 || m < 1 || count - m - f <= 0 || f + n >= count)
        return -1;
    for (int i = f + 1; i < count; ++i) {
        const float ratio = x[i - 1] != 0.0f ? x[i] / x[i - 1] : 0.0f;
        ctx.result[i] = ratio > 0.0f && std::isfinite(ratio) ? std::log(ratio) : 0.0f;
    }
    const float scale = std::sqrt(float(m)) * 100.0f;
    for (int i = count - 1; i >= f + n; --i) {
        const float* r = ctx.result + (i - n + 1);
        float mean = 0;
        for (int k = 0; k < n; ++k)
            mean += r[k];
        mean /= float(n);
        float sq = 0;
        for (int k = 0; k < n; ++k)
            sq += (r[k] - mean) * (r[k] - mean);
        ctx.result[i] = std::sqrt(sq / float(n - 1)) * scale;
    }
    return f + n;
}

} // namespace

float CalcCorrelation(const float* a, const float* b, int n)
{
    if (n < 1)
        return 0.0f;
    const float fn = float(n);
    float ma = 0, mb = 0;
    for (int k = 0; k < n; ++k) {
        ma += a[k];
        mb += b[k];
    }
    ma /= fn;
    mb /= fn;
    float sab = 0, saa = 0, sbb = 0;
    for (int k = 0; k < n; ++k) {
        const float da = a[k] - ma;
        const float db = b[k] - mb;
        sab += da * db;
        saa += da * da;
        sbb += db * db;
    }
    const float den = std::sqrt(saa / fn) * std::sqrt(sbb / fn);
    const float r = den > kFltMin ? (sab / fn) / den : 0.0f;
    if (saa / fn <= kFltMin && r == 0.0f)
        return 1.0f;
    return r;
}

float CalcCovariance(const float* a, const float* b, int n)
{
    if (n < 1)
        return 0.0f;
    const float fn = float(n);
    float ma = 0, mb = 0;
    for (int k = 0; k < n; ++k) {
        ma += a[k];
        mb += b[k];
    }
    ma /= fn;
    mb /= fn;
    float sab = 0;
    for (int k = 0; k < n; ++k)
        sab += (a[k] - ma) * (b[k] - mb);
    return sab / fn;
}

void RegisterStatisticsFunctions(CFncRegistry& r)
{
    for (uint32_t id : {kAveDev, kDevSq, kForcast, kSlope, kStd, kStdP, kVar, kVarP}) {
        r.Add(FNC_SHAPE_SERIES_CONST, id, WindowConst);
        r.Add(FNC_SHAPE_SERIES_SERIES, id, WindowSeries);
    }
    for (uint32_t id : {kRelate, kCovar, kBeta2, kBeta, kBetaUp, kBetaDown})
        r.Add(FNC_SHAPE_PAIR_STATS, id, PairStats);
    r.Add(FNC_SHAPE_SERIES_CONST_CONST, kCorrTpl, CorrTemplate);
    r.Add(FNC_SHAPE_SERIES_CONST_CONST, kVolatility, Volatility);
}
