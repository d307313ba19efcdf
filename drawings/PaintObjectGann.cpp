// The angle tools: the Gann fan (37), grid (38) and box (39) and the
// speed-resistance lines (40). Their lines run to the region's right edge or
// across the whole region; the clip cuts them.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "drawings/LineClip.h"
#include "drawings/PaintSink.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// With two diagonals and both sides this limits the grid to 2 * (1 + 2 * 49) = 198 lines.
constexpr int kGridSteps = 49; // parallels on each side of each diagonal

} // namespace

// The second anchor fixes the main slope, the levels multiply it, and the lines run from the first
// anchor to the right edge. With x0 = 100, y0 = 200, dX = 50, dY = -25 and R = 300 the main line
// ends at y = 100 and level 2 at y = 0.
void CPaintObject::DrawGannFan(IPaintSink* sink)
{
    const float x0 = m_fX[0], y0 = m_fY[0], y1 = m_fY[1];
    const float dX = m_fX[1] - x0, dY = y1 - y0;
    // The negated comparison refuses NaN as well as a zero or negative width; dX is the divisor
    // below.
    if (!(dX > FLT_MIN))
        return;
    const float R = static_cast<float>(m_rcRegion.right);
    // With no height the levels would all give this same line, so one is enough.
    if (y1 == y0) {
        HitStops(DrawLineF(sink, x0, y0, R, y1, LINE_SEGMENT));
        return;
    }
    if (HitStops(DrawLineF(sink, x0, y0, R, y0 + (R - x0) * dY / dX, LINE_SEGMENT)))
        return;
    UseDottedPen(sink);
    for (int i = 0; i < m_nParamCount; ++i) {
        // A hit leaves by break, not return, so that the own pen is restored below.
        if (LevelOn(i) && HitStops(DrawLineF(sink, x0, y0, R, y0 + (R - x0) * dY * m_fParam[i] / dX, LINE_SEGMENT)))
            break;
    }
    UseOwnPen(sink);
}

void CPaintObject::DrawGannGrid(IPaintSink* sink)
{
    const float x0 = static_cast<float>(m_pt[0].x), x1 = static_cast<float>(m_pt[1].x);
    // The second pair swaps the heights, which gives the opposite diagonal.
    const float heights[2][2] = {{static_cast<float>(m_pt[0].y), static_cast<float>(m_pt[1].y)},
                                 {static_cast<float>(m_pt[1].y), static_cast<float>(m_pt[0].y)}};
    for (const auto& h : heights) {
        const float yS = h[0], yE = h[1];
        if (HitStops(DrawLineF(sink, x0, yS, x1, yE, LINE_WHOLE)))
            return;
        for (int k = 1; k <= kGridSteps; ++k) {
            // Half the anchor distance in both directions, so the shift runs along the other
            // diagonal: with anchors at (100, 200) and (140, 160) the first parallels are moved by
            // (-20, -20) and (20, 20).
            const float sx = k * (x0 - x1) / 2, sy = k * (yE - yS) / 2;
            if (HitStops(DrawLineF(sink, x0 + sx, yS + sy, x1 + sx, yE + sy, LINE_WHOLE)) ||
                HitStops(DrawLineF(sink, x0 - sx, yS - sy, x1 - sx, yE - sy, LINE_WHOLE)))
                return;
        }
    }
}

