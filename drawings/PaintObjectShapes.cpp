// The closed shapes: rectangle (29), circle (32), ellipse (31) and the
// Fibonacci circles (51), arc (33) and multiple arcs (34), the time-space
// rectangle (60) and the box line (61). Outlines are hit within 3 pixels.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "drawings/LineClip.h"
#include "drawings/PaintSink.h"
#include "foundation/util/HitTest.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kShapeTolerance = 3;

// Shapes are measured in doubles: anchors of a damaged drawing may lie at
// the ends of the int range.
CRect NormalBox(double l, double t, double r, double b)
{
    return CRect(TruncPixel(l), TruncPixel(t), TruncPixel(r), TruncPixel(b));
}

bool Overlaps(const CRect& box, const CRect& area)
{
    return box.left < area.right && box.right > area.left && box.top < area.bottom && box.bottom > area.top;
}

// The radial points by which the outline hit test picks the half of an
// ellipse that lies towards the point (dx, dy) from its centre.
void HalfHitPoints(const CRect& box, int dx, int dy, CPoint* start, CPoint* end)
{
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    if (dx != 0) {
        // left half: end above start; right half: end below start
        *start = CPoint(cx, dx < 0 ? box.bottom : box.top);
        *end = CPoint(cx, dx < 0 ? box.top : box.bottom);
    } else {
        // upper half: end left of start; lower half: end right of start
        *start = CPoint(dy < 0 ? box.right : box.left, cy);
        *end = CPoint(dy < 0 ? box.left : box.right, cy);
    }
}

} // namespace

void CPaintObject::DrawRectangle(IPaintSink* sink)
{
    const CRect rect(std::min(m_pt[0].x, m_pt[1].x), std::min(m_pt[0].y, m_pt[1].y), std::max(m_pt[0].x, m_pt[1].x),
                     std::max(m_pt[0].y, m_pt[1].y));
    if (!m_bPainting) {
        m_bHit = HitTestRectOutline(m_ptMouse.x, m_ptMouse.y, rect.left, rect.top, rect.right, rect.bottom);
        return;
    }
    sink->RectOutline(rect, m_extra[0] != 0);
}

void CPaintObject::DrawCircle(IPaintSink* sink)
{
    const double x0 = m_pt[0].x, y0 = m_pt[0].y, x1 = m_pt[1].x, y1 = m_pt[1].y;
    if (x0 == x1 || y0 == y1)
        return;
    const double r = std::trunc(std::hypot(y0 - y1, x0 - x1));
    // Only the horizontal visibility counts: a circle above or below the
    // pane is still drawn.
    if (x0 - r > m_rcRegion.right || x0 + r < m_rcRegion.left)
        return;
    const CRect box = NormalBox(x0 - r, y0 - r, x0 + r, y0 + r);
    if (!m_bPainting) {
        m_bHit = ::HitTestPoint(m_ptMouse.x, m_ptMouse.y, m_pt[0].x, m_pt[0].y, kShapeTolerance) ||
                 ::HitTestPoint(m_ptMouse.x, m_ptMouse.y, m_pt[1].x, m_pt[1].y, kShapeTolerance) ||
                 HitTestArcLine(m_ptMouse.x, m_ptMouse.y, box.left, box.top, box.right, box.bottom, 0, 0, 0, 0);
        return;
    }
    sink->Pixel(m_pt[0].x, m_pt[0].y, m_bXor ? kXorDrawingColour : m_crColour);
    if (m_extra[0] && !m_bXor)
        sink->XorEllipseFill(box);
    else
        sink->Arc(box, CPoint(), CPoint());
}

