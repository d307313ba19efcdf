/*
 * Estimates the typical rise per bar of a price series and derives the candle layout from it.
 * CalcVectorSlope drives the steps: for each kernel tried, SmoothSeries filters the lows,
 * FindPeaks and FindTroughs mark turning points in the result, the Locate functions move these to
 * real bars, and BuildUpLegs pairs them into legs and rates them through TrimmedSlopeMean. The
 * kernel with the smallest spread supplies the answer. The only shared state is the kernel bank,
 * which does not change once built.
 */
#include "panels/VectorSlope.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Kernels first to first + count - 1 share one length and differ in bandwidth. The ranges must
// cover 0..56 without a gap, because the kernel number indexes the bank directly.
struct SFamily {
    int first;
    int count;
    int length;
};
constexpr SFamily kFamilies[] = {{0, 10, 512}, {10, 10, 256}, {20, 10, 128}, {30, 10, 64},
                                 {40, 10, 32}, {50, 4, 16},   {54, 2, 8},    {56, 1, 1}};

int KernelLength(int j)
{
    for (const SFamily& f : kFamilies)
        if (j >= f.first && j < f.first + f.count)
            return f.length;
    return 0;
}

// The bank, computed once on first use and constant from then on.
const std::array<std::vector<double>, kVectorKernelCount>& Bank()
{
    static const std::array<std::vector<double>, kVectorKernelCount> bank = [] {
        std::array<std::vector<double>, kVectorKernelCount> b;
        for (const SFamily& f : kFamilies) {
            for (int j = f.first; j < f.first + f.count; ++j) {
                const int length = f.length;
                std::vector<double>& h = b[static_cast<size_t>(j)];
                if (length == 1) {
                    h = {1.0};
                    continue;
                }
                // The place within the family, from 1, sets the bandwidth: kernel 23 has k = 4 at
                // length 128.
                const int k = j - f.first + 1;
                h.resize(static_cast<size_t>(length));
                for (int n = 0; n < length; ++n) {
                    const double m = n - length / 2;
                    // Adds the cosines of the whole frequencies up to k, the last at half the
                    // weight of the inner ones. Each cosine sums to zero over the kernel, so the
                    // coefficients add up to 1 and smoothing keeps the price level. Kernel 54
                    // (length 8, k = 1) has 0 at n = 0 and 0.25 in the middle, at n = 4.
                    double sum = 1;
                    for (int q = 1; q <= k - 1; ++q)
                        sum += 2 * std::cos(2 * std::numbers::pi * q * m / length);
                    sum += std::cos(2 * std::numbers::pi * k * m / length);
                    h[static_cast<size_t>(n)] = sum / length;
                }
            }
        }
        return b;
    }();
    return bank;
}

std::vector<uint32_t> Extrema(const std::vector<double>& s, int kernel, bool peaks)
{
    std::vector<uint32_t> out;
    const long half = KernelLength(kernel) / 2;
    const long n = static_cast<long>(s.size());
    // Near either end the smoothed value mixes in padding zeros, so half a kernel and one more bar
    // are skipped there: with length 8 and 40 values i runs from 5 to 34.
    for (long i = half + 1; i < n - half - 1; ++i) {
        const double a = s[static_cast<size_t>(i - 1)], v = s[static_cast<size_t>(i)],
                     b = s[static_cast<size_t>(i + 1)];
        // Both comparisons are strict, so a flat top or bottom gives no turning point.
        if (peaks ? (v > a && v > b) : (v < a && v < b))
            out.push_back(static_cast<uint32_t>(i));
    }
    return out;
}

// Smoothing can shift a turning point, so each one is moved to the true extreme of x within w bars
// of it. The windows are clipped to the list, and one that lies wholly outside is dropped.
std::vector<uint32_t> Locate(const std::vector<uint32_t>& at, const std::vector<double>& x, int w, bool greatest)
{
    auto better = [greatest](double a, double b) { return greatest ? a > b : a < b; };
    const long n = static_cast<long>(x.size());
    auto bestIn = [&](long from, long to) { // to excluded; the first on ties
        long best = from;
        for (long i = from + 1; i < to; ++i)
            if (better(x[static_cast<size_t>(i)], x[static_cast<size_t>(best)]))
                best = i;
        return static_cast<uint32_t>(best);
    };
    std::vector<uint32_t> out;
    if (n == 0)
        return out;
    // Without turning points the extreme of the whole list stands in, so the leg builder still
    // gets one bar to work with.
    if (at.empty()) {
        out.push_back(bestIn(0, n));
        return out;
    }
    out.reserve(at.size());
    for (uint32_t p : at) {
        const long from = std::max(0L, static_cast<long>(p) - w);
        const long to = std::min(static_cast<long>(p) + w + 1, n);
        if (from < to)
            out.push_back(bestIn(from, to));
    }
    return out;
}

} // namespace

