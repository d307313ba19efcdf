/*
 * Holds one float per bar and answers what a drawn line needs to know: which bars are in view,
 * their value range, the text at an index and the value under a cursor. SetValues or AttachValues
 * supplies the array, CalcVisibleRange then cuts the valid indices to the time axis, and the
 * range, text and hit methods work from the visible indices it leaves. GetValueRange keeps the
 * extremes of the bars before the last one, so code that replaces the values must also drop that
 * kept range.
 */
#include "chartcore/series/ChartObjArr.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "foundation/util/HitTest.h"
#include "foundation/util/NumberFormat.h"
#include "formula/core/DataObjArr.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

CChartObjArr::CChartObjArr(IChartSeriesOwner* owner)
{
    Reset();
    m_pOwner = owner;
}

void CChartObjArr::Reset()
{
    ForgetKeptRange();
    m_pValues.reset();
    m_bSelected = FALSE;
    m_nCount = m_nValidCount = m_nVisibleCount = 0;
    m_nFirstValid = m_nLastValid = m_nFirstVisible = m_nLastVisible = -1;
    m_nOutputIndex = 0;
    m_bExplains = FALSE;
    m_bNotOwned = FALSE;
    m_nLeadingOffset = 0;
    m_nDecimals = -1;
    m_mark.m_bEnabled = FALSE;
}

BOOL CChartObjArr::SetValues(const CDataObjArr& result)
{
    int first = result.GetFirstValid();
    int count = result.GetCount();
    if (first >= count)
        first = -1;
    // An unusable result is refused before anything is touched, so the values of the previous run
    // stay in place.
    if (first < 0 || count < 1 || !result.GetData())
        return FALSE;
    ForgetKeptRange();
    const int offset = std::clamp(m_nLeadingOffset, 0, 255);
    // The offset shifts the whole result to the right: 100 values valid from 4 with an offset of 3
    // give 103 slots, valid from 7 to 102, which is 96 values.
    const int total = count + offset;
    std::unique_ptr<float[]> values;
    try {
        values.reset(new float[total]);
    } catch (const std::bad_alloc&) {
        // Unlike a refused result, a failed allocation drops the old values as well and leaves the
        // series empty.
        m_pValues.reset();
        m_nCount = m_nValidCount = 0;
        return FALSE;
    }
    // Entries before the first valid index are never read; they are zeroed
    // all the same so nothing undefined is ever copied around.
    std::fill(values.get(), values.get() + first + offset, 0.0f);
    std::copy(result.GetData() + first, result.GetData() + count, values.get() + first + offset);
    m_pValues = std::move(values);
    m_nCount = total;
    m_nLastValid = total - 1;
    m_nFirstValid = first + offset;
    m_nValidCount = total - m_nFirstValid;
    return TRUE;
}

void CChartObjArr::AttachValues(std::unique_ptr<float[]> values, int count, int firstValid, int lastValid)
{
    // The kept range is recognised by array address and count, and a new array can land at the
    // address of a freed one, so it must be forgotten at every replacement.
    ForgetKeptRange();
    m_pValues = std::move(values);
    m_nCount = m_pValues ? count : 0;
    m_nFirstValid = firstValid;
    m_nLastValid = lastValid;
}

void CChartObjArr::SetValidRange(int first, int last)
{
    ForgetKeptRange();
    m_nFirstValid = first;
    m_nLastValid = last;
    m_nValidCount = last - first + 1;
    m_nCount = m_nValidCount + m_nLeadingOffset;
}

void CChartObjArr::ClearValues()
{
    ForgetKeptRange();
    m_pValues.reset();
    m_nCount = m_nValidCount = 0;
}

BOOL CChartObjArr::CalcVisibleRange()
{
    if (m_pTimeAxis) {
        const int axisMin = static_cast<int>(m_pTimeAxis->GetMin());
        const int axisMax = static_cast<int>(m_pTimeAxis->GetMax());
        // With the axis at 50..149 and valid values at 20..120, bars 50..120 are visible, 71 of
        // them. Values that start beyond the axis, or none at all, end in the -1 state below.
        if (m_nFirstValid >= 0 && m_nFirstValid <= axisMax) {
            m_nFirstVisible = std::max(m_nFirstValid, axisMin);
            m_nLastVisible = std::min(axisMax, m_nLastValid);
            m_nVisibleCount = m_nLastVisible - m_nFirstVisible + 1;
            if (m_nVisibleCount >= 0)
                return TRUE;
        }
    }
    m_nFirstVisible = m_nLastVisible = m_nVisibleCount = -1;
    return FALSE;
}

