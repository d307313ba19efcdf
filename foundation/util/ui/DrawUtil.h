#pragma once
// Free drawing functions shared by every window that paints: gradients, XOR
// marks (drawn once to show, again to erase), glyph boxes, frames, shared
// images and the memory-context coordinate helper. Each restores the pen,
// brush and mix mode it changed.

#include <cstdint>

#include "platform/gui/Dc.h"
#include "platform/gui/ImageList.h"

// The colour of selection handles and rubber bands: XOR with it inverts.
constexpr COLORREF kMarkColour = RGB(255, 255, 255);

// Gradients.
COLORREF InterpolateColor(COLORREF start, COLORREF end, int step, int steps);
void FillGradientRect(CDC* dc, BOOL vertical, const CRect& rc, COLORREF start, COLORREF end, int steps);
void FillGradientMirrored(CDC* dc, const CRect& rc, COLORREF c1, COLORREF c2, BOOL fourBands, BOOL invert);
// mode 0 horizontal, 1 vertical, 2 nothing; gives 1 when nothing was to be drawn.
int GradientFillStops(CDC* dc, const CRect& rc, const COLORREF* colours, int n, int mode);

// Lines, rectangles and marks.
// A pen stroke from (x1, y1) to (x2, y2), the end point left out.
void DrawSegment(CDC* dc, int x1, int y1, int x2, int y2);
void DrawDotLine(CDC* dc, int x, int y, int end, int step, BOOL horizontal, COLORREF colour);
void SetNormalizedRect(CRect* rc, CPoint a, CPoint b);
void DrawXorRect(CDC* dc, int l, int t, int r, int b, COLORREF colour, int penStyle, int penWidth);
void DrawXorLine(CDC* dc, CPoint a, CPoint b, COLORREF colour, int penStyle, int penWidth);
void DrawRectLines(CDC* dc, int l, int t, int r, int b, BOOL fill, COLORREF colour, BOOL selectPen);
void DrawPointMark(CDC* dc, int x, int y, COLORREF colour);
void DrawRectDiagonals(CDC* dc, const CRect& rc);
void DrawXorSquareMark(CDC* dc, CPoint pt);
void DrawXorRectOutline(CDC* dc, int l, int t, int r, int b);
void DrawXorEllipse(CDC* dc, int l, int t, int r, int b, COLORREF colour);
void DrawDashedRect(CDC* dc, const CRect& rc, COLORREF colour);
void FillHatchRect(CDC* dc, int hatch, COLORREF colour, const CRect& rc);
void DrawRoundRectFrame(CDC* dc, const CRect& rc, BOOL noFill, COLORREF fill, COLORREF frame, int diameter);
void DrawRoundCornerRect(CDC* dc, CPoint a, CPoint b);
void Draw3DFrame(CDC* dc, int l, int t, int r, int b, COLORREF grey, int thickness);
void DrawHorzArrowBox(CDC* dc, const CRect& rc, BOOL pointRight, COLORREF colour, int inset);
void DrawVertArrowBox(CDC* dc, const CRect& rc, BOOL pointUp, COLORREF colour, int inset);
void DrawCrossBox(CDC* dc, const CRect& rc, COLORREF colour, int inset);

// The shell's two shared image lists (numbered through both, the first's first).
void SetSharedImageLists(const CImageList* first, const CImageList* second);
void DrawSharedImage(CDC* dc, int image, int x, int y, UINT style = ILD_TRANSPARENT);
// How many images the two lists hold together (0 before they are set).
int SharedImageCount();
// Image number image of one of the two lists (0 the first, 1 the second).
void DrawSharedImageOf(CDC* dc, int list, int image, int x, int y, UINT style = ILD_TRANSPARENT);
// A security's flag word: exactly one of the low 10 bits set, bit n, draws
// image 73 + n of the second list and gives 1; otherwise 0.
int DrawMarketFlagIcon(CDC* dc, std::uint32_t flagWord, int x, int y);

// rc in the coordinates of a memory context's bitmap (unchanged for others).
CRect GetRectInDC(const CDC* dc, const CRect& rc);
