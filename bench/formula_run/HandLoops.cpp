/*
 * Computes indicator lines straight from the bars, carrying running sums or recurrences forward so
 * that each bar costs a bounded amount of work. The templates take their periods as an array whose
 * length fixes the number of output lines, and the named functions only supply those periods.
 * Scratch series are kept per thread and reused between calls; each element is written before it
 * is read, so values from an earlier list never leak in.
 */
#include "HandLoops.h"

#include "BenchMarket.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

namespace {

template <int K> void MovingAverages(const SDataList& list, float* const* out, const int (&n)[K])
{
    static thread_local std::vector<float> c(kBars);
    float sum[K] = {};
    for (int i = 0; i < kBars; ++i) {
        c[size_t(i)] = Bar(list, i).close;
        for (int j = 0; j < K; ++j) {
            sum[j] += c[size_t(i)];
            // With n = 5, bar 5 adds its own close and drops bar 0's, leaving bars 1 to 5 in the
            // sum.
            if (i >= n[j])
                sum[j] -= c[size_t(i - n[j])];
            out[j][i] = sum[j] / float(n[j]);
        }
    }
}

template <int K> void ExpAverages(const SDataList& list, float* const* out, const int (&n)[K])
{
    float e[K];
    for (int j = 0; j < K; ++j) {
        // The first close seeds every average, so the recurrence starts at bar 1.
        e[j] = Bar(list, 0).close;
        out[j][0] = e[j];
    }
    for (int i = 1; i < kBars; ++i) {
        const float c = Bar(list, i).close;
        for (int j = 0; j < K; ++j) {
            // For n = 12, an average of 10 and a close of 23 give (11 * 10 + 2 * 23) / 13 = 12.
            e[j] = (float(n[j] - 1) * e[j] + 2.0f * c) / float(n[j] + 1);
            out[j][i] = e[j];
        }
    }
}

// RSI = SMA(MAX(C-LC,0),N,1) / SMA(ABS(C-LC),N,1) * 100 for each N.
template <int K> void Rsi(const SDataList& list, float* const* out, const float (&n)[K])
{
    // Smoothed rises and smoothed absolute moves. They start at bar 1, the first with a previous
    // close, so out[j][0] is not written.
    float up[K], all[K];
    float last = Bar(list, 0).close;
    const float c1 = Bar(list, 1).close;
    for (int j = 0; j < K; ++j) {
        up[j] = std::max(c1 - last, 0.0f);
        all[j] = std::fabs(c1 - last);
        out[j][1] = all[j] > 0.0f ? up[j] / all[j] * 100.0f : 0.0f;
    }
    last = c1;
    for (int i = 2; i < kBars; ++i) {
        const float c = Bar(list, i).close;
        const float u = std::max(c - last, 0.0f), a = std::fabs(c - last);
        last = c;
        for (int j = 0; j < K; ++j) {
            // For n = 6, with both averages at 1.2, a fall of 0.6 gives up = 1.0 and all = 1.1, an
            // RSI of about 90.9.
            up[j] = ((n[j] - 1.0f) * up[j] + u) / n[j];
            all[j] = ((n[j] - 1.0f) * all[j] + a) / n[j];
            // With no price movement yet the divisor is 0, and the line is set to 0 instead.
            out[j][i] = all[j] > 0.0f ? up[j] / all[j] * 100.0f : 0.0f;
        }
    }
}

} // namespace

void HandMa4(const SDataList& list, float* const* out) { MovingAverages(list, out, {5, 10, 20, 60}); }
void HandMa5(const SDataList& list, float* const* out) { MovingAverages(list, out, {5}); }
void HandEma12(const SDataList& list, float* const* out) { ExpAverages(list, out, {12}); }
void HandExpma(const SDataList& list, float* const* out) { ExpAverages(list, out, {12, 50}); }
void HandRsi3(const SDataList& list, float* const* out) { Rsi(list, out, {6.0f, 12.0f, 24.0f}); }
void HandRsi6(const SDataList& list, float* const* out) { Rsi(list, out, {6.0f}); }