std::string CChartObjArr::FormatValue(int index) const
{
    if (m_nFirstVisible < 0 || m_nLastVisible - m_nFirstVisible < 0 || !HasValues() || index < 0)
        return std::string();
    // An index outside the view shows the value of the nearest visible bar instead of nothing.
    index = std::clamp(index, m_nFirstVisible, m_nLastVisible);
    if (index >= m_nCount)
        return std::string();
    const float v = m_pValues[index];
    if (m_nDecimals >= 0)
        return Format("%.*f", m_nDecimals, v);
    return FormatValueByPrecision(v, true);
}

std::string CChartObjArr::GetValueText(int index) const
{
    std::string text = GetName();
    if (!text.empty())
        text += ":";
    const std::string value = FormatValue(index);
    if (HasValues()) {
        if (index < m_nFirstValid)
            return " ";
        // The arrow needs a valid value before this one, so the first valid bar gets a plain
        // space.
        if (index > m_nFirstValid && index <= m_nLastValid && index < m_nCount) {
            const float now = m_pValues[index], before = m_pValues[index - 1];
            text += now > before ? "↑" : (now < before ? "↓" : "  ");
        } else {
            text += " ";
        }
    }
    return text + value;
}

namespace {

// Folds values from..to into the running extremes of the finite ones.
// Without branches, so that the pass over every visible bar runs several
// values at a time; the comparisons are the ones of taking the first number
// and then every smaller or larger one, so a -0 against a +0 ends as it
// would, and a pass in two parts ends as the pass in one.
void FoldRange(const float* values, int from, int to, float& hi, float& lo)
{
    for (int i = from; i <= to; ++i) {
        const float v = values[i];
        // False for infinities and also for NaN, since a comparison with NaN fails.
        const bool number = std::fabs(v) <= FLT_MAX;
        lo = number && v < lo ? v : lo;
        hi = number && v > hi ? v : hi;
    }
}

} // namespace

BOOL CChartObjArr::GetValueRange(float* maximum, float* minimum)
{
    if (!HasValues() || m_nWidth <= 0)
        return FALSE;
    // Without a visible range both indices are -1: from becomes 0 and to stays -1, nothing is
    // folded, and the call returns FALSE.
    const int from = std::max(std::min(m_nFirstVisible, m_nLastVisible), 0);
    const int to = std::min(m_nLastVisible, m_nCount - 1);
    const float* values = m_pValues.get();
    // The values before the last bar are those of the pass before when the
    // series and the visible bars are (a new tick's run adopts them).
    const int still = std::min(to, m_nCount - 2);
    float hi = -HUGE_VALF, lo = HUGE_VALF;
    if (m_kept.values == values && m_kept.count == m_nCount && m_kept.from == from && m_kept.to == still) {
        hi = m_kept.hi;
        lo = m_kept.lo;
    } else {
        FoldRange(values, from, still, hi, lo);
        m_kept = SKeptRange{values, m_nCount, from, still, hi, lo};
    }
    // With 150 values and bars 50..149 in view, 50..148 come from the kept range and only 149 is
    // folded on a repeated call. A view ending at bar 100 is kept whole, and this pass has nothing
    // to do.
    FoldRange(values, std::max(still + 1, from), to, hi, lo);
    // Without a finite value lo is still +infinity and hi -infinity, so the test fails.
    if (!(lo <= hi))
        return FALSE;
    *maximum = hi;
    *minimum = lo;
    return TRUE;
}

void CChartObjArr::AdoptKeptRange(const CChartObjArr& before, int changed)
{
    // Call this once the new values are set, since setting them forgets the range. It adopts
    // nothing if the older range is stale, the counts differ or the changed bar lies inside the
    // kept span; the caller vouches that the other values in the span are equal.
    const SKeptRange& k = before.m_kept;
    if (!k.values || k.values != before.m_pValues.get() || k.count != before.m_nCount || k.count != m_nCount ||
        !m_pValues || (changed >= k.from && changed <= k.to))
        return;
    m_kept = k;
    // Pointing the range at this series' own array is what lets GetValueRange recognise it.
    m_kept.values = m_pValues.get();
}

