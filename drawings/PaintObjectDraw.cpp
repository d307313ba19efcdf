// Painting, XOR painting and hit testing of a drawing through one routine:
// the kind routines build their shapes from the line primitives below, which
// draw on the sink when painting and test the mouse point otherwise.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "drawings/LineClip.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/PaintSink.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/HitTest.h"
#include "foundation/util/SettingMirror.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cmath>

namespace {

bool NeedsBars(int kind)
{
    return kind == PAINT_VERTICAL || kind == 41 || kind == 42 || kind == 43;
}

} // namespace

// Serves normal painting, XOR painting and hit testing; m_bPainting and m_bXor tell the kind
// routines which of them is running. A painting call without a sink turns into a hit test, and in
// a hit test the sink handed on is null.
BOOL CPaintObject::Draw(IPaintSink* sink, BOOL painting, BOOL xorMode)
{
    if (NeedsBars(m_nKind) && (!m_pBars || m_pBars->GetCount() == 0))
        return FALSE;
    // Two decimals give the format "%.2f". Without a security or its kind information the previous
    // format stays in use.
    if (m_pSecurity && m_pSecurity->GetKindInfo())
        // The decimals come from the market definitions: a wild value must not
        // make a format that prints thousands of digits.
        m_strValueFormat = Format("%%.%df", std::min(static_cast<int>(m_pSecurity->GetKindInfo()->decimals), 8));
    m_bPainting = painting && sink ? 1 : 0;
    m_bXor = xorMode ? 1 : 0;
    if (!m_bPainting)
        sink = nullptr;
    if (m_bPainting) {
        // An XOR paint skips this step and works from m_pt as it finds it.
        if (!m_bXor)
            AnchorsToScreen(FALSE, GetMirrorSetting(SET_AUTO_ALIGN_DRAWING_PERIOD) != 0);
        // EndPaint below must match this call, so nothing in between may return early.
        sink->BeginPaint(m_rcRegion, m_bXor != 0);
        if (m_bXor)
            sink->SetPen(m_nPenStyle, 1, kXorDrawingColour);
        else
            sink->SetPen(m_nPenStyle, m_nPenWidth, m_crColour);
        sink->UseDrawingFont();
        sink->SetTextColour(m_crColour);
        // Measured after the drawing font is chosen, since the kind routines use this cell's
        // height to place their labels.
        m_glyph = sink->TextExtent("图");
    }
    for (int i = 0; i < m_nAnchorCount; ++i) {
        // An XOR paint, or a drawing without axes, takes the integer pixels. Otherwise the float
        // coordinates are computed from bar position and value, which keeps the fractions that
        // m_pt cannot hold.
        if (m_bXor || !m_pTimeAxis || !m_pValueAxis) {
            m_fX[i] = static_cast<float>(m_pt[i].x);
            m_fY[i] = static_cast<float>(m_pt[i].y);
        } else {
            m_fX[i] = static_cast<float>(HeldScreenCoord(m_pTimeAxis->LinearValueToPixel(m_fBarPos[i])));
            m_fY[i] = static_cast<float>(HeldScreenCoord(m_pValueAxis->ValueToPixel(m_fValue[i])));
        }
    }
    // Several kind routines add to m_bHit with |=, so a hit left from an earlier test must be
    // cleared first.
    if (!m_bPainting)
        m_bHit = 0;
    DrawKind(sink);
    if (m_bPainting) {
        if (m_bSelected)
            DrawHandles(sink);
        sink->EndPaint();
    } else if (m_bHit) {
        // Holds the anchor's number counted from 1; 0 means that the shape was hit away from its
        // anchors. Where anchors coincide, the one with the lowest index wins.
        m_nHitAnchor = 0;
        for (int i = 0; i < m_nAnchorCount; ++i) {
            if (::HitTestPoint(m_ptMouse.x, m_ptMouse.y, m_pt[i].x, m_pt[i].y, kDrawingHitTolerance)) {
                m_nHitAnchor = i + 1;
                break;
            }
        }
    }
    return m_bHit;
}

