/*
 * Draws chart series on a CDC, picking the painter by the series' kind. A group passes its series
 * with a visible part to DrawChartSeries, which dispatches them. The line, mark and default
 * selection painters share one path: limit the visible range to the series' count, narrow it to
 * the bars the clip can touch, then turn index and value into pixels, skipping values that are not
 * finite. Single glyphs and whole mark series share DrawGlyphShape, which draws with whatever pen
 * and brush are selected, so a CGlyphTools must be alive around it.
 */
#include "chartcore/ui/SeriesPainter.h"

#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/DrawFncObjArr.h"
#include "chartcore/ui/DrawFncPainter.h"
#include "chartcore/series/ScreenMarkObjArr.h"
#include "chartcore/series/TradeMarkObjArr.h"
#include "chartcore/ui/ScreenMarkPainter.h"
#include "chartcore/ui/TradeMarkPainter.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/BarsInClip.h"
#include "foundation/util/ui/DrawUtil.h"

#include <cmath>

void DrawChartSeries(CDC* dc, CChartObjArr& series, const SChartPaintContext& pc)
{
    if (!dc || !series.HasAxes())
        return;
    switch (series.SeriesKind()) {
    case ChartSeriesKind::Line:
        DrawLineSeries(dc, series);
        // Of the kinds dispatched here, only lines get their selection squares from this switch.
        if (series.m_bSelected)
            DrawSeriesSelection(dc, series, pc);
        break;
    case ChartSeriesKind::Mark:
        // Mark series draw no selection squares.
        DrawMarkSeries(dc, series, pc);
        break;
    case ChartSeriesKind::Candle:
        DrawCandleSeries(dc, static_cast<CCandleLineObjArr&>(series), pc);
        break;
    case ChartSeriesKind::Volume:
        DrawVolumeSeries(dc, series, pc);
        break;
    case ChartSeriesKind::Color3D:
    case ChartSeriesKind::Stick3D:
        DrawColor3DSeries(dc, series, pc);
        break;
    case ChartSeriesKind::StickLine:
        DrawStickLineSeries(dc, series, pc);
        break;
    case ChartSeriesKind::DrawFunction:
        DrawDrawFncSeries(dc, static_cast<CDrawFncObjArr&>(series), pc);
        break;
    case ChartSeriesKind::TradeMark:
        DrawTradeMarkSeries(dc, static_cast<CTradeMarkObjArr&>(series), pc);
        break;
    case ChartSeriesKind::ScreenMark:
        DrawScreenMarkSeries(dc, static_cast<CScreenMarkObjArr&>(series), pc);
        break;
    }
}

void DrawSeriesSelection(CDC* dc, CChartObjArr& series, const SChartPaintContext&)
{
    if (!dc || !series.HasAxes())
        return;
    switch (series.SeriesKind()) {
    case ChartSeriesKind::Candle:
    case ChartSeriesKind::Volume:
        // The cast requires every series that reports Volume to be a CCandleLineObjArr too, even
        // though DrawVolumeSeries accepts the base type.
        DrawCandleSelection(dc, static_cast<CCandleLineObjArr&>(series));
        break;
    case ChartSeriesKind::Color3D:
    case ChartSeriesKind::Stick3D:
        DrawDefaultSelection(dc, series, false);
        break;
    default:
        DrawDefaultSelection(dc, series, true);
        break;
    }
}

void DrawObjArrGroup(CDC* dc, CObjArrGroup& group, const SChartPaintContext& pc)
{
    // Both ends of the range are inclusive: first 5 and last 5 is one bar, while first 5 and last
    // 4 is empty and skipped.
    for (CChartObjArr* series : group.m_arrObjArrs)
        if (series && series->m_nLastVisible - series->m_nFirstVisible + 1 > 0)
            DrawChartSeries(dc, *series, pc);
}

