// The curves traced pixel column by pixel column (the parabola through a
// vertex, the parabola through three points, the sine line, the golden
// spiral) and the resolution point's triangle. A trace stops at the first
// point that has no finite pixel: a curve running off to infinity ends at
// the edge of what can be drawn instead of wrapping around the screen.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "drawings/LineClip.h"
#include "drawings/PaintSink.h"
#include "foundation/util/HitTest.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaxCurveSteps = 1000;
// The radius of the golden spiral grows by the golden ratio per full turn.
constexpr double kSpiralGrowth = 0.07659;
constexpr double kSpiralStep = 0.05;
constexpr int kMaxSpiralSteps = 20000;

// A traced curve while painting: its segments go to the sink as one
// polyline, broken where the curve leaves a segment out.
class CCurveChain {
public:
    explicit CCurveChain(IPaintSink* sink) : m_sink(sink) {}
    ~CCurveChain() { Flush(); }
    CCurveChain(const CCurveChain&) = delete;
    CCurveChain& operator=(const CCurveChain&) = delete;
    void Segment(CPoint a, CPoint b)
    {
        if (m_points.empty() || m_points.back() != a) {
            Flush();
            m_points.push_back(a);
        }
        m_points.push_back(b);
    }
    void Flush()
    {
        if (m_points.size() >= 2 && m_sink)
            m_sink->Polyline(m_points);
        m_points.clear();
    }

private:
    IPaintSink* m_sink;
    std::vector<CPoint> m_points;
};

bool FiniteInt(double v, int* out)
{
    if (!std::isfinite(v))
        return false;
    *out = TruncPixel(v);
    return true;
}

} // namespace

void CPaintObject::DrawParabola(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    if (m_pt[0] == m_pt[1]) {
        m_bHit = DrawLine(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y, LINE_SEGMENT);
        return;
    }
    const double X0 = m_fX[0], Y0 = m_fY[0];
    const double b0 = BarOfPixel(X0), v0 = m_pValueAxis->PixelToValue(m_fY[0]);
    const double b1 = BarOfPixel(m_fX[1]), v1 = m_pValueAxis->PixelToValue(m_fY[1]);
    const double db = b1 - b0, dy = m_fY[1] - Y0;
    const CRect& rc = m_rcRegion;
    // Nothing when the curve would start outside the pane towards its way.
    if ((db > 0 && rc.right <= X0) || (db < 0 && rc.left >= X0) || (dy > 0 && rc.bottom <= Y0) ||
        (dy < 0 && rc.top >= Y0) || !(std::fabs(db * db) >= FLT_MIN))
        return;
    const double a = (v1 - v0) / (db * db);
    const int step = m_fX[1] > X0 ? 1 : -1;
    int x, y;
    if (!FiniteInt(X0, &x) || !FiniteInt(Y0, &y) || !std::isfinite(a))
        return;
    CCurveChain chain(m_bPainting ? sink : nullptr);
    for (int i = 0; i < kMaxCurveSteps; ++i) {
        const int nx = x + step;
        const double bar = BarOfPixel(nx);
        int ny;
        if (!ValuePixel((bar - b0) * (bar - b0) * a + v0, &ny))
            return;
        if (m_bPainting)
            chain.Segment(CPoint(x, y), CPoint(nx, ny));
        else if ((m_bHit = DrawLine(sink, x, y, nx, ny, LINE_SEGMENT)) != 0)
            return;
        const bool beyond = (step > 0 && x >= rc.right) || (step < 0 && x <= rc.left) || (dy > 0 && y >= rc.bottom) ||
                            (dy < 0 && y <= rc.top);
        if (beyond)
            return;
        x = nx, y = ny;
    }
}

void CPaintObject::DrawThreePointParabola(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    if (!Placed(2)) {
        if (m_bPainting)
            m_bHit = DrawLine(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y, LINE_SEGMENT);
        return;
    }
    if (m_bXor) {
        SnapAnchorsToBars(3, true);
        for (int i = 0; i < 3; ++i)
            m_fValue[i] = PixelToValue(m_pt[i].y);
    }
    const float b0 = m_fBarPos[0], b1 = m_fBarPos[1], b2 = m_fBarPos[2];
    const float v0 = m_fValue[0], v1 = m_fValue[1], v2 = m_fValue[2];
    const float d = b0 - b1, e = v0 - v1, f = b2 - b1, g = b0 * b0 - b1 * b1;
    const float A = ((v2 - v1) * d - f * e) / ((b2 * b2 - b1 * b1) * d - g * f);
    const float B = (e - g * A) / d;
    const float C = v0 - A * b0 * b0 - B * b0;
    // Two anchors on one bar have no parabola through them: the segments
    // between the anchors stand in for it.
    if (b0 == b1 || b1 == b2 || b0 == b2 || !std::isfinite(A) || !std::isfinite(B) || !std::isfinite(C)) {
        m_bHit = DrawLine(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y, LINE_SEGMENT) ||
                 DrawLine(sink, m_pt[1].x, m_pt[1].y, m_pt[2].x, m_pt[2].y, LINE_SEGMENT);
        return;
    }
    int left = 0;
    if (m_fX[1] < m_fX[left])
        left = 1;
    if (m_fX[2] < m_fX[left])
        left = 2;
    int x = m_pt[left].x, y = m_pt[left].y;
    const CRect& rc = m_rcRegion;
    CCurveChain chain(m_bPainting ? sink : nullptr);
    for (int i = 0; i < kMaxCurveSteps; ++i) {
        const int nx = x + 1;
        const double bar = BarOfPixel(nx);
        int ny;
        if (!ValuePixel((bar * A + B) * bar + C, &ny))
            return;
        if (m_bPainting)
            chain.Segment(CPoint(x, y), CPoint(nx, ny));
        else if ((m_bHit = DrawLine(sink, x, y, nx, ny, LINE_SEGMENT)) != 0)
            return;
        if (x > rc.right || (ny > y && y > rc.bottom) || (ny < y && y < rc.top))
            return;
        x = nx, y = ny;
    }
}

