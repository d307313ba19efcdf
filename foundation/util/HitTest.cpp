/*
 * Decides whether the mouse is on a shape by comparing integer pixel positions with a tolerance
 * band. HitTestLine carries the straight shapes: the rectangle outline becomes a four-corner
 * polygon, and a polygon is tested edge by edge. The ellipse and arc tests first reject points
 * outside the widened bounds, then share ellipseAt, which compares y with the curve's two heights
 * at x. No state is kept between calls.
 */
#include "foundation/util/HitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

int PtInRectCoords(int x, int y, int left, int top, int right, int bottom)
{
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

int HitTestPoint(int x, int y, int px, int py, int tolerance)
{
    // Widened before subtracting, since the difference of two ints can leave the int range.
    const std::int64_t dx = static_cast<std::int64_t>(x) - px, dy = static_cast<std::int64_t>(y) - py;
    return -tolerance <= dx && dx <= tolerance && -tolerance <= dy && dy <= tolerance ? 1 : 0;
}

int HitTestLine(int x, int y, int x1, int y1, int x2, int y2, int t)
{
    // In 64 bits: the ends may lie anywhere in the int range.
    const std::int64_t X = x, Y = y, X1 = x1, Y1 = y1, X2 = x2, Y2 = y2, T = t;
    const std::int64_t left = std::min(X1, X2) - T, right = std::max(X1, X2) + T;
    const std::int64_t top = std::min(Y1, Y2) - T, bottom = std::max(Y1, Y2) + T;
    // The right and bottom edges are excluded: a vertical line at x = 10 with tolerance 3 is hit
    // from 7 to 12, not at 13.
    if (!(X >= left && X < right && Y >= top && Y < bottom))
        return 0;
    // For these lines the band is already the whole test. A segment of length zero ends here too,
    // so the length below is never 0.
    if (X1 == X2 || Y1 == Y2)
        return 1;
    // The distance across the line, so a steep line is as easy to grab as a flat one.
    const double dx = static_cast<double>(X2 - X1), dy = static_cast<double>(Y2 - Y1);
    // This cross product is the distance times the segment's length, so the length is multiplied
    // into the limit instead of divided out. From (0,0) to (30,40) with tolerance 3, the point
    // (15,24) gives |600 - 720| = 120 against 3 * 50 = 150: a hit. Doubles are used because the
    // products could overflow 64 bits.
    const double across = std::fabs(dy * static_cast<double>(X - X1) - dx * static_cast<double>(Y - Y1));
    return across <= static_cast<double>(t) * std::hypot(dx, dy) ? 1 : 0;
}

int HitTestPolygonEdges(int x, int y, const int* xs, const int* ys, int n)
{
    if (!xs || !ys || n < 1)
        return 0;
    // The closing edge from last to first point; with n = 1 it is that point's own small square.
    if (HitTestLine(x, y, xs[n - 1], ys[n - 1], xs[0], ys[0], kHitTolerance))
        return 1;
    for (int i = 0; i + 1 < n; ++i)
        if (HitTestLine(x, y, xs[i], ys[i], xs[i + 1], ys[i + 1], kHitTolerance))
            return 1;
    return 0;
}

int HitTestRectOutline(int x, int y, int left, int top, int right, int bottom)
{
    // The corners run around the rectangle, so neighbours in the arrays are sides and not
    // diagonals.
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
    const double l = left, t = top, r = right, b = bottom;
    // u is x scaled to -1 at left and 1 at right. In the box 0,0 to 100,50, x = 80 gives u = 0.6,
    // s = 0.8 and the heights 45 and 5. Without the clamp, a point beside the box would take the
    // root of a negative number.
    double u = (2.0 * x - l - r) / (r - l);
    // Points in the tolerance band beside the ellipse take its leftmost or rightmost value.
    u = std::clamp(u, -1.0, 1.0);
    const double s = std::sqrt(1.0 - u * u);
    // With top above bottom on screen, upper holds the larger y; both values are tested alike, so
    // their order does not matter.
    const double upper = std::trunc(std::trunc((t + b) + (b - t) * s) / 2);
    const double lower = std::trunc(std::trunc((t + b) - (b - t) * s) / 2);
    return std::fabs(y - upper) <= kHitTolerance || std::fabs(y - lower) <= kHitTolerance ? 1 : 0;
}

// Expects left <= right and top <= bottom; sides swapped by more than 6 pixels leave no point
// inside.
bool outsideBand(int x, int y, int left, int top, int right, int bottom)
{
    const std::int64_t t = kHitTolerance;
    return x < left - t || x > right + t || y < top - t || y > bottom + t;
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
    // Unlike the full ellipse, an arc is not hit in the side bands left and right of its box.
    if (outsideBand(x, y, left, top, right, bottom) || x < left || x > right)
        return 0;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    // A half is chosen only when the two points share exactly one coordinate; otherwise the whole
    // ellipse counts. Points on the centre line belong to both halves.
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
