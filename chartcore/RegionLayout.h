#pragma once
// The arithmetic of a view's layout pass: cells from the percentages of their
// layout items, fixed-width cells that keep their width, and the region under
// a point.

#include "platform/gui/Geometry.h"

#include <vector>

class CBaseChartRegion;
class CLayoutItemObj;

// The cell of an item in a client rectangle: each edge is the client edge
// plus trunc(percent x 0.01 x size + 0.5), in 32-bit floats.
CRect RectFromPercent(const CRect& client, const CLayoutItemObj& item);
// After a percentage layout: every fixed-width region keeps its right edge
// and takes its fixed width (left raised to 0, never past the right edge);
// a neighbour whose right or left edge lay within 1 pixel of the old left
// edge follows it. Works on the pixel rectangles of the regions' own layout
// objects and hands every change to the region with SetRect.
void AdjustFixedWidths(const std::vector<CBaseChartRegion*>& regions);
// The first visible region whose rectangle holds the point (right and bottom
// edges excluded); null when none.
CBaseChartRegion* RegionFromPoint(const std::vector<CBaseChartRegion*>* regions, int x, int y);
