/*
 * Paints one arrow for each visible bar that MarkAt accepts, coloured by the mark's success flag.
 * The direction is read once per series, so its arrows all point the same way, while pen and brush
 * are chosen per mark. A selected series gets a second walk over the same bars for the box
 * outlines.
 */
#include "chartcore/ui/ScreenMarkPainter.h"

#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ScreenMarkObjArr.h"
#include "chartcore/ui/SeriesPainter.h"
#include "foundation/util/ui/DrawUtil.h"

#include <algorithm>

namespace {

constexpr COLORREF kSuccessColour = RGB(255, 0, 0);
constexpr COLORREF kFailureColour = RGB(0, 176, 0);

// An arrow in the box whose tip touches the bar: up for a mark under the
// low, down for one over the high.
void DrawPointer(CDC* dc, const SScreenMark& m, bool pointsUp)
{
    const int s = CScreenMarkObjArr::kMarkSize;
    const int cx = m.x + s / 2 - 1;
    // With s = 16 and m.y = 100, an upward arrow has its tip at 101, base at 108 and tail at 114;
    // a downward one has 115, 108 and 102.
    const int tip = pointsUp ? m.y + 1 : m.y + s - 1;
    const int base = pointsUp ? m.y + 8 : m.y + s - 8;
    const int tail = pointsUp ? m.y + s - 2 : m.y + 2;
    const CPoint head[3] = {CPoint(cx, tip), CPoint(cx - 5, base), CPoint(cx + 5, base)};
    dc->Polygon(head, 3);
    // The right and bottom edges are exclusive, hence the extra 1: the stem is five pixels wide,
    // centred on cx.
    const CRect stem(cx - 2, std::min(base, tail), cx + 3, std::max(base, tail) + 1);
    dc->FillSolidRect(stem, m.success ? kSuccessColour : kFailureColour);
}

} // namespace

void DrawScreenMarkSeries(CDC* dc, CScreenMarkObjArr& s, const SChartPaintContext&)
{
    if (!dc || !s.m_pCandles)
        return;
    CChartDcGuard guard(dc);
    const int first = std::max(s.m_pCandles->m_nFirstVisible, 0), last = s.m_pCandles->m_nLastVisible;
    const bool pointsUp = s.m_terms.direction == 0;
    CPen successPen(PS_SOLID, 1, kSuccessColour), failurePen(PS_SOLID, 1, kFailureColour);
    CBrush successBrush(kSuccessColour), failureBrush(kFailureColour);
    for (int i = first; i <= last; ++i) {
        SScreenMark m;
        if (!s.MarkAt(i, &m))
            continue;
        dc->SelectObject(m.success ? &successPen : &failurePen);
        dc->SelectObject(m.success ? &successBrush : &failureBrush);
        DrawPointer(dc, m, pointsUp);
    }
    // The outlines wait until all arrows are down, because XOR inverts what is already there and a
    // later arrow could paint over part of one.
    if (!s.m_bSelected)
        return;
    const int size = CScreenMarkObjArr::kMarkSize;
    for (int i = first; i <= last; ++i) {
        SScreenMark m;
        if (s.MarkAt(i, &m))
            DrawXorRectOutline(dc, m.x, m.y, m.x + size, m.y + size);
    }
}
