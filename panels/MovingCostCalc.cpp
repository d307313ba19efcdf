/*
 * Spreads the turnover of each bar over price bins while older chips fade, and answers cost and
 * profit questions from the result. The caller sets the bars, then PrepareRange fixes the price
 * grid, then CalcDistribution fills the bins and period snapshots that CostAtRatio, ProfitRatio
 * and BandRatio read. CalcFormulaFunction takes its own route over the same grid helpers, keeping
 * the chips in two Fenwick trees so that a value can be asked for at every bar. Both routes
 * overwrite the same range, scale, total and bins, and both fade chips through the running scale
 * m_dScale instead of touching every bin.
 */
#include "panels/MovingCostCalc.h"

#include "formula/functions/FmlCalcContext.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/ParamSections.h"
#include "securities/FieldText.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kTiny = FLT_MIN;
// Below this running scale the raw bins are brought back to actual units,
// long before a double could underflow.
constexpr double kRescaleBelow = 1e-200;

// Truncation toward zero of a finite value inside the int range; 0 otherwise.
int TruncOrZero(double x)
{
    if (!std::isfinite(x))
        return 0;
    // A finite value out of range is clamped, not zeroed: 1e12 gives 2000000000, which still fits
    // an int. NaN and infinity were turned to 0 above because casting them is undefined.
    return static_cast<int>(std::clamp(x, -2.0e9, 2.0e9));
}

} // namespace

CCaclMovingCost::CCaclMovingCost() { LoadSettings(); }

CCaclMovingCost::CCaclMovingCost(const CMovingCostParam& settings) { LoadSettings(settings); }

void CCaclMovingCost::LoadSettings() { LoadSettings(g_generalCalcParam.m_mcSetup); }

void CCaclMovingCost::LoadSettings(const CMovingCostParam& s)
{
    m_nDailyShape = s.m_nCalcMethod;
    m_nBandMode = s.m_nDisplayKind;
    m_fDecay = s.m_fDecay;
    m_bFineCalc = s.m_bFineCalc;
    m_nConcentration = s.m_nBoldBelow;
    // A negative count means 100 bars; 0 is kept as it is.
    m_nEstimateBars = s.m_nCalcCount < 0 ? 100 : s.m_nCalcCount;
    m_fDefaultTurnover = s.m_fDefaultTurnover;
    if (m_nBandMode == 1 || m_nBandMode == 2) {
        const std::vector<int>& days = m_nBandMode == 1 ? s.m_arrFlameDays : s.m_arrActivityDays;
        // The calculator has room for 8 periods; a longer list keeps its first 8.
        m_nPeriodCount = static_cast<int>(std::min<size_t>(days.size(), kMaxPeriods));
        for (int k = 0; k < m_nPeriodCount; ++k)
            m_periodDays[k] = days[static_cast<size_t>(k)];
    }
    for (int k = 0; k < 4; ++k)
        m_colours[k] = s.m_crColors[k];
}

void CCaclMovingCost::SetBars(const std::vector<const SHisData*>* bars)
{
    // The pointer is kept, not a copy, so the vector has to outlive its use here. BarAt checks
    // against the vector's current size, not m_nBarCount.
    m_pBars = bars;
    m_nBarCount = bars ? static_cast<int>(bars->size()) : 0;
}

const SHisData* CCaclMovingCost::BarAt(int i) const
{
    if (!m_pBars || i < 0 || i >= static_cast<int>(m_pBars->size()))
        return nullptr;
    return (*m_pBars)[static_cast<size_t>(i)];
}

// A last index below 0 or past the end means the last bar. When no bar in the range has usable
// prices, the former highest and lowest stay.
void CCaclMovingCost::ComputePriceRange(const std::vector<const SHisData*>* bars, int first, int last)
{
    if (!bars || bars->empty())
        return;
    const int count = static_cast<int>(bars->size());
    first = std::max(first, 0);
    if (last < 0 || last >= count)
        last = count - 1;
    if (last < first)
        return;
    bool any = false;
    for (int i = first; i <= last; ++i) {
        const SHisData* b = (*bars)[static_cast<size_t>(i)];
        // A bar whose prices are not numbers takes no part in the range.
        if (!b || !std::isfinite(b->high) || !std::isfinite(b->low))
            continue;
        if (!any) {
            m_fHighest = b->high;
            m_fLowest = b->low;
            any = true;
            continue;
        }
        if (b->high > m_fHighest)
            m_fHighest = b->high;
        if (b->low < m_fLowest)
            m_fLowest = b->low;
    }
}

