// The zigzag family: ZIG, ZIGA, FLATZIG, FLATZIGA on a series or on a bar
// field, and the turning-point series PEAK, PEAKBARS, TROUGH, TROUGHBARS
// with their absolute-threshold variants. One scan finds the turning points;
// the line between the last two of them moves as later bars arrive, which is
// why these functions look ahead.

#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncRegistry.h"
#include "formula/functions/FncZigZag.h"

#include "foundation/util/BarHelpers.h"
#include "foundation/util/HisData.h"

#include <vector>

using namespace fnc;

namespace {

enum : uint32_t {
    kFlatZig = 0x40A03, kFlatZigA = 0x40A04, kPeak = 0x40A07, kPeakA = 0x40A08, kPeakBars = 0x40A09,
    kPeakBarsA = 0x40A0A, kTrough = 0x40A10, kTroughA = 0x40A11, kTroughBars = 0x40A12, kTroughBarsA = 0x40A13,
    kZig = 0x40A16, kZigA = 0x40A17,
};

// Values near zero are moved to +-0.001 so that percentage changes never
// divide by zero.
float AtLeastThousandth(float v)
{
    if (v >= 0.0f && v < 0.001f)
        return 0.001f;
    if (v < 0.0f && v > -0.001f)
        return -0.001f;
    return v;
}

// Tests and drawing for one scan. It holds a reference to the parameters, so it must not outlive
// them; threshold is the percentage as a fraction (10 gives 0.1), while the absolute tests use
// p.threshold as it stands.
struct Scan {
    const SZigZagParams& p;
    float threshold;

    // A move is measured against the value it starts from: 10 to 11 rises by 0.1, 11 to 10 falls
    // by about 0.091, so a threshold of 9.5 percent is met by the first only.
    bool Rises(float a, float b) const { return p.absolute ? b - a >= p.threshold : (b - a) / a >= threshold; }
    bool Falls(float a, float b) const { return p.absolute ? a - b >= p.threshold : (a - b) / a >= threshold; }

    // Writes the bars after a, up to and including b. Bar a already has its value from the leg
    // before or from the start; only a flat leg writes it again. From 12 at bar 1 to 10.5 at bar 3
    // the step is -0.75, so bar 2 gets 11.25.
    void DrawLeg(int a, float va, int b, float vb) const
    {
        float* out = p.output;
        if (p.flat) {
            // Only the direction survives in a flat leg: 0 to 1 when rising or level, 1 to 0 when
            // falling.
            const bool rising = va <= vb;
            va = rising ? 0.0f : 1.0f;
            vb = rising ? 1.0f : 0.0f;
            out[a] = va;
        }
        if (b <= a) {
            out[b] = vb;
            return;
        }
        const float step = (vb - va) / float(b - a);
        for (int k = a + 1; k < b; ++k)
            out[k] = va + float(k - a) * step;
        out[b] = vb;
    }
};

bool IsListMode(const SZigZagParams& p) { return p.peaks || p.troughs; }

} // namespace

