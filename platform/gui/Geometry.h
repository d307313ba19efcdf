/*
 * Plain value types whose state is public integers, compared member by member. The rectangle
 * builds on the other two: it can be made from a corner and a size, and gives both back. Its const
 * queries leave it alone, while the other methods change it in place. Nothing keeps the edges in
 * order, so code that may hold crossed edges calls NormalizeRect before it relies on Width,
 * PtInRect or the intersection and union.
 */
#pragma once
// Points, sizes and rectangles in integer pixels. A rectangle is (left, top,
// right, bottom) with right and bottom outside it, as every caller counts.
// Qt-free; QtConvert.h converts to and from Qt's types.

#include <algorithm>

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int x, int y) : cx(x), cy(y) {}
    constexpr bool operator==(const CSize&) const = default;
};

struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    constexpr CPoint operator-() const { return {-x, -y}; }
    void Offset(int dx, int dy) { x += dx; y += dy; }
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint tl, CPoint br) : left(tl.x), top(tl.y), right(br.x), bottom(br.y) {}
    constexpr CRect(CPoint tl, CSize s) : left(tl.x), top(tl.y), right(tl.x + s.cx), bottom(tl.y + s.cy) {}
    constexpr bool operator==(const CRect&) const = default;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Empty when it has no area.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: (5, 5, 5, 9) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Right and bottom edges excluded.
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { left = top = right = bottom = 0; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(CPoint d) { OffsetRect(d.x, d.y); }
    // Keeps the size, since all four edges shift together: (10, 10, 30, 20) moved to (0, 5)
    // becomes (0, 5, 20, 15).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // Both sides move, so the width grows by twice dx: 10 to 20 inflated by 2 is 8 to 22.
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Both return false (and an empty rectangle) when nothing remains.
    bool IntersectRect(const CRect& a, const CRect& b)
    {
        *this = CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
        // Rectangles that do not meet leave crossed edges here: 0 to 10 with 20 to 30 gives left
        // 20 and right 10. Zeroing them gives callers one form of empty.
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    bool UnionRect(const CRect& a, const CRect& b)
    {
        // An empty input is left out, so its position does not stretch the result. With both empty
        // the result is b as it stands, which need not be all zeros.
        if (a.IsRectEmpty()) *this = b;
        else if (b.IsRectEmpty()) *this = a;
        else *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                           std::max(a.bottom, b.bottom));
        return !IsRectEmpty();
    }
};