void CCaclMovingCost::PrepareRange(int first, int last)
{
    m_nFirstBar = first;
    m_nLastBar = last;
    ComputePriceRange(m_pBars, first, last);
    m_fOrigin = m_fLowest;
    const double range = static_cast<double>(m_fHighest) - static_cast<double>(m_fLowest);
    // The factor is 1 / 499, so a range of 49.9 gives steps of about 0.1.
    m_dStep = range * 0.002004008016032064;
    // The step is never finer than 0.01: a range of 2 would give 0.004, gets 0.01 and so 2 / 0.01
    // + 2 = 202 bins. The negated test also replaces a NaN step.
    if (!(m_dStep >= 0.01))
        m_dStep = 0.01;
    m_nBinCount = std::clamp(TruncOrZero(range / m_dStep + 2.0), 1, kMaxBins);
}

// Moves the end of the next CalcDistribution to the cursor without changing the price grid. An
// index with no bar still becomes the last bar but leaves the former cursor close.
void CCaclMovingCost::SetCursorBar(int i)
{
    if (!m_pBars)
        return;
    m_nCursorBar = i;
    m_nLastBar = i;
    if (const SHisData* b = BarAt(i))
        m_fCursorClose = b->close;
}

// The offset is added before truncation and so sets the rounding: with 0.9, a price 3.2 steps
// above the origin falls in bin 4 and one at 3.05 in bin 3. Clamping keeps a price outside the
// grid in an end bin, so the result can index the arrays.
int CCaclMovingCost::BinOfPrice(double price, double offset) const
{
    const double x = (price - m_fOrigin) / m_dStep + offset;
    return std::clamp(TruncOrZero(x), 0, std::max(m_nBinCount - 1, 0));
}

// Gives the first bin and the number of bins of a bar. With steps of 0.01 and offsets 0.9 and 1.1,
// a bar from 10.00 to 10.04 on an origin of 10.00 covers 5 bins from bin 0; the formula offsets
// 0.7 and 0.9 make it 4.
CCaclMovingCost::SBarPlace CCaclMovingCost::PlaceBar(const SHisData& bar, double lowOffset, double spanOffset) const
{
    SBarPlace p;
    p.lowBin = BinOfPrice(bar.low, lowOffset);
    const double span = (static_cast<double>(bar.high) - bar.low) / m_dStep + spanOffset;
    // At least one bin, so that dividing by the span is possible, and none past the last bin. The
    // inner max keeps the upper bound from falling below the lower one.
    p.span = std::clamp(TruncOrZero(span), 1, std::max(m_nBinCount - p.lowBin, 1));
    return p;
}

// The share of the float traded in the bar: a volume of 5000 on a float figure of 1000 is 5000 /
// 100000 = 0.05. With no float figure and no default asked for, the result is 0.
double CCaclMovingCost::Turnover(const SHisData& bar, bool useDefault) const
{
    double t = useDefault ? m_fDefaultTurnover : 0.0;
    if (!useDefault) {
        const double denominator = static_cast<double>(m_fFloatFigure) * 100.0;
        if (denominator > kTiny)
            t = bar.volume / denominator;
    }
    // A missing (NaN) or negative volume trades nothing.
    if (!(t > 0))
        return 0;
    // A figure of 1.3 counts as 0.99, so with a decay of 1 a hundredth of the older chips remains.
    return t > 1.0 ? 0.99 : t;
}

