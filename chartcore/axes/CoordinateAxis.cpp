/*
 * Turns a value range and a strip of pixels into a scale, converts between values and pixels with
 * it, and picks the tick values. SetValueRange is the main path: it stores the range, then
 * refreshes the logarithms, the margins and pixel range, and last the ticks, each step reading
 * what the one before stored. The conversions only read that state, so they are right once both
 * the strip and the range have been set. Tick choice depends on the scale kind, and for two kinds
 * also on a base value the owner supplies.
 */
#include "chartcore/axes/CoordinateAxis.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Zero and negative values count as FLT_MIN, whose logarithm is about -87.3, so a logarithmic axis
// gets finite bounds from them.
float SafeLog(float v)
{
    return std::log(std::max(v, FLT_MIN));
}

// The largest power of ten not above s (s > 0); bounded so that no value,
// however odd, keeps the search going.
float PowerOfTenBelow(float s)
{
    // For 350 the search climbs 1, 10, 100 and stops because 1000 is above it; for 0.03 it falls
    // 1, 0.1, 0.01.
    float p = 1;
    if (p <= s) {
        for (int i = 0; i < 40 && p * 10 <= s; ++i)
            p *= 10;
    } else {
        for (int i = 0; i < 40 && p > s; ++i)
            p *= 0.1f;
    }
    return p;
}

} // namespace

CCoordinateAxis::CCoordinateAxis() : CCoordinateAxis(nullptr) {}

CCoordinateAxis::CCoordinateAxis(IValueAxisOwner* owner) : m_pOwner(owner)
{
    m_bDashedGrid = GetMirrorSetting(SET_DASHED_GRID_LINES) != 0;
    SetLightGridLines(GetMirrorSetting(SET_LIGHT_GRID_LINES) != 0);
}

void CCoordinateAxis::SetAxisRect(int left, int top, int right, int bottom)
{
    m_rcAxis.SetRect(left, top, right, bottom);
    RecalcPixelRange();
}

BOOL CCoordinateAxis::SetPixelRange(int start, int end)
{
    m_nStartPixel = start;
    m_nEndPixel = end;
    m_nPixelSpan = std::abs(end - start);
    return TRUE;
}

void CCoordinateAxis::SetPlacement(int placement)
{
    m_nPlacement = placement;
    m_bVertical = placement == AXIS_LEFT || placement == AXIS_RIGHT;
    m_bHorizontal = !m_bVertical;
}

void CCoordinateAxis::RecalcLogBounds()
{
    m_fLogMin = SafeLog(m_fMin);
    m_fLogMax = SafeLog(m_fMax);
    m_fLogSpan = m_fLogMax - m_fLogMin;
}

void CCoordinateAxis::SetScaleType(int kind, int logarithmic)
{
    m_nScaleKind = (kind < 0 || kind > 6) ? AXIS_SCALE_EQUAL : kind;
    m_bLog = logarithmic == 1;
    // SetValueRange refreshes the logarithms only while the scale is logarithmic, so switching it
    // on has to derive them from the range already stored.
    if (m_bLog)
        RecalcLogBounds();
    UpdateBaseValue(m_nScaleKind);
}

void CCoordinateAxis::UpdateBaseValue(int kind)
{
    float lastClose = 0, firstOpen = 0;
    // Without an owner or prices the base keeps its last value, as it does for the kinds that use
    // no base.
    if (!m_pOwner || !m_pOwner->GetAxisBasePrices(&lastClose, &firstOpen))
        return;
    if (kind == AXIS_SCALE_RATIO)
        m_fBase = lastClose;
    else if (kind == AXIS_SCALE_PERCENT)
        m_fBase = firstOpen;
}

