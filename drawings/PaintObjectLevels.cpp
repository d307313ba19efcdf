// The tools that divide a price move into levels: the percentage lines
// (20), the golden sections (24, 25, 26), the measured target (59) and the
// free ratio (57); and the Fibonacci time (48) and Fibonacci lines (50) that
// mark bars at ratio or Fibonacci distances.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "drawings/LineClip.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/PaintSink.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>

namespace {

// Both users subtract an anchor's x from the right edge and compare the result with this, so an
// anchor past the edge, with a negative difference, counts as too near as well.
constexpr int kRightEdgeMargin = 10;
constexpr int kMinFibonacciBars = 3;
// A Fibonacci line never steps further than this, however far its anchor lies.
constexpr int kMaxFibonacciSteps = 40;

} // namespace

// Draws a full line through the anchors' heights, then one per switched-on ratio. With anchors at
// 10 and 20 and a ratio of 0.618, the level is 0.618 * 10 + 10 = 16.18. Kind 59 adds 1 to the
// ratio and gives 26.18; kind 25 leaves the first value out and gives 0.618 * 20 = 12.36.
void CPaintObject::DrawPriceLevels(IPaintSink* sink)
{
    const int right = m_rcRegion.right;
    if (right - m_pt[0].x < kRightEdgeMargin && right - m_pt[1].x < kRightEdgeMargin)
        return;
    // These two switches extend the lines to the region's edges; LevelOn reads the ratio switches
    // from m_extra[2] onwards, so the two uses do not collide.
    const int L = m_extra[1] ? static_cast<int>(m_rcRegion.left) : std::min(m_pt[0].x, m_pt[1].x);
    const int R = m_extra[0] ? right : std::max(m_pt[0].x, m_pt[1].x);
    if (m_nKind != 25 && HitStops(DrawLine(sink, L, m_pt[0].y, R, m_pt[0].y, LINE_SEGMENT)))
        return;
    if (HitStops(DrawLine(sink, L, m_pt[1].y, R, m_pt[1].y, LINE_SEGMENT)))
        return;
    if (m_nKind != 24)
        UseDottedPen(sink);
    // Golden section a: the levels are multiples of the second anchor's value.
    const bool multiples = m_nKind == 25;
    double base = multiples ? m_fValue[1] : m_fValue[0];
    double range = static_cast<double>(m_fValue[1]) - m_fValue[0];
    // In the XOR pass the values are read from where the anchors stand on the screen, not from the
    // stored ones. For kind 25 the range becomes 0 here, which does no harm because its levels use
    // the base alone.
    if (m_bXor) {
        base = PixelToValue(multiples ? m_pt[1].y : m_pt[0].y);
        range = PixelToValue(m_pt[1].y) - base;
    }
    const bool log = m_pValueAxis && m_pValueAxis->IsLogarithmic();
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        const double r = m_fParam[i];
        const double rr = m_nKind == 59 ? r + 1 : r;
        double level = multiples ? rr * base : rr * range + base;
        int y;
        // On a logarithmic axis the ratio divides the pixel distance between the anchors, not the
        // price difference. The linear level then does not belong to the line's height, so the
        // label below leaves the price out.
        if (log && !multiples) {
            y = Held(m_pt[0].y + rr * (m_pt[1].y - m_pt[0].y));
        } else if (!ValuePixel(level, &y)) {
            continue;
        }
        // Leaves the loop instead of returning, so that the own pen is put back after the dotted
        // one.
        if (HitStops(DrawLine(sink, L, y, R, y, LINE_SEGMENT)))
            break;
        Label(sink, L, y + 3,
              log ? Format("%.2f", rr * 100)
                  : Format("%.2f%% ", r * 100) + Format(m_strValueFormat.c_str(), level));
    }
    UseOwnPen(sink);
}

