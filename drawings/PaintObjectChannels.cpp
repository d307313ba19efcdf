// The tools that repeat a line: the wave ruler (11), the net of parallels
// (14), the rising and falling channels fitted to the bars' extremes (45,
// 46), the multi-channel (47) and the pitchfork (49). When hit testing each
// stops at the first line under the mouse.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "drawings/LineClip.h"
#include "drawings/PaintSink.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kNetSteps = 49; // parallels on each side of the base line
// Also the gap between a ruler line and its text, so changing it moves the labels as well as the
// tick ends.
constexpr int kRulerHalfWidth = 12;

} // namespace

// Projects the first leg's height, scaled by each parameter, from the third anchor. The first leg
// is drawn before Placed(2) is asked, so it shows while the third anchor is still missing.
void CPaintObject::DrawWaveRuler(IPaintSink* sink)
{
    if (HitStops(DrawLine(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y, LINE_SEGMENT)) || !Placed(2))
        return;
    const int x2 = m_pt[2].x, y2 = m_pt[2].y;
    if (HitStops(DrawLine(sink, m_pt[1].x, m_pt[1].y, x2, y2, LINE_SEGMENT)))
        return;
    // Signed screen height of the first leg, so the levels continue in its direction. With y going
    // from 300 to 200, s is -100; from y2 = 250 a ratio of 0.5 lands on 200.
    const double s = m_pt[1].y - m_pt[0].y;
    // The last parameter sets how far the vertical stem reaches, whether or not its level switch
    // is on.
    if (m_nParamCount > 0 && std::isfinite(m_fParam[m_nParamCount - 1]) &&
        HitStops(DrawLine(sink, x2, y2, x2, Held(s * m_fParam[m_nParamCount - 1] + y2), LINE_SEGMENT)))
        return;
    const double d = static_cast<double>(m_fValue[1]) - m_fValue[0];
    // The second leg as a share of the first, signed: values 10, 20, 15 give -5 / 10, shown as
    // -50.00%. A flat first leg gives 0 instead of a division by zero.
    const double q = d != 0 ? (static_cast<double>(m_fValue[2]) - m_fValue[1]) / d : 0;
    const int xL = x2 - kRulerHalfWidth;
    const int xR = m_extra[0] ? static_cast<int>(m_rcRegion.right) : x2 + kRulerHalfWidth;
    if (HitStops(DrawLine(sink, xL, y2, xR, y2, LINE_SEGMENT)))
        return;
    if (m_bPainting && !m_bXor && sink) {
        const std::string text = Format("%.2f%%", q * 100);
        const CSize size = sink->TextExtent(text);
        Label(sink, x2 - size.cx - kRulerHalfWidth, y2 - size.cy / 2, text);
    }
    // Levels are spaced evenly in pixels, while the value below is computed linearly. On a
    // logarithmic axis the two would disagree, so only the percentage is shown there.
    const bool log = m_pValueAxis && m_pValueAxis->IsLogarithmic();
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        const double r = m_fParam[i];
        const int y = Held(s * r + y2);
        if (HitStops(DrawLine(sink, xL, y, xR, y, LINE_SEGMENT)))
            return;
        const double level = d * r + m_fValue[2];
        Label(sink, x2 + kRulerHalfWidth, y,
              log ? Format("%.2f%%", r * 100) : Format("%.2f%% %.2f", r * 100, level));
    }
}

void CPaintObject::DrawParallelNet(IPaintSink* sink)
{
    const float x0 = m_fX[0], y0 = m_fY[0], x1 = m_fX[1], y1 = m_fY[1];
    if (HitStops(DrawLineF(sink, x0, y0, x1, y1, LINE_WHOLE)) || !Placed(2))
        return;
    // The step runs from the base line's midpoint to the third anchor, so the first parallel
    // passes through that anchor. Ends (100, 200) and (200, 100) with the anchor at (170, 180)
    // give a step of (20, 30).
    const float dx = m_pt[2].x - (x1 + x0) * 0.5f, dy = m_pt[2].y - (y1 + y0) * 0.5f;
    for (int k = 1; k <= kNetSteps; ++k) {
        if (HitStops(DrawLineF(sink, x0 + k * dx, y0 + k * dy, x1 + k * dx, y1 + k * dy, LINE_WHOLE)) ||
            HitStops(DrawLineF(sink, x0 - k * dx, y0 - k * dy, x1 - k * dx, y1 - k * dy, LINE_WHOLE)))
            return;
    }
}

