/*
 * Carries a drawing's primitives to the window's drawing context while changing that context as
 * little as possible. BeginPaint saves the context and sets the clip and mode, and later calls
 * with the same clip and mode reuse that state. Pens and fonts are kept between calls and selected
 * as needed. The saved state comes back when the clip or mode changes or when the sink is
 * destroyed, not in EndPaint.
 */
#include "drawings/ui/DcPaintSink.h"

#include "chartcore/series/MarkObject.h"
#include "chartcore/ui/SeriesPainter.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"

#include <algorithm>

namespace {

// The scheme's eighth font, "画线字体".
constexpr int kDrawingFont = 7;
// Pens wider than this come only from a damaged file.
constexpr int kWidestPen = 32;
// The scheme's highlight colour of a drawing's area.
constexpr int kHighlightColour = 19;

} // namespace

// Runs before the pen and font members are destroyed, so the context has let go of them by the
// time they are deleted.
CDcPaintSink::~CDcPaintSink()
{
    Restore();
}

void CDcPaintSink::Restore()
{
    if (!m_saved)
        return;
    m_dc->RestoreDC(m_saved);
    m_saved = 0;
}

void CDcPaintSink::BeginPaint(const CRect& clip, bool xorMode)
{
    // Drawings of one pane share their clip: it is set again only when it
    // changes.
    if (m_saved && clip == m_clip && xorMode == m_xor)
        return;
    // IntersectClipRect can only narrow a clip, so the old one must be undone before the new one
    // is set. This also ends XOR mode when the next painting does not want it.
    Restore();
    m_saved = m_dc->SaveDC();
    m_clip = clip;
    m_xor = xorMode;
    m_dc->IntersectClipRect(GetRectInDC(m_dc, clip));
    if (xorMode)
        m_dc->SetROP2(R2_XORPEN);
    m_dc->SetBkMode(TRANSPARENT);
    // Restoring the context dropped the selected pen. -1 matches no style or width SetPen lets
    // through, so the next SetPen selects a pen again even if the values are the same.
    m_penStyle = m_penWidth = -1;
}

void CDcPaintSink::EndPaint()
{
    // The context stays set up for the next drawing; the sink restores it.
    if (m_ownFontSelected)
        RestoreDrawingFont();
}

void CDcPaintSink::SetPen(int style, int width, COLORREF colour)
{
    if (style < PS_SOLID || style > PS_DASHDOTDOT)
        style = PS_SOLID;
    width = std::clamp(width, 1, kWidestPen);
    if (m_pen && style == m_penStyle && width == m_penWidth && colour == m_penColour)
        return;
    auto pen = std::make_unique<CPen>(style, width, colour);
    // The new pen is selected before the assignment below deletes the old one, so the context
    // never holds a deleted pen.
    m_dc->SelectObject(pen.get());
    m_pen = std::move(pen);
    m_penStyle = style, m_penWidth = width, m_penColour = colour;
}

void CDcPaintSink::SetTextColour(COLORREF colour)
{
    m_dc->SetTextColor(colour);
}

void CDcPaintSink::UseDrawingFont()
{
    if (!m_drawingFontMade) {
        // Set before the attempt, so a font that cannot be made is tried only once per sink; the
        // context then keeps the font it has.
        m_drawingFontMade = true;
        if (m_pc.fonts) {
            m_drawingFont = std::make_unique<CFont>();
            if (!m_drawingFont->CreateFontIndirect(&m_pc.fonts[kDrawingFont]))
                m_drawingFont.reset();
        }
    }
    // Selected on every call, since a restored context has lost its font even though the font
    // object is still here.
    if (m_drawingFont)
        m_dc->SelectObject(m_drawingFont.get());
}

