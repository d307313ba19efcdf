/*
 * Draws gradients, XOR marks, frames, arrow boxes and shared images straight onto a caller's CDC.
 * Functions that select their own pen or brush hold a DcStateGuard, which puts the earlier state
 * back on return; others draw with whatever pen the caller has selected. XOR figures vanish when
 * the same call is repeated over them, so their strokes avoid touching a pixel twice. The shared
 * image functions all read one pair of list pointers, which has to be set before they can draw
 * anything.
 */
#include "foundation/util/ui/DrawUtil.h"

#include <bit>
#include <cmath>

namespace {

// Borrowed pointers: nothing here frees them, so the lists must outlive their use or be replaced
// first. Either may be null.
const CImageList* g_lists[2] = {nullptr, nullptr};

// Keeps pen, brush and mix mode for the scope of one drawing function. The
// pen and brush it keeps are the context's own copies (GdiObjects.h), never
// the caller's objects, which may be gone by now.
class DcStateGuard {
public:
    // Uses dc at once, so a drawing function tests dc for null before it declares the guard.
    // Background colour and current position are not kept.
    explicit DcStateGuard(CDC* dc) : dc_(dc), pen_(dc->GetCurrentPen()), brush_(dc->GetCurrentBrush()), rop_(dc->GetROP2()) {}
    ~DcStateGuard()
    {
        dc_->SelectObject(pen_);
        dc_->SelectObject(brush_);
        dc_->SetROP2(rop_);
    }

private:
    CDC* dc_;
    CPen* pen_;
    CBrush* brush_;
    int rop_;
};

int channel(COLORREF c, int i) { return i == 0 ? GetRValue(c) : i == 1 ? GetGValue(c) : GetBValue(c); }

// LineTo leaves out its end point, and the next stroke starts there, so with a one-pixel pen each
// corner is painted once and XOR does not cancel it. Column r and row b are part of the figure,
// unlike the right and bottom of a CRect.
void outline(CDC* dc, int l, int t, int r, int b)
{
    dc->MoveTo(l, t);
    dc->LineTo(r, t);
    dc->LineTo(r, b);
    dc->LineTo(l, b);
    dc->LineTo(l, t);
}

// FillRgn takes the brush as an argument, so nothing is selected into dc and there is no state to
// restore.
void fillTriangle(CDC* dc, CPoint a, CPoint b, CPoint c, COLORREF colour)
{
    const CPoint pts[3] = {a, b, c};
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts, 3, ALTERNATE))
        return;
    CBrush brush(colour);
    dc->FillRgn(&rgn, &brush);
}

} // namespace

// Works per channel and cuts off the fraction: from 0 to 255 in 4 steps, step 1 is 63.75 and gives
// 63. Step is not clamped, so it should lie between 0 and steps; steps of 0 would divide by zero
// and gives the start colour.
COLORREF InterpolateColor(COLORREF start, COLORREF end, int step, int steps)
{
    if (steps == 0)
        return start;
    int v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = static_cast<int>(channel(start, i) + static_cast<float>(channel(end, i) - channel(start, i)) / steps * step);
    return RGB(v[0], v[1], v[2]);
}

