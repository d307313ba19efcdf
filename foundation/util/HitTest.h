#pragma once
// Geometric hit tests of the drawing objects, charts and panels: is the mouse
// on a point, line, outline, ellipse or arc. Integer pixels; 1 = hit.

// Outline tests use this tolerance in pixels.
constexpr int kHitTolerance = 3;

// 1 when left <= x <= right and top <= y <= bottom.
int PtInRectCoords(int x, int y, int left, int top, int right, int bottom);
// Within the square of half-side tolerance around the point, edges included.
int HitTestPoint(int x, int y, int px, int py, int tolerance);
// Near the segment: inside the spanned rectangle widened by the tolerance
// (right and bottom edges excluded), and a horizontal or vertical segment, or
// a distance to the line, measured across it, of at most the tolerance.
int HitTestLine(int x, int y, int x1, int y1, int x2, int y2, int tolerance);
// Within 3 of any edge of the closed polygon; 0 for fewer than 1 point.
int HitTestPolygonEdges(int x, int y, const int* xs, const int* ys, int n);
template <class P>
int HitTestPolygonEdges(int x, int y, const P* points, int n)
{
    if (!points || n < 1)
        return 0;
    if (HitTestLine(x, y, points[n - 1].x, points[n - 1].y, points[0].x, points[0].y, kHitTolerance))
        return 1;
    for (int i = 0; i + 1 < n; ++i)
        if (HitTestLine(x, y, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, kHitTolerance))
            return 1;
    return 0;
}
int HitTestRectOutline(int x, int y, int left, int top, int right, int bottom);
int HitTestEllipseOutline(int x, int y, int left, int top, int right, int bottom);
// The half of the ellipse that the start and end points select.
int HitTestArcLine(int x, int y, int left, int top, int right, int bottom, int startX, int startY, int endX,
                   int endY);
