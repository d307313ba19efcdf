/*
 * Computes window rectangles for a tiled, a cascaded and a floated arrangement by plain arithmetic
 * on its arguments, keeping no state between calls.
 */
#include "shell/workspace/WindowArrangement.h"

#include <cmath>

std::vector<SArrangeRect> TileRects(int n, const SArrangeRect& area, bool rows)
{
    std::vector<SArrangeRect> out;
    if (n < 2)
        return out;
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (n == 2) {
        SArrangeRect a = area, b = area;
        if (rows) {
            a.right = area.left + w / 2;
            b.left = a.right;
        } else {
            a.bottom = area.top + h / 2;
            b.top = a.bottom;
        }
        return {a, b};
    }
    // The nearest lower square root sets the number of full bands, and the remainder gets one
    // more. For n = 7, k is 2, per is 3 and rest is 1, so three bands hold 3, 3 and 1 windows.
    const int k = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
    const int per = n / k;
    const int rest = n - per * k;
    const int bands = k + (rest > 0 ? 1 : 0);
    // Band edges and cell edges in floating point from the area's corner, cut toward zero.
    auto edge = [](int origin, double size, int parts, int i) {
        return static_cast<int>(origin + size * i / parts);
    };
    for (int band = 0; band < bands; ++band) {
        // A short last band divides the full length among fewer windows, so its cells are larger.
        // Neighbours take their shared edge from the same expression, which leaves no gap or
        // overlap.
        const int cells = band < k ? per : rest;
        for (int c = 0; c < cells; ++c) {
            SArrangeRect r;
            if (rows) {
                r.top = edge(area.top, h, bands, band);
                r.bottom = edge(area.top, h, bands, band + 1);
                r.left = edge(area.left, w, cells, c);
                r.right = edge(area.left, w, cells, c + 1);
            } else {
                r.left = edge(area.left, w, bands, band);
                r.right = edge(area.left, w, bands, band + 1);
                r.top = edge(area.top, h, cells, c);
                r.bottom = edge(area.top, h, cells, c + 1);
            }
            out.push_back(r);
        }
    }
    return out;
}

SArrangeRect CascadeRect(int i, int cx, int cy)
{
    const int shift = 50 * i;
    return {50 + shift, 50 + shift, cx / 2 + 50 + shift, cy / 2 + 50 + shift};
}

SArrangeRect FloatRect(int n, int cx, int cy)
{
    // The first floated window (n = 1) is centred: 1920 by 1080 gives 480, 270, 1440, 810.
    const int shift = 50 * (n - 1);
    return {cx / 4 + shift, cy / 4 + shift, cx / 2 + cx / 4 + shift, cy / 2 + cy / 4 + shift};
}