// Fills m_shape over the bar's bins with two equal peak bins around the average trade price and
// straight slopes to the ends. False is returned before m_shape is touched, and the caller then
// spreads the turnover evenly.
bool CCaclMovingCost::TriangularShape(const SHisData& bar, const SBarPlace& place, double turnover)
{
    double peakPrice = 0;
    if (m_pSecurity && m_pSecurity->IsIndex()) {
        peakPrice = (static_cast<double>(bar.close) + bar.open + bar.low + bar.high) * 0.25;
    } else {
        // Without volume there is no average trade price: the average shape.
        if (!(bar.volume > 0))
            return false;
        const double unit = m_nSecurityKind == 6 ? 1000.0 : 100.0;
        peakPrice = bar.amount / (bar.volume / unit);
    }
    const double x = (peakPrice - m_fOrigin) / m_dStep;
    if (!std::isfinite(x))
        return false;
    const int low = place.lowBin;
    const int high = place.lowBin + place.span - 1;
    // The peak may fall one bin outside the span at most; the two branches below then move the
    // pair to the lowest or the highest two bins.
    int peak = std::clamp(TruncOrZero(x), low - 1, high + 1);
    int second = peak + 1;
    if (peak < low) {
        peak = low;
        second = low + 1;
    }
    if (peak > high) {
        second = high;
        peak = high - 1;
    }
    // This height makes the shape add up to the turnover when the pair lies inside the span: for 6
    // bins with peaks on the third and fourth, the bins are 0, h/2, h, h, h/2, 0, in sum 3h = t.
    const double h = 2.0 * turnover / place.span;
    for (int j = low; j <= high; ++j)
        m_shape[j] = 0;
    m_shape[peak] = h;
    if (second <= high) // a peak on the top bin has its second one outside the span
        m_shape[second] = h;
    // The guards on both slopes also keep the divisors from being 0 when a peak sits on an end
    // bin.
    if (peak > low)
        for (int j = low; j < peak; ++j)
            m_shape[j] = (j - low) * h / (peak - low);
    if (high > second)
        for (int j = second + 1; j <= high; ++j)
            m_shape[j] = (high - j) * h / (high - second);
    return true;
}

// Folds the running scale into the raw values and restarts it at 1, so raw times scale is
// unchanged. The snapshots taken so far must be folded too, as they are read back with the same
// scale.
void CCaclMovingCost::Rescale()
{
    for (int j = 0; j < m_nBinCount; ++j)
        m_raw[j] *= m_dScale;
    for (int k = 0; k < kMaxPeriods; ++k)
        if (m_snapTaken[k])
            for (int j = 0; j < m_nBinCount; ++j)
                m_snapRaw[k][j] *= m_dScale;
    m_dScale = 1.0;
}