void FillGradientRect(CDC* dc, BOOL vertical, const CRect& rc, COLORREF start, COLORREF end, int steps)
{
    if (!dc || rc.IsRectEmpty())
        return;
    const int n = steps <= 0 ? 5 : steps;
    const int w = rc.Width(), h = rc.Height();
    float inc[3];
    for (int i = 0; i < 3; ++i)
        inc[i] = static_cast<float>(channel(end, i) - channel(start, i)) / n;
    // The bands are built in an off-screen bitmap and copied over in one go, so they do not appear
    // on the screen one after another.
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap bmp;
    if (!bmp.CreateCompatibleBitmap(dc, w, h))
        return;
    CBitmap* old = mem.SelectObject(&bmp);
    int prev = 0;
    for (int i = 0; i <= n; ++i) {
        const COLORREF c = RGB(static_cast<int>(channel(start, 0) + i * inc[0]), static_cast<int>(channel(start, 1) + i * inc[1]),
                               static_cast<int>(channel(start, 2) + i * inc[2]));
        // Each edge is computed from the full size instead of adding up a rounded band height, so
        // bands meet without gaps and rounding errors do not pile up: height 7 in 5 steps gives
        // edges 1, 2, 4, 5, 7. The product is taken in long long to keep it from overflowing.
        const int edge = static_cast<int>(static_cast<long long>(i + 1) * (vertical ? h : w) / n);
        if (vertical)
            mem.FillSolidRect(CRect(0, prev, w, edge), c);
        else
            mem.FillSolidRect(CRect(prev, 0, edge, h), c);
        prev = edge;
    }
    dc->BitBlt(rc.left, rc.top, w, h, &mem, 0, 0, SRCCOPY);
    // bmp is destroyed before mem, and a bitmap still selected into a context cannot be deleted,
    // so the old one goes back first.
    mem.SelectObject(old);
}

// With two bands the colours run c1, c2, c1 from top to bottom, or c2, c1, c2 when inverted. With
// four bands the upper half is always c1, c2, c1 and invert swaps only the lower half, which then
// starts with a hard edge from c1 to c2.
void FillGradientMirrored(CDC* dc, const CRect& rc, COLORREF c1, COLORREF c2, BOOL fourBands, BOOL invert)
{
    if (!dc)
        return;
    auto band = [&](int top, int bottom, COLORREF a, COLORREF b) {
        FillGradientRect(dc, TRUE, CRect(rc.left, top, rc.right, bottom), a, b, 50);
    };
    if (!fourBands) {
        const int mid = rc.top + rc.Height() / 2;
        if (!invert) {
            band(rc.top, mid, c1, c2);
            band(mid, rc.bottom, c2, c1);
        } else {
            band(mid, rc.bottom, c1, c2);
            band(rc.top, mid, c2, c1);
        }
        return;
    }
    const int h = rc.Height();
    // The small additions shift where the cut to whole pixels falls: a height of 100 puts the
    // borders at 25, 51 and 76. Neighbouring bands share a border, so none overlap.
    const int q1 = rc.top + static_cast<int>(0.25 * h + 0.1);
    const int q2 = rc.top + static_cast<int>(0.5 * h + 1.1);
    const int q3 = rc.top + static_cast<int>(0.75 * h + 1.1);
    band(rc.top, q1, c1, c2);
    band(q1, q2, c2, c1);
    if (!invert) {
        band(q2, q3, c1, c2);
        band(q3, rc.bottom, c2, c1);
    } else {
        band(q2, q3, c2, c1);
        band(q3, rc.bottom, c1, c2);
    }
}

// The result is 1 on each path, whether or not something was drawn.
int GradientFillStops(CDC* dc, const CRect& rc, const COLORREF* colours, int n, int mode)
{
    if (!dc || !colours || n < 1 || mode == 2 || (mode != 0 && mode != 1))
        return 1;
    // One stop has no neighbour to blend with, and n - 1 below would be a division by zero.
    if (n == 1) {
        dc->FillSolidRect(rc, colours[0]);
        return 1;
    }
    const bool vertical = mode == 1;
    // Each pair of neighbouring stops gets the same whole number of lines: 100 pixels and 4 stops
    // give 33 per pair. With fewer pixels than pairs this is 0 and nothing is drawn.
    const int size = (vertical ? rc.Height() : rc.Width()) / (n - 1);
    if (size <= 0)
        return 1;
    // FillSolidRect changes the context's background colour, so it is saved here and put back
    // after the loop.
    const COLORREF bk = dc->GetBkColor();
    for (int i = 0; i + 1 < n; ++i) {
        const int base = (vertical ? rc.top : rc.left) + i * size;
        for (int j = 0; j < size; ++j) {
            int v[3];
            for (int k = 0; k < 3; ++k) // 16-bit channels as the system fill computes them
                v[k] = (channel(colours[i], k) * 256 + (channel(colours[i + 1], k) - channel(colours[i], k)) * 256 * j / size) >> 8;
            const COLORREF c = RGB(v[0], v[1], v[2]);
            if (vertical)
                dc->FillSolidRect(CRect(rc.left, base + j, rc.right, base + j + 1), c);
            else
                dc->FillSolidRect(CRect(base + j, rc.top, base + j + 1, rc.bottom), c);
        }
    }
    dc->SetBkColor(bk);
    return 1;
}

