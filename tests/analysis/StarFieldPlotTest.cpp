// The star field's plot geometry: axis labels, value and pixel, zero lines,
// the zoom band (4 pixels wide no, 5 yes, 0 pixels high never), band
// statistics and the hit test (a missing value is never hit).

#include "analysis/StarFieldPlot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The window is 600 pixels wide and 300 high with its corner at (60, 22), so the scales come out
// as whole numbers in the tests below.
SStarPlot Plot(float minX, float maxX, float minY, float maxY)
{
    SStarPlot p;
    p.left = 60;
    p.right = 660;
    p.top = 22;
    p.bottom = 322;
    p.SetWindow(minX, maxX, minY, maxY);
    return p;
}

SStarPoint Point(float x, float y)
{
    SStarPoint p;
    p.x = x;
    p.y = y;
    return p;
}

TEST(StarFieldPlot, AxisLabels)
{
    // The short forms begin strictly above the limits: 100000 keeps two decimals while 100001
    // becomes "10万", and 100000000 is still "10000万" while a larger value is counted in 亿. The
    // large negative value keeps its plain form.
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {123456789.0f, "1亿"},      {123456.0f, "12万"},    {100001.0f, "10万"},
        {100000.0f, "100000.00"},   {100000000.0f, "10000万"}, {1234.5f, "1234.50"},
        {-5000000.0f, "-5000000.00"}, {0.0f, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatStarAxisValue(c.v), c.text) << c.v;
}

TEST(StarFieldPlot, ValuesAndPixelsBothWays)
{
    const SStarPlot p = Plot(0, 60, -10, 20);
    EXPECT_FLOAT_EQ(p.scaleX, 10);
    EXPECT_FLOAT_EQ(p.scaleY, 10);
    SStarPixel px;
    // X is 60 + 30 * 10 = 360. Y is measured up from the bottom edge: 322 - (5 + 10) * 10 = 172.
    ASSERT_TRUE(p.ValueToPixel(30, 5, px));
    EXPECT_EQ(px.x, 360);
    EXPECT_EQ(px.y, 172);
    float x, y;
    EXPECT_TRUE(p.PixelToValue(360, 172, x, y));
    EXPECT_FLOAT_EQ(x, 30);
    EXPECT_FLOAT_EQ(y, 5);
    // The value is written even when the pixel lies outside: (700 - 60) / 10 = 64.
    EXPECT_FALSE(p.PixelToValue(700, 172, x, y)) << "right of the window";
    EXPECT_FLOAT_EQ(x, 64);

    // Equal limits would mean a division by zero; the scale is 0 instead, and no value can then be
    // placed.
    const SStarPlot flat = Plot(3, 3, 1, 2);
    EXPECT_EQ(flat.scaleX, 0) << "no extent, no infinite scale";
    EXPECT_FALSE(flat.ValueToPixel(3, 1, px));
    EXPECT_FALSE(p.ValueToPixel(std::nanf(""), 1, px));
    // The value itself is finite, but multiplied by the scale of 10 it exceeds the range of a
    // float.
    EXPECT_FALSE(p.ValueToPixel(3e38f, 1, px));
}

TEST(StarFieldPlot, ZeroLines)
{
    // Ten units over 600 pixels make 60 pixels per unit, so zero lies 3 * 60 = 180 right of the
    // left edge. A range that does not reach zero has no line.
    EXPECT_EQ(StarZeroLineX(Plot(-3, 7, 1, 7)), 60 + 180);
    EXPECT_EQ(StarZeroLineY(Plot(-3, 7, 1, 7)), std::nullopt);
    EXPECT_EQ(StarZeroLineX(Plot(1, 7, -3, 7)), std::nullopt);
    // 30 pixels per unit, counted down from the top: 7 * 30 = 210.
    EXPECT_EQ(StarZeroLineY(Plot(1, 7, -3, 7)), 22 + 210);
}