void CPaintObject::DrawEllipse(IPaintSink* sink)
{
    const double x0 = m_pt[0].x, y0 = m_pt[0].y, x1 = m_pt[1].x, y1 = m_pt[1].y;
    if (x0 == x1 || y0 == y1)
        return;
    // Centred level with the second anchor under the first: the first
    // anchor is its top or bottom point, the second its left or right one.
    const double l = std::min(x1, 2 * x0 - x1), r = std::max(x1, 2 * x0 - x1);
    const double t = std::min(y0, 2 * y1 - y0), b = std::max(y0, 2 * y1 - y0);
    const double cx = l + (r - l) * 0.5, cy = t + (b - t) * 0.5;
    const double a = (r - l) * 0.5, bh = (b - t) * 0.5;
    auto one = [&](double ratio) {
        const CRect box = NormalBox(cx - a * ratio, cy - bh * ratio, cx + a * ratio, cy + bh * ratio);
        if (!m_bPainting) {
            m_bHit = HitTestEllipseOutline(m_ptMouse.x, m_ptMouse.y, box.left, box.top, box.right, box.bottom);
            return m_bHit != 0;
        }
        if (!Overlaps(box, m_rcRegion))
            return false;
        if (m_nKind == 31 && m_extra[0] && !m_bXor)
            sink->XorEllipseFill(box);
        else
            sink->Arc(box, CPoint(), CPoint());
        return false;
    };
    if (m_nKind == 31) {
        one(1);
        return;
    }
    for (int i = 0; i < m_nParamCount; ++i)
        if (LevelOn(i) && one(m_fParam[i]))
            return;
    if (!m_bPainting)
        return;
    UseDottedPen(sink);
    const int px = m_pt[0].x, py = m_pt[1].y;
    sink->Pixel(px, py, m_bXor ? kXorDrawingColour : m_crColour);
    DrawLine(sink, px, py, m_pt[0].x, m_pt[0].y, LINE_SEGMENT);
    DrawLine(sink, px, py, m_pt[1].x, m_pt[1].y, LINE_SEGMENT);
    UseOwnPen(sink);
}

void CPaintObject::DrawArc(IPaintSink* sink)
{
    if (m_bXor)
        SnapAnchorsToBars(2, true);
    const int x0 = m_pt[0].x, y0 = m_pt[0].y, x1 = m_pt[1].x, y1 = m_pt[1].y;
    if (x0 == x1 || y0 == y1)
        return;
    const double dx = std::fabs(static_cast<double>(x0) - x1), dy = std::fabs(static_cast<double>(y0) - y1);
    const bool flipped = m_pValueAxis && m_pValueAxis->m_bUpsideDown;
    const bool leftOf = x1 < x0, below = y1 > y0;
    // The centre makes the anchors neighbouring extreme points of the
    // ellipse; on a flipped value axis the other one of the two does.
    const bool centreUnderFirst = flipped ? leftOf != below : leftOf == below;
    const double cx = centreUnderFirst ? x0 : x1, cy = centreUnderFirst ? y1 : y0;
    const CRect box = NormalBox(cx - dx, cy - dy, cx + dx, cy + dy);
    // From the first anchor to the point opposite it: counter-clockwise on
    // the screen, clockwise on a flipped value axis.
    const CPoint first(x0, y0), opposite(TruncPixel(2 * cx - x0), TruncPixel(2 * cy - y0));
    if (m_bPainting) {
        if (flipped)
            sink->Arc(box, opposite, first);
        else
            sink->Arc(box, first, opposite);
        return;
    }
    CPoint start, end;
    HalfHitPoints(box, x1 == cx ? 0 : (x1 < cx ? -1 : 1), y1 < cy ? -1 : 1, &start, &end);
    m_bHit = ::HitTestPoint(m_ptMouse.x, m_ptMouse.y, x1, y1, kShapeTolerance) ||
             HitTestArcLine(m_ptMouse.x, m_ptMouse.y, box.left, box.top, box.right, box.bottom, start.x, start.y,
                            end.x, end.y);
}

