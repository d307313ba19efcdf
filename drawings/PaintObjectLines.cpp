// The shapes of the simple kinds: text and symbols, the arrow marks,
// segments, horizontal and vertical lines, trend and extension lines, the
// triangle, the parallelogram and the wave and pattern polylines.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "drawings/LineClip.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/PaintSink.h"
#include "foundation/util/HitTest.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kPi6 = 0.5235987755833333;
// Twice kPi6: taking it from the first barb's angle gives the second barb, as far to the other
// side of the shaft.
constexpr double kPi3 = 1.0471975511666667;
// The image of the trend-line alert in the second shared image list.
constexpr int kAlertMarkList = 1;
constexpr int kAlertMarkImage = 33;

LOGFONT DefaultTextFont()
{
    LOGFONT f;
    f.lfHeight = 16;
    f.lfWidth = 8;
    f.lfWeight = 400;
    f.lfFaceName = "system";
    return f;
}

// The number of legs, one less than the points they join. Any kind not listed gets 6, so
// DrawPolyline also caps the result by the anchor count.
int LegCount(int kind)
{
    switch (kind) {
    case PAINT_THREE_WAVES: return 3;
    case PAINT_FIVE_WAVES: return 5;
    case PAINT_EIGHT_WAVES: return 8;
    case PAINT_M_W: return 4;
    default: return 6; // head and shoulders
    }
}

} // namespace

// The corners are sorted first, so the test works whichever way the anchors lie. For text and
// symbols the second corner is the one set by the last full painting.
bool CPaintObject::HitsTextBox() const
{
    return PtInRectCoords(m_ptMouse.x, m_ptMouse.y, std::min(m_pt[0].x, m_pt[1].x), std::min(m_pt[0].y, m_pt[1].y),
                          std::max(m_pt[0].x, m_pt[1].x), std::max(m_pt[0].y, m_pt[1].y)) != 0;
}

// Each caller must end with RestoreDrawingFont, or later labels would be drawn in this font.
void CPaintObject::SelectTextFont(IPaintSink* sink)
{
    // When the font cannot be made the sink keeps the chart font.
    sink->UseFont(m_bOwnFont ? m_font : DefaultTextFont());
}

void CPaintObject::DrawTextBox(IPaintSink* sink)
{
    if (!m_bPainting) {
        m_bHit = HitsTextBox();
        return;
    }
    if (m_bXor)
        return; // the chart window shows the handles' box instead
    SelectTextFont(sink);
    std::vector<std::string> lines;
    if (!m_strText.empty())
        SplitString(m_strText, lines, "\r\n");
    int y = m_pt[0].y, w = 0;
    for (const std::string& line : lines) {
        sink->Text(m_pt[0].x, y, line);
        const CSize size = sink->TextExtent(line);
        y += size.cy;
        w = std::max(w, size.cx);
    }
    // The box always fits the text.
    m_pt[1] = CPoint(m_pt[0].x + w, y);
    sink->RestoreDrawingFont();
}

void CPaintObject::DrawSymbol(IPaintSink* sink)
{
    if (!m_bPainting) {
        m_bHit = HitsTextBox();
        return;
    }
    if (m_bXor)
        return;
    SelectTextFont(sink);
    const int x0 = m_pt[0].x, y0 = m_pt[0].y;
    int y = y0;
    // The first parameter chooses the form: 0 draws the image numbered by the second parameter,
    // with the text as a caption below; 1 draws the text itself as the symbol. Any other value
    // draws nothing, but the box is still set.
    if (m_fParam[0] == 0.0f) {
        sink->SharedImage(kAnySharedList, TruncPixel(m_fParam[1]), x0, y0);
        if (!m_strText.empty()) {
            const int w = sink->TextExtent(m_strText).cx;
            // Centres the caption under the image: a text 30 wide starts 3 pixels left of the
            // anchor. The box then grows from 25 to 50 pixels in height.
            sink->Text(x0 + 12 - w / 2, y0 + 25, m_strText);
            y = y0 + 25;
        }
    } else if (m_fParam[0] == 1.0f) {
        sink->Text(x0, y0, m_strText);
    }
    m_pt[1] = CPoint(x0 + 25, y + 25);
    sink->RestoreDrawingFont();
}

