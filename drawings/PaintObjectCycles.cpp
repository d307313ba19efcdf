// The time tools: the cycle line (21), the symmetric line (22) and angle
// line (23), the free cycle (56) and the time (52), cycle (53), amplitude
// (54) and turning (55) rulers. Most snap their anchors to whole bars while
// they are dragged (XOR mode).

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "drawings/LineClip.h"
#include "drawings/PaintSink.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Bars never fill more lines than this into one pane, however far the
// anchors of a damaged drawing lie from it.
constexpr int kMaxCycleLines = 20000;
// Distance in pixels from the region's bottom edge up to the cycle line's lower labels and the
// cycle ruler's baseline.
constexpr int kBaselineMargin = 16;

} // namespace

// The whole-bar distance between the two anchors becomes the period p, and lines are drawn at b0 +
// k * p across the pane. With m_extra[0] set the same period is also counted leftwards from the
// first anchor.
void CPaintObject::DrawCycleLine(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    if (m_bXor) {
        if (m_pt[1].x < m_pt[0].x || !SnapAnchorsToBars(2, true) || m_fBarPos[1] - m_fBarPos[0] < 1)
            return;
    }
    // Truncation makes a distance of 5.9 bars a period of 5. A period below one bar is refused
    // because p is the divisor in the steps that follow.
    const int p = TruncPixel(m_fBarPos[1] - m_fBarPos[0]);
    if (p <= 0)
        return;
    const double b0 = m_fBarPos[0];
    const int top = m_rcRegion.top, bottom = m_rcRegion.bottom;
    // Periods between the first anchor and the right border: with b0 = 10, p = 5 and the border at
    // bar 32 this is 4.4, so n = 4 and the last line stands at bar 30.
    const double right = (BarOfPixel(m_rcRegion.right) - b0) / p;
    if (!std::isfinite(right) || right < 0)
        return;
    const int n = TruncPixel(right);
    // Lines left of the pane are not drawn: start at the first one inside.
    const double left = (BarOfPixel(m_rcRegion.left) - b0) / p;
    // A pane beginning 2.6 periods after the anchor gives first = 2, the line just before the
    // border. k keeps counting from the anchor, so the labels do not change when the chart is
    // scrolled.
    const int first = std::isfinite(left) && left > 0 ? std::min(TruncPixel(left), n) : 0;
    for (int k = first; k <= n && k - first < kMaxCycleLines; ++k) {
        int x;
        if (!BarPixel(std::trunc(static_cast<double>(k) * p + b0), &x))
            return;
        // DrawLine returns FALSE while painting, so this can raise m_bHit in a hit test alone,
        // where the first hit ends the search.
        m_bHit |= DrawLine(sink, x, top, x, bottom, LINE_SEGMENT);
        if (!m_bPainting && m_bHit)
            return;
        Label(sink, x + 3, top + 3, Format("%d", k * p));
        Label(sink, x + 3, bottom - kBaselineMargin, Format("(%d)", k + 1));
    }
    if (!m_extra[0])
        return;
    const double back = (b0 - BarOfPixel(m_rcRegion.left)) / p;
    if (!std::isfinite(back) || back < 1)
        return;
    const int m = std::min(TruncPixel(back), kMaxCycleLines);
    for (int k = 1; k <= m; ++k) {
        int x;
        if (!BarPixel(std::trunc(b0 - static_cast<double>(k) * p), &x))
            return;
        m_bHit |= DrawLine(sink, x, top, x, bottom, LINE_SEGMENT);
        if (!m_bPainting && m_bHit)
            return;
        Label(sink, x + 3, top + 3, Format("%d", k * p));
    }
}

// Anchors at bars 10 and 14 give d = 4 and lines at bars 10, 14 and 6. d keeps its sign, so the
// mirrored line falls to the right of the axis when the second anchor lies to the left.
void CPaintObject::DrawSymmetricLine(IPaintSink* sink)
{
    if (!HasAxes() || (m_bXor && !SnapAnchorsToBars(2, true)))
        return;
    const double b0 = std::trunc(m_fBarPos[0]), b1 = std::trunc(m_fBarPos[1]);
    const int d = TruncPixel(m_fBarPos[1] - m_fBarPos[0]);
    int xs[3];
    if (!BarPixel(b0, &xs[0]) || !BarPixel(b1, &xs[1]) || !BarPixel(b0 - d, &xs[2]))
        return;
    // The first anchor is the axis; the third line mirrors the second.
    for (int x : xs) {
        m_bHit |= DrawLine(sink, x, m_rcRegion.top, x, m_rcRegion.bottom, LINE_SEGMENT);
        if (!m_bPainting && m_bHit)
            return;
    }
    Label(sink, xs[0] + 3, m_rcRegion.top + 3, Format("%d", std::abs(d)));
}