const std::vector<double>& VectorKernel(int j)
{
    // Static, so that the reference returned for a number outside the bank stays valid.
    static const std::vector<double> none;
    return j >= 0 && j < kVectorKernelCount ? Bank()[static_cast<size_t>(j)] : none;
}

double SeriesMean(const std::vector<double>& x)
{
    if (x.empty())
        return 0;
    double sum = 0;
    for (double v : x)
        sum += v;
    return sum / static_cast<double>(x.size());
}

double SeriesMin(const std::vector<double>& x)
{
    double m = DBL_MAX;
    for (double v : x)
        m = std::min(m, v);
    return m;
}

double SeriesMax(const std::vector<double>& x)
{
    double m = -DBL_MAX;
    for (double v : x)
        m = std::max(m, v);
    return m;
}

void CenterSeries(std::vector<double>& x)
{
    const double mean = SeriesMean(x);
    for (double& v : x)
        v -= mean;
}

std::vector<double> SmoothSeries(const std::vector<double>& x, const std::vector<double>& kernel)
{
    const size_t length = kernel.size();
    const size_t half = length / 2;
    const size_t total = x.size() + 2 * half;
    std::vector<double> out;
    // Leaves before the dot products for an empty kernel or an empty series, since no full window
    // would follow.
    if (length == 0 || total <= length)
        return out;
    std::vector<double> padded(total, 0.0);
    std::copy(x.begin(), x.end(), padded.begin() + static_cast<long>(half));
    // y(i) = sum of h[k] p[i - k]: a forward dot product with the kernel
    // reversed, in four running sums so the multiplications overlap.
    const std::vector<double> reversed(kernel.rbegin(), kernel.rend());
    const double* r = reversed.data();
    out.reserve(total - length);
    // For an even length the window ending at padded value i puts the kernel's middle coefficient
    // on x[i - length], so the output index is the bar index and turning points need no shift.
    for (size_t i = length; i < total; ++i) {
        const double* p = padded.data() + (i - length + 1);
        double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        size_t k = 0;
        for (; k + 4 <= length; k += 4) {
            a0 += r[k] * p[k];
            a1 += r[k + 1] * p[k + 1];
            a2 += r[k + 2] * p[k + 2];
            a3 += r[k + 3] * p[k + 3];
        }
        for (; k < length; ++k)
            a0 += r[k] * p[k];
        out.push_back((a0 + a1) + (a2 + a3));
    }
    return out;
}

std::vector<uint32_t> FindPeaks(const std::vector<double>& s, int kernel) { return Extrema(s, kernel, true); }

std::vector<uint32_t> FindTroughs(const std::vector<double>& s, int kernel) { return Extrema(s, kernel, false); }