void CCaclMovingCost::CalcDistribution()
{
    const int count = m_nBinCount;
    std::fill(m_raw, m_raw + kMaxBins, 0.0);
    std::fill(m_bins, m_bins + kMaxBins, 0.0f);
    std::fill(m_lastShape, m_lastShape + kMaxBins, 0.0f);
    m_dScale = 1.0;
    m_dTotal = 0;
    int next = -1;
    for (int k = 0; k < kMaxPeriods; ++k) {
        m_snapTaken[k] = false;
        std::fill(m_snapshots[k], m_snapshots[k] + kMaxBins, 0.0f);
        if (k < m_nPeriodCount) {
            // Snapshots are taken from the highest k down, so the day counts must rise with k. For
            // 5, 10 and 20 days and last bar 100 they start at 95, 90 and 80 and are reached in
            // the order 80, 90, 95.
            m_snapshotStart[k] = m_nLastBar - m_periodDays[k];
            if (m_snapshotStart[k] >= m_nFirstBar)
                next = k;
        }
    }
    m_nLowUsed = 0;
    m_nHighUsed = count - 1;
    m_fPenetration = 0;
    m_fChipTotal = 0;
    if (m_nLastBar < m_nFirstBar)
        m_nLastBar = m_nFirstBar;
    m_bRangeValid = true;
    if (count < 1 || !m_pBars)
        return;
    const bool useDefault = !m_bFloatKnown;
    SBarPlace lastPlace;
    bool lastTriangular = false;
    double lastTurnover = 0;
    for (int i = m_nFirstBar; i <= m_nLastBar; ++i) {
        if (const SHisData* bar = BarAt(i)) {
            const SBarPlace place = PlaceBar(*bar, 0.9, 1.1);
            const double t = Turnover(*bar, useDefault);
            const SHisData* previous = BarAt(i - 1);
            // Measured before the last bar fades or adds chips: the share of chips between the two
            // closes, divided by the bar's turnover. With 30% of the chips between them and a
            // turnover of 0.05 it is 6, or -6 when the close fell.
            if (i == m_nLastBar && i > 0 && previous && std::fabs(bar->close - previous->close) > 0.001) {
                const int a = BinOfPrice(bar->close, 0.9);
                const int b = BinOfPrice(previous->close, 0.9);
                double sum = 0;
                for (int j = std::min(a, b); j <= std::max(a, b); ++j)
                    sum += m_raw[j];
                sum *= m_dScale;
                // Nothing to penetrate without chips or without turnover.
                const double p = m_dTotal > kTiny && t > kTiny ? sum / m_dTotal / t : 0.0;
                m_fPenetration = static_cast<float>(bar->close < previous->close ? -p : p);
            }
            if (i > m_nFirstBar) {
                // The first bar has no older chips to fade. With a turnover of 0.1 and a decay of
                // 1, the scale drops to 0.9 of what it was, which fades all bins in one
                // multiplication.
                const double factor = 1.0 - t * m_fDecay;
                if (!(factor > 0)) {
                    // Every older chip traded away (a factor at or below 0).
                    std::fill(m_raw, m_raw + count, 0.0);
                    for (int k = 0; k < kMaxPeriods; ++k)
                        std::fill(m_snapRaw[k], m_snapRaw[k] + count, 0.0);
                    m_dScale = 1.0;
                    m_dTotal = 0;
                } else {
                    m_dScale *= factor;
                    m_dTotal *= factor;
                    if (m_dScale < kRescaleBelow)
                        Rescale();
                }
            }
            // Bars under 5 bins are spread evenly even when the triangular shape is chosen.
            const bool triangular = m_nDailyShape == 1 && place.span >= 5 && TriangularShape(*bar, place, t);
            // New chips are divided by the scale because reading multiplies by it: at a scale of
            // 0.5, a share of 0.1 is stored as 0.2.
            const double inverse = 1.0 / m_dScale;
            if (triangular) {
                for (int j = place.lowBin; j < place.lowBin + place.span; ++j)
                    m_raw[j] += m_shape[j] * inverse;
            } else {
                const double v = t / place.span * inverse;
                for (int j = place.lowBin; j < place.lowBin + place.span; ++j)
                    m_raw[j] += v;
            }
            m_dTotal += t;
            lastPlace = place;
            lastTriangular = triangular;
            lastTurnover = t;
        }
        // Snapshots decay with the bins from the bar they are taken at on
        // (they share the running scale).
        while (next >= 0 && i == m_snapshotStart[next]) {
            // The copy is made after bar i was added, so the snapshot includes that bar's own
            // chips.
            std::copy(m_raw, m_raw + count, m_snapRaw[next]);
            m_snapTaken[next] = true;
            --next;
        }
    }
    for (int j = 0; j < count; ++j)
        m_bins[j] = static_cast<float>(m_raw[j] * m_dScale);
    for (int k = 0; k < kMaxPeriods; ++k) {
        if (!m_snapTaken[k])
            continue;
        for (int j = 0; j < count; ++j) {
            const float v = static_cast<float>(m_snapRaw[k][j] * m_dScale);
            // In mode 2 the snapshot becomes the chips that came after its bar; otherwise it holds
            // what is left of those present at it.
            m_snapshots[k][j] = m_nBandMode == 2 ? m_bins[j] - v : v;
        }
    }
    m_fChipTotal = static_cast<float>(m_dTotal);
    m_nLastLowBin = lastPlace.lowBin;
    m_nLastHighBin = lastPlace.lowBin + lastPlace.span - 1;
    const bool single = m_nFirstBar == m_nLastBar;
    for (int j = m_nLastLowBin; j <= m_nLastHighBin; ++j) {
        // m_shape still holds the last bar's triangle here, as no later bar has rewritten it.
        double v = lastTriangular ? m_shape[j] : lastTurnover / lastPlace.span;
        if (single)
            v *= lastTurnover;
        m_lastShape[j] = static_cast<float>(v);
    }
}

// Finds the price below which the given percentage of the chips lies. Above 50 it sums from the
// top for the remaining percentage, so 90 looks for the top 10. A percentage that is not finite
// counts as 0.00001.
double CCaclMovingCost::CostAtRatio(double percent) const
{
    double p = std::isfinite(percent) ? std::clamp(percent, 0.00001, 99.9999) : 0.00001;
    const bool fromTop = p > 50;
    if (fromTop)
        p = 100 - p;
    const double target = p * m_fChipTotal * 0.01;
    const int low = m_nLowUsed, high = m_nHighUsed;
    double sum = 0;
    int j = 0;
    if (fromTop) {
        if (high < low)
            return high * m_dStep + m_fOrigin;
        for (j = high; j >= low; --j) {
            sum += Bin(j);
            if (sum > target)
                break;
        }
        if (j < low)
            return (low - 1) * m_dStep + m_fOrigin;
    } else {
        if (low >= high)
            return low * m_dStep + m_fOrigin;
        // The top bin is not summed: if the target is not passed before it, the price of the top
        // bin is the answer.
        for (j = low; j < high; ++j) {
            sum += Bin(j);
            if (sum > target)
                break;
        }
        if (j >= high)
            return high * m_dStep + m_fOrigin;
    }
    const double bin = Bin(j);
    // Interpolates inside the bin. Summing from below with a target of 0.25, a sum of 0.30 at bin
    // 12 and 0.10 in that bin, the position is 12 - 0.05 / 0.10 = 11.5 steps above the origin.
    if (bin >= kTiny)
        return (j - (sum - target) / bin) * m_dStep + m_fOrigin;
    return j * m_dStep + m_fOrigin;
}

