/*
 * Converts between a star field's values and window pixels and answers what drawing and the mouse
 * need from them. The plot's pixel bounds must be set first, then SetWindow derives the scales
 * that both conversions use. Zooming passes a new window through SetWindow, after which
 * PlaceStarPoints must run again, since HitTestStarPoints compares the pixels stored in the
 * points.
 */
#include "analysis/StarFieldPlot.h"

#include "platform/text/Format.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

float ScaleOf(int pixels, float minimum, float maximum)
{
    const float extent = maximum - minimum;
    // Refuses empty, reversed and non-finite ranges. 400 pixels over 0 to 20 give 20 pixels per
    // unit; over an extent of FLT_MIN the quotient overflows and the check below makes it 0.
    if (!std::isfinite(extent) || !(extent >= kStarMissing))
        return 0;
    const float scale = float(pixels) / extent;
    return std::isfinite(scale) ? scale : 0;
}

// Truncation as the drawing does it, refused where an int cannot hold it.
bool ToPixel(float v, int& out)
{
    // float(INT_MAX) rounds up to 2147483648, which a 32-bit int cannot hold, so the bound itself
    // must be refused.
    if (!std::isfinite(v) || v >= float(INT_MAX) || v <= float(INT_MIN))
        return false;
    out = int(v);
    return true;
}

} // namespace

void SStarPlot::SetWindow(float minimumX, float maximumX, float minimumY, float maximumY)
{
    minX = minimumX;
    maxX = maximumX;
    minY = minimumY;
    maxY = maximumY;
    scaleX = ScaleOf(right - left, minX, maxX);
    scaleY = ScaleOf(bottom - top, minY, maxY);
}

bool SStarPlot::PixelToValue(int px, int py, float& x, float& y) const
{
    x = scaleX != 0 ? float(px - left) / scaleX + minX : minX;
    // Rows grow downward and values upward, hence bottom - py: with bottom 320, scale 30 and minY
    // 0, row 80 is value 8.
    y = scaleY != 0 ? float(bottom - py) / scaleY + minY : minY;
    return minX <= x && x <= maxX && minY <= y && y <= maxY;
}

bool SStarPlot::ValueToPixel(float x, float y, SStarPixel& out) const
{
    if (scaleX == 0 || scaleY == 0)
        return false;
    SStarPixel p;
    if (!ToPixel((x - minX) * scaleX + float(left), p.x) || !ToPixel((maxY - y) * scaleY + float(top), p.y))
        return false;
    out = p;
    return true;
}

std::string FormatStarAxisValue(float v)
{
    // 150000 gives 15 and prints 15万, 300000000 gives 30000 and prints 3亿, 80000 gives 8 and
    // prints 80000.00.
    const float tenThousands = v * 0.0001f;
    if (tenThousands > 10000.0f)
        return Format("%.0f亿", double(v * 0.00000001f));
    if (tenThousands > 10.0f)
        return Format("%.0f万", double(tenThousands));
    return Format("%.2f", double(v));
}

std::optional<int> StarZeroLineX(const SStarPlot& plot)
{
    SStarPixel p;
    if (!(plot.minX <= 0 && 0 <= plot.maxX) || !plot.ValueToPixel(0, plot.maxY, p))
        return std::nullopt;
    return p.x;
}

std::optional<int> StarZeroLineY(const SStarPlot& plot)
{
    SStarPixel p;
    if (!(plot.minY <= 0 && 0 <= plot.maxY) || !plot.ValueToPixel(plot.minX, 0, p))
        return std::nullopt;
    return p.y;
}

bool ZoomStarPlotToBand(SStarPlot& plot, SStarPixel anchor, SStarPixel end)
{
    if (std::abs(end.x - anchor.x) < 5 || plot.scaleX == 0 || plot.scaleY == 0)
        return false;
    float ax, ay, ex, ey;
    plot.PixelToValue(anchor.x, anchor.y, ax, ay);
    plot.PixelToValue(end.x, end.y, ex, ey);
    // Sorting the corners lets the band be dragged in either direction; unsorted, a leftward drag
    // would give a reversed window and a zero scale.
    const float maxX = std::fmax(ax, ex), minX = std::fmin(ax, ex);
    const float maxY = std::fmax(ay, ey), minY = std::fmin(ay, ey);
    if (ScaleOf(plot.right - plot.left, minX, maxX) == 0 || ScaleOf(plot.bottom - plot.top, minY, maxY) == 0)
        return false;
    plot.SetWindow(minX, maxX, minY, maxY);
    return true;
}

SStarBandStats CalcStarBandStatistics(const SStarPlot& plot, const std::vector<SStarPoint>& points,
                                      SStarPixel anchor, SStarPixel end)
{
    SStarBandStats s;
    float ax, ay, ex, ey;
    plot.PixelToValue(anchor.x, anchor.y, ax, ay);
    plot.PixelToValue(end.x, end.y, ex, ey);
    s.maxX = std::fmax(ax, ex);
    s.minX = std::fmin(ax, ex);
    s.maxY = std::fmax(ay, ey);
    s.minY = std::fmin(ay, ey);
    for (const SStarPoint& p : points)
        if (s.minX <= p.x && p.x <= s.maxX && s.minY <= p.y && p.y <= s.maxY)
            ++s.count;
    // A fraction of all points, not a percentage: 3 of 12 give 0.25. Empty input would divide 0 by
    // 0.
    s.share = points.empty() ? 0 : float(s.count) / float(points.size());
    return s;
}

void PlaceStarPoints(const SStarPlot& plot, std::vector<SStarPoint>& points)
{
    for (SStarPoint& p : points) {
        SStarPixel px;
        if (plot.ValueToPixel(p.x, p.y, px)) {
            p.px = px.x;
            p.py = px.y;
        }
    }
}

int HitTestStarPoints(const std::vector<SStarPoint>& points, int x, int y)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const SStarPoint& p = points[i];
        // A value not yet computed has no meaningful pixel, perhaps still the initial 0, 0, and
        // would answer clicks there.
        if (p.x == kStarMissing || p.y == kStarMissing)
            continue;
        if (p.px - 3 <= x && x <= p.px + 3 && p.py - 3 <= y && y <= p.py + 3)
            return int(i);
    }
    return -1;
}

void DropStarPointsOutside(const SStarPlot& plot, std::vector<SStarPoint>& points)
{
    std::erase_if(points, [&](const SStarPoint& p) {
        // The negated form also drops a point holding a NaN, whose comparisons are false. Later
        // points move down, so indexes taken earlier no longer fit.
        return !(plot.minX <= p.x && p.x <= plot.maxX && plot.minY <= p.y && p.y <= plot.maxY);
    });
}

std::string StarValueText(const std::string& caption, float value)
{
    // 1001 prints without decimals, while 1000 and negative values, such as -5000.00, keep two.
    return value > 1000 ? Format("%s %.0f", caption.c_str(), double(value))
                        : Format("%s %.2f", caption.c_str(), double(value));
}