void DrawLineSeries(CDC* dc, CChartObjArr& s)
{
    const int first = s.m_nFirstVisible, last = std::min(s.m_nLastVisible, s.GetCount() - 1);
    // A line needs two bars, so a range of one bar draws nothing, unlike in DrawMarkSeries.
    if (!s.HasValues() || s.m_nVisibleCount < 1 || s.m_nWidth < 0 || first < 0 || first >= last)
        return;
    CPen pen(s.m_nPenStyle, s.m_nWidth, s.m_crColour);
    CPen* old = dc->SelectObject(&pen);
    const int reach = s.m_nWidth + 2;
    const SBarRange bars = BarsInClip(dc, first, last, reach, [&s](int i) { return s.OwnX(i); });
    // A piece of the line wholly above or below the clip (a new tick's
    // column piece in a title's row) sets no pixel: the line moves on past it.
    CRect box;
    // With a width of 1, reach is 3. If the clip starts at row 100, a segment from y 90 to y 96
    // misses it, since 96 + 3 is below 100. An empty clip box turns the test off.
    const bool clipped = dc->GetClipBox(&box) != NULLREGION;
    auto misses = [&](int y0, int y1) {
        return clipped && (std::max(y0, y1) + reach < box.top || std::min(y0, y1) - reach >= box.bottom);
    };
    // The points of the line drawn so far, handed over together: the
    // context's state is then read once for them, not once a segment.
    constexpr int kHeld = 256;
    CPoint held[kHeld];
    int nHeld = 0;
    // PolylineTo starts from the current position and leaves it at the last point, so a full batch
    // continues seamlessly into the next. For the same reason the held points must be flushed
    // before any MoveTo, or they would be joined to the wrong start.
    auto draw = [&] {
        if (nHeld > 0)
            dc->PolylineTo(held, nHeld);
        nHeld = 0;
    };
    // A value that is not a number breaks the line; it resumes at the next one.
    bool drawing = false;
    int lastY = 0;
    for (int i = bars.first; i <= bars.last; ++i) {
        const float v = s.ValueAt(i);
        if (!std::isfinite(v)) {
            // Points held before the gap stay queued; the next restart or the final draw() flushes
            // them.
            drawing = false;
            continue;
        }
        const int x = s.OwnX(i), y = s.OwnY(v);
        if (!drawing) {
            draw();
            // A value with gaps on both sides only moves the position and leaves no trace, except
            // at the first visible bar, which gets this pixel.
            if (i == first)
                dc->SetPixel(x, y, s.m_crColour);
            dc->MoveTo(x, y);
            drawing = true;
        } else if (misses(lastY, y)) {
            // The segment is left out but its end becomes the new start, so the next segment that
            // can show begins in the right place.
            draw();
            dc->MoveTo(x, y);
        } else {
            held[nHeld++] = CPoint(x, y);
            if (nHeld == kHeld)
                draw();
        }
        // Updated for skipped segments as well, because misses() needs the y of the bar just
        // before.
        lastY = y;
    }
    draw();
    dc->SelectObject(old);
}

void DrawDefaultSelection(CDC* dc, CChartObjArr& s, bool checked)
{
    const int first = s.m_nFirstVisible, last = std::min(s.m_nLastVisible, s.GetCount() - 1);
    // Only the checked form also demands a visible count and a width of at least 1.
    if (checked && (!s.HasValues() || s.m_nVisibleCount < 1 || s.m_nWidth < 1))
        return;
    if (!s.HasValues() || first < 0 || first >= last)
        return;
    const int step = s.SelectionStep();
    const SBarRange bars =
        BarsInClip(dc, first, last, kSelectionSquareReach, [&s](int i) { return s.LinearX(i); });
    // The step counts bars, not values: with squares due at bars 0, 10 and 20, a gap at bar 10
    // drops that square without shifting the next.
    for (int i = SelectionStart(first, bars.first, step); i <= bars.last; i += step)
        if (std::isfinite(s.ValueAt(i)))
            DrawXorSquareMark(dc, CPoint(s.LinearX(i), s.FullY(s.ValueAt(i))));
}