// The share of chips in the bins up to the price. No chips count as full profit, a price below the
// origin or NaN as none.
double CCaclMovingCost::ProfitRatio(double price) const
{
    if (m_fChipTotal < kTiny)
        return 1.0;
    if (!(price >= m_fOrigin))
        return 0;
    const double x = (price - m_fOrigin) / m_dStep;
    if (x >= m_nHighUsed)
        return 1.0;
    const int b = TruncOrZero(x);
    if (b - m_nLowUsed + 1 < 1)
        return 0;
    double sum = 0;
    for (int j = m_nLowUsed; j <= b; ++j)
        sum += Bin(j);
    // Capped below 1, so exactly 1.0 comes back just for a price at or above the top used bin or
    // for an empty distribution.
    return std::min(sum / m_fChipTotal, 0.99999);
}

// The share of the chips held by period k's snapshot. It is 0 when the period reaches back before
// the first bar, since no snapshot was taken then.
double CCaclMovingCost::BandRatio(int k) const
{
    if (k < 0 || k >= m_nPeriodCount || m_snapshotStart[k] < m_nFirstBar)
        return 0;
    double band = 0, all = 0;
    for (int j = 0; j < m_nBinCount; ++j) {
        band += m_snapshots[k][j];
        all += m_bins[j];
    }
    if (all < kTiny)
        return 0;
    return std::fabs(band / all);
}

float CCaclMovingCost::GetMaxBin() const
{
    if (m_nBinCount < 1)
        return 0;
    float best = m_bins[0];
    for (int j = std::max(m_nLowUsed, 0); j <= std::min(m_nHighUsed, m_nBinCount - 1); ++j)
        best = std::max(best, m_bins[j]);
    return best;
}

// ---- the formula functions ---------------------------------------------------

void CCaclMovingCost::FenwickAdd(int lo, int hi, double value)
{
    const int n = m_nBinCount;
    auto add = [n](double* tree, int pos, double v) {
        for (; pos <= n; pos += pos & -pos)
            tree[pos] += v;
    };
    // Tree positions start at 1, as position 0 would never advance in the loop. Adding 2 to bins
    // 3..5 puts 2 at position 4 and -2 at 7 in the first tree, 6 and -12 in the second. The sum up
    // to bin 4 is then 2 * 5 - 6 = 4, the two bins reached.
    const int l = lo + 1, r = hi + 1;
    add(m_fen1, l, value);
    add(m_fen1, r + 1, -value);
    add(m_fen2, l, value * (l - 1));
    add(m_fen2, r + 1, -value * r);
}

double CCaclMovingCost::FenwickPrefix(int j) const
{
    // Lets callers subtract the prefix before the first used bin even when that bin is 0.
    if (j < 0)
        return 0;
    const int i = std::min(j, m_nBinCount - 1) + 1;
    double a = 0, b = 0;
    for (int pos = i; pos > 0; pos -= pos & -pos) {
        a += m_fen1[pos];
        b += m_fen2[pos];
    }
    return a * i - b;
}

// Gives the same kind of answer as ProfitRatio, but from two tree prefixes instead of a loop over
// the bins, because it is asked once per bar. The scale is applied after the subtraction, and
// m_dTotal is already in actual units.
double CCaclMovingCost::FormulaProfitRatio(double price) const
{
    if (m_dTotal < kTiny)
        return 1.0;
    if (!(price >= m_fOrigin))
        return 0;
    const double x = (price - m_fOrigin) / m_dStep;
    if (x >= m_nHighUsed)
        return 1.0;
    const int b = TruncOrZero(x);
    if (b - m_nLowUsed + 1 < 1)
        return 0;
    const double sum = (FenwickPrefix(b) - FenwickPrefix(m_nLowUsed - 1)) * m_dScale;
    return std::min(sum / m_dTotal, 0.99999);
}

