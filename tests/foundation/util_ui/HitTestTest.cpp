// Hit tests at the edges of their tolerance.
#include <gtest/gtest.h>

#include "foundation/util/HitTest.h"

namespace {

struct Pt {
    int x, y;
};

TEST(HitTestTest, PointsAndRectanglesIncludeTheirEdges)
{
    struct Case {
        int x, y, want;
    };
    for (Case c : {Case{10, 10, 1}, {13, 7, 1}, {14, 10, 0}, {10, 6, 0}, {7, 13, 1}})
        EXPECT_EQ(HitTestPoint(c.x, c.y, 10, 10, 3), c.want) << c.x << "," << c.y;
    EXPECT_EQ(PtInRectCoords(5, 5, 0, 0, 5, 5), 1);
    EXPECT_EQ(PtInRectCoords(6, 5, 0, 0, 5, 5), 0);
}

TEST(HitTestTest, LinesUseTheWidenedRectangleWithoutItsRightAndBottomEdges)
{
    struct Case {
        int x, y, want;
        const char* what;
    };
    // Horizontal segment (10,20)-(50,20).
    const Case horizontal[] = {
        {30, 17, 1, "3 above"}, {30, 23 - 1, 1, "2 below"}, {30, 23, 0, "bottom edge excluded"},
        {30, 16, 0, "4 above"}, {7, 20, 1, "3 left of the start"}, {52, 20, 1, "2 past the end"},
        {53, 20, 0, "right + 3 excluded"},
    };
    for (const Case& c : horizontal)
        EXPECT_EQ(HitTestLine(c.x, c.y, 10, 20, 50, 20, 3), c.want) << c.what;
    // Diagonal (0,0)-(100,50): the distance across the line.
    EXPECT_EQ(HitTestLine(40, 23, 0, 0, 100, 50, 3), 1);
    EXPECT_EQ(HitTestLine(40, 24, 0, 0, 100, 50, 3), 0);
    EXPECT_EQ(HitTestLine(40, 17, 0, 0, 100, 50, 3), 1);
    EXPECT_EQ(HitTestLine(40, 16, 0, 0, 100, 50, 3), 0);
}

TEST(HitTestTest, ASteepLineIsGrabbedWithinTheToleranceMeasuredAcrossIt)
{
    // (100,0)-(104,100) and its mirror: at y = 50 the line runs through
    // x = 102; across it a point 3 pixels beside it lies 2.998 away.
    struct Case {
        int x, y, want;
    };
    const Case right[] = {{102, 50, 1}, {105, 50, 1}, {99, 50, 1}, {106, 50, 0}, {98, 50, 0}, {103, 25, 1}, {104, 25, 1}, {105, 25, 0}};
    for (const Case& c : right) {
        EXPECT_EQ(HitTestLine(c.x, c.y, 100, 0, 104, 100, 3), c.want) << c.x << "," << c.y;
        EXPECT_EQ(HitTestLine(208 - c.x, c.y, 108, 0, 104, 100, 3), c.want) << "mirrored " << c.x << "," << c.y;
    }
    // A flat line: across it is nearly vertical.
    EXPECT_EQ(HitTestLine(50, 5, 0, 0, 100, 4, 3), 1);
    EXPECT_EQ(HitTestLine(50, 6, 0, 0, 100, 4, 3), 0);
}

TEST(HitTestTest, OutlinesOfRectanglesAndPolygons)
{
    EXPECT_EQ(HitTestRectOutline(50, 50, 0, 0, 100, 100), 0);  // centre
    EXPECT_EQ(HitTestRectOutline(50, 3, 0, 0, 100, 100), 0);   // bottom edge of the widened top band excluded
    EXPECT_EQ(HitTestRectOutline(50, 2, 0, 0, 100, 100), 1);
    EXPECT_EQ(HitTestRectOutline(3, 50, 0, 0, 100, 100), 0);   // right edge of the left band excluded
    EXPECT_EQ(HitTestRectOutline(97, 50, 0, 0, 100, 100), 1);  // 3 inside the right edge
    EXPECT_EQ(HitTestRectOutline(50, 97, 0, 0, 100, 100), 1);
    const Pt tri[3] = {{0, 0}, {60, 0}, {30, 40}};
    EXPECT_EQ(HitTestPolygonEdges(30, 1, tri, 3), 1);
    EXPECT_EQ(HitTestPolygonEdges(30, 15, tri, 3), 0);
    EXPECT_EQ(HitTestPolygonEdges(30, 15, tri, 0), 0);
}

TEST(HitTestTest, EllipsesAndArcs)
{
    // Ellipse in (0,0)-(100,50): top of the outline at x = 50 is y = 0.
    EXPECT_EQ(HitTestEllipseOutline(50, 3, 0, 0, 100, 50), 1);
    EXPECT_EQ(HitTestEllipseOutline(50, 4, 0, 0, 100, 50), 0);
    EXPECT_EQ(HitTestEllipseOutline(50, 47, 0, 0, 100, 50), 1);
    EXPECT_EQ(HitTestEllipseOutline(50, 25, 0, 0, 100, 50), 0);
    EXPECT_EQ(HitTestEllipseOutline(-3, 25, 0, 0, 100, 50), 1); // in the band left of the ellipse
    EXPECT_EQ(HitTestEllipseOutline(-4, 25, 0, 0, 100, 50), 0);
    EXPECT_EQ(HitTestEllipseOutline(10, 10, 20, 0, 20, 50), 0); // degenerate: no division by zero
    // Same y, end left of start: the upper half.
    EXPECT_EQ(HitTestArcLine(50, 1, 0, 0, 100, 50, 100, 25, 0, 25), 1);
    EXPECT_EQ(HitTestArcLine(50, 49, 0, 0, 100, 50, 100, 25, 0, 25), 0);
    EXPECT_EQ(HitTestArcLine(50, 49, 0, 0, 100, 50, 0, 25, 100, 25), 1);
    // Same x, end above start: the left half.
    EXPECT_EQ(HitTestArcLine(2, 31, 0, 0, 100, 50, 50, 50, 50, 0), 1);
    EXPECT_EQ(HitTestArcLine(98, 31, 0, 0, 100, 50, 50, 50, 50, 0), 0);
    EXPECT_EQ(HitTestEllipseOutline(98, 31, 0, 0, 100, 50), 1);
    EXPECT_EQ(HitTestArcLine(-2, 25, 0, 0, 100, 50, 50, 50, 50, 0), 0); // x outside left..right
}

} // namespace