// Follows the running extreme of the current leg and closes the leg once a move against it reaches
// the threshold; the turning point is the extreme, not the bar that confirmed it. With 10 percent
// and the values 10, 12, 11.5, 10.5, bar 3 falls 12.5 percent from 12, so the peak is bar 1 and
// the drawn line is 10, 12, 11.25, 10.5.
void ZigZagScan(const SZigZagParams& p)
{
    const int count = p.count;
    const int f = p.first;
    if (!p.output || !p.x || f < 0 || f >= count)
        return;
    const Scan scan{p, p.threshold * 0.01f};
    const bool list = IsListMode(p);
    const bool hasH = p.h != nullptr;
    const float v = AtLeastThousandth(p.x[f]);
    p.output[f] = v;
    float high = v, low = v, lastValue = v;
    int lastIndex = f;
    // With no new extreme the candidate stays on the last bar: the line is then level at the start
    // value, and the lists get no point.
    int candidate = count - 1;
    bool up = true;
    bool decided = false;
    for (int i = f + 1; i < count; ++i) {
        const float x = AtLeastThousandth(p.x[i]);
        const float h = hasH ? AtLeastThousandth(p.h[i]) : x;
        bool turned = false;
        float turnValue = 0;
        // Until a move from the start value reaches the threshold, both extremes are followed and
        // the latest new one sets the direction. The high is tested second, so it wins on a bar
        // that makes both.
        if (!decided) {
            if (x < low) {
                low = x;
                up = false;
                candidate = i;
                if (scan.Falls(lastValue, x))
                    decided = true;
            }
            if (h > high) {
                high = h;
                up = true;
                candidate = i;
                if (scan.Rises(lastValue, h))
                    decided = true;
            }
        } else if (up) {
            bool updated = false;
            if (h > high) {
                high = h;
                candidate = i;
                updated = true;
            }
            // With separate highs and lows, a bar that has just raised the high is not tested for
            // a fall, since its low may have come before its high. The falling branch has the same
            // rule for a new low.
            if ((!updated || !hasH) && scan.Falls(high, x)) {
                turned = true;
                turnValue = high;
                up = false;
                low = x;
            }
        } else {
            bool updated = false;
            if (x < low) {
                low = x;
                candidate = i;
                updated = true;
            }
            if ((!updated || !hasH) && scan.Rises(low, h)) {
                turned = true;
                turnValue = low;
                up = true;
                high = h;
            }
        }
        if (!turned)
            continue;
        if (list) {
            // The direction has already been switched, so a leg now rising means that a trough was
            // just completed.
            std::vector<SZigPoint>* points = up ? p.troughs : p.peaks;
            if (points)
                points->push_back({uint32_t(candidate), turnValue});
        } else {
            // Legs reach no further than bars already read, so output may share its memory with x
            // or h.
            scan.DrawLeg(lastIndex, lastValue, candidate, turnValue);
        }
        lastIndex = candidate;
        lastValue = turnValue;
        // This must come after the point is used: candidate moves to the confirming bar, the first
        // extreme of the new leg.
        candidate = i;
    }
    if (lastIndex >= count - 1)
        return;
    const float candidateValue = up ? high : low;
    if (list) {
        // The latest extreme counts as a point although no later move has confirmed it, unless it
        // is on the last bar.
        if (candidate < count - 1) {
            std::vector<SZigPoint>* points = up ? p.peaks : p.troughs;
            if (points)
                points->push_back({uint32_t(candidate), candidateValue});
        }
        return;
    }
    scan.DrawLeg(lastIndex, lastValue, candidate, candidateValue);
    // The remaining bars run to the last bar's value: from a high to x, from a low to h if there
    // is one.
    if (candidate < count - 1) {
        const float end = (hasH && !up) ? AtLeastThousandth(p.h[count - 1]) : AtLeastThousandth(p.x[count - 1]);
        scan.DrawLeg(candidate, candidateValue, count - 1, end);
    }
}

namespace {

bool IsAbsolute(uint32_t id)
{
    return id == kZigA || id == kFlatZigA || id == kPeakA || id == kPeakBarsA || id == kTroughA || id == kTroughBarsA;
}

bool IsFlat(uint32_t id) { return id == kFlatZig || id == kFlatZigA; }

int ZigOnSeries(const SFmlCalcContext& ctx)
{
    SZigZagParams p;
    p.output = ctx.result;
    p.x = Series(ctx, 0);
    p.count = Count(ctx);
    p.first = First(ctx, 0);
    p.threshold = Number(ctx, 1);
    p.absolute = IsAbsolute(ctx.functionId);
    p.flat = IsFlat(ctx.functionId);
    ZigZagScan(p);
    return p.first;
}

// The bar field K (0 open, 1 high, 2 low, 3 close) of every bar, or for K = 4
// the lows in x and the highs in h. False when the bars are missing.
bool GatherField(const SFmlCalcContext& ctx, int k, std::vector<float>& x, std::vector<float>& h)
{
    const int count = Count(ctx);
    if (!ctx.bars || int(ctx.bars->size()) < count)
        return false;
    x.resize(size_t(count));
    // For the single fields h stays empty, which the callers turn into a null high side.
    if (k == 4)
        h.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const SHisData* bar = static_cast<const SHisData*>((*ctx.bars)[size_t(i)]);
        if (!bar)
            return false;
        if (k == 4) {
            x[size_t(i)] = bar->low;
            h[size_t(i)] = bar->high;
        } else {
            x[size_t(i)] = float(GetBarFieldByFunctionId(0x40114u + uint32_t(k), *bar));
        }
    }
    return true;
}