// DIF = EMA(C,12) - EMA(C,26), DEA = EMA(DIF,9), MACD = (DIF - DEA) * 2: the
// three recurrences in one loop.
void HandMacd(const SDataList& list, float* const* out)
{
    // Both averages start from the same close, so DIF and its average DEA are 0 at bar 0.
    float e12 = Bar(list, 0).close, e26 = e12, dea = 0;
    out[0][0] = 0;
    out[1][0] = 0;
    out[2][0] = 0;
    for (int i = 1; i < kBars; ++i) {
        const float c = Bar(list, i).close;
        e12 = (11.0f * e12 + 2.0f * c) / 13.0f;
        e26 = (25.0f * e26 + 2.0f * c) / 27.0f;
        const float dif = e12 - e26;
        dea = (8.0f * dea + 2.0f * dif) / 10.0f;
        out[0][i] = dif;
        out[1][i] = dea;
        out[2][i] = (dif - dea) * 2.0f;
    }
}

// RSV over 9 bars, K = SMA(RSV,3,1), D = SMA(K,3,1), J = 3K - 2D.
void HandKdj(const SDataList& list, float* const* out)
{
    static thread_local std::vector<float> lo(kBars), hi(kBars);
    float k = 0, d = 0;
    for (int i = 0; i < kBars; ++i) {
        const SHisData& b = Bar(list, i);
        lo[size_t(i)] = b.low;
        hi[size_t(i)] = b.high;
        // The window is the current bar and up to 8 before it; the first bars use what exists.
        const int from = std::max(0, i - 8);
        float l = lo[size_t(from)], h = hi[size_t(from)];
        for (int w = from + 1; w <= i; ++w) {
            l = std::min(l, lo[size_t(w)]);
            h = std::max(h, hi[size_t(w)]);
        }
        // A window whose high equals its low would divide by 0, so it yields 0.
        const float rsv = h - l > 0.0f ? (b.close - l) / (h - l) * 100.0f : 0.0f;
        k = i == 0 ? rsv : (2.0f * k + rsv) / 3.0f;
        // D must follow K, as it smooths the new K. If both are 60 and RSV is 90, K becomes 70 and
        // D about 63.3.
        d = i == 0 ? k : (2.0f * d + k) / 3.0f;
        out[0][i] = k;
        out[1][i] = d;
        out[2][i] = 3.0f * k - 2.0f * d;
    }
}

void HandBoll(const SDataList& list, float* const* out)
{
    constexpr int n = 20;
    static thread_local std::vector<float> c(kBars);
    // Measuring closes from the first one keeps the squares small, so less precision is lost in
    // the subtraction below; the shift cancels out of the deviation.
    const double shift = Bar(list, 0).close;
    float sum = 0;
    double s = 0, q = 0;
    for (int i = 0; i < kBars; ++i) {
        c[size_t(i)] = Bar(list, i).close;
        const double d = double(c[size_t(i)]) - shift;
        sum += c[size_t(i)];
        s += d;
        q += d * d;
        if (i >= n) {
            const double e = double(c[size_t(i - n)]) - shift;
            sum -= c[size_t(i - n)];
            s -= e;
            q -= e * e;
        }
        // The first full window ends at bar 19; earlier output elements are left untouched.
        if (i < n - 1)
            continue;
        const float mid = sum / float(n);
        // Sample deviation, dividing by 19. Ten closes 1 above the shift and ten 1 below give s =
        // 0, q = 20 and sd of about 1.026. Rounding can push a flat window slightly below 0, hence
        // the clamp before the root.
        const float sd = float(std::sqrt(std::max(0.0, (q - s * s / n) / (n - 1))));
        out[0][i] = mid;
        out[1][i] = mid + 2.0f * sd;
        out[2][i] = mid - 2.0f * sd;
    }
}

} // namespace bench