TEST(StarFieldPlot, ZoomNeedsFivePixelsAcrossAndSomeHeight)
{
    const struct {
        const char* what;
        SStarPixel anchor, end;
        bool zooms;
    } cases[] = {
        {"4 wide, 200 high", {100, 50}, {104, 250}, false},
        {"5 wide, 200 high", {100, 50}, {105, 250}, true},
        {"5 wide leftwards", {105, 250}, {100, 50}, true},
        {"5 wide, 0 high", {100, 80}, {105, 80}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SStarPlot p = Plot(0, 60, -10, 20);
        // For the band from x 100 to 105 the values are 4 and 4.5; y 50 and 250 give 20 - 2.8 =
        // 17.2 and 20 - 22.8 = -2.8. Dragging leftwards has to give the same window, so the
        // corners are put in order first.
        EXPECT_EQ(ZoomStarPlotToBand(p, c.anchor, c.end), c.zooms);
        EXPECT_TRUE(std::isfinite(p.scaleX) && std::isfinite(p.scaleY));
        // A refused band leaves the window as it was.
        if (!c.zooms) {
            EXPECT_EQ(p.minX, 0);
            EXPECT_EQ(p.maxY, 20);
            continue;
        }
        EXPECT_FLOAT_EQ(p.minX, 4);
        EXPECT_FLOAT_EQ(p.maxX, 4.5f);
        EXPECT_FLOAT_EQ(p.maxY, 17.2f);
        EXPECT_FLOAT_EQ(p.minY, -2.8f);
        // The 600 pixels now span half a unit, hence 1200.
        EXPECT_FLOAT_EQ(p.scaleX, 1200);
    }
}

TEST(StarFieldPlot, BandStatisticsAndDroppingPointsOutside)
{
    const SStarPlot p = Plot(0, 60, -10, 20);
    std::vector<SStarPoint> points = {Point(10, 0), Point(20, 10), Point(50, -5), Point(20, 15)};
    // The band from (10, 10) to (30, 0) in values.
    const SStarBandStats s = CalcStarBandStatistics(p, points, {160, 122}, {360, 222});
    // (10, 0) and (20, 10) lie on the band's edges and count; (50, -5) and (20, 15) lie outside.
    // That is two of four, a share of 0.5.
    EXPECT_EQ(s.count, 2);
    EXPECT_FLOAT_EQ(s.share, 0.5f);
    EXPECT_FLOAT_EQ(s.minX, 10);
    EXPECT_FLOAT_EQ(s.maxX, 30);
    EXPECT_FLOAT_EQ(s.minY, 0);
    EXPECT_FLOAT_EQ(s.maxY, 10);

    SStarPlot zoomed = p;
    zoomed.SetWindow(10, 30, 0, 10);
    // The vector itself is shortened, and the points that stay keep their order.
    DropStarPointsOutside(zoomed, points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 10);
    EXPECT_EQ(points[1].x, 20);
}

TEST(StarFieldPlot, HitTestSkipsMissingValues)
{
    const SStarPlot p = Plot(0, 60, -10, 20);
    std::vector<SStarPoint> points = {Point(kStarMissing, 5), Point(30, 5), Point(31, 5)};
    PlaceStarPoints(p, points);
    // The missing point is moved by hand onto a visible one and comes first in the list, so it
    // would win if the test looked at pixels alone.
    points[0].px = points[1].px; // drawn at the same place
    points[0].py = points[1].py;
    // The points stand at (360, 172) and (370, 172) and reach 3 pixels each way, so (363, 169) is
    // a corner of the first, 367 the left edge of the second, and 364 belongs to neither.
    EXPECT_EQ(HitTestStarPoints(points, 363, 169), 1) << "edges included; the missing point never hit";
    EXPECT_EQ(HitTestStarPoints(points, 370, 172), 2);
    EXPECT_EQ(HitTestStarPoints(points, 367, 172), 2);
    EXPECT_EQ(HitTestStarPoints(points, 364, 172), -1) << "between the two";
    EXPECT_EQ(HitTestStarPoints(points, 360, 176), -1);
    // The caption decides the decimals: a rise shows two, a volume none, both rounded.
    EXPECT_EQ(StarValueText("涨幅", 3.456f), "涨幅 3.46");
    EXPECT_EQ(StarValueText("成交量", 12345.6f), "成交量 12346");
}

} // namespace