// The tree counterpart of CostAtRatio, with the same ends and limits; a binary search over prefix
// sums replaces the walk. The search relies on bins that are not negative, so that the sums change
// in one direction.
double CCaclMovingCost::FormulaCostAtRatio(double percent) const
{
    double p = std::isfinite(percent) ? std::clamp(percent, 0.00001, 99.9999) : 0.00001;
    const bool fromTop = p > 50;
    if (fromTop)
        p = 100 - p;
    const double target = p * m_dTotal * 0.01;
    const int low = m_nLowUsed, high = m_nHighUsed;
    const double s = m_dScale;
    int j = 0;
    double sum = 0;
    if (fromTop) {
        if (high < low)
            return high * m_dStep + m_fOrigin;
        const double all = FenwickPrefix(high);
        auto above = [&](int k) { return (all - FenwickPrefix(k - 1)) * s; }; // bins k..high
        // Once this test passes, low itself meets the condition, so the search below has an
        // answer.
        if (!(above(low) > target))
            return (low - 1) * m_dStep + m_fOrigin;
        int a = low, b = high; // the largest k with above(k) > target
        while (a < b) {
            // Rounded up because a moves to mid: with a 3 and b 4, rounding down would give 3
            // again and never end.
            const int mid = (a + b + 1) / 2;
            if (above(mid) > target)
                a = mid;
            else
                b = mid - 1;
        }
        j = a;
        sum = above(j);
    } else {
        if (low >= high)
            return low * m_dStep + m_fOrigin;
        const double base = FenwickPrefix(low - 1);
        auto below = [&](int k) { return (FenwickPrefix(k) - base) * s; }; // bins low..k
        // Stops one short of the top bin, as the walk in CostAtRatio does.
        if (!(below(high - 1) > target))
            return high * m_dStep + m_fOrigin;
        int a = low, b = high - 1; // the smallest k with below(k) > target
        while (a < b) {
            const int mid = (a + b) / 2;
            if (below(mid) > target)
                b = mid;
            else
                a = mid + 1;
        }
        j = a;
        sum = below(j);
    }
    const double bin = FormulaBin(j) * s;
    if (bin >= kTiny)
        return (j - (sum - target) / bin) * m_dStep + m_fOrigin;
    return j * m_dStep + m_fOrigin;
}

// Leaves the chips as of the last bar in m_bins and m_fChipTotal, in actual units, where the chart
// functions find them.
void CCaclMovingCost::MaterialiseFormulaBins()
{
    std::fill(m_bins, m_bins + kMaxBins, 0.0f);
    for (int j = 0; j < m_nBinCount; ++j)
        m_bins[j] = static_cast<float>(FormulaBin(j) * m_dScale);
    m_fChipTotal = static_cast<float>(m_dTotal);
}

// Multiplies the untraded shares of the last n bars: turnovers of 0.1, 0.2 and 0.5 with n 3 give
// 0.9 * 0.8 * 0.5 = 0.36. The first n - 1 results keep the single-bar share, and a missing bar
// counts as 1.
int CCaclMovingCost::Ppart(const SFmlCalcContext& ctx, int n, float floatFigure)
{
    const double f = static_cast<double>(floatFigure) * 100.0;
    if (!(f > kTiny))
        return -1;
    const int count = std::min(ctx.barCount, m_nBarCount);
    std::vector<double> first(static_cast<size_t>(std::max(count, 0)), 1.0);
    for (int i = 0; i < count; ++i)
        if (const SHisData* b = m_formulaBars[static_cast<size_t>(i)])
            first[static_cast<size_t>(i)] = 1.0 - b->volume / f;
    for (int i = 0; i < count; ++i)
        ctx.result[i] = static_cast<float>(first[static_cast<size_t>(i)]);
    for (int p = count - 1; p >= n - 1; --p) {
        double product = 1;
        for (int k = p - n + 1; k <= p; ++k)
            product *= first[static_cast<size_t>(k)];
        ctx.result[p] = static_cast<float>(product);
    }
    return n;
}