void CPaintObject::DrawMultiArc(IPaintSink* sink)
{
    if (m_bXor)
        SnapAnchorsToBars(2, true);
    const double x0 = m_pt[0].x, y0 = m_pt[0].y;
    const double radius = std::trunc(std::hypot(x0 - m_pt[1].x, y0 - m_pt[1].y));
    // Half circles around the first anchor, open towards the second.
    const bool lower = m_pt[1].y > m_pt[0].y;
    const CPoint start(TruncPixel(lower ? x0 - radius : x0 + radius), m_pt[0].y);
    const CPoint end(TruncPixel(lower ? x0 + radius : x0 - radius), m_pt[0].y);
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        const double rr = m_fParam[i] * radius;
        const CRect box = NormalBox(x0 - rr, y0 - rr, x0 + rr, y0 + rr);
        if (m_bPainting) {
            sink->Arc(box, start, end);
        } else if (HitTestArcLine(m_ptMouse.x, m_ptMouse.y, box.left, box.top, box.right, box.bottom, start.x,
                                  start.y, end.x, end.y)) {
            m_bHit = TRUE;
            return;
        }
    }
    UseDottedPen(sink);
    m_bHit = DrawLine(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y, LINE_SEGMENT);
    UseOwnPen(sink);
}

void CPaintObject::DrawTimeSpaceRect(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    int c0 = TruncPixel(BarOfPixel(m_fX[0])), c1 = TruncPixel(BarOfPixel(m_fX[1]));
    if (std::abs(static_cast<double>(c0) - c1) < 1)
        return;
    if (c0 > c1)
        std::swap(c0, c1);
    int xa, xb;
    if (!BarPixel(c0, &xa) || !BarPixel(c1, &xb))
        return;
    const int ya = Held(m_fY[0]), yb = Held(m_fY[1]);
    m_bHit = DrawLine(sink, xa, ya, xa, yb, LINE_SEGMENT) | DrawLine(sink, xb, ya, xb, yb, LINE_SEGMENT);
    UseDottedPen(sink);
    m_bHit |= DrawLine(sink, xa, ya, xb, ya, LINE_SEGMENT) | DrawLine(sink, xa, yb, xb, yb, LINE_SEGMENT);
    UseOwnPen(sink);
    const int top = std::min(ya, yb), bottom = std::max(ya, yb);
    const float change = m_fValue[1] - m_fValue[0];
    Label(sink, (xa + xb) / 2 - 3, top + 3, Format("%d(T)", c1 - c0));
    Label(sink, xb + 3, top + 3, Format(m_strValueFormat.c_str(), change));
    Label(sink, xb + 3, bottom - m_glyph.cy - 3, PercentText(change, m_fValue[0]));
}

void CPaintObject::DrawBoxLine(IPaintSink* sink)
{
    const CRect rect(std::min(m_pt[0].x, m_pt[1].x), std::min(m_pt[0].y, m_pt[1].y), std::max(m_pt[0].x, m_pt[1].x),
                     std::max(m_pt[0].y, m_pt[1].y));
    if (!m_bPainting) {
        m_bHit = HitTestRectOutline(m_ptMouse.x, m_ptMouse.y, rect.left, rect.top, rect.right, rect.bottom);
        return;
    }
    // The file keeps no text for a box line: one read back works its
    // figures out again from the bars it stands on.
    if (m_strText.empty() && !m_bXor && BoxLineStatistics() && HasAxes()) {
        for (int i = 0; i < 2; ++i) {
            m_fX[i] = static_cast<float>(m_pTimeAxis->LinearValueToPixel(m_fBarPos[i]));
            m_fY[i] = static_cast<float>(m_pValueAxis->ValueToPixel(m_fValue[i]));
        }
    }
    const int xa = TruncPixel(m_fX[0]), xb = TruncPixel(m_fX[1]);
    if (m_nParamCount > 0) {
        for (int i = 0; i < 2; ++i) {
            int y;
            if (ValuePixel(m_fParam[i], &y))
                DrawLine(sink, xa, y, xb, y, LINE_SEGMENT);
        }
    }
    sink->RectOutline(rect, false);
    Label(sink, TruncPixel(m_fX[0] + 3), TruncPixel(m_fY[0] + 3), m_strText);
}