// The routines report through m_bHit rather than by a return value. A kind without a case leaves
// it at 0, so a hit test on it yields FALSE.
void CPaintObject::DrawKind(IPaintSink* sink)
{
    switch (m_nKind) {
    case PAINT_TEXT: DrawTextBox(sink); break;
    case PAINT_SYMBOL: DrawSymbol(sink); break;
    case PAINT_UP_ARROW:
    case PAINT_DOWN_ARROW: DrawArrowMark(sink); break;
    case PAINT_SEGMENT: DrawSegment(sink); break;
    case PAINT_ARROW_SEGMENT: DrawArrowSegment(sink); break;
    case PAINT_HORIZONTAL: DrawHorizontalLine(sink); break;
    case PAINT_VERTICAL: DrawVerticalLine(sink); break;
    case PAINT_TREND:
    case PAINT_EXTENSION: DrawTrendLine(sink); break;
    case PAINT_TRIANGLE: DrawTriangle(sink); break;
    case PAINT_PARALLELOGRAM: DrawParallelogram(sink); break;
    case PAINT_THREE_WAVES:
    case PAINT_FIVE_WAVES:
    case PAINT_EIGHT_WAVES:
    case PAINT_M_W:
    case PAINT_HEAD_SHOULDERS: DrawPolyline(sink); break;
    case 41:
    case 42:
    case 43:
    case PAINT_STDDEV_CHANNEL: DrawRegression(sink); break;
    case 21: DrawCycleLine(sink); break;
    case 22: DrawSymmetricLine(sink); break;
    case 23: DrawSymmetricAngleLine(sink); break;
    case 56: DrawFreeCycle(sink); break;
    case PAINT_TIME_RULER: DrawTimeRuler(sink); break;
    case 53: DrawCycleRuler(sink); break;
    case 54: DrawAmplitudeRuler(sink); break;
    case 55: DrawTurningRuler(sink); break;
    case 29: DrawRectangle(sink); break;
    case 32: DrawCircle(sink); break;
    case 31:
    case 51: DrawEllipse(sink); break;
    case 33: DrawArc(sink); break;
    case 34: DrawMultiArc(sink); break;
    case 60: DrawTimeSpaceRect(sink); break;
    case PAINT_BOX_LINE: DrawBoxLine(sink); break;
    case 35: DrawParabola(sink); break;
    case 36: DrawThreePointParabola(sink); break;
    case 18: DrawSineLine(sink); break;
    case PAINT_SPIRAL: DrawSpiral(sink); break;
    case 58: DrawResolutionPoint(sink); break;
    case 11: DrawWaveRuler(sink); break;
    case 14: DrawParallelNet(sink); break;
    case 45:
    case 46: DrawChannel(sink); break;
    case 47: DrawMultiChannel(sink); break;
    case 49: DrawPitchfork(sink); break;
    case 20:
    case PAINT_GOLDEN:
    case 25:
    case 26:
    case 59: DrawPriceLevels(sink); break;
    case 57: DrawFreeRatio(sink); break;
    case 48: DrawFibonacciTime(sink); break;
    case 50: DrawFibonacciLine(sink); break;
    case 37: DrawGannFan(sink); break;
    case 38: DrawGannGrid(sink); break;
    case 39: DrawGannBox(sink); break;
    case 40: DrawSpeedLines(sink); break;
    default:
        // Kind 13 has no shape; the tools of the other kinds are not drawn
        // yet, and nothing of them can be grabbed.
        break;
    }
}

// Tests the whole shape, not just its handles: the mouse point is stored, Draw runs without a
// sink, and on a hit m_nHitAnchor tells which anchor was near, if any.
BOOL CPaintObject::HitTestHandles(int x, int y)
{
    m_ptMouse = CPoint(x, y);
    return Draw(nullptr, FALSE, FALSE);
}

void CPaintObject::DrawHandles(IPaintSink* sink)
{
    if (!sink)
        return;
    switch (m_nKind) {
    // The five kinds listed here show a single handle, on the second anchor.
    case PAINT_HORIZONTAL:
    case PAINT_VERTICAL:
    case 25:
    case 50:
    case 56: sink->XorSquare(m_pt[1].x, m_pt[1].y); return;
    case PAINT_TEXT:
    case PAINT_SYMBOL: sink->XorRectOutline(m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y); return;
    case PAINT_UP_ARROW:
    case PAINT_DOWN_ARROW:
        sink->XorRectOutline(m_pt[0].x - 3, m_pt[0].y - 5, m_pt[0].x + 3, m_pt[0].y + 5);
        return;
    default:
        // Anchors that lie outside the region get no handle.
        for (int i = 0; i < m_nAnchorCount; ++i)
            if (PtInRectCoords(m_pt[i].x, m_pt[i].y, m_rcRegion.left, m_rcRegion.top, m_rcRegion.right,
                               m_rcRegion.bottom))
                sink->XorSquare(m_pt[i].x, m_pt[i].y);
        return;
    }
}