namespace {

// The glyph's shape with the pen and brush already selected.
void DrawGlyphShape(CDC* dc, const CMarkObject& mark, int x, int y, COLORREF colour, int width)
{
    const int w = mark.m_nHalfWidth, h = mark.m_nHalfHeight;
    // For half sizes of 6 at (50, 40), L is 44, R 56, T 34, B 46 and s 2, so an arrow's shaft runs
    // from 48 to 52. A half width below 3 makes s zero and the shaft a single line.
    const int L = x - w, R = x + w, T = y - h, B = y + h, s = w / 3;
    auto polygon = [dc](std::initializer_list<CPoint> points) {
        dc->Polygon(points.begin(), static_cast<int>(points.size()));
    };
    // LineTo leaves out its end point, which is why callers pass ends one pixel beyond the glyph,
    // such as B + 1 or L - 1.
    auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    switch (mark.m_nKind) {
    case GLYPH_UP_ARROW:
        polygon({{x, T}, {L, y}, {x - s, y}, {x - s, B}, {x + s, B}, {x + s, y}, {R, y}});
        break;
    case GLYPH_DOWN_ARROW:
        polygon({{x, B}, {R, y}, {x + s, y}, {x + s, T}, {x - s, T}, {x - s, y}, {L, y}});
        break;
    case GLYPH_UP_TRIANGLE:
    case GLYPH_UP_TRIANGLE2:
        polygon({{x, T}, {L, B}, {R, B}});
        break;
    case GLYPH_DOWN_TRIANGLE:
    case GLYPH_DOWN_TRIANGLE2:
        polygon({{x, B}, {R, T}, {L, T}});
        break;
    case GLYPH_SQUARE:
        dc->Rectangle(L, T, R + 1, B + 1);
        break;
    // Identical start and end points make Arc trace the full ellipse.
    case GLYPH_CIRCLE:
        // The outline only, whatever the filled flag says.
        dc->Arc(L, T, R + 1, B + 1, R, y, R, y);
        break;
    case GLYPH_PLUS:
        line(x, T, x, B + 1);
        line(L, y, R + 1, y);
        break;
    case GLYPH_CROSS:
        line(R, T, L - 1, B + 1);
        line(L, T, R + 1, B + 1);
        break;
    case GLYPH_LEFT_TRIANGLE:
        polygon({{R, B}, {R, T}, {x, y}});
        break;
    case GLYPH_RIGHT_TRIANGLE:
        polygon({{L, T}, {L, B}, {x, y}});
        break;
    case GLYPH_BURST:
        DrawXorEllipse(dc, L + 1, T + 1, R, B, colour);
        line(x, T, x, B + 1);
        line(L, y, R + 1, y);
        line(R, T, L - 1, B + 1);
        line(L, T, x, y);
        break;
    case GLYPH_POINT:
        // A zero-length line sets nothing with a one-pixel pen, so that width needs SetPixel.
        if (width == 1)
            dc->SetPixel(x, y, colour);
        else
            line(x, y, x, y);
        break;
    case GLYPH_DIAMOND:
        polygon({{L, y}, {x, T}, {R, y}, {x, B}});
        break;
    default:
        break;
    }
}

// The pen and brushes of a glyph in one colour, selected while it lives.
class CGlyphTools {
public:
    CGlyphTools(CDC* dc, const CMarkObject& mark, COLORREF colour, int width, const SChartPaintContext& pc)
        : m_dc(dc), m_pen(mark.m_nPenStyle, width, colour), m_fill(colour),
          m_background(pc.Colour(CHART_CLR_BACKGROUND))
    {
        m_oldPen = dc->SelectObject(&m_pen);
        // An unfilled glyph is painted with the background colour, not left hollow, so its closed
        // shapes cover what lies beneath.
        m_oldBrush = dc->SelectObject(mark.m_bFilled ? &m_fill : &m_background);
    }
    // The old tools go back before the members are destroyed, so no pen or brush is deleted while
    // still selected.
    ~CGlyphTools()
    {
        m_dc->SelectObject(m_oldBrush);
        m_dc->SelectObject(m_oldPen);
    }

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_fill;
    CBrush m_background;
    CPen* m_oldPen = nullptr;
    CBrush* m_oldBrush = nullptr;
};

bool IsGlyphKind(int kind)
{
    // Relies on the glyph constants being contiguous from GLYPH_UP_ARROW to GLYPH_DIAMOND; a kind
    // added outside that range would never be drawn.
    return kind >= GLYPH_UP_ARROW && kind <= GLYPH_DIAMOND;
}

} // namespace

void DrawMarkGlyph(CDC* dc, CMarkObject& mark, int x, int y, COLORREF colour, int width,
                   const SChartPaintContext& pc)
{
    // The mark takes the colour and width even when the checks below stop the drawing.
    mark.m_crColour = colour;
    mark.m_nWidth = width;
    if (!dc || !IsGlyphKind(mark.m_nKind))
        return;
    CGlyphTools tools(dc, mark, colour, width, pc);
    DrawGlyphShape(dc, mark, x, y, colour, width);
}

void DrawMarkSeries(CDC* dc, CChartObjArr& s, const SChartPaintContext& pc)
{
    const int first = s.m_nFirstVisible, last = std::min(s.m_nLastVisible, s.GetCount() - 1);
    if (!s.m_mark.m_bEnabled || !s.HasValues() || first < 0 || first > last)
        return;
    s.m_mark.m_crColour = s.m_crColour;
    s.m_mark.m_nWidth = s.m_nWidth;
    if (!IsGlyphKind(s.m_mark.m_nKind))
        return;
    // One pen and brush for every point: the series has one colour and width.
    CGlyphTools tools(dc, s.m_mark, s.m_crColour, s.m_nWidth, pc);
    // Half sizes of 6 and 4 with a width of 1 give a reach of 9, so a glyph centred outside the
    // clip still paints the part that extends into it.
    const int reach = std::max(s.m_mark.m_nHalfWidth, s.m_mark.m_nHalfHeight) + s.m_nWidth + 2;
    const SBarRange bars = BarsInClip(dc, first, last, reach, [&s](int i) { return s.OwnX(i); });
    for (int i = bars.first; i <= bars.last; ++i) {
        const float v = s.ValueAt(i);
        if (std::isfinite(v))
            DrawGlyphShape(dc, s.m_mark, s.OwnX(i), s.OwnY(v), s.m_crColour, s.m_nWidth);
    }
}