BOOL CCoordinateAxis::SetValueRange(float maximum, float minimum, BOOL computeTicks, BOOL recalcLayout)
{
    // Bounds whose span overflows (the -FLT_MAX/FLT_MAX pair of a range that
    // met no value yet) have no scale; the axis keeps the range it had.
    if (!std::isfinite(maximum) || !std::isfinite(minimum) || !std::isfinite(maximum - minimum))
        return FALSE;
    m_bSwapped = minimum > maximum;
    if (m_bSwapped)
        std::swap(maximum, minimum);
    // A flat range has no span to spread over the pixels: 0 and 0 become 1 and -1, 50 and 50
    // become 50 and 49.5.
    if (maximum - minimum < FLT_MIN) {
        if (std::fabs(minimum) < FLT_MIN) {
            maximum = 1;
            minimum = -1;
        } else {
            // Widened downward by one percent of its size, whatever its sign,
            // so an equal pair of negative bounds does not turn over.
            minimum = minimum > 0 ? minimum * 0.99f : minimum * 1.01f;
        }
    }
    m_fMax = maximum;
    m_fMin = minimum;
    m_fValueSpan = maximum - minimum;
    // Bounds near 1e-37 still span less than FLT_MIN after widening by one percent; a small fixed
    // span keeps the scale finite.
    if (m_fValueSpan < FLT_MIN)
        m_fValueSpan = 0.001f;
    if (m_bLog && m_bVertical)
        RecalcLogBounds();
    if (m_bHorizontal) {
        if (m_bFixedMargins) {
            m_nStartMargin = 3;
            m_nEndMargin = 1;
        } else {
            // The margin is about one bar's width, taken from the pixel span as it was before this
            // call: 600 pixels over a value span of 98 give 6 at the start and 9 at the end.
            m_nStartMargin = std::max(5, static_cast<int>(m_nPixelSpan / (m_fValueSpan + 2)));
            m_nEndMargin = m_nStartMargin + 3;
        }
        RecalcPixelRange();
    }
    // A failure here or in the ticks comes after the new range is stored; only the finite test at
    // the top leaves the old range in place.
    if (recalcLayout && m_bVertical && !RecalcPixelRange())
        return FALSE;
    if (computeTicks && m_bAutoTicks && !ComputeTicks(FALSE))
        return FALSE;
    return TRUE;
}

BOOL CCoordinateAxis::RecalcPixelRange()
{
    if (m_rcAxis.right < m_rcAxis.left || m_rcAxis.bottom < m_rcAxis.top || m_fValueSpan <= 0)
        return FALSE;
    if (m_bHorizontal) {
        m_nStartPixel = m_rcAxis.left + m_nStartMargin;
        m_nEndPixel = m_rcAxis.right - m_nEndMargin;
    } else {
        m_nStartPixel = m_rcAxis.top + m_nStartMargin;
        m_nEndPixel = m_rcAxis.bottom - m_nEndMargin;
    }
    // Margins wider than the strip put the end before the start; the span stays positive all the
    // same.
    m_nPixelSpan = std::abs(m_nEndPixel - m_nStartPixel);
    // Pixels per unit of value: 200 pixels over a range of 10 to 20 give 20.
    m_fScale = m_nPixelSpan / m_fValueSpan;
    return TRUE;
}