// Draws the top and right edges of the anchors' box and its diagonal, then for each ratio a line
// from the left edge to the level's point and from there down to the bottom edge.
void CPaintObject::DrawFreeRatio(IPaintSink* sink)
{
    const float xL = std::min(m_fX[0], m_fX[1]), xR = std::max(m_fX[0], m_fX[1]);
    const float yT = std::min(m_fY[0], m_fY[1]), yB = std::max(m_fY[0], m_fY[1]);
    if (HitStops(DrawLineF(sink, xL, yT, xR, yT, LINE_SEGMENT)) ||
        HitStops(DrawLineF(sink, m_fX[0], m_fY[0], m_fX[1], m_fY[1], LINE_SEGMENT)) ||
        HitStops(DrawLineF(sink, xR, yT, xR, yB, LINE_SEGMENT)))
        return;
    double b0 = m_fBarPos[0], b1 = m_fBarPos[1], v0 = m_fValue[0], v1 = m_fValue[1];
    if (m_bXor) {
        b0 = BarOfPixel(m_pt[0].x), b1 = BarOfPixel(m_pt[1].x);
        v0 = PixelToValue(m_pt[0].y), v1 = PixelToValue(m_pt[1].y);
    }
    const double db = b1 - b0, dv = v1 - v0;
    Label(sink, TruncPixel(xL + 3), TruncPixel(yT + 3), Format(m_strValueFormat.c_str(), v1));
    Label(sink, TruncPixel(xR + 3), TruncPixel(yB + 3), Format("%d", Held(db)));
    UseDottedPen(sink);
    const bool log = m_pValueAxis && m_pValueAxis->IsLogarithmic();
    // Without a level switched on the last segment runs from anchor 0.
    double px = m_fX[0], py = m_fY[0];
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        const double r = m_fParam[i];
        const double value = v0 + r * dv;
        int y, x;
        if (log)
            y = Held(m_fY[0] + r * (m_fY[1] - m_fY[0]));
        else if (!ValuePixel(value, &y))
            continue;
        // Adding 0.5 before truncating picks the nearest bar: from bar 100 over 21 bars, a ratio
        // of 0.5 gives 110.5 + 0.5, so bar 111, and the label shows 11.
        const double bar = std::trunc(r * db + b0 + 0.5);
        if (!BarPixel(bar, &x))
            continue;
        if (HitStops(DrawLineF(sink, xL, static_cast<float>(y), static_cast<float>(x), static_cast<float>(y),
                               LINE_SEGMENT)) ||
            HitStops(DrawLineF(sink, static_cast<float>(x), static_cast<float>(y), static_cast<float>(x), yB,
                               LINE_SEGMENT)))
            break;
        Label(sink, TruncPixel(xL), y,
              log ? Format("%.2f%%", r * 100) : Format("%.2f%% ", r * 100) + Format(m_strValueFormat.c_str(), value));
        Label(sink, x + 3, TruncPixel(yB + 3), Format("%d", Held(bar - b0)));
        // Kept for the closing segment, which joins the last level drawn to the top right corner.
        px = x, py = y;
    }
    // A hit found in the loop ends the test here, before the closing segment is tried, but the pen
    // still has to be restored.
    if (m_bHit && !m_bPainting) {
        UseOwnPen(sink);
        return;
    }
    HitStops(DrawLineF(sink, static_cast<float>(px), static_cast<float>(py), xR, yT, LINE_SEGMENT));
    UseOwnPen(sink);
}

void CPaintObject::DrawFibonacciTime(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    // The distance is checked on rounded bars before anything is snapped, so anchors too close
    // together stay where they are. Snapping then rewrites the bar positions that are read below.
    if (m_bXor) {
        const double a = std::round(BarOfPixel(m_pt[0].x)), b = std::round(BarOfPixel(m_pt[1].x));
        if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(b - a) < kMinFibonacciBars)
            return;
        SnapAnchorsToBars(2, true);
    }
    const double b0 = m_fBarPos[0], d = m_fBarPos[1] - m_fBarPos[0];
    // Written as a negation so that NaN is refused too. A second anchor to the left of the first
    // gives a negative distance and draws nothing.
    if (!(d >= kMinFibonacciBars))
        return;
    int X;
    if (!BarPixel(b0, &X))
        return;
    const int y0 = m_pt[0].y, y1 = m_pt[1].y;
    if (HitStops(DrawLine(sink, X, y0, X, y1, LINE_SEGMENT)))
        return;
    Label(sink, X + 3, y0 + 3, Format("%d", Held(d)));
    for (int i = 0; i < m_nParamCount; ++i) {
        if (!LevelOn(i))
            continue;
        int x;
        // Levels fall on whole bars, rounded down: anchors at bars 40 and 50 with a ratio of 0.618
        // give 46.18, so bar 46.
        if (!BarPixel(std::trunc(m_fParam[i] * d + b0), &x))
            continue;
        if (HitStops(DrawLine(sink, x, y0, x, y1, LINE_SEGMENT)))
            return;
        Label(sink, x + 3, y0 + 3, Format("%.3f", m_fParam[i]));
    }
}

std::vector<int> FibonacciLineOffsets(int count)
{
    std::vector<int> offsets;
    if (count <= 0)
        return offsets;
    offsets.push_back(0);
    // Starting from 1 and 2, the sums 3, 5 and 8 give the offsets 2, 4 and 7. An int holds the
    // sums for counts up to 44; the 40 steps used below end at 267914295.
    for (int p = 1, q = 2; static_cast<int>(offsets.size()) < count;) {
        const int next = p + q;
        p = q;
        q = next;
        offsets.push_back(q - 1);
    }
    return offsets;
}

void CPaintObject::DrawFibonacciLine(IPaintSink* sink)
{
    if (!HasAxes())
        return;
    const double b = std::trunc(BarOfPixel(m_fX[1]));
    if (!std::isfinite(b))
        return;
    const int top = m_rcRegion.top, bottom = m_rcRegion.bottom;
    // The offsets grow, so the first step that puts no line on either side ends the drawing.
    for (int o : FibonacciLineOffsets(kMaxFibonacciSteps)) {
        bool drawn = false;
        int x;
        // Only the right edge is tested: with the anchor left of the region, the first lines fall
        // outside but later ones can still come into view.
        if (BarPixel(b + o, &x) && x <= m_rcRegion.right) {
            drawn = true;
            if (HitStops(DrawLine(sink, x, top, x, bottom, LINE_SEGMENT)))
                return;
            if (o > 0)
                Label(sink, x + 3, top + 3, Format("%d", o + 1));
        }
        // The mirrored lines skip offset 0, which would draw the anchor's own line twice.
        if (m_extra[0] && o > 0 && BarPixel(b - o, &x) && x > m_rcRegion.left) {
            drawn = true;
            if (HitStops(DrawLine(sink, x, top, x, bottom, LINE_SEGMENT)))
                return;
            Label(sink, x + 3, top + 3, Format("%d", o + 1));
        }
        if (!drawn)
            return;
    }
}