// Uses the pen already selected; dc is not tested and must not be null.
void DrawSegment(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// end is a coordinate on the line's axis, not a length, and a dot falling exactly on it is drawn.
// A step below 1 is raised to 1, as the loop would otherwise never advance.
void DrawDotLine(CDC* dc, int x, int y, int end, int step, BOOL horizontal, COLORREF colour)
{
    if (!dc || x < 0 || y < 0 || end < 0)
        return;
    step = std::max(step, 1);
    // Only the dots inside the clip box can show: a paint of a narrow column
    // crosses a line of hundreds of dots in a few of them. The dots keep
    // their places on the line's own grid from its start.
    CRect clip;
    if (dc->GetClipBox(&clip) == NULLREGION)
        return;
    // The line has one fixed coordinate across its direction; if that lies outside the clip box,
    // no dot can show. Right and bottom of the box are exclusive, here and in last.
    const int across = horizontal ? y : x;
    if (across < (horizontal ? clip.top : clip.left) || across >= (horizontal ? clip.bottom : clip.right))
        return;
    const int from = horizontal ? x : y;
    const int low = horizontal ? clip.left : clip.top;
    const int last = std::min(end, (horizontal ? clip.right : clip.bottom) - 1);
    // Rounds the distance to the clip box up to whole steps: from 10 with step 4 and low 25 it is
    // 10 + 18 / 4 * 4 = 26, still one of 10, 14, 18, 22, 26. Starting at low itself would make the
    // dots shift between partial paints.
    const int first = from >= low ? from : from + (low - from + step - 1) / step * step;
    for (int i = first; i <= last; i += step)
        dc->SetPixel(horizontal ? i : x, horizontal ? y : i, colour);
}

void SetNormalizedRect(CRect* rc, CPoint a, CPoint b)
{
    if (rc)
        *rc = CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// To erase the figure, repeat the call with the same coordinates, colour, style and width.
void DrawXorRect(CDC* dc, int l, int t, int r, int b, COLORREF colour, int penStyle, int penWidth)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    CPen pen(penStyle, penWidth, colour);
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    outline(dc, l, t, r, b);
}

void DrawXorLine(CDC* dc, CPoint a, CPoint b, COLORREF colour, int penStyle, int penWidth)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    CPen pen(penStyle, penWidth, colour);
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    dc->MoveTo(a);
    dc->LineTo(b);
}

// With selectPen FALSE the colour is ignored and the caller's pen draws; DrawRoundCornerRect
// relies on this. The fill includes row b but stops before column r, since LineTo leaves out its
// end point.
void DrawRectLines(CDC* dc, int l, int t, int r, int b, BOOL fill, COLORREF colour, BOOL selectPen)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    CPen pen(PS_SOLID, 1, colour);
    if (selectPen)
        dc->SelectObject(&pen);
    if (!fill) {
        outline(dc, l, t, r, b);
        return;
    }
    for (int y = t; y <= b; ++y) {
        dc->MoveTo(l, y);
        dc->LineTo(r, y);
    }
}

// Paints the four direct neighbours and leaves the pixel at x, y itself alone.
void DrawPointMark(CDC* dc, int x, int y, COLORREF colour)
{
    if (!dc)
        return;
    dc->SetPixel(x - 1, y, colour);
    dc->SetPixel(x + 1, y, colour);
    dc->SetPixel(x, y - 1, colour);
    dc->SetPixel(x, y + 1, colour);
}

