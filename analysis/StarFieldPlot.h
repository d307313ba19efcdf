#pragma once
// The geometry of a star field's plot, apart from any window: the value
// window shown and its scales, value and pixel both ways, the axis labels,
// the zero lines, the zoom to a dragged band, the band's statistics and the
// hit test of a point. Pixels are the owner window's client coordinates.
//
// Every conversion checks its float before it becomes an int (a NaN or an
// infinity made an int is undefined), and a window without extent on an axis
// gets a zero scale, never an infinite one.

#include "analysis/StarFieldObj.h"

#include <optional>
#include <string>
#include <vector>

struct SStarPixel {
    int x = 0;
    int y = 0;
};

struct SStarPlot {
    // The x band's left and right, the y band's top and bottom: the plot.
    int left = 0, right = 0, top = 0, bottom = 0;
    float minX = kStarMissing, maxX = kStarMissing, minY = kStarMissing, maxY = kStarMissing;
    float scaleX = 0, scaleY = 0; // pixels per unit; 0 for an axis without extent

    // The value window and the scales over the plot's pixels.
    void SetWindow(float minimumX, float maximumX, float minimumY, float maximumY);
    // Values at a pixel; true when they lie inside the window (written either way).
    bool PixelToValue(int px, int py, float& x, float& y) const;
    // The pixel of a value pair; false (nothing written) when a value cannot
    // be placed (an axis without scale, a result no int holds).
    bool ValueToPixel(float x, float y, SStarPixel& out) const;
};

// "%.0f亿" above 10000 × 10000, "%.0f万" above 10 × 10000 (both strictly, in
// single precision), else "%.2f"; a negative value never takes a unit.
std::string FormatStarAxisValue(float v);

// The pixel column of x = 0 and the pixel row of y = 0 when 0 lies inside
// the window (bounds included).
std::optional<int> StarZeroLineX(const SStarPlot& plot);
std::optional<int> StarZeroLineY(const SStarPlot& plot);

// The window of a band dragged from anchor to end: false (the plot left as
// it was) when the band is under 5 pixels wide, or when either corner
// cannot be converted or the band has no extent on an axis (a band 0 pixels
// high would make an infinite scale).
bool ZoomStarPlotToBand(SStarPlot& plot, SStarPixel anchor, SStarPixel end);

struct SStarBandStats {
    int count = 0;
    float share = 0;
    float maxX = 0, maxY = 0, minX = 0, minY = 0;
};
// The band's value corners and the points inside them (bounds included).
SStarBandStats CalcStarBandStatistics(const SStarPlot& plot, const std::vector<SStarPoint>& points,
                                      SStarPixel anchor, SStarPixel end);

// Every point's pixel from its values (a point that cannot be placed keeps
// its last pixel).
void PlaceStarPoints(const SStarPlot& plot, std::vector<SStarPoint>& points);
// The first point with both values present whose pixel lies within 3 pixels
// (edges included); -1 when none.
int HitTestStarPoints(const std::vector<SStarPoint>& points, int x, int y);
// Drops the points outside the window (bounds included stay), keeping the order.
void DropStarPointsOutside(const SStarPlot& plot, std::vector<SStarPoint>& points);

// "%s %.2f" of caption and value, or "%s %.0f" above 1000.
std::string StarValueText(const std::string& caption, float value);
