#include "drawings/LineClip.h"

#include "chartcore/axes/ChartPixels.h"

#include <cfloat>
#include <cmath>

namespace {

// The one algorithm over two number kinds: Cut turns a computed coordinate
// into the kind's value (truncation for the integer form), Same compares.
template <class T, class Cut, class Same>
void Clip(const CRect& r, T x1, T y1, T x2, T y2, int mode, T* sx, T* sy, T* ex, T* ey, Cut cut, Same same)
{
    *sx = x1, *sy = y1, *ex = x2, *ey = y2;
    if (mode != 1 && mode != 2)
        return;
    const T left = static_cast<T>(r.left), top = static_cast<T>(r.top), right = static_cast<T>(r.right),
            bottom = static_cast<T>(r.bottom);
    const float dx = static_cast<float>(x2 - x1), dy = static_cast<float>(y2 - y1);
    // An end outside the rectangle moved to the edge it crossed.
    auto holdY = [&](T* x, T* y, float k) {
        if (*y < top)
            *y = top, *x = cut(x1 + (*y - y1) / k);
        else if (*y > bottom)
            *y = bottom, *x = cut(x1 + (*y - y1) / k);
    };
    auto holdX = [&](T* x, T* y, float k) {
        if (*x < left)
            *x = left, *y = cut(y1 + (*x - x1) / k);
        else if (*x > right)
            *x = right, *y = cut(y1 + (*x - x1) / k);
    };
    if (mode == 1) {
        if (same(x1, x2)) {
            *sx = *ex = x1, *sy = top, *ey = bottom;
        } else if (same(y1, y2)) {
            *sy = *ey = y1, *sx = left, *ex = right;
        } else if (std::fabs(dy) <= std::fabs(dx)) {
            const float k = dy / dx;
            *sx = left, *sy = cut(y1 + k * (left - x1));
            *ex = right, *ey = cut(y1 + k * (right - x1));
            holdY(sx, sy, k);
            holdY(ex, ey, k);
        } else {
            const float k = dx / dy;
            *sy = top, *sx = cut(x1 + k * (top - y1));
            *ey = bottom, *ex = cut(x1 + k * (bottom - y1));
            holdX(sx, sy, k);
            holdX(ex, ey, k);
        }
        return;
    }
    // The ray starts at the first point.
    if (same(x1, x2)) {
        *ex = x1, *ey = y1 < y2 ? bottom : top;
    } else if (same(y1, y2)) {
        *ey = y1, *ex = x1 < x2 ? right : left;
    } else if (std::fabs(dy) <= std::fabs(dx)) {
        const float k = dy / dx;
        *ex = x1 < x2 ? right : left;
        *ey = cut(y1 + k * (*ex - x1));
        holdY(ex, ey, k);
    } else {
        const float k = dx / dy;
        *ey = y1 < y2 ? bottom : top;
        *ex = cut(x1 + k * (*ey - y1));
        holdX(ex, ey, k);
    }
}

} // namespace

SLineEnds ClipLineEnds(const CRect& area, int x1, int y1, int x2, int y2, int mode)
{
    SLineEnds e;
    Clip<int>(area, x1, y1, x2, y2, mode, &e.x1, &e.y1, &e.x2, &e.y2, [](float v) { return TruncPixel(v); },
              [](int a, int b) { return a == b; });
    return e;
}

SLineEndsF ClipLineEndsF(const CRect& area, float x1, float y1, float x2, float y2, int mode)
{
    SLineEndsF e;
    Clip<float>(area, x1, y1, x2, y2, mode, &e.x1, &e.y1, &e.x2, &e.y2, [](float v) { return v; },
                [](float a, float b) { return std::fabs(a - b) < FLT_MIN; });
    return e;
}
