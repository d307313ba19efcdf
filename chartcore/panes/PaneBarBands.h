#pragma once
// Stretches of bars shaded across a pane behind what it draws (the area
// statistics of a chart window): which bars, on which panes and how, and
// the pixel columns they cover on the pane's time axis. The chart window
// gives them to its panes (IChartPaneOwner::GetBarBands); the pane painter
// draws them.

#include <utility>
#include <vector>

class CTimeCoordinateAxis;

struct SPaneBarBands {
    std::vector<std::pair<int, int>> ranges; // first and last bar index of the main data list, both shown
    bool allPanes = false;                   // the indicator panes too, not only the price pane
    bool solid = false;                      // filled with the highlight colour, else cross-hatched
};

// Left and right pixel of each band that reaches into left..right: from the
// first bar's x less half a bar (at least 1 pixel) to the last bar's x plus
// as much; bands wholly outside are left out.
std::vector<std::pair<int, int>> BarBandColumns(const SPaneBarBands& bands, const CTimeCoordinateAxis& axis, int left,
                                                int right);
