/*
 * Walks the visible bars of a trade-mark series and paints what MarkAt reports for each: a glyph,
 * a short bar for a rule exit and a small triangle at the trade's price. Positions come from the
 * mark itself, except the triangle's y, which the candle series works out from the price. If the
 * series is selected, a second walk outlines the same marks.
 */
#include "chartcore/ui/TradeMarkPainter.h"

#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/TradeMarkObjArr.h"
#include "chartcore/ui/SeriesPainter.h"
#include "foundation/util/ui/DrawUtil.h"

#include <algorithm>

void DrawTradeMarkSeries(CDC* dc, CTradeMarkObjArr& s, const SChartPaintContext& pc)
{
    if (!dc || !s.m_pCandles || !s.m_pFormula)
        return;
    CChartDcGuard guard(dc);
    CMarkObject marker;
    marker.m_nKind = GLYPH_RIGHT_TRIANGLE;
    marker.m_nHalfWidth = marker.m_nHalfHeight = 3;
    marker.m_bFilled = TRUE;
    marker.m_bEnabled = TRUE;
    const int w = s.m_mark.m_nHalfWidth, h = s.m_mark.m_nHalfHeight;
    const int first = std::max(s.m_pCandles->m_nFirstVisible, 0), last = s.m_pCandles->m_nLastVisible;
    for (int i = first; i <= last; ++i) {
        STradeMark m;
        if (!s.MarkAt(i, &m))
            continue;
        // The kind goes into the series' own mark object, which keeps the last painted glyph
        // afterwards.
        s.m_mark.m_nKind = m.glyph;
        DrawMarkGlyph(dc, s.m_mark, m.x, m.y, m.colour, 1, pc);
        if (m.ruleExit) {
            CPen pen(PS_SOLID, 1, m.colour);
            CPen* old = dc->SelectObject(&pen);
            const int y = m.below ? m.y + h : m.y - h;
            dc->MoveTo(m.x - w, y);
            // LineTo leaves out its end point, so one more pixel makes the bar reach x + w.
            dc->LineTo(m.x + w + 1, y);
            dc->SelectObject(old);
        }
        if (m.price > 0)
            DrawMarkGlyph(dc, marker, m.priceX, s.m_pCandles->FullY(static_cast<float>(m.price)), m.colour, 1, pc);
    }
    if (s.m_bSelected) {
        for (int i = first; i <= last; ++i) {
            STradeMark m;
            if (s.MarkAt(i, &m))
                DrawXorRectOutline(dc, m.x - w - 1, m.y - h - 1, m.x + w + 1, m.y + h + 1);
        }
    }
}
