#pragma once
// What a drawing-function series paints, as plain shapes in pane pixels: the
// series works them out without a device context (so the geometry is tested
// headless), and chartcore/ui/DrawFncPainter.h puts them on the screen in
// order. Rectangles are (left, top, right, bottom) with right and bottom
// outside, as CRect counts.

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <functional>
#include <string>
#include <vector>

enum class DrawFncShapeKind : unsigned char {
    Pixel,     // (x1, y1) set to the colour
    Line,      // (x1, y1) to (x2, y2), the last point left out, with the pen
    Frame,     // outline of the rectangle with the pen (top, right, bottom, left edges)
    Fill,      // the rectangle filled with the colour, no outline
    Box,       // the rectangle outlined with the pen and filled with fill
    Polygon,   // points[first .. first + count) filled with the colour (nonzero rule), no outline
    Circle,    // the ellipse inscribed in the rectangle, outline only
    Text,      // text drawn with its top-left at (x1, y1) in the colour
    Icon,      // built-in drawing icon `icon` (0 .. 14), top-left at (x1, y1)
    Bitmap,    // the user bitmap named by text, top-left at (x1, y1), in its own size
    Stretched, // the user bitmap named by text stretched over the rectangle
};

struct SDrawFncShape {
    DrawFncShapeKind kind = DrawFncShapeKind::Line;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    COLORREF colour = 0; // pen, text or fill colour
    COLORREF fill = 0;   // brush of a Box
    int width = 1;       // pen width
    int penStyle = 0;
    int icon = 0;
    int first = 0, count = 0; // points of a Polygon
    std::string text;

    CRect Rect() const { return CRect(x1, y1, x2, y2); }
};

struct SDrawFncPicture {
    std::vector<SDrawFncShape> shapes;
    std::vector<CPoint> points;
    CRect plot;               // the plot rectangle of the pane
    bool clipToPlot = false;  // a filled region is clipped to the plot rectangle

    void Clear()
    {
        shapes.clear();
        points.clear();
        clipToPlot = false;
    }
};

// What the geometry needs from the place it is painted on.
struct SDrawFncMetrics {
    // Width in pixels of one line of text in the chart text font.
    std::function<int(const std::string&)> textWidth;
    int charHeight = 12;               // height of "图" in that font
    int screenWidth = 1920;            // full-screen client area
    int screenHeight = 1080;
    COLORREF background = 0;           // colour-table entries 0, 4 and 5
    COLORREF rising = RGB(255, 0, 0);
    COLORREF falling = RGB(0, 255, 255);
    bool solidCandles = false;
    int candleWidth = 1;
    // Width and height of a user bitmap named by a formula; false when it
    // cannot be had (the name is refused, the file is missing or damaged).
    std::function<bool(const std::string& name, int* width, int* height)> bitmapSize;
};