// Draws a vertical and two legs from the first anchor. The || chain still paints all three because
// DrawLine returns FALSE when painting; in a hit test it stops at the first line that is hit.
void CPaintObject::DrawSymmetricAngleLine(IPaintSink* sink)
{
    if (!HasAxes() || (m_bXor && !SnapAnchorsToBars(2, false)))
        return;
    const int d = TruncPixel(m_fBarPos[1] - m_fBarPos[0]);
    int xa, xb, xm;
    if (!BarPixel(std::trunc(m_fBarPos[0]), &xa) || !BarPixel(std::trunc(m_fBarPos[1]), &xb) ||
        !BarPixel(std::trunc(static_cast<double>(m_fBarPos[0]) - d), &xm))
        return;
    const int y0 = Held(m_pt[0].y), y1 = Held(m_pt[1].y);
    // Two legs symmetric about the vertical through the first anchor.
    m_bHit = DrawLine(sink, xa, y0, xa, y1, LINE_SEGMENT) || DrawLine(sink, xa, y0, xb, y1, LINE_SEGMENT) ||
             DrawLine(sink, xa, y0, xm, y1, LINE_RAY);
    // Value lost per bar: going from 12 down to 10 over 4 bars prints 0.5. Anchors on the same bar
    // have no slope, and the test keeps d from dividing as zero.
    if (d != 0)
        Label(sink, xa + 3, y0 + 3, Format(m_strValueFormat.c_str(), (m_fValue[0] - m_fValue[1]) / d));
}

// The levels are distances in bars from the bar under the second anchor, not multiples of a span.
// A level that leaves the pane on the right ends the loop unless its mirror image on the left is
// still inside, which relies on levels in ascending order.
void CPaintObject::DrawFreeCycle(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    const double b = std::trunc(BarOfPixel(m_fX[1]));
    const int top = m_rcRegion.top, bottom = m_rcRegion.bottom;
    int x;
    if (!BarPixel(b, &x))
        return;
    m_bHit = DrawLine(sink, x, top, x, bottom, LINE_SEGMENT);
    bool finished = false;
    for (int i = 0; i < m_nParamCount && !(m_bHit && !m_bPainting); ++i) {
        if (!LevelOn(i))
            continue;
        const double r = m_fParam[i];
        const std::string text = Format("%.0f", r);
        // Adding 0.5 before truncating rounds to the nearest bar: bar 100 with a level of 16.6
        // gives 117.1 and so bar 117.
        if (!BarPixel(std::trunc(b + r + 0.5), &x) || x > m_rcRegion.right) {
            finished = true;
        } else if (!finished) {
            m_bHit |= DrawLine(sink, x, top, x, bottom, LINE_SEGMENT);
            Label(sink, x + 3, top + 3, text);
        }
        // To the left the square numbers go on while they lie in the pane.
        if (m_extra[0] && BarPixel(std::trunc(b - r + 0.5), &x) && x > m_rcRegion.left) {
            m_bHit |= DrawLine(sink, x, top, x, bottom, LINE_SEGMENT);
            Label(sink, x + 3, top + 3, text);
            finished = false;
        }
        if (finished)
            break;
    }
}

