#pragma once
// The paint sink over the window layer's drawing context: what a drawing
// paints goes into the pane's back buffer, clipped to the pane, in the
// scheme's drawing font, in XOR while the user drags. One sink serves all
// the drawings of a paint: the clip, the drawing font and its glyph size are
// set up once, and the context is restored when the sink goes.

#include "chartcore/ui/ChartPaintContext.h"
#include "drawings/PaintSink.h"
#include "platform/gui/GdiObjects.h"

#include <memory>

class CDC;

class CDcPaintSink : public IPaintSink {
public:
    CDcPaintSink(CDC* dc, const SChartPaintContext& pc) : m_dc(dc), m_pc(pc) {}
    ~CDcPaintSink() override;
    CDcPaintSink(const CDcPaintSink&) = delete;
    CDcPaintSink& operator=(const CDcPaintSink&) = delete;

    void BeginPaint(const CRect& clip, bool xorMode) override;
    void EndPaint() override;
    void SetPen(int style, int width, COLORREF colour) override;
    void SetTextColour(COLORREF colour) override;
    void UseDrawingFont() override;
    bool UseFont(const LOGFONT& font) override;
    void RestoreDrawingFont() override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Polyline(const std::vector<CPoint>& points) override;
    void Text(int x, int y, const std::string& text) override;
    CSize TextExtent(const std::string& text) override;
    void SharedImage(int list, int index, int x, int y) override;
    void ArrowMark(int glyph, int x, int y, int halfWidth, int halfHeight, COLORREF colour) override;
    void XorSquare(int x, int y) override;
    void XorRectOutline(int left, int top, int right, int bottom) override;
    void Arc(const CRect& box, CPoint start, CPoint end) override;
    void Pixel(int x, int y, COLORREF colour) override;
    void XorEllipseFill(const CRect& box) override;
    void RectOutline(const CRect& rect, bool rounded) override;
    void SetOpaqueText(bool opaque) override;

private:
    void Restore();

    CDC* m_dc;
    SChartPaintContext m_pc;
    int m_saved = 0;
    CRect m_clip;
    bool m_xor = false;
    std::unique_ptr<CPen> m_pen;
    int m_penStyle = -1, m_penWidth = -1;
    COLORREF m_penColour = 0;
    std::unique_ptr<CFont> m_drawingFont;
    bool m_drawingFontMade = false;
    bool m_ownFontSelected = false;
    CSize m_drawingGlyph;
    std::unique_ptr<CFont> m_ownFont;
    LOGFONT m_ownLogFont;
    bool m_ownFontMade = false;
};
