#pragma once
// The surface a drawing object paints on. CPaintObject::Draw builds every
// shape from the same few primitives whether it paints or hit-tests; when
// it paints they go to this sink (the window layer's CDC in the program, a
// recorder in tests), so what the mouse can grab is exactly what was drawn.

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <string>
#include <vector>

constexpr int kAnySharedList = -1;

class IPaintSink {
public:
    virtual ~IPaintSink() = default;

    // Set-up for one painting call and its end (everything restored).
    virtual void BeginPaint(const CRect& clip, bool xorMode) = 0;
    virtual void EndPaint() = 0;
    // The pen the next lines are drawn with (a Windows pen style 0..4).
    virtual void SetPen(int style, int width, COLORREF colour) = 0;
    virtual void SetTextColour(COLORREF colour) = 0;
    // The program's drawing font; own: the object's font instead (false when
    // it cannot be made: the chart font stands in).
    virtual void UseDrawingFont() = 0;
    virtual bool UseFont(const LOGFONT& font) = 0;
    // Back to the drawing font after UseFont.
    virtual void RestoreDrawingFont() = 0;

    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Segments from each point to the next, as the lines would draw them.
    virtual void Polyline(const std::vector<CPoint>& points) = 0;
    virtual void Text(int x, int y, const std::string& text) = 0;
    virtual CSize TextExtent(const std::string& text) = 0;
    // Image index of the program's shared image list list (0-based), drawn
    // transparent with its top-left at (x, y); list kAnySharedList: index
    // numbers the images through both lists, the first list's first.
    virtual void SharedImage(int list, int index, int x, int y) = 0;
    // The up (glyph 0) or down (glyph 1) arrow mark centred on (x, y).
    virtual void ArrowMark(int glyph, int x, int y, int halfWidth, int halfHeight, COLORREF colour) = 0;
    // Selection marks in XOR with the program's XOR colour: a 7x7 square
    // centred on the point, a one-pixel rectangle outline.
    virtual void XorSquare(int x, int y) = 0;
    virtual void XorRectOutline(int left, int top, int right, int bottom) = 0;

    // The part of the ellipse in the box counter-clockwise on the screen from
    // the ray through start to the ray through end; start == end: all of it.
    virtual void Arc(const CRect& box, CPoint start, CPoint end) = 0;
    virtual void Pixel(int x, int y, COLORREF colour) = 0;
    // The ellipse in the box filled in XOR with the highlight colour.
    virtual void XorEllipseFill(const CRect& box) = 0;
    // A rectangle's outline with the current pen; rounded: arc corners of a
    // tenth of the shorter side, at most 20.
    virtual void RectOutline(const CRect& rect, bool rounded) = 0;
    // Texts on the background colour (labels over lines) or transparent.
    virtual void SetOpaqueText(bool opaque) = 0;
};