void CPaintObject::DrawChannel(IPaintSink* sink)
{
    if (!HasAxes() || !m_pBars || m_pBars->GetCount() == 0)
        return;
    const SChartDataList& bars = *m_pBars;
    const int n = bars.GetCount();
    const double f0 = BarOfPixel(m_fX[0]), f1 = BarOfPixel(m_fX[1]);
    if (!std::isfinite(f0) || !std::isfinite(f1))
        return;
    // The lower bounds differ on purpose: a second anchor a whole bar or more before the data
    // becomes -1, which the length test below then rejects.
    const int c0 = static_cast<int>(std::clamp(std::trunc(f0), 0.0, static_cast<double>(n - 1)));
    const int c1 = static_cast<int>(std::clamp(std::trunc(f1), -1.0, static_cast<double>(n - 1)));
    if (m_bXor) {
        m_fBarPos[0] = static_cast<float>(c0);
        m_fBarPos[1] = static_cast<float>(c1);
    }
    if (c1 - c0 + 1 < 2)
        return;
    int bx0, bx1;
    // Neighbouring bars can share a pixel when the chart is dense; the slope below divides by this
    // distance.
    if (!BarPixel(c0, &bx0) || !BarPixel(c1, &bx1) || bx1 == bx0)
        return;
    const double k = (static_cast<double>(m_fY[1]) - m_fY[0]) / (bx1 - bx0);
    m_bHit |= DrawLineF(sink, static_cast<float>(bx0), m_fY[0], static_cast<float>(bx1), m_fY[1], LINE_RAY);
    if (!m_bPainting && m_bHit)
        return;
    // The extremes carried along the slope to the right end; a flipped axis
    // puts the lows on top.
    const bool flipped = m_pValueAxis->ValueToPixel(1) > m_pValueAxis->ValueToPixel(0);
    auto pixel = [this](float v) { return static_cast<double>(RoundPixel(m_pValueAxis->ValueToPixel(v))); };
    const SHisData& last = bars.BarAt(c1);
    // The last bar sits at bx1 itself, so its extremes need no shift along the slope and can seed
    // the search.
    double top = pixel(flipped ? last.low : last.high), bottom = pixel(flipped ? last.high : last.low);
    for (int i = c0; i <= c1; ++i) {
        int xi;
        if (!BarPixel(i, &xi))
            continue;
        const SHisData& b = bars.BarAt(i);
        // Each extreme slides parallel to the base line to bx1, where all can be compared. A high
        // at pixel 80, 100 pixels left of bx1 with k = -0.5, counts as 30. The smallest result
        // gives the line that no bar rises above.
        top = std::min(top, pixel(flipped ? b.low : b.high) + (bx1 - xi) * k);
        bottom = std::max(bottom, pixel(flipped ? b.high : b.low) + (bx1 - xi) * k);
    }
    const double edge = m_nKind == 45 ? top : bottom;
    // Going back by the same slope gives the left end, which keeps the edge parallel to the base
    // line.
    m_bHit |= DrawLineF(sink, static_cast<float>(bx0), static_cast<float>(edge - (bx1 - bx0) * k),
                        static_cast<float>(bx1), static_cast<float>(edge), LINE_RAY);
}

void CPaintObject::DrawMultiChannel(IPaintSink* sink)
{
    if (HitStops(DrawLineF(sink, m_fX[0], m_fY[0], m_fX[1], m_fY[1], LINE_WHOLE)) || !Placed(2))
        return;
    const CPoint p0 = m_pt[0], p1 = m_pt[1];
    // Offset from the base line's midpoint to the third anchor, halved in whole pixels. Ratio 0 is
    // the base line, 1 the parallel just drawn, and 0.5 runs midway between them.
    const int ox = m_pt[2].x - (p1.x + p0.x) / 2, oy = m_pt[2].y - (p1.y + p0.y) / 2;
    if (HitStops(DrawLine(sink, p0.x + ox, p0.y + oy, p1.x + ox, p1.y + oy, LINE_WHOLE)))
        return;
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        const double r = m_fParam[i];
        if (HitStops(DrawLineF(sink, static_cast<float>(p0.x + ox * r), static_cast<float>(p0.y + oy * r),
                                         static_cast<float>(p1.x + ox * r), static_cast<float>(p1.y + oy * r),
                                         LINE_WHOLE)))
            return;
    }
}

void CPaintObject::DrawPitchfork(IPaintSink* sink)
{
    const float x0 = m_fX[0], y0 = m_fY[0], x1 = m_fX[1], y1 = m_fY[1], x2 = m_fX[2], y2 = m_fY[2];
    if (HitStops(DrawLineF(sink, x0, y0, x1, y1, LINE_SEGMENT)) || !Placed(2))
        return;
    const float mx = (x1 + x2) * 0.5f, my = (y1 + y2) * 0.5f;
    // A median straight up or down has no slope, so only the two segments are drawn then.
    if (HitStops(DrawLineF(sink, x1, y1, x2, y2, LINE_SEGMENT)) || mx == x0)
        return;
    const double k = (static_cast<double>(my) - y0) / (mx - x0);
    // The tines run to the pane edge on the side the fork opens to.
    const double e = mx < x0 ? m_rcRegion.left : m_rcRegion.right;
    auto tine = [&](double ax, double ay) {
        return HitStops(DrawLineF(sink, static_cast<float>(ax), static_cast<float>(ay),
                                            static_cast<float>(e), static_cast<float>((e - ax) * k + ay),
                                            LINE_SEGMENT));
    };
    // While painting, HitStops returns false, so all three tines get drawn; a hit test ends at the
    // first one hit.
    if (tine(x0, y0) || tine(x1, y1) || tine(x2, y2))
        return;
    UseDottedPen(sink);
    // Half of the segment between anchors 1 and 2, so ratio 1 falls on those anchors. With x1 =
    // 100 and x2 = 200, ratio 1.5 starts its tines at x = 75 and 225.
    const double ux = mx - x1, uy = my - y1;
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        const double r = m_fParam[i];
        const double ax = mx - r * ux, ay = my - r * uy, bx = mx + r * ux, by = my + r * uy;
        // A hit leaves by break, not return, so that the object's own pen is restored after the
        // loop.
        if (HitStops(DrawLineF(sink, static_cast<float>(ax), static_cast<float>(ay), x1, y1, LINE_SEGMENT)) ||
            tine(ax, ay) ||
            HitStops(DrawLineF(sink, static_cast<float>(bx), static_cast<float>(by), x2, y2, LINE_SEGMENT)) ||
            tine(bx, by))
            break;
    }
    UseOwnPen(sink);
}