BOOL CCoordinateAxis::ComputeTicks(BOOL force)
{
    if (!force && !(m_bAutoTicks && m_bVertical))
        return TRUE;
    // Failing before the list is cleared keeps the old ticks; the failures further down leave the
    // list empty.
    if (m_nPixelSpan < 1)
        return FALSE;
    m_arrTicks.clear();
    const float V = m_fValueSpan;
    // The ratio walks start at the base, so it must lie inside the range. The clamped base is
    // stored and stays in force for later calls.
    if (m_nScaleKind == AXIS_SCALE_RATIO || m_nScaleKind == AXIS_SCALE_PERCENT)
        m_fBase = std::clamp(m_fBase, m_fMin, m_fMax);

    switch (m_nScaleKind) {
    case AXIS_SCALE_RATIO: {
        const float percent = GetMirrorSetting(SET_RATIO_AXIS_PERCENT);
        if (percent <= 0)
            return FALSE;
        // With 10 percent, base 100 and a range of 80 to 125, the upward walk finds 110 and 121,
        // the downward one 100, 90 and 81. The first is copied in reverse so that the whole list
        // descends. The limit of 100 steps ends a downward walk that shrinks toward zero and never
        // passes a minimum of zero or less.
        const float r = percent * 0.01f;
        std::vector<float> up;
        float v = m_fBase;
        for (int i = 0; i < 100 && v <= m_fMax; ++i) {
            v = v * (1 + r);
            if (v > m_fMax)
                break;
            up.push_back(v);
        }
        m_arrTicks.assign(up.rbegin(), up.rend());
        v = m_fBase;
        for (int i = 0; i < 100 && v >= m_fMin; ++i) {
            m_arrTicks.push_back(v);
            v = v * (1 - r);
        }
        return TRUE;
    }
    case AXIS_SCALE_EQUAL: {
        const float divisions = GetMirrorSetting(SET_EQUAL_AXIS_DIVISIONS);
        if (divisions <= 0)
            return FALSE;
        const int n = std::max(1, static_cast<int>(divisions + 0.1f));
        if (m_bLog && m_bVertical) {
            // Both end ticks are the stored bounds themselves, free of the rounding of a logarithm
            // and back. A range of 1 to 100 in two divisions gives 100, 10 and 1.
            m_arrTicks.push_back(m_fMax);
            for (int k = 1; k < n; ++k)
                m_arrTicks.push_back(std::exp(m_fLogMax - k * m_fLogSpan / n));
            m_arrTicks.push_back(m_fMin);
        } else {
            for (int k = 0; k <= n; ++k)
                m_arrTicks.push_back(m_fMax - k * V / n);
        }
        return TRUE;
    }
    case AXIS_SCALE_GOLDEN: {
        static const float kFractions[7] = {0, 0.191f, 0.382f, 0.5f, 0.618f, 0.809f, 1.0f};
        // On a range of 0 to 100 the ticks are 100, 80.9, 61.8, 50, 38.2, 19.1 and 0.
        for (int k = 0; k < 7; ++k) {
            if (m_bLog && m_bVertical)
                m_arrTicks.push_back(k == 0 ? m_fMax : std::exp(m_fLogMax - kFractions[k] * m_fLogSpan));
            else
                m_arrTicks.push_back(m_fMax - kFractions[k] * V);
        }
        return TRUE;
    }
    default:
        break;
    }

    // Round steps of 1, 2 or 5 times a power of ten, about 80 pixels apart.
    // The pixel span itself stays as it is; only the count uses the cap.
    const int P = std::min(m_nPixelSpan, 2048);
    const int n = std::max(1, P / 80 + 1);
    float S = V, T = m_fMax;
    // The ticks of this kind are percentages from the base, not axis values: base 10 with a range
    // of 9 to 12 gives a span S of 30 and a top T of 20.
    if (m_nScaleKind == AXIS_SCALE_PERCENT) {
        if (std::fabs(m_fBase) < FLT_MIN) {
            S = T = 100;
        } else {
            S = V / m_fBase * 100;
            T = (m_fMax - m_fBase) / m_fBase * 100;
        }
    }
    if (!std::isfinite(S) || !std::isfinite(T))
        return FALSE;
    // Take 400 pixels and a range of 10.3 to 34.7: n is 6, the raw step about 4.07, and the step
    // becomes 2. The top 34.7 rounds to 34 and the count is 13, but the last tick, 10, lies below
    // the minimum and is dropped, leaving 34 down to 12.
    const float raw = (m_bFixedStep && m_fStep > 0) ? m_fStep : S / n;
    const float s = std::fabs(raw);
    float step = s;
    if (s > 0) {
        const float p = PowerOfTenBelow(s);
        step = s < 2 * p ? p : (s < 5 * p ? 2 * p : 5 * p);
    }
    int count = 1;
    float top = T;
    if (step > FLT_MIN) {
        // Rounded half away from zero: a top below zero stays on its own step.
        const float q = T / step;
        top = std::trunc(q >= 0 ? q + 0.5f : q - 0.5f) * step;
        count = std::max(1, static_cast<int>(std::fabs(S) / step + 1.5f));
    }
    count = std::min(count, 1000);
    if (m_nScaleKind == AXIS_SCALE_PERCENT) {
        for (int k = 0; k < count; ++k)
            m_arrTicks.push_back(top - k * step);
        return TRUE;
    }
    m_fStep = m_bFixedStep ? m_fStep : step;
    if (!m_bFixedMinorStep)
        m_fMinorStep = step * 0.25f;
    // Rounding can lift the top above the maximum, as 35.5 becomes 36 with step 2. Such a tick is
    // left out unless it is the only one.
    if (top <= m_fMax || count == 1)
        m_arrTicks.push_back(top);
    for (int k = 1; k < count; ++k) {
        const float t = top - k * step;
        if (t >= m_fMin)
            m_arrTicks.push_back(t);
    }
    return TRUE;
}