void DrawRectDiagonals(CDC* dc, const CRect& rc)
{
    if (!dc)
        return;
    // Aiming at right and bottom makes the stroke stop one pixel short of them, inside rc, as
    // LineTo leaves out the end point.
    dc->MoveTo(rc.left + 1, rc.top + 1);
    dc->LineTo(rc.right, rc.bottom);
    dc->MoveTo(rc.right - 1, rc.top + 1);
    dc->LineTo(rc.left, rc.bottom);
}

void DrawXorSquareMark(CDC* dc, CPoint pt)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    CPen pen(PS_SOLID, 1, kMarkColour);
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    // For a point at 10, 10 this covers rows 7 to 13 and columns 7 to 12, each pixel once, so a
    // second call restores what was there.
    for (int y = pt.y - 3; y <= pt.y + 3; ++y) {
        dc->MoveTo(pt.x - 3, y);
        dc->LineTo(pt.x + 3, y);
    }
}

void DrawXorRectOutline(CDC* dc, int l, int t, int r, int b)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    CPen pen(PS_SOLID, 1, kMarkColour);
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    dc->MoveTo(l, b);
    dc->LineTo(l, t);
    dc->LineTo(r, t);
    dc->LineTo(r, b);
    dc->LineTo(l, b);
}

// The outline is drawn with the caller's pen and is XORed too, so erasing needs the same pen
// selected as when drawing.
void DrawXorEllipse(CDC* dc, int l, int t, int r, int b, COLORREF colour)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    CBrush brush(colour);
    dc->SelectObject(&brush);
    dc->SetROP2(R2_XORPEN);
    dc->Ellipse(l, t, r, b);
}

void DrawDashedRect(CDC* dc, const CRect& rc, COLORREF colour)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    LOGBRUSH lb;
    lb.lbColor = colour;
    const DWORD dashes[4] = {1, 1, 1, 1};
    CPen pen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &lb, 4, dashes);
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    CRect r = rc;
    // The pen is 3 wide and reaches one pixel to either side of its line. For rc from 0 to 100 the
    // lines lie at 2 and 98 and cover 1 to 3 and 97 to 99, all inside rc.
    r.DeflateRect(2, 2);
    outline(dc, r.left, r.top, r.right, r.bottom);
}

void FillHatchRect(CDC* dc, int hatch, COLORREF colour, const CRect& rc)
{
    if (!dc)
        return;
    CBrush brush(hatch, colour);
    dc->FillRect(rc, &brush);
}

void DrawRoundRectFrame(CDC* dc, const CRect& rc, BOOL noFill, COLORREF fill, COLORREF frame, int diameter)
{
    if (!dc)
        return;
    CRgn rgn; // filled in logical coordinates
    rgn.CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, diameter, diameter);
    if (!noFill) {
        CBrush b(fill);
        dc->FillRgn(&rgn, &b);
    }
    CBrush f(frame);
    // Framed after filling, because the frame lies within the region and the fill would cover it.
    dc->FrameRgn(&rgn, &f, 1, 1);
}