int CChartObjArr::LinearX(float index) const
{
    return ScreenPixel(m_pTimeAxis->LinearValueToPixel(index));
}

int CChartObjArr::OwnX(float index) const
{
    return ScreenPixel(m_pTimeAxis->ToPixel(index));
}

int CChartObjArr::FullY(float value) const
{
    return ScreenPixel(m_pValueAxis->ValueToPixel(value));
}

int CChartObjArr::OwnY(float value) const
{
    return ScreenPixel(m_pValueAxis->ToPixel(value));
}

int CChartObjArr::BarIndexAt(int x) const
{
    // Adding a half assigns each pixel to the nearest bar: position 12.6 becomes 13.1 and so bar
    // 13.
    const double v = m_pTimeAxis->FromPixel(static_cast<float>(x)) + 0.5;
    return TruncPixel(v);
}

int CChartObjArr::MarkedBarNearX(int first, int last, int x) const
{
    last = std::min(last, GetCount() - 1);
    for (int i = std::max(first, 0); i <= last; ++i) {
        // Written as a negation so that NaN is skipped along with zero and negative values.
        if (!(ValueAt(i) > FLT_MIN))
            continue;
        const int px = LinearX(static_cast<float>(i));
        // A mark at pixel 200 answers from 193 to 207; where marks overlap, the lowest index wins.
        if (px - 8 < x && x < px + 8)
            return i;
    }
    return -1;
}

int CChartObjArr::SelectionStep() const
{
    const int x0 = LinearX(m_nFirstVisible), x1 = LinearX(m_nLastVisible);
    // Aims at one step per 60 pixels or so: 100 bars over 600 pixels give n = 10 and a step of 99
    // / 10 = 9. Under 60 pixels n is 0, and testing it first avoids the division.
    const int n = (x1 - x0) / 60;
    if (n > 0 && (m_nLastVisible - m_nFirstVisible) / n >= 2)
        return (m_nLastVisible - m_nFirstVisible) / n;
    return 1;
}

int CChartObjArr::ValueIndexAt(int x) const
{
    if (!HasAxes() || !HasValues())
        return -1;
    const int i = BarIndexAt(x);
    if (i < m_nFirstVisible || i > m_nLastVisible || i < 0 || i >= m_nCount || !std::isfinite(m_pValues[i]))
        return -1;
    return i;
}

int CChartObjArr::HitTest(int x, int y) const
{
    const int i = ValueIndexAt(x);
    if (i < 0)
        return -1;
    const int px = LinearX(i), py = FullY(m_pValues[i]);
    if (std::abs(px - x) < kHitTolerance && std::abs(py - y) < kHitTolerance)
        return i;
    // Away from the point itself, the segment towards the neighbour on the cursor's side is tried.
    // The neighbour must be visible and finite, so gaps cannot be hit, and the result is still i,
    // the bar nearest the cursor.
    if (x < px && i > m_nFirstVisible && std::isfinite(m_pValues[i - 1]) &&
        HitTestLine(x, y, px, py, LinearX(i - 1), FullY(m_pValues[i - 1]), kHitTolerance))
        return i;
    if (x > px && i < m_nLastVisible && i + 1 < m_nCount && std::isfinite(m_pValues[i + 1]) &&
        HitTestLine(x, y, px, py, LinearX(i + 1), FullY(m_pValues[i + 1]), kHitTolerance))
        return i;
    return -1;
}

CMarkObjArr::CMarkObjArr(IChartSeriesOwner* owner) : CChartObjArr(owner)
{
    // The base constructor's Reset switches the mark off, so it has to be enabled here,
    // afterwards; a later Reset switches it off again.
    m_mark.m_nKind = GLYPH_CROSS;
    m_mark.m_bFilled = FALSE;
    m_mark.m_bEnabled = TRUE;
    m_mark.m_nHalfWidth = m_mark.m_nHalfHeight = 3;
    m_mark.m_nWidth = 1;
    m_mark.m_nPenStyle = PS_SOLID;
}
