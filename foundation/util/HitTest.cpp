#include "foundation/util/HitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int PtInRectCoords(int x, int y, int left, int top, int right, int bottom)
{
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

int HitTestPoint(int x, int y, int px, int py, int tolerance)
{
    return PtInRectCoords(x, y, px - tolerance, py - tolerance, px + tolerance, py + tolerance);
}

int HitTestLine(int x, int y, int x1, int y1, int x2, int y2, int t)
{
    const int left = std::min(x1, x2) - t, right = std::max(x1, x2) + t;
    const int top = std::min(y1, y2) - t, bottom = std::max(y1, y2) + t;
    if (!(x >= left && x < right && y >= top && y < bottom))
        return 0;
    if (x1 == x2 || y1 == y2)
        return 1;
    const double slope = static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
    return std::fabs(slope * (x - x1) + y1 - y) <= t ? 1 : 0;
}

int HitTestPolygonEdges(int x, int y, const int* xs, const int* ys, int n)
{
    if (!xs || !ys || n < 1)
        return 0;
    if (HitTestLine(x, y, xs[n - 1], ys[n - 1], xs[0], ys[0], kHitTolerance))
        return 1;
    for (int i = 0; i + 1 < n; ++i)
        if (HitTestLine(x, y, xs[i], ys[i], xs[i + 1], ys[i + 1], kHitTolerance))
            return 1;
    return 0;
}

int HitTestRectOutline(int x, int y, int left, int top, int right, int bottom)
{
    const int xs[4] = {left, right, right, left};
    const int ys[4] = {top, top, bottom, bottom};
    return HitTestPolygonEdges(x, y, xs, ys, 4);
}

namespace {

// The outline test at x, both halves; x is inside left - 3 .. right + 3.
int ellipseAt(int x, int y, int left, int top, int right, int bottom)
{
    if (right == left) // a degenerate ellipse is its vertical segment
        return HitTestLine(x, y, left, top, left, bottom, kHitTolerance);
    double u = static_cast<double>(2 * x - left - right) / static_cast<double>(right - left);
    // Points in the tolerance band beside the ellipse take its leftmost or rightmost value.
    u = std::clamp(u, -1.0, 1.0);
    const double s = std::sqrt(1.0 - u * u);
    const int upper = static_cast<int>(std::trunc((top + bottom) + (bottom - top) * s)) / 2;
    const int lower = static_cast<int>(std::trunc((top + bottom) - (bottom - top) * s)) / 2;
    return HitTestPoint(x, y, x, upper, kHitTolerance) || HitTestPoint(x, y, x, lower, kHitTolerance) ? 1 : 0;
}

bool outsideBand(int x, int y, int left, int top, int right, int bottom)
{
    return x < left - kHitTolerance || x > right + kHitTolerance || y < top - kHitTolerance ||
           y > bottom + kHitTolerance;
}

} // namespace

int HitTestEllipseOutline(int x, int y, int left, int top, int right, int bottom)
{
    if (outsideBand(x, y, left, top, right, bottom))
        return 0;
    return ellipseAt(x, y, left, top, right, bottom);
}

int HitTestArcLine(int x, int y, int left, int top, int right, int bottom, int startX, int startY, int endX,
                   int endY)
{
    if (outsideBand(x, y, left, top, right, bottom) || x < left || x > right)
        return 0;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    if (startX == endX) {
        const bool leftHalf = endY < startY;
        if (endY != startY && (leftHalf ? x > cx : x < cx))
            return 0;
    } else if (startY == endY) {
        const bool upperHalf = endX < startX;
        if (upperHalf ? y > cy : y < cy)
            return 0;
    }
    return ellipseAt(x, y, left, top, right, bottom);
}