// Writes one value per bar into ctx->result and returns the index from which they count, or -1
// when nothing could be computed. The bars are walked once, and each value is read from the chips
// as they stand at that step.
int CCaclMovingCost::CalcFormulaFunction(CSecurities* security, const SFmlCalcContext* ctx, bool argIsSeries)
{
    if (!ctx || !security || !ctx->result || !ctx->bars || !ctx->argValues[0])
        return -1;
    const uint32_t id = ctx->functionId;
    if (id != kCost && id != kWinner && id != kPpart && id != kLwinner && id != kPwinner)
        return -1;
    // The 0.1 keeps a float just under a whole number from losing one: 9.99999 gives 10.
    const int n = TruncOrZero(static_cast<double>(ctx->argValues[0][0]) + 0.1);
    // A member, not a local, because SetBars keeps a pointer to it.
    m_formulaBars.clear();
    m_formulaBars.reserve(ctx->bars->size());
    for (void* b : *ctx->bars)
        m_formulaBars.push_back(static_cast<const SHisData*>(b));
    SetBars(&m_formulaBars);
    const int formulaBars = ctx->barCount;
    const bool withN = id == kPpart || id == kLwinner || id == kPwinner;
    // N counts bars: below 1 there is nothing to compute.
    if (withN && (formulaBars <= n || n < 1))
        return -1;
    const float* arg = ctx->argValues[0];
    int argFirst = ctx->argFirstValid[0];
    // These two take N first, so their price is the second argument.
    if (id == kLwinner || id == kPwinner) {
        arg = ctx->argValues[1];
        if (!arg)
            return -1;
    }
    if (!argIsSeries)
        argFirst = 0;
    float floatFigure = security->GetFloatShares();
    // Without a float figure one is estimated from a copy of the bars, leaving out missing ones.
    if (!(floatFigure >= FLT_MIN)) {
        std::vector<SHisData> own;
        own.reserve(m_formulaBars.size());
        for (const SHisData* b : m_formulaBars)
            if (b)
                own.push_back(*b);
        floatFigure = GetFloatSharesOrEstimate(*security, &own, false);
    }
    m_pSecurity = security;
    if (id == kPpart)
        return Ppart(*ctx, n, floatFigure);

    m_fFloatFigure = floatFigure;
    m_nBandMode = id == kCost || id == kWinner ? 0 : m_nBandMode;
    // The output has formulaBars values; only the bars there are count.
    const int last = std::min(formulaBars, m_nBarCount) - 1;
    if (last < 0)
        return -1;
    // The grid spans all the bars at once, so bins keep their meaning through the walk; an early
    // bar is therefore placed on a grid that later prices helped to set.
    PrepareRange(0, last);
    std::fill(m_fen1, m_fen1 + kMaxBins + 2, 0.0);
    std::fill(m_fen2, m_fen2 + kMaxBins + 2, 0.0);
    m_dTotal = 0;
    m_dScale = 1.0;
    // The used range starts inverted, so the first bar placed sets both ends. It can widen but
    // does not shrink, even when older chips are gone.
    m_nHighUsed = 0;
    m_nLowUsed = m_nBinCount - 1;
    auto argAt = [&](int x) { return static_cast<double>(argIsSeries ? arg[x] : arg[0]); };
    // LWINNER: the running sum of log(1 - t) gives each bar's survival product.
    std::vector<double> logSurvive;
    std::vector<double> turnovers;
    if (id == kLwinner) {
        logSurvive.resize(static_cast<size_t>(last + 1));
        turnovers.resize(static_cast<size_t>(last + 1));
    }
    for (int i = 0; i <= last; ++i) {
        const SHisData* bar = m_formulaBars[static_cast<size_t>(i)];
        const double t = bar ? Turnover(*bar, false) : 0.0;
        if (bar) {
            const SBarPlace place = PlaceBar(*bar, 0.7, 0.9);
            if (i > 0) {
                const double factor = 1.0 - t * m_fDecay;
                if (!(factor > 0)) {
                    std::fill(m_fen1, m_fen1 + kMaxBins + 2, 0.0);
                    std::fill(m_fen2, m_fen2 + kMaxBins + 2, 0.0);
                    m_dScale = 1.0;
                    m_dTotal = 0;
                } else {
                    m_dScale *= factor;
                    m_dTotal *= factor;
                    if (m_dScale < kRescaleBelow) {
                        // Both trees are sums of raw values, so multiplying their nodes rescales
                        // the bins exactly as Rescale does for the plain array.
                        for (int k = 0; k < kMaxBins + 2; ++k) {
                            m_fen1[k] *= m_dScale;
                            m_fen2[k] *= m_dScale;
                        }
                        m_dScale = 1.0;
                    }
                }
            }
            m_nLowUsed = std::min(m_nLowUsed, place.lowBin);
            m_nHighUsed = std::max(m_nHighUsed, place.lowBin + place.span - 1);
            // The formulas spread a bar evenly whatever the shape setting; dividing by the scale
            // offsets the later multiplication.
            FenwickAdd(place.lowBin, place.lowBin + place.span - 1, t / place.span / m_dScale);
            m_dTotal += t;
        }
        if (id == kLwinner) {
            turnovers[static_cast<size_t>(i)] = t;
            logSurvive[static_cast<size_t>(i)] = (i > 0 ? logSurvive[static_cast<size_t>(i - 1)] : 0.0) + std::log1p(-t);
        }
        const bool write = !(argIsSeries && i < argFirst);
        switch (id) {
        case kCost:
            if (write)
                ctx->result[i] = static_cast<float>(FormulaCostAtRatio(argAt(i)));
            break;
        case kWinner:
            if (write)
                ctx->result[i] = static_cast<float>(FormulaProfitRatio(argAt(i)));
            break;
        case kPwinner:
            // The chips of bar i are judged at the price of n bars later: with n 5, result 25 uses
            // the chips as of bar 20.
            if (write && i <= last - n)
                ctx->result[i + n] = static_cast<float>(FormulaProfitRatio(argAt(i + n)));
            break;
        case kLwinner:
            if (i >= n - 1) {
                if (write)
                    ctx->result[i] = static_cast<float>(FormulaProfitRatio(argAt(i)));
                // What is left of the bar that drops out of the last N, so the
                // next bar sees the last N only (also before the argument
                // starts, or those chips would stay for good).
                const int j = i - n + 1;
                const SHisData* old = m_formulaBars[static_cast<size_t>(j)];
                const double tj = turnovers[static_cast<size_t>(j)];
                if (old && tj > 0) {
                    const SBarPlace place = PlaceBar(*old, 0.7, 0.9);
                    // The difference of the logs is the survival over the bars after j. With a
                    // decay of 1, a bar that put in 0.2 before turnovers of 0.1 and 0.5 has 0.2 *
                    // 0.9 * 0.5 = 0.09 left.
                    const double s = tj * std::exp(logSurvive[static_cast<size_t>(i)] - logSurvive[static_cast<size_t>(j)]);
                    // The offsets must be those used when the bar was added, or the chips would be
                    // taken from other bins than they went into.
                    FenwickAdd(place.lowBin, place.lowBin + place.span - 1, -s / place.span / m_dScale);
                    m_dTotal -= s;
                }
            }
            break;
        }
    }
    m_nFirstBar = 0;
    m_nLastBar = last;
    m_bRangeValid = true;
    MaterialiseFormulaBins();
    if (argIsSeries)
        return id == kCost || id == kWinner ? argFirst : std::max(argFirst, n);
    return id == kCost || id == kWinner ? 0 : n;
}

