#include "drawings/LineClip.h"

#include "chartcore/axes/ChartPixels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Does the whole line through the two points meet the rectangle (edges
// included)? The rectangle's corners lie on both sides of it, or on it.
bool LineMeets(const CRect& r, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    double lo = 0, hi = 0;
    bool first = true;
    for (double cx : {double(r.left), double(r.right)})
        for (double cy : {double(r.top), double(r.bottom)}) {
            const double side = dx * (cy - y1) - dy * (cx - x1);
            lo = first ? side : std::min(lo, side);
            hi = first ? side : std::max(hi, side);
            first = false;
        }
    return lo <= 0 && hi >= 0;
}

// The one algorithm over two number kinds: Cut turns a computed coordinate
// into the kind's value (truncation for the integer form), Same compares.
// The arithmetic is double, so ends anywhere in the int range neither
// overflow nor lose the pane's pixels to rounding.
template <class T, class Cut, class Same>
bool Clip(const CRect& r, T x1, T y1, T x2, T y2, int mode, T* sx, T* sy, T* ex, T* ey, Cut cut, Same same)
{
    *sx = x1, *sy = y1, *ex = x2, *ey = y2;
    if (mode != 1 && mode != 2)
        return true;
    const T left = static_cast<T>(r.left), top = static_cast<T>(r.top), right = static_cast<T>(r.right),
            bottom = static_cast<T>(r.bottom);
    auto diff = [](T a, T b) { return static_cast<double>(a) - static_cast<double>(b); };
    const double dx = diff(x2, x1), dy = diff(y2, y1);
    const double X1 = x1, Y1 = y1;
    // An end outside the rectangle moved to the edge it crossed.
    auto holdY = [&](T* x, T* y, double k) {
        if (*y < top)
            *y = top, *x = cut(X1 + diff(*y, y1) / k);
        else if (*y > bottom)
            *y = bottom, *x = cut(X1 + diff(*y, y1) / k);
    };
    auto holdX = [&](T* x, T* y, double k) {
        if (*x < left)
            *x = left, *y = cut(Y1 + diff(*x, x1) / k);
        else if (*x > right)
            *x = right, *y = cut(Y1 + diff(*x, x1) / k);
    };
    if (mode == 1) {
        // A line that passes the rectangle by has nothing to draw or to hit.
        if (!LineMeets(r, x1, y1, x2, y2))
            return false;
        if (same(x1, x2)) {
            *sx = *ex = x1, *sy = top, *ey = bottom;
        } else if (same(y1, y2)) {
            *sy = *ey = y1, *sx = left, *ex = right;
        } else if (std::fabs(dy) <= std::fabs(dx)) {
            const double k = dy / dx;
            *sx = left, *sy = cut(Y1 + k * diff(left, x1));
            *ex = right, *ey = cut(Y1 + k * diff(right, x1));
            holdY(sx, sy, k);
            holdY(ex, ey, k);
        } else {
            const double k = dx / dy;
            *sy = top, *sx = cut(X1 + k * diff(top, y1));
            *ey = bottom, *ex = cut(X1 + k * diff(bottom, y1));
            holdX(sx, sy, k);
            holdX(ex, ey, k);
        }
        return true;
    }
    // The ray starts at the first point.
    if (same(x1, x2)) {
        *ex = x1, *ey = y1 < y2 ? bottom : top;
    } else if (same(y1, y2)) {
        *ey = y1, *ex = x1 < x2 ? right : left;
    } else if (std::fabs(dy) <= std::fabs(dx)) {
        const double k = dy / dx;
        *ex = x1 < x2 ? right : left;
        *ey = cut(Y1 + k * diff(*ex, x1));
        holdY(ex, ey, k);
    } else {
        const double k = dx / dy;
        *ey = y1 < y2 ? bottom : top;
        *ex = cut(X1 + k * diff(*ey, y1));
        holdX(ex, ey, k);
    }
    return true;
}

} // namespace

SLineEnds ClipLineEnds(const CRect& area, int x1, int y1, int x2, int y2, int mode)
{
    SLineEnds e;
    e.meets = Clip<int>(area, x1, y1, x2, y2, mode, &e.x1, &e.y1, &e.x2, &e.y2,
                        [](double v) { return TruncPixel(HeldScreenCoord(v)); }, [](int a, int b) { return a == b; });
    return e;
}

SLineEndsF ClipLineEndsF(const CRect& area, float x1, float y1, float x2, float y2, int mode)
{
    SLineEndsF e;
    e.meets = Clip<float>(area, x1, y1, x2, y2, mode, &e.x1, &e.y1, &e.x2, &e.y2,
                          [](double v) { return static_cast<float>(v); },
                          [](float a, float b) { return std::fabs(a - b) < FLT_MIN; });
    return e;
}