// Paints a line or tests the mouse against it, after clipping. It returns FALSE when the line was
// painted or misses the region, and TRUE when the mouse lies within the tolerance, so callers can
// chain lines with || or |= and still paint all of them.
BOOL CPaintObject::DrawLine(IPaintSink* sink, int x1, int y1, int x2, int y2, int mode)
{
    const SLineEnds e = ClipLineEnds(m_rcRegion, x1, y1, x2, y2, mode);
    if (!e.meets)
        return FALSE;
    if (m_bPainting && sink) {
        sink->Line(e.x1, e.y1, e.x2, e.y2);
        return FALSE;
    }
    // The clipped ends are tested, so the part outside the region cannot be grabbed.
    return HitTestLine(m_ptMouse.x, m_ptMouse.y, e.x1, e.y1, e.x2, e.y2, kDrawingHitTolerance) ? TRUE : FALSE;
}

// Clips in float and truncates afterwards, so that a line whose far end lies well outside the
// region keeps its slope.
BOOL CPaintObject::DrawLineF(IPaintSink* sink, float x1, float y1, float x2, float y2, int mode)
{
    const SLineEndsF e = ClipLineEndsF(m_rcRegion, x1, y1, x2, y2, mode);
    if (!e.meets)
        return FALSE;
    const int sx = TruncPixel(HeldScreenCoord(e.x1)), sy = TruncPixel(HeldScreenCoord(e.y1));
    const int ex = TruncPixel(HeldScreenCoord(e.x2)), ey = TruncPixel(HeldScreenCoord(e.y2));
    if (m_bPainting && sink) {
        sink->Line(sx, sy, ex, ey);
        return FALSE;
    }
    return HitTestLine(m_ptMouse.x, m_ptMouse.y, sx, sy, ex, ey, kDrawingHitTolerance) ? TRUE : FALSE;
}

// The result has the reverse sense of DrawLine: TRUE tells the caller to go on, FALSE that a hit
// test found the segment.
BOOL CPaintObject::DrawSegmentWithCentre(IPaintSink* sink, int x1, int y1, int x2, int y2)
{
    m_bHit = DrawLine(sink, x1, y1, x2, y2, LINE_SEGMENT);
    if (!m_bPainting)
        return m_bHit ? FALSE : TRUE;
    if (!m_bXor) {
        // Three short lines on the rows y - 1 to y + 1 form a dot at the middle; the XOR preview
        // goes without it.
        const int x = (x1 + x2) / 2, y = (y1 + y2) / 2;
        for (int dy = -1; dy <= 1; ++dy)
            sink->Line(x - 1, y + dy, x + 2, y + dy);
    }
    return TRUE;
}

// Writes the change per bar beside the first anchor. Going from 10 to 12 over 4 bars gives
// "2.0000/4=0.5000" and, below it, "20.0000%4=5.000%". Anchors on the same bar get no text, as n
// is the divisor.
void CPaintObject::DrawSlopeLabel(IPaintSink* sink)
{
    if (!sink || !m_pTimeAxis || m_nAnchorCount < 2)
        return;
    const int b0 = TruncPixel(m_pTimeAxis->LinearPixelToValue(m_fX[0]));
    const int b1 = TruncPixel(m_pTimeAxis->LinearPixelToValue(m_fX[1]));
    const int n = b1 - b0;
    if (n == 0)
        return;
    const float d = m_fValue[1] - m_fValue[0];
    const std::string first = Format("%.4f/%d=%.4f", d, n, d / n);
    const int h = sink->TextExtent(first).cy;
    sink->Text(m_pt[0].x + 2, m_pt[0].y - h / 2, first);
    // A change from zero has no percentage.
    if (m_fValue[0] == 0)
        return;
    const float p = d / m_fValue[0] * 100;
    sink->Text(m_pt[0].x + 2, m_pt[0].y + h / 2, Format("%.4f%%%d=%.3f%%", p, n, p / n));
}