void CPaintObject::DrawArrowMark(IPaintSink* sink)
{
    const int x0 = m_pt[0].x, y0 = m_pt[0].y;
    if (!m_bPainting) {
        m_bHit = PtInRectCoords(m_ptMouse.x, m_ptMouse.y, x0 - 3, y0 - 5, x0 + 3, y0 + 5) != 0;
        return;
    }
    sink->ArrowMark(m_nKind == PAINT_UP_ARROW ? 0 : 1, x0, y0, 3, 3, m_bXor ? kXorDrawingColour : m_crColour);
}

void CPaintObject::DrawSegment(IPaintSink* sink)
{
    if (m_pt[0] == m_pt[1])
        return;
    m_bHit = DrawLine(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y, LINE_SEGMENT);
    if (!m_bPainting || m_bXor)
        return;
    if (m_extra[0])
        DrawSlopeLabel(sink);
    // Marks the middle of the segment with a small block of three short strokes, one below the
    // other.
    if (m_extra[1]) {
        const int x = (m_pt[0].x + m_pt[1].x) / 2, y = (m_pt[0].y + m_pt[1].y) / 2;
        for (int dy = -1; dy <= 1; ++dy)
            sink->Line(x - 1, y + dy, x + 2, y + dy);
    }
}

void CPaintObject::DrawArrowSegment(IPaintSink* sink)
{
    if (m_pt[0] == m_pt[1])
        return;
    const int x0 = m_pt[0].x, y0 = m_pt[0].y, x1 = m_pt[1].x, y1 = m_pt[1].y;
    m_bHit = DrawLine(sink, x0, y0, x1, y1, LINE_SEGMENT);
    // The barbs are only painted; in a hit test the shaft alone counts.
    if (!m_bPainting)
        return;
    int wx[2], wy[2];
    if (x0 != x1) {
        // The arctangent covers only half a turn, so a shaft running left gets another half turn.
        // Subtracting from pi allows for the screen's y growing downwards. For a shaft to the
        // right ending at (100, 0), the barbs start about 9 pixels behind the tip and 5 to either
        // side.
        double a = std::atan(static_cast<double>(y1 - y0) / (x1 - x0));
        a = kPi - a;
        if (x1 < x0)
            a += kPi;
        const double a1 = a + kPi6, a2 = a1 - kPi3;
        wx[0] = x1 - TruncPixel(std::cos(a1) * -10), wy[0] = y1 - TruncPixel(std::sin(a1) * 10);
        wx[1] = x1 - TruncPixel(std::cos(a2) * -10), wy[1] = y1 - TruncPixel(std::sin(a2) * 10);
    } else {
        // A vertical shaft would divide by zero above. 5 * sqrt(3) is about 8.66, which gives
        // barbs of the same length, 10, and the same 30 degrees.
        const double h = 5 * std::sqrt(3.0);
        const int y = TruncPixel(y0 > y1 ? y1 + h : y1 - h);
        wx[0] = x1 - 5, wx[1] = x1 + 5, wy[0] = wy[1] = y;
    }
    for (int i = 0; i < 2; ++i)
        DrawLine(sink, wx[i], wy[i], x1, y1, LINE_SEGMENT);
}

void CPaintObject::DrawHorizontalLine(IPaintSink* sink)
{
    const int y = m_pt[1].y;
    m_bHit = DrawLine(sink, m_rcRegion.left, y, m_rcRegion.right, y, LINE_SEGMENT);
    if (m_bPainting && !m_bXor)
        sink->Text(m_rcRegion.left + 3, y + 3, Format(m_strValueFormat.c_str(), m_fValue[1]));
}

void CPaintObject::DrawVerticalLine(IPaintSink* sink)
{
    const int x = m_pt[1].x;
    m_bHit = DrawLine(sink, x, m_rcRegion.top, x, m_rcRegion.bottom, LINE_SEGMENT);
    // Bars count from 0 but are shown from 1. The extra 0.1 lifts a position just short of a whole
    // bar: 41.95 becomes 43.05 and shows 43, as bar 42 does.
    if (m_bPainting && !m_bXor)
        sink->Text(x + 3, m_rcRegion.top + 3, Format("%d", TruncPixel(m_fBarPos[1] + 1.1)));
}

