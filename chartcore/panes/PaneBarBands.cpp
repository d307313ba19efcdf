/*
 * Turns shaded bar ranges into pixel columns for the painter, in the order given.
 */
#include "chartcore/panes/PaneBarBands.h"

#include "chartcore/axes/TimeCoordinateAxis.h"

#include <algorithm>

std::vector<std::pair<int, int>> BarBandColumns(const SPaneBarBands& bands, const CTimeCoordinateAxis& axis, int left,
                                                int right)
{
    std::vector<std::pair<int, int>> columns;
    // The axis' scale is its pixels per bar.
    const int half = std::max(1, static_cast<int>((axis.GetScale() + 1.0) * 0.5));
    for (const auto& [first, last] : bands.ranges) {
        // A scale of 8 gives a half of 4, so bars at x 100 and 140 cover 96 to 144.
        const int x1 = axis.BarX(static_cast<float>(first)) - half;
        const int x2 = axis.BarX(static_cast<float>(last)) + half;
        if (x1 <= right && x2 >= left)
            columns.emplace_back(x1, x2);
    }
    return columns;
}
