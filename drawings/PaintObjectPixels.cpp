// The conversions and small helpers the tool, shape and curve kinds share.
// A bar or value far outside the axes (a damaged file, a parabola's far
// end) gives an infinite or NaN pixel: those are refused before they become
// integers, and the caller stops drawing there.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "drawings/PaintSink.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDottedPen = 2;

} // namespace

int CPaintObject::Held(double v)
{
    constexpr double kFar = 1 << 24;
    return TruncPixel(std::clamp(v, -kFar, kFar));
}

bool CPaintObject::BarPixel(double bar, int* x) const
{
    if (!m_pTimeAxis || !std::isfinite(bar))
        return false;
    const double p = m_pTimeAxis->LinearValueToPixel(static_cast<float>(bar));
    if (!std::isfinite(p))
        return false;
    *x = Held(RoundPixel(p));
    return true;
}

bool CPaintObject::ValuePixel(double value, int* y) const
{
    if (!m_pValueAxis || !std::isfinite(value))
        return false;
    const double p = m_pValueAxis->ValueToPixel(static_cast<float>(value));
    if (!std::isfinite(p))
        return false;
    *y = Held(RoundPixel(p));
    return true;
}

double CPaintObject::BarOfPixel(double x) const
{
    return m_pTimeAxis ? m_pTimeAxis->LinearPixelToValue(static_cast<float>(x)) : x;
}

bool CPaintObject::LevelOn(int i) const
{
    return i >= 0 && i < m_nParamCount && i < kMaxPaintParams && 2 + i < kMaxExtraValues && m_extra[2 + i] != 0 &&
           std::isfinite(m_fParam[i]);
}

bool CPaintObject::SnapAnchorsToBars(int count, bool moveX)
{
    if (!m_pTimeAxis)
        return false;
    for (int i = 0; i < count && i < m_nAnchorCount; ++i) {
        const double bar = std::round(BarOfPixel(m_pt[i].x));
        int x = m_pt[i].x;
        if (!std::isfinite(bar) || !BarPixel(bar, &x))
            return false;
        m_fBarPos[i] = static_cast<float>(bar);
        if (moveX) {
            m_pt[i].x = x;
            m_fX[i] = static_cast<float>(x);
        }
    }
    return count < 2 || m_fBarPos[0] != m_fBarPos[1];
}

void CPaintObject::UseDottedPen(IPaintSink* sink)
{
    if (m_bPainting && sink)
        sink->SetPen(kDottedPen, 1, m_bXor ? kXorDrawingColour : m_crColour);
}

void CPaintObject::UseOwnPen(IPaintSink* sink)
{
    if (!m_bPainting || !sink)
        return;
    if (m_bXor)
        sink->SetPen(m_nPenStyle, 1, kXorDrawingColour);
    else
        sink->SetPen(m_nPenStyle, m_nPenWidth, m_crColour);
}

void CPaintObject::Label(IPaintSink* sink, int x, int y, const std::string& text)
{
    if (m_bPainting && !m_bXor && sink)
        sink->Text(x, y, text);
}

std::string CPaintObject::PercentText(float change, float from)
{
    // A first value of 0 has no percentage; a dash says so instead of "inf".
    if (from == 0 || !std::isfinite(change / from))
        return "—";
    return Format("%.2f%%", change / from * 100);
}