// Ticks given here survive later range changes, since unforced computing returns early once the
// automatic flag is off; ComputeTicks(TRUE) still replaces them.
void CCoordinateAxis::SetTicks(const std::vector<float>& values)
{
    m_arrTicks = values;
    m_bAutoTicks = false;
}

BOOL CCoordinateAxis::ShiftRange(int pixels, BOOL bothEnds, BOOL moveBase)
{
    if (m_fScale == 0)
        return FALSE;
    // At 20 pixels per unit a drag of 40 pixels moves by 2. The range is set without ticks because
    // ComputeTicks follows for both branches.
    const float d = pixels / m_fScale;
    if (moveBase && (m_nScaleKind == AXIS_SCALE_RATIO || m_nScaleKind == AXIS_SCALE_PERCENT)) {
        m_fBase -= d;
    } else if (!SetValueRange(m_fMax + d, bothEnds ? m_fMin + d : m_fMin, FALSE, FALSE)) {
        return FALSE;
    }
    return ComputeTicks(FALSE);
}

double CCoordinateAxis::LinearValueToPixel(float v) const
{
    const float k = m_fValueSpan != 0 ? m_nPixelSpan / m_fValueSpan : 0;
    return m_bReverse ? m_nEndPixel - k * (v - m_fMin) : m_nStartPixel + k * (v - m_fMin);
}

double CCoordinateAxis::LinearPixelToValue(float p) const
{
    if (m_nPixelSpan == 0 || m_fScale == 0)
        return 0;
    return m_bReverse ? (m_nEndPixel - p) / m_fScale + m_fMin : (p - m_nStartPixel) / m_fScale + m_fMin;
}

// Unless upside down, the maximum sits at the start pixel and the minimum at the end pixel: with a
// range of 10 to 20 on pixels 0 to 200, 15 lands on 100.
double CCoordinateAxis::ValueToPixel(float v) const
{
    if (!m_bLog)
        return m_bUpsideDown ? (v - m_fMin) * m_fScale + m_nStartPixel : m_nEndPixel - (v - m_fMin) * m_fScale;
    if (m_fLogSpan == 0)
        return m_bUpsideDown ? m_nStartPixel : m_nEndPixel;
    const float d = m_nPixelSpan / m_fLogSpan * (SafeLog(v) - m_fLogMin);
    return m_bUpsideDown ? d + m_nStartPixel : m_nEndPixel - d;
}

double CCoordinateAxis::PixelToValue(float p) const
{
    if (m_nPixelSpan == 0)
        return 0;
    if (!m_bLog) {
        if (m_fScale == 0)
            return 0;
        return m_bUpsideDown ? m_fMax - (m_nEndPixel - p) / m_fScale : m_fMax - (p - m_nStartPixel) / m_fScale;
    }
    // On the two end pixels the stored bounds are returned exactly, not values that went through a
    // logarithm and back.
    const int q = static_cast<int>(p + 0.1f);
    if (q == m_nStartPixel)
        return m_bUpsideDown ? m_fMin : m_fMax;
    if (q == m_nEndPixel)
        return m_bUpsideDown ? m_fMax : m_fMin;
    if (m_fLogSpan < FLT_MIN)
        return m_fMin;
    const float d = m_bUpsideDown ? m_nEndPixel - p : p - m_nStartPixel;
    return std::exp(m_fLogMax - d * m_fLogSpan / m_nPixelSpan);
}

std::string CCoordinateAxis::FormatTickLabel(float value, float magnitude, int unitExponent) const
{
    if (unitExponent > 0)
        return Format("%.0f", value / std::pow(10.0, unitExponent));
    int d;
    if (m_nDecimals == 0)
        d = 0;
    else if (m_nDecimals > 0 && std::pow(10.0, 5 - m_nDecimals) > magnitude)
        d = m_nDecimals;
    else if (magnitude >= 10000 || value <= -1000)
        d = 0;
    else if (magnitude >= 1000 || value <= -100)
        d = 1;
    else
        d = 2;
    return Format("%.*f", d, value);
}

std::string FormatValueByMagnitude(float value, float first, float second)
{
    // The larger threshold must come first: with 1000 and 100, 1234.5 reads 1234, 250 reads 250.0
    // and 99.5 reads 99.50.
    if (value >= first)
        return Format("%d", static_cast<int>(value));
    if (value >= second)
        return Format("%.1f", value);
    return Format("%.2f", value);
}