// Both lists must ascend, as the merge relies on it. Troughs 5 and 30 with a peak at 18 lie 13 and
// 12 apart, which gives 12.
int MinExtremaGap(const std::vector<uint32_t>& troughs, const std::vector<uint32_t>& peaks)
{
    std::vector<uint32_t> merged;
    merged.reserve(troughs.size() + peaks.size());
    size_t t = 0, p = 0;
    while (t < troughs.size() || p < peaks.size()) {
        if (p >= peaks.size() || (t < troughs.size() && troughs[t] < peaks[p]))
            merged.push_back(troughs[t++]);
        else
            merged.push_back(peaks[p++]);
    }
    long gap = INT_MAX;
    for (size_t i = 1; i < merged.size(); ++i)
        gap = std::min(gap, static_cast<long>(merged[i]) - static_cast<long>(merged[i - 1]));
    return static_cast<int>(std::clamp(gap, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
}

std::vector<uint32_t> LocatePeakHighs(const std::vector<uint32_t>& peaks, const std::vector<double>& highs, int w)
{
    return Locate(peaks, highs, w, true);
}

std::vector<uint32_t> LocateTroughLows(const std::vector<uint32_t>& troughs, const std::vector<double>& lows, int w)
{
    return Locate(troughs, lows, w, false);
}

// Makes one price per bar of a leg for the line fit: the low of the first bar, the high of the
// last, and between them a point that climbs from low to high within the bars' own ranges. In a
// leg with n = 10, bar 1 stands at its low and bar 9 eight ninths of the way to its high. Reversed
// or out-of-range ends give an empty trace.
std::vector<double> BuildLegTrace(const std::vector<double>& highs, const std::vector<double>& lows, uint32_t start,
                                  uint32_t end)
{
    std::vector<double> trace;
    if (end < start || end >= highs.size() || end >= lows.size())
        return trace;
    const uint32_t n = end - start;
    trace.reserve(n + 1);
    trace.push_back(lows[start]);
    // With n = 1 the loop does not run, so the divisor n - 1 is never zero.
    for (uint32_t i = 1; i < n; ++i) {
        const double lo = lows[start + i], hi = highs[start + i];
        trace.push_back(lo + (hi - lo) * (i - 1) / (n - 1));
    }
    trace.push_back(highs[end]);
    return trace;
}

double LeastSquaresSlope(const std::vector<double>& y)
{
    const double n = static_cast<double>(y.size());
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        const double x = static_cast<double>(i);
        sx += x;
        sy += y[i];
        sxy += x * y[i];
        sxx += x * x;
    }
    // The divisor is zero for fewer than two values, and the slope is then 0. The values 1, 3, 5
    // give (3 x 13 - 3 x 9) / 6 = 2.
    const double d = n * sxx - sx * sx;
    return d != 0 ? (n * sxy - sx * sy) / d : 0.0;
}

// Expects every leg to arrive with kept at 1. Trimmed legs stay in the list with kept at 0, so the
// caller still sees them.
void TrimmedSlopeMean(std::vector<SUpLeg>& legs, double& mean, double& spread)
{
    const size_t n = legs.size();
    if (n > 4) {
        std::sort(legs.begin(), legs.end(), [](const SUpLeg& a, const SUpLeg& b) { return a.slope < b.slope; });
        // The quarter is rounded down: 5 legs lose one at each end and keep 3, 9 lose two and keep
        // 5. At least one leg is therefore always left for the division below.
        for (size_t i = 0; i < n / 4; ++i) {
            legs[i].kept = 0;
            legs[n - 1 - i].kept = 0;
        }
    }
    if (n == 0) {
        // DBL_MIN is the smallest positive normal double, not a negative number; the spread of
        // DBL_MAX marks the scale as unusable.
        mean = DBL_MIN;
        spread = DBL_MAX;
        return;
    }
    double sum = 0;
    size_t kept = 0;
    for (const SUpLeg& leg : legs)
        if (leg.kept) {
            sum += leg.slope;
            ++kept;
        }
    mean = sum / static_cast<double>(kept);
    if (kept > 1) {
        double squares = 0;
        for (const SUpLeg& leg : legs)
            if (leg.kept)
                squares += (leg.slope - mean) * (leg.slope - mean);
        // The root of the summed squares relative to the mean, not divided by the count: slopes 1,
        // 2, 3 give 1.414 / 2 = 0.707.
        spread = std::fabs(std::sqrt(squares) / mean);
    } else {
        // A single leg has nothing to agree with, so it gets the worst spread instead of a perfect
        // 0.
        spread = DBL_MAX;
    }
}

void BuildUpLegs(const std::vector<uint32_t>& peaks, const std::vector<uint32_t>& troughs,
                 const std::vector<double>& highs, const std::vector<double>& lows, double& meanSlope,
                 double& spread, std::vector<SUpLeg>& legs, std::vector<uint32_t>& positions)
{
    legs.clear();
    positions.clear();
    legs.reserve(std::min(peaks.size(), troughs.size()));
    positions.reserve(std::min(peaks.size(), troughs.size()));
    auto emit = [&](uint32_t start, uint32_t end) {
        positions.push_back(start);
        positions.push_back(end);
        // A leg that ends before it starts has no slope either (and no trace).
        if (end >= start && end - start >= 10)
            legs.push_back({start, end, LeastSquaresSlope(BuildLegTrace(highs, lows, start, end)), 1});
    };
    // Walks both ascending lists in bar order. A leg runs from the first trough of a run of
    // troughs to the last peak of the run of peaks after it, and is emitted when the next trough
    // shows that those peaks have ended. Troughs 5, 8, 40 and peaks 20, 25, 60 give the legs 5 to
    // 25 and 40 to 60.
    size_t t = 0, p = 0;
    int peakRun = 0, troughRun = 0;
    uint32_t lastTrough = 0, lastPeak = 0;
    while (t < troughs.size() && p < peaks.size()) {
        if (troughs[t] < peaks[p]) {
            // Position 0 in lastTrough stands for no trough seen yet, so peaks before the first
            // trough make no leg here.
            if (peakRun > 0 && lastTrough != 0)
                emit(lastTrough, lastPeak);
            if (troughRun == 0) {
                peakRun = 0;
                lastTrough = troughs[t];
            }
            ++t;
            ++troughRun;
        } else {
            lastPeak = peaks[p];
            ++p;
            ++peakRun;
            troughRun = 0;
        }
    }
    // The last leg has no later trough to close it. Peaks left over all follow the last trough, so
    // the final one ends the leg.
    const uint32_t end = p < peaks.size() ? peaks.back() : lastPeak;
    emit(lastTrough, end);
    TrimmedSlopeMean(legs, meanSlope, spread);
}

// Takes the price lists by value because it centres them in place.
double CalcVectorSlope(std::vector<double> highs, std::vector<double> lows, int& scale,
                       std::vector<uint32_t>& positions, std::vector<SScaleResult>& results)
{
    if (highs.empty() || lows.empty() || highs.size() != lows.size() || scale > kVectorAutoScale)
        return 0;
    const size_t n = highs.size();
    // Too few bars for turning points: the whole price range is spread over the bars, and scale,
    // positions and results stay as they were.
    if (n < 32)
        return std::fabs((SeriesMax(highs) - SeriesMin(lows)) / static_cast<double>(n));
    SScaleResult best;
    best.spread = DBL_MAX;
    results.clear();
    int from = 0, to = -1; // kernels from..to
    // Each band tries two neighbouring kernel lengths, the longer one below a quarter of the bar
    // count: 300 bars try kernels 30 to 49, of lengths 64 and 32.
    if (scale == kVectorAutoScale) {
        if (n > 2048)
            from = 0, to = 19;
        else if (n > 1024)
            from = 10, to = 29;
        else if (n > 512)
            from = 20, to = 39;
        else if (n > 256)
            from = 30, to = 49;
        else if (n > 128)
            from = 40, to = 53;
        else if (n > 64)
            from = 50, to = 55;
        else if (n > 32)
            from = 54, to = 55;
    } else if (scale >= 0) {
        from = to = scale;
    }
    // SmoothSeries pads with zeros, so the prices must lie around zero, or each end would look
    // like a jump.
    CenterSeries(highs);
    CenterSeries(lows);
    std::vector<uint32_t> legPositions;
    for (int j = from; j <= to; ++j) {
        scale = j;
        const std::vector<double> s = SmoothSeries(lows, VectorKernel(j));
        const std::vector<uint32_t> peaks = FindPeaks(s, j);
        const std::vector<uint32_t> troughs = FindTroughs(s, j);
        const int gap = MinExtremaGap(troughs, peaks);
        // Less than half the smallest gap, so the search windows of neighbouring turning points do
        // not overlap: a gap of 12 gives 4 bars to each side.
        const int w = static_cast<int>(gap * 0.4);
        const std::vector<uint32_t> peakBars = LocatePeakHighs(peaks, highs, w);
        const std::vector<uint32_t> troughBars = LocateTroughLows(troughs, lows, w);
        SScaleResult r;
        r.scale = static_cast<uint32_t>(j);
        BuildUpLegs(peakBars, troughBars, highs, lows, r.meanSlope, r.spread, r.legs, legPositions);
        results.push_back(r);
        // On equal spreads the earlier kernel stays. A spread of DBL_MAX cannot win, so when no
        // kernel keeps two legs positions is left untouched and the slope is 0.
        if (r.spread < best.spread) {
            best = r;
            positions = legPositions;
        }
    }
    scale = static_cast<int>(best.scale);
    return best.meanSlope;
}

SVectorCandleGeometry VectorCandleGeometry(int top, int bottom, int right, double lastClose, double slope, int bars)
{
    SVectorCandleGeometry g;
    const double span = 4 * lastClose;
    // The negated comparison also rejects NaN, and the lower limit keeps the division by span
    // finite.
    if (!(span >= FLT_MIN) || !std::isfinite(span) || !std::isfinite(slope) || bars < 1)
        return g;
    g.valid = true;
    g.bottomLine = bottom - 20;
    const double height = (bottom - 20) - (top + 20);
    // With top 0, bottom 440 and a last close of 10, 400 pixels cover a span of 40, so k is 10. A
    // slope of 0.5 then makes a step of 5 pixels and a half width of 2.
    g.k = height / span;
    g.step = g.k * slope;
    g.halfWidth = g.step * 0.5 * 0.8;
    g.lowPrice = -0.6 * lastClose;
    // Counts back from the newest bar: in that example, with right at 1000 and 100 bars, the first
    // centre is 970 - 1 - 495 = 474.
    g.firstX = (right - 30) - g.halfWidth * 0.5 - (bars - 1) * g.step;
    return g;
}