void DrawRoundCornerRect(CDC* dc, CPoint a, CPoint b)
{
    if (!dc)
        return;
    const int l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
    // The radius is a fifth of the shorter side, at most 20: 60 by 40 gives 8. A side under 5
    // gives 0, and a plain rectangle is drawn with the same caller's pen.
    const int rad = std::min(std::min(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 5, 20);
    if (rad < 1) {
        DrawRectLines(dc, l, t, r, btm, FALSE, 0, FALSE);
        return;
    }
    const int d = 2 * rad + 1;
    // Each arc runs counter-clockwise from its first point to its second, the default direction;
    // swapping the points would draw the other three quarters of the circle. The boxes reach to r
    // + 1 and btm + 1 because Arc excludes those edges, which puts the curve on r and btm where
    // the straight lines run.
    dc->Arc(l, t, l + d, t + d, l + rad, t, l, t + rad);
    dc->Arc(r - d + 1, t, r + 1, t + d, r, t + rad, r - rad, t);
    dc->Arc(r - d + 1, btm - d + 1, r + 1, btm + 1, r - rad, btm, r, btm - rad);
    dc->Arc(l, btm - d + 1, l + d, btm + 1, l, btm - rad, l + rad, btm);
    dc->MoveTo(l + rad, t);
    dc->LineTo(r - rad, t);
    dc->MoveTo(r, t + rad);
    dc->LineTo(r, btm - rad);
    dc->MoveTo(r - rad, btm);
    dc->LineTo(l + rad, btm);
    dc->MoveTo(l, btm - rad);
    dc->LineTo(l, t + rad);
}

void Draw3DFrame(CDC* dc, int l, int t, int r, int b, COLORREF grey, int thickness)
{
    if (!dc)
        return;
    DcStateGuard g(dc);
    const int level = static_cast<int>(grey & 0xFF);
    // Only the low byte of grey counts: 192 gives 207 and 177. The extra 256 is needed because %
    // keeps the sign in C++: level 5 gives -10, then 246.
    const int light = (level + 15) % 256, dark = ((level - 15) % 256 + 256) % 256;
    auto polygon = [&](const CPoint* pts, int n, int v) {
        CPen pen(PS_SOLID, 1, RGB(v, v, v));
        CBrush brush(RGB(v, v, v));
        dc->SelectObject(&pen);
        dc->SelectObject(&brush);
        dc->Polygon(pts, n);
    };
    const int k = thickness;
    // Two L-shaped pieces, top with left and bottom with right, cut diagonally where they meet at
    // the lower left and upper right. The dark one is drawn second and wins on the shared
    // diagonals.
    const CPoint upper[6] = {{l, t}, {r, t}, {r - k, t + k}, {l + k, t + k}, {l + k, b - k}, {l, b}};
    const CPoint lower[6] = {{l, b}, {l + k, b - k}, {r - k, b - k}, {r - k, t + k}, {r, t}, {r, b}};
    polygon(upper, 6, light);
    polygon(lower, 6, dark);
}

// The height is tested before the inset is taken off. A divider sets off the right third, and the
// triangle lies in the wider part to its left, for either direction.
void DrawHorzArrowBox(CDC* dc, const CRect& rect, BOOL pointRight, COLORREF colour, int inset)
{
    if (!dc || rect.Height() < 9)
        return;
    DcStateGuard g(dc);
    CRect rc = rect;
    rc.DeflateRect(inset, inset);
    CPen pen(PS_SOLID, 1, colour);
    dc->SelectObject(&pen);
    // Without the null brush, Rectangle would fill the box and cover what is beneath.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(rc);
    // An inset box of 30 by 12 at the origin gives half 6, mid 6 and d 20; the right-pointing
    // triangle then has its tip at 18, 6 and its base at x 14 from y 2 to 10.
    const int h = rc.Height(), half = h / 2, mid = rc.top + half, d = rc.right - rc.Width() / 3;
    dc->MoveTo(d, rc.top);
    dc->LineTo(d, rc.bottom);
    if (pointRight)
        fillTriangle(dc, CPoint(d - 2, mid), CPoint(d - half, rc.top + 2), CPoint(d - half, mid + half - 2), colour);
    else
        fillTriangle(dc, CPoint(rc.left + 3, mid), CPoint(rc.left + half + 1, rc.top + 2),
                     CPoint(rc.left + half + 1, mid + half - 2), colour);
}

void DrawVertArrowBox(CDC* dc, const CRect& rect, BOOL pointUp, COLORREF colour, int inset)
{
    if (!dc || rect.Height() < 9)
        return;
    DcStateGuard g(dc);
    CRect rc = rect;
    rc.DeflateRect(inset, inset);
    CPen pen(PS_SOLID, 1, colour);
    dc->SelectObject(&pen);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(rc);
    // Here the divider sets off the top third and the triangle below it is sized from the width:
    // 16 wide gives half 8 and k 6, so the base runs from 2 to 14 and the triangle is 6 high.
    const int w = rc.Width(), half = w / 2, k = half - 2, mid = rc.left + half, e = rc.top + rc.Height() / 3;
    dc->MoveTo(rc.left, e);
    dc->LineTo(rc.right, e);
    if (pointUp)
        fillTriangle(dc, CPoint(mid, e + 2), CPoint(rc.left + 2, e + 2 + k), CPoint(mid + k, e + 2 + k), colour);
    else
        fillTriangle(dc, CPoint(rc.left + 2, e + 3), CPoint(mid + k, e + 3), CPoint(mid, e + 3 + k), colour);
}

void DrawCrossBox(CDC* dc, const CRect& rect, COLORREF colour, int inset)
{
    if (!dc || rect.Height() < 9)
        return;
    DcStateGuard g(dc);
    CRect rc = rect;
    rc.DeflateRect(inset, inset);
    CPen thin(PS_SOLID, 1, colour);
    dc->SelectObject(&thin);
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(rc);
    CPen thick(PS_SOLID, 2, colour);
    dc->SelectObject(&thick);
    dc->MoveTo(rc.left + 2, rc.top + 2);
    dc->LineTo(rc.right - 2, rc.bottom - 2);
    dc->MoveTo(rc.right - 2, rc.top + 2);
    dc->LineTo(rc.left + 2, rc.bottom - 2);
}

void SetSharedImageLists(const CImageList* first, const CImageList* second)
{
    g_lists[0] = first;
    g_lists[1] = second;
}

int SharedImageCount()
{
    return (g_lists[0] ? g_lists[0]->GetImageCount() : 0) + (g_lists[1] ? g_lists[1]->GetImageCount() : 0);
}

// Numbers run on from the first list into the second: with 40 images in the first, 45 is image 5
// of the second. Without a first list they start in the second. A number past both draws nothing.
void DrawSharedImage(CDC* dc, int image, int x, int y, UINT style)
{
    if (!dc || image < 0)
        return;
    const int n0 = g_lists[0] ? g_lists[0]->GetImageCount() : 0;
    if (image < n0)
        g_lists[0]->Draw(dc, image, CPoint(x, y), style);
    else if (g_lists[1] && image - n0 < g_lists[1]->GetImageCount())
        g_lists[1]->Draw(dc, image - n0, CPoint(x, y), style);
}

void DrawSharedImageOf(CDC* dc, int list, int image, int x, int y, UINT style)
{
    if (list < 0 || list > 1 || !g_lists[list] || image < 0 || image >= g_lists[list]->GetImageCount())
        return;
    if (dc)
        g_lists[list]->Draw(dc, image, CPoint(x, y), style);
}

// For 0x404 the mask leaves 4, a single bit with n = 2, so image 75 is drawn. No bit and several
// bits both give 0. The result speaks of the flag word only: it is 1 even when no second list is
// set.
int DrawMarketFlagIcon(CDC* dc, std::uint32_t flagWord, int x, int y)
{
    const std::uint32_t bits = flagWord & 0x3FF;
    if (std::popcount(bits) != 1)
        return 0;
    const int n = std::countr_zero(bits);
    if (g_lists[1])
        g_lists[1]->Draw(dc, 73 + n, CPoint(x, y), ILD_TRANSPARENT);
    return 1;
}

// Works on a copy, shifted by the corner of the area the bitmap stands for: with that corner at
// 100, 50, a rectangle starting at 110, 60 comes out starting at 10, 10.
CRect GetRectInDC(const CDC* dc, const CRect& rc)
{
    CRect out = rc;
    if (dc)
        if (const CRect* src = dc->MemorySourceRect())
            out.OffsetRect(-src->left, -src->top);
    return out;
}