void CPaintObject::DrawGannBox(IPaintSink* sink)
{
    if (!(m_pt[1].x > m_pt[0].x) || m_pt[1].y == m_pt[0].y)
        return;
    const float X0 = m_fX[0], Y0 = m_fY[0], X1 = m_fX[1], Y1 = m_fY[1];
    const float W = X1 - X0, H = Y1 - Y0;
    const int N = m_extra[0] ? 8 : 4;
    for (int i = 0; i <= N; ++i) {
        (i == 0 || i == N) ? UseOwnPen(sink) : UseDottedPen(sink);
        const float x = X0 + i * W / N, y = Y0 + i * H / N;
        if (HitStops(DrawLineF(sink, x, Y0, x, Y1, LINE_SEGMENT)) ||
            HitStops(DrawLineF(sink, X0, y, X1, y, LINE_SEGMENT))) {
            UseOwnPen(sink);
            return;
        }
    }
    if (m_extra[1]) {
        UseDottedPen(sink);
        // Painting leaves out 0 and 3, which are the borders already drawn with the own pen;
        // dotted lines would go over them.
        const int from = m_bPainting ? 1 : 0, to = m_bPainting ? 2 : 3;
        for (int i = from; i <= to; ++i) {
            const float x = X0 + i * W / 3, y = Y0 + i * H / 3;
            if (HitStops(DrawLineF(sink, x, Y0, x, Y1, LINE_SEGMENT)) ||
                HitStops(DrawLineF(sink, X0, y, X1, y, LINE_SEGMENT))) {
                UseOwnPen(sink);
                return;
            }
        }
    }
    UseOwnPen(sink);
    if (m_bPainting && !m_bXor) {
        const int h = m_glyph.cy;
        const float bottom = std::max(Y0, Y1), top = std::min(Y0, Y1);
        const int c0 = TruncPixel(BarOfPixel(X0)), c1 = TruncPixel(BarOfPixel(X1));
        // Pixel y grows downwards, so the anchor with the larger y supplies the value written
        // under the box.
        const int lower = Y0 > Y1 ? 0 : 1;
        Label(sink, TruncPixel(X1 + 2), TruncPixel(bottom - h), Format("%d", c1 - c0));
        Label(sink, TruncPixel(X0), TruncPixel(bottom + 2), Format(m_strValueFormat.c_str(), m_fValue[lower]));
        if (c1 != c0)
            Label(sink, TruncPixel(X1 + 2), TruncPixel(top - h),
                  Format(m_strValueFormat.c_str(), std::fabs(m_fValue[1] - m_fValue[0]) / (c1 - c0)) + "/D");
        Label(sink, TruncPixel(X0), TruncPixel(top - h), Format(m_strValueFormat.c_str(), m_fValue[1 - lower]));
    }
    const float R = static_cast<float>(m_rcRegion.right);
    // The first fan starts at (X0, Y1) and its main line passes through (X1, Y0); the second
    // starts at (X0, Y0) and passes through (X1, Y1). The levels multiply these slopes.
    const struct {
        float cornerY, slope;
    } fans[] = {{Y1, -H / W}, {Y0, H / W}};
    for (const auto& fan : fans) {
        if (HitStops(DrawLineF(sink, X0, fan.cornerY, R, fan.cornerY + (R - X0) * fan.slope, LINE_SEGMENT)))
            return;
        UseDottedPen(sink);
        for (int i = 0; i < m_nParamCount; ++i) {
            if (LevelOn(i) &&
                HitStops(DrawLineF(sink, X0, fan.cornerY, R, fan.cornerY + (R - X0) * fan.slope * m_fParam[i],
                                   LINE_SEGMENT))) {
                UseOwnPen(sink);
                return;
            }
        }
        UseOwnPen(sink);
    }
}

void CPaintObject::DrawSpeedLines(IPaintSink* sink)
{
    const float x0 = m_fX[0], y0 = m_fY[0], dX = m_fX[1] - x0, dY = m_fY[1] - y0;
    if (!(dX >= FLT_MIN))
        return;
    if (m_fY[0] == m_fY[1]) {
        HitStops(DrawLine(sink, m_pt[0].x, m_pt[0].y, m_rcRegion.right, m_pt[1].y, LINE_SEGMENT));
        return;
    }
    const float R = static_cast<float>(m_rcRegion.right);
    if (HitStops(DrawLineF(sink, x0, y0, R, y0 + (R - x0) * dY / dX, LINE_SEGMENT)))
        return;
    UseDottedPen(sink);
    // At the second anchor's x these lines have covered one third and two thirds of the move: with
    // dY = -90 they pass 30 and 60 pixels above the first anchor.
    for (float k : {dY * 0.33333334f / dX, dY * 0.6666667f / dX})
        if (HitStops(DrawLineF(sink, x0, y0, R, y0 + (R - x0) * k, LINE_SEGMENT)))
            break;
    UseOwnPen(sink);
}