uint32_t BandGradientColour(uint32_t start, uint32_t end, int n, int p)
{
    auto channel = [&](int shift) {
        const int a = static_cast<int>((start >> shift) & 0xFF), b = static_cast<int>((end >> shift) & 0xFF);
        // The step is a whole number, so the last colour can miss the end: from 0 to 255 with n 8
        // the step is 36 and p 7 gives 252. With n of 1 or less the start colour stays.
        const int step = n > 1 ? (b - a) / (n - 1) : 0;
        return static_cast<uint32_t>((a + step * p) & 0xFF) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

int ChipColourEntry(double binPrice, float close)
{
    // The bin's price and the close agree to the float's precision.
    return static_cast<float>(binPrice) <= close ? 20 : 21;
}

// Compares half the width between the two prices, in percent of their middle, with the threshold:
// 11 and 9 give 10, which is bold at 11 but not at 10. A middle of 0 or NaN is not bold.
bool IsBoldConcentration(double c95, double c5, int threshold)
{
    const double middle = (c95 + c5) / 2;
    if (!(std::fabs(middle) > 0))
        return false;
    return (middle - c5) / middle * 100 < threshold;
}

// Up to 1000 bars the region starts at bar 0. Beyond that it starts at the cursor but no later
// than bar 500: cursor 300 gives 300, cursor 1500 gives 500, and a negative cursor 0.
int CostRegionFirstBar(int barCount, int cursorBar)
{
    return barCount <= 1000 ? 0 : std::max(0, std::min(500, cursorBar));
}