bool CDcPaintSink::UseFont(const LOGFONT& font)
{
    // Most texts use the default text font: the font made last is kept.
    if (!m_ownFont || !(m_ownLogFont == font)) {
        auto made = std::make_unique<CFont>();
        m_ownFontMade = made->CreateFontIndirect(&font) != 0;
        // The chart font stands in for a font that cannot be made.
        if (!m_ownFontMade && !(m_pc.fonts && made->CreateFontIndirect(&m_pc.fonts[CHART_FONT_CHART])))
            made.reset();
        m_ownFont = std::move(made);
        m_ownLogFont = font;
    }
    if (m_ownFont) {
        m_dc->SelectObject(m_ownFont.get());
        m_ownFontSelected = true;
    }
    return m_ownFontMade;
}

void CDcPaintSink::RestoreDrawingFont()
{
    if (m_drawingFont)
        m_dc->SelectObject(m_drawingFont.get());
    m_ownFontSelected = false;
}

void CDcPaintSink::Line(int x1, int y1, int x2, int y2)
{
    m_dc->MoveTo(x1, y1);
    m_dc->LineTo(x2, y2);
}

void CDcPaintSink::Polyline(const std::vector<CPoint>& points)
{
    m_dc->Polyline(points.data(), static_cast<int>(points.size()));
}

void CDcPaintSink::Text(int x, int y, const std::string& text)
{
    m_dc->TextOut(x, y, text);
}

CSize CDcPaintSink::TextExtent(const std::string& text)
{
    // Every drawing measures "图" in the drawing font: once is enough.
    if (!m_ownFontSelected && text == "图") {
        // An empty size means not measured yet. The first measurement has to follow
        // UseDrawingFont, or the size from another font would be kept for the sink's whole life.
        if (m_drawingGlyph == CSize())
            m_drawingGlyph = m_dc->GetTextExtent(text);
        return m_drawingGlyph;
    }
    return m_dc->GetTextExtent(text);
}

void CDcPaintSink::SharedImage(int list, int index, int x, int y)
{
    if (list == kAnySharedList)
        DrawSharedImage(m_dc, index, x, y);
    else
        DrawSharedImageOf(m_dc, list, index, x, y);
}

void CDcPaintSink::ArrowMark(int glyph, int x, int y, int halfWidth, int halfHeight, COLORREF colour)
{
    // A temporary mark object lets the chart's own glyph painter draw the arrow, with the given
    // half sizes in place of a series mark's. Any glyph other than 0 points down.
    CMarkObject mark;
    mark.SetGlyph(glyph == 0 ? GLYPH_UP_ARROW : GLYPH_DOWN_ARROW, 1, PS_SOLID);
    mark.m_nHalfWidth = halfWidth;
    mark.m_nHalfHeight = halfHeight;
    DrawMarkGlyph(m_dc, mark, x, y, colour, 1, m_pc);
}

void CDcPaintSink::XorSquare(int x, int y)
{
    DrawXorSquareMark(m_dc, CPoint(x, y));
}

void CDcPaintSink::XorRectOutline(int left, int top, int right, int bottom)
{
    DrawXorRectOutline(m_dc, left, top, right, bottom);
}

void CDcPaintSink::Arc(const CRect& box, CPoint start, CPoint end)
{
    m_dc->Arc(box, start, end);
}

void CDcPaintSink::Pixel(int x, int y, COLORREF colour)
{
    m_dc->SetPixel(x, y, colour);
}

void CDcPaintSink::XorEllipseFill(const CRect& box)
{
    DrawXorEllipse(m_dc, box.left, box.top, box.right, box.bottom, m_pc.Colour(kHighlightColour));
}

void CDcPaintSink::RectOutline(const CRect& rect, bool rounded)
{
    // The square outline is handed the colour last given to SetPen, while the rounded one gets
    // only the context and corners, so SetPen must come first for both.
    if (rounded)
        DrawRoundCornerRect(m_dc, rect.TopLeft(), rect.BottomRight());
    else
        DrawRectLines(m_dc, rect.left, rect.top, rect.right, rect.bottom, FALSE, m_penColour, FALSE);
}

// The mode outlasts EndPaint, and BeginPaint goes back to transparent only when it sets the
// context up anew, so a caller that turns opaque on must turn it off.
void CDcPaintSink::SetOpaqueText(bool opaque)
{
    m_dc->SetBkMode(opaque ? OPAQUE : TRANSPARENT);
}