// Draws the span between the anchors as a horizontal ruler with end ticks to the bars, then
// repeats it higher up at the switched-on levels, starting from the same left bar. The span lambda
// relies on xa, c0 and start, so the ends must be clamped and ordered before it runs.
void CPaintObject::DrawTimeRuler(IPaintSink* sink)
{
    if (!HasAxes() || !m_pBars || m_pBars->GetCount() == 0)
        return;
    const SChartDataList& bars = *m_pBars;
    const int n = bars.GetCount();
    double c0 = BarOfPixel(m_fX[0]), c1 = BarOfPixel(m_fX[1]);
    // A span reaching past the last bar ends at the last bar.
    c0 = std::min(c0, static_cast<double>(n - 1));
    c1 = std::min(c1, static_cast<double>(n - 1));
    if (c0 > c1)
        std::swap(c0, c1);
    const int s = TruncPixel(c1 - c0);
    int xa, xb;
    if (s < 1 || !BarPixel(c0, &xa) || !BarPixel(c1, &xb))
        return;
    const int top = m_rcRegion.top, bottom = m_rcRegion.bottom;
    if (m_bXor) {
        DrawLine(sink, xa, top, xa, bottom, LINE_SEGMENT);
        DrawLine(sink, xb, top, xb, bottom, LINE_SEGMENT);
        DrawLine(sink, xa, m_pt[1].y, xb, m_pt[1].y, LINE_SEGMENT);
        return;
    }
    const int start = TruncPixel(c0);
    // The end tick of a span from the ruler's height to the bar's high or low.
    auto tick = [&](int e, int x, int y, int* upper) {
        // These ends stay when the bar does not exist, such as a projected end beyond the data:
        // the tick then runs from the pane's bottom to 10 pixels above the ruler.
        int from = bottom, to = y - 10;
        int yH, yL;
        if (e >= 0 && e < n && ValuePixel(bars.BarAt(e).high, &yH) && ValuePixel(bars.BarAt(e).low, &yL)) {
            if (y < yH)
                from = y - 10, to = yH;
            else
                from = y + 10, to = yL;
            // Both ends on one side of the ruler would leave a gap, so the nearer end is moved
            // onto it. With y = 90, yH = 80 and yL = 120 the tick would run from 100 to 120 and
            // becomes 90 to 120.
            if ((from - y) * (to - y) > 0) {
                if (std::abs(from - y) < std::abs(to - y))
                    from = y;
                else
                    to = y;
            }
        }
        if (upper)
            *upper = std::min(from, to);
        m_bHit |= DrawLine(sink, x, from, x, to, LINE_SEGMENT);
    };
    const int y1 = Held(m_pt[1].y);
    const int h = m_glyph.cy;
    int upper = y1;
    tick(start, xa, y1, &upper);
    auto span = [&](int length, int y) {
        const int e = TruncPixel(length + c0);
        int xe;
        if (!BarPixel(e, &xe))
            return;
        m_bHit |= DrawLine(sink, xa, y, xe, y, LINE_SEGMENT);
        tick(e, xe, y, nullptr);
        // Draw passes a null sink in a hit test, so the text calls below must not be reached then.
        if (!m_bPainting)
            return;
        const int xm = (xa + xe) / 2;
        sink->SetOpaqueText(true);
        if (m_extra[0] && start >= 0 && start < n && e >= 0 && e < n)
            sink->Text(xm + 3, y - 2 * h,
                       Format(m_strValueFormat.c_str(), bars.BarAt(e).close - bars.BarAt(start).close) + "(P)");
        sink->Text(xm + 3, y - h / 2, Format("%d(D)", length));
        if (m_extra[1]) {
            const int64_t seconds = static_cast<int64_t>(m_pTimeAxis->GetTimeAt(e)) -
                                    static_cast<int64_t>(m_pTimeAxis->GetTimeAt(start));
            const int64_t days = seconds / 86400;
            if (days >= 1)
                sink->Text(xm + 3, y + h + 3, Format("%d(D)", static_cast<int>(days)));
        }
        sink->SetOpaqueText(false);
    };
    span(s, y1);
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue; // its step stays free
        // With s = 10 the level 1.618 gives 16 bars. A level that comes back to s itself is
        // skipped, as the ruler already shows it.
        const int length = std::abs(TruncPixel(s * static_cast<double>(m_fParam[i])));
        if (length != s)
            span(length, y1 - 50 * (i + 1));
    }
    // The first anchor joins the ruler from above.
    if (m_pt[0].y < upper)
        m_bHit |= DrawLine(sink, xa, m_pt[0].y, xa, upper, LINE_SEGMENT);
}

// The counts are differences of truncated bar positions and keep their sign, so a second anchor
// left of the first gives a negative m and, for positive ratios, projections to the left of the
// third anchor.
void CPaintObject::DrawCycleRuler(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    const int c0 = TruncPixel(BarOfPixel(m_fX[0])), c1 = TruncPixel(BarOfPixel(m_fX[1]));
    const int m = c1 - c0;
    if (m == 0)
        return;
    const int base = m_rcRegion.bottom - kBaselineMargin;
    const int h = m_glyph.cy;
    const CPoint a0(Held(m_pt[0].x), Held(m_pt[0].y)), a1(Held(m_pt[1].x), Held(m_pt[1].y)),
        a2(Held(m_pt[2].x), Held(m_pt[2].y));
    m_bHit = DrawLine(sink, a0.x, a0.y, a0.x, base, LINE_SEGMENT) |
             DrawLine(sink, a1.x, a1.y, a1.x, base, LINE_SEGMENT) |
             DrawLine(sink, a0.x, a0.y, a1.x, a1.y, LINE_SEGMENT);
    Label(sink, a1.x + 2, base - h - 2, Format("%d", m));
    // Without the third anchor only the first span is shown.
    if (!Placed(2))
        return;
    const int c2 = TruncPixel(BarOfPixel(m_fX[2]));
    if (c2 != c1) {
        m_bHit |= DrawLine(sink, a2.x, a2.y, a2.x, base, LINE_SEGMENT) |
                  DrawLine(sink, a1.x, a1.y, a2.x, a2.y, LINE_SEGMENT);
        Label(sink, a2.x + 2, base - h - 2, Format("%d", c2 - c1));
    }
    // The first cycle's length projected from the third anchor at the ratios.
    UseDottedPen(sink);
    int previous = a2.x;
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        // The 0.1 offsets float error before truncation: 500 bars at 0.618 come to 308.99999,
        // which would be cut to 308 but is kept as 309.
        const int k = TruncPixel(m * static_cast<double>(m_fParam[i]) + 0.1);
        int x;
        if (k == 0 || !BarPixel(static_cast<double>(c2) + k, &x))
            continue;
        m_bHit |= DrawLine(sink, x, a2.y, x, base, LINE_SEGMENT) |
                  DrawLine(sink, x, a2.y, previous, a2.y, LINE_SEGMENT);
        Label(sink, x + 2, base - h - 2, Format("%d", k));
        previous = x;
    }
    UseOwnPen(sink);
}