void CPaintObject::DrawSineLine(IPaintSink* sink)
{
    const int x0 = m_pt[0].x, y0 = m_pt[0].y, x1 = m_pt[1].x, y1 = m_pt[1].y;
    if (x0 == x1 || y0 == y1)
        return;
    // Anchor 0 on a zero crossing, anchor 1 on the next crest a quarter period on.
    const double omega = 1.57079632675 / (static_cast<double>(x1) - x0);
    auto f = [&](int x, int* y) {
        return FiniteInt(y0 + (static_cast<double>(y1) - y0) * std::sin((static_cast<double>(x) - x0) * omega), y);
    };
    if (!m_bPainting) {
        int ya, yb;
        if (f(m_ptMouse.x, &ya) && f(m_ptMouse.x + 1, &yb))
            m_bHit = DrawLine(sink, m_ptMouse.x, ya, m_ptMouse.x + 1, yb, LINE_SEGMENT);
        return;
    }
    std::vector<CPoint> points;
    points.reserve(static_cast<size_t>(std::max(m_rcRegion.Width(), 0)) + 1);
    for (int x = m_rcRegion.left; x < m_rcRegion.right; ++x) {
        int y;
        if (!f(x, &y))
            break;
        points.emplace_back(x, y);
    }
    if (points.size() >= 2)
        sink->Polyline(points);
}

void CPaintObject::DrawSpiral(IPaintSink* sink)
{
    if (m_pt[0] != m_pt[1]) {
        m_bHit = DrawLine(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y, LINE_SEGMENT);
        if (!m_bPainting && m_bHit)
            return;
    }
    if (m_bXor || !HasAxes())
        return;
    int cx, cy, px, py;
    if (!BarPixel(m_fBarPos[0], &cx) || !ValuePixel(m_fValue[0], &cy) || !BarPixel(m_fBarPos[1], &px) ||
        !ValuePixel(m_fValue[1], &py))
        return;
    const double dx = static_cast<double>(px) - cx, dy = static_cast<double>(py) - cy;
    const double r0 = std::hypot(dx, dy);
    if (r0 < 1)
        return;
    double phi0;
    if (dx == 0)
        phi0 = dy > 0 ? 1.5707964 : -1.5707964;
    else
        phi0 = std::atan(dy / dx) + (dx < 0 ? 3.1415927 : 0);
    // Clockwise on the screen with the option, else counter-clockwise.
    const double s = m_extra[0] ? 1 : -1;
    const CRect& rc = m_rcRegion;
    const double width = rc.right - rc.left;
    auto inside = [&rc](int x, int y) { return PtInRectCoords(x, y, rc.left, rc.top, rc.right, rc.bottom) != 0; };
    int lx = px, ly = py;
    CCurveChain chain(m_bPainting ? sink : nullptr);
    for (int k = 1; k <= kMaxSpiralSteps; ++k) {
        const double theta = kSpiralStep * k;
        const double r = r0 * std::exp(kSpiralGrowth * theta);
        if (r > width)
            return;
        int nx, ny;
        const double angle = s * theta + phi0;
        if (!FiniteInt(cx + r * std::cos(angle), &nx) || !FiniteInt(cy + r * std::sin(angle), &ny))
            return;
        if (inside(lx, ly) && inside(nx, ny)) {
            if (m_bPainting)
                chain.Segment(CPoint(lx, ly), CPoint(nx, ny));
            else if ((m_bHit = DrawLine(sink, lx, ly, nx, ny, LINE_SEGMENT)) != 0)
                return;
        }
        lx = nx, ly = ny;
    }
}

void CPaintObject::DrawResolutionPoint(IPaintSink* sink)
{
    const CPoint a0 = m_pt[0], a1 = m_pt[1];
    m_bHit = DrawLine(sink, a0.x, a0.y, a1.x, a1.y, LINE_SEGMENT);
    if (a0.x == a1.x || a0.y == a1.y || (!m_bPainting && m_bHit))
        return;
    const CPoint& A = a0.x < a1.x ? a0 : a1;
    const CPoint& B = a0.x < a1.x ? a1 : a0;
    // The apex of the triangle on AB with 105 degrees at A, 45 at B and 30 at P.
    const double ax = A.x, ay = A.y, bx = B.x, by = B.y;
    const double base = std::hypot(bx - ax, by - ay);
    const double atP = std::sin(0.5235987755833333);
    const double ra = base * std::sin(0.785398163375) / atP;
    const double rb = base * std::sin(1.8325957145416667) / atP;
    // The two circles' intersections; the one further right.
    const double along = (ra * ra - rb * rb + base * base) / (2 * base);
    const double across = std::sqrt(std::max(0.0, ra * ra - along * along));
    const double ux = (bx - ax) / base, uy = (by - ay) / base;
    const double p1x = ax + along * ux - across * uy, p1y = ay + along * uy + across * ux;
    const double p2x = ax + along * ux + across * uy, p2y = ay + along * uy - across * ux;
    const bool first = p1x >= p2x;
    int px, py;
    if (!FiniteInt(first ? p1x : p2x, &px) || !FiniteInt(first ? p1y : p2y, &py))
        return;
    UseDottedPen(sink);
    m_bHit = DrawLine(sink, a0.x, a0.y, px, py, LINE_SEGMENT) || DrawLine(sink, a1.x, a1.y, px, py, LINE_SEGMENT);
    UseOwnPen(sink);
}