void CPaintObject::DrawTrendLine(IPaintSink* sink)
{
    const float X0 = m_fX[0], Y0 = m_fY[0], X1 = m_fX[1], Y1 = m_fY[1];
    if (std::fabs(X1 - X0) <= FLT_MIN && std::fabs(Y1 - Y0) <= FLT_MIN)
        return;
    const int mode = m_nKind == PAINT_EXTENSION || m_extra[1] ? LINE_RAY : LINE_WHOLE;
    m_bHit = DrawLineF(sink, X0, Y0, X1, Y1, mode);
    if (!m_bPainting)
        return;
    if (!m_bXor && m_extra[0])
        DrawSlopeLabel(sink);
    // The parameters are cut to integers first, so a fraction such as 0.5 counts as off.
    const bool alert = TruncPixel(m_fParam[0]) != 0 || TruncPixel(m_fParam[2]) != 0;
    // A level line gets no mark, since the steps below may divide by its slope.
    if (m_nKind != PAINT_TREND || !alert || std::fabs(Y1 - Y0) < FLT_MIN)
        return;
    // The alert mark sits on the line near the right edge, or where the line
    // leaves through the top or bottom.
    const float k = (Y1 - Y0) / (X1 - X0);
    int x = m_rcRegion.right - 16;
    int y = TruncPixel((x - X0) * k + Y0);
    // In a region 400 wide and 300 high, a line from (0, 200) with slope -1 reaches y = -184 at x
    // = 384. It leaves through the top, so the mark goes to (200, 0). A negative slope rises on
    // the screen; for a falling line, 16 pixels are kept free at the bottom.
    if (!PtInRectCoords(x, y, m_rcRegion.left, m_rcRegion.top, m_rcRegion.right, m_rcRegion.bottom)) {
        y = k < 0 ? m_rcRegion.top : m_rcRegion.bottom - 16;
        x = TruncPixel((y - Y0) / k + X0);
    }
    // Tested again because the line may cross that height outside the region; then no mark is
    // drawn.
    if (PtInRectCoords(x, y, m_rcRegion.left, m_rcRegion.top, m_rcRegion.right, m_rcRegion.bottom))
        sink->SharedImage(kAlertMarkList, kAlertMarkImage, x, y);
}

void CPaintObject::DrawTriangle(IPaintSink* sink)
{
    // Until the third anchor is placed only the first side is drawn; the other two sides need it.
    if (!DrawSegmentWithCentre(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y) || !Placed(2))
        return;
    if (!DrawSegmentWithCentre(sink, m_pt[0].x, m_pt[0].y, m_pt[2].x, m_pt[2].y))
        return;
    DrawSegmentWithCentre(sink, m_pt[1].x, m_pt[1].y, m_pt[2].x, m_pt[2].y);
}

void CPaintObject::DrawParallelogram(IPaintSink* sink)
{
    // The fourth corner follows from the other three: (0, 0), (100, 0) and (120, 50) give (20,
    // 50). It is used only once the third anchor is placed.
    const CPoint p = m_pt[0] - m_pt[1] + m_pt[2];
    if (!DrawSegmentWithCentre(sink, m_pt[0].x, m_pt[0].y, m_pt[1].x, m_pt[1].y) || !Placed(2))
        return;
    if (!DrawSegmentWithCentre(sink, m_pt[1].x, m_pt[1].y, m_pt[2].x, m_pt[2].y))
        return;
    if (!DrawSegmentWithCentre(sink, m_pt[2].x, m_pt[2].y, p.x, p.y))
        return;
    DrawSegmentWithCentre(sink, m_pt[0].x, m_pt[0].y, p.x, p.y);
}

void CPaintObject::DrawPolyline(IPaintSink* sink)
{
    if (m_pt[0] == m_pt[1])
        return;
    const int legs = std::min(LegCount(m_nKind), m_nAnchorCount - 1);
    int drawn = 0;
    for (int i = 1; i <= legs; ++i) {
        if (!Placed(i))
            break;
        m_bHit = DrawLine(sink, m_pt[i - 1].x, m_pt[i - 1].y, m_pt[i].x, m_pt[i].y, LINE_SEGMENT);
        drawn = i;
        // Returns at the first leg hit, since the next one would overwrite m_bHit.
        if (!m_bPainting && m_bHit)
            return;
    }
    if (!m_bPainting || m_bXor || !m_extra[0])
        return;
    // One letter for each leg of the longest kind, eight waves; a kind with more legs needs more
    // letters here.
    static constexpr char kLetters[] = "ABCDEFGH";
    for (int i = 1; i <= drawn; ++i) {
        // The letter stands outside the turn: above a point reached by a rising leg, below one
        // reached by a falling or level leg. The first anchor has no letter, so A belongs to the
        // second.
        const int y = m_pt[i].y < m_pt[i - 1].y ? m_pt[i].y - m_glyph.cy - 1 : m_pt[i].y + 1;
        sink->Text(m_pt[i].x - 3, y, Format("%c", kLetters[i - 1]));
    }
}