int ZigOnBars(const SFmlCalcContext& ctx)
{
    const int k = IntParam(Number(ctx, 0));
    const float t = Number(ctx, 1);
    // Written as !(t > 0) so that a NaN threshold is refused as well.
    if (k < 0 || k > 4 || !(t > 0.0f))
        return -1;
    std::vector<float> x, h;
    if (!GatherField(ctx, k, x, h))
        return -1;
    SZigZagParams p;
    p.output = ctx.result;
    p.x = x.data();
    p.h = h.empty() ? nullptr : h.data();
    p.count = Count(ctx);
    p.first = 0;
    p.threshold = t;
    p.flat = IsFlat(ctx.functionId);
    ZigZagScan(p);
    return 0;
}

bool IsPeakId(uint32_t id) { return id == kPeak || id == kPeakA || id == kPeakBars || id == kPeakBarsA; }
bool IsBarsId(uint32_t id)
{
    return id == kPeakBars || id == kPeakBarsA || id == kTroughBars || id == kTroughBarsA;
}

// Lists are passed, so the scan draws no line; the one value it writes, output[first], lies before
// the first turning point and thus before any bar returned here.
int PointSeriesOf(const SFmlCalcContext& ctx, const float* x, const float* h, int first, float t, float mArg)
{
    const int m = IntParam(mArg);
    if (m < 1 || IntParam(t) < 1)
        return -1;
    const uint32_t id = ctx.functionId;
    std::vector<SZigPoint> peaks, troughs;
    SZigZagParams p;
    p.output = ctx.result;
    p.x = x;
    p.h = h;
    p.count = Count(ctx);
    p.first = first;
    p.threshold = t;
    p.absolute = IsAbsolute(id);
    p.peaks = &peaks;
    p.troughs = &troughs;
    ZigZagScan(p);
    return ZigPointSeries(IsPeakId(id) ? peaks : troughs, m, IsBarsId(id), Count(ctx), ctx.result);
}

int PointsOnSeries(const SFmlCalcContext& ctx)
{
    return PointSeriesOf(ctx, Series(ctx, 0), nullptr, First(ctx, 0), Number(ctx, 1), Number(ctx, 2));
}

int PointsOnBars(const SFmlCalcContext& ctx)
{
    const int k = IntParam(Number(ctx, 0));
    const float t = Number(ctx, 1);
    if (k < 0 || k > 4 || !(t > 0.0f) || IntParam(Number(ctx, 2)) < 1)
        return -1;
    std::vector<float> x, h;
    if (!GatherField(ctx, k, x, h))
        return -1;
    return PointSeriesOf(ctx, x.data(), h.empty() ? nullptr : h.data(), 0, t, Number(ctx, 2));
}

} // namespace

// Bars from point k up to the next point get point k - m + 1, so the points must be in ascending
// bar order. With points at bars 5, 12 and 20, m = 2 and 25 bars, bars 12 to 19 refer to bar 5
// (distances 7 to 14) and bars 20 to 24 to bar 12 (distances 8 to 12).
int ZigPointSeries(const std::vector<SZigPoint>& points, int m, bool distance, int count, float* output)
{
    const int n = int(points.size());
    if (m < 1 || n < m)
        return -1;
    for (int k = m - 1; k < n; ++k) {
        const SZigPoint& ref = points[size_t(k - m + 1)];
        const int from = int(points[size_t(k)].index);
        int to = k + 1 < n ? int(points[size_t(k + 1)].index) : count;
        if (to > count)
            to = count;
        for (int j = from; j < to; ++j)
            output[j] = distance ? float(j - int(ref.index)) : ref.value;
    }
    return int(points[size_t(m - 1)].index);
}

void RegisterZigZagFunctions(CFncRegistry& r)
{
    for (uint32_t id : {kZig, kZigA, kFlatZig, kFlatZigA})
        r.Add(FNC_SHAPE_SERIES_CONST, id, ZigOnSeries);
    // One id serves two shapes with different functions. The bar shapes get no absolute variants,
    // so ZigOnBars can leave absolute unset.
    r.Add(FNC_SHAPE_ZIG_ON_BARS, kZig, ZigOnBars);
    r.Add(FNC_SHAPE_ZIG_ON_BARS, kFlatZig, ZigOnBars);
    for (uint32_t id : {kPeak, kPeakBars, kTrough, kTroughBars, kPeakA, kPeakBarsA, kTroughA, kTroughBarsA})
        r.Add(FNC_SHAPE_SERIES_CONST_CONST, id, PointsOnSeries);
    for (uint32_t id : {kPeak, kPeakBars, kTrough, kTroughBars})
        r.Add(FNC_SHAPE_ON_BARS3, id, PointsOnBars);
}