void CPaintObject::DrawAmplitudeRuler(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    const CPoint a0(Held(m_pt[0].x), Held(m_pt[0].y)), a1(Held(m_pt[1].x), Held(m_pt[1].y));
    // Sorting lets the anchors lie in any order; the sign of the change further down still comes
    // from the unsorted values.
    const int xl = std::min(a0.x, a1.x), xr = std::max(a0.x, a1.x);
    const int yt = std::min(a0.y, a1.y), yb = std::max(a0.y, a1.y);
    m_bHit = DrawLine(sink, xl, yt, xr, yt, LINE_SEGMENT) | DrawLine(sink, xl, yb, xr, yb, LINE_SEGMENT);
    if (m_bXor) {
        DrawLine(sink, a0.x, a0.y, a1.x, a1.y, LINE_SEGMENT);
        return;
    }
    int x;
    if (!BarPixel(std::trunc(BarOfPixel((a0.x + a1.x) / 2)), &x))
        return;
    UseDottedPen(sink);
    m_bHit |= DrawLine(sink, x, yt, x, yb, LINE_SEGMENT);
    UseOwnPen(sink);
    const float change = m_fValue[1] - m_fValue[0];
    Label(sink, x + 2, yt + 2, Format(m_strValueFormat.c_str(), change));
    Label(sink, x + 2, yb - m_glyph.cy - 2, PercentText(change, m_fValue[0]));
}

// Works in screen pixels alone and so needs no axes. The levels retrace the swing between the
// anchors, and each retracement point gets a return line that carries shorter ticks at the same
// levels.
void CPaintObject::DrawTurningRuler(IPaintSink* sink)
{
    const int x0 = Held(m_pt[0].x), y0 = Held(m_pt[0].y), x1 = Held(m_pt[1].x), y1 = Held(m_pt[1].y);
    if (x0 == x1 || y0 == y1)
        return;
    const int w = Held(m_fX[1] - m_fX[0]), hgt = Held(m_fY[1] - m_fY[0]);
    const int q = w / 4;
    // The swing and its full reversal.
    m_bHit = DrawLine(sink, x0, y0, x1, y1, LINE_SEGMENT) | DrawLine(sink, x1 + w, y0, x1, y1, LINE_SEGMENT);
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        const double r = m_fParam[i];
        // A swing from (100, 300) to (180, 100) has w = 80 and hgt = -200. A ratio of 0.5 puts the
        // retracement at (220, 200), and the line from there climbs to (260, 100), back at the
        // height of the swing's end.
        const int yi = Held(m_fY[1] - hgt * r), xi = Held(w * r + x1);
        m_bHit |= DrawLine(sink, xi - q, yi, xi + q, yi, LINE_SEGMENT) |
                  DrawLine(sink, xi, yi, 2 * xi - x1, y1, LINE_SEGMENT);
        const int qi = Held(q * r);
        for (int j = 0; j < m_nParamCount; ++j) {
            if (!LevelOn(j))
                continue;
            const double r2 = m_fParam[j];
            // Places the inner tick along that return line: with r2 = 0.5 the example gives (240,
            // 150), reaching qi = 10 pixels to either side.
            const int cx = Held(static_cast<double>(xi - x1) * r2 + xi);
            const int cy = Held(static_cast<double>(y1 - yi) * r2 + yi);
            m_bHit |= DrawLine(sink, cx - qi, cy, cx + qi, cy, LINE_SEGMENT);
        }
        if (!m_bPainting && m_bHit)
            return;
    }
}
