// The closed shapes and the curves as the recording sink sees them, the
// arc's halves on a plain and a flipped value axis, and the curves against
// independent figures (tests/drawings/data/curve_oracle.py: the law of sines
// for the resolution point, numpy.polyfit for the three-point parabola).

#include "drawings/PaintObjectKinds.h"
#include "foundation/util/HitTest.h"
#include "tests/drawings/DrawingOnChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

using drawtest::SChartDrawing;
using drawtest::SLine;

using drawtest::X;

// Places anchors on a chart, paints the drawing into the recording sink and checks the recorded
// lines, arcs and fills, often with the hit test at chosen pixels. Most expectations are worked
// out by hand; the three-point parabola and the resolution point take theirs from a Python script
// that this function runs, returning its output. The arguments reach the shell unquoted, so
// callers pass only plain words and numbers. If the script cannot be started the result is empty,
// and the callers' stream reads then fail instead of passing.
std::string Oracle(const std::string& args)
{
    const std::string command =
        "/usr/bin/python3 '" + std::string(MORAINE_SOURCE_DIR) + "/tests/drawings/data/curve_oracle.py' " + args;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        EXPECT_EQ(pclose(p), 0);
    }
    return out;
}

// An offset of zero in either direction gives no circle, even though the anchors are 30 pixels
// apart. The circle above the pane spans y -250 to -150 and still reaches the sink, while the one
// on the right, spanning x 250 to 350, does not.
TEST(Circle, NeedsAnOffsetInBothDirectionsAndOnlyHorizontalVisibility)
{
    struct {
        const char* name;
        CPoint centre, edge;
        size_t arcs;
    } cases[] = {
        {"second anchor level with the centre", {100, 50}, {130, 50}, 0},
        {"second anchor straight above", {100, 50}, {100, 20}, 0},
        {"inside", {100, 50}, {130, 90}, 1},
        {"wholly above the pane", {100, -200}, {130, -160}, 1},
        {"wholly right of the pane", {300, 50}, {330, 90}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SChartDrawing d(32, {c.centre, c.edge});
        d.Paint(true);
        EXPECT_EQ(d.sink.arcs.size(), c.arcs);
    }
    SChartDrawing d(32, {{100, 50}, {130, 90}});
    d.Paint(true);
    EXPECT_EQ(d.sink.arcs[0].box, CRect(50, 0, 150, 100)); // r = 50
    EXPECT_TRUE(d.Hits(150, 50));
    EXPECT_TRUE(d.Hits(100, 50)); // the centre
    // 20 pixels from the centre and 30 from the ring: the inside of the circle is no target.
    EXPECT_FALSE(d.Hits(120, 50));
    // Fills the circle; the rectangle further down reads the same slot as rounded corners.
    d.object->m_extra[0] = 1;
    // Drops the arcs recorded by the earlier paint.
    d.sink = {};
    d.Paint();
    EXPECT_EQ(d.sink.fills.size(), 1u);
}

TEST(Ellipse, AnEllipseOutsideThePaneIsNotDrawnAndFibonacciRatioOnePassesBothAnchors)
{
    SChartDrawing outside(31, {{100, -200}, {130, -180}});
    outside.Paint(true);
    EXPECT_TRUE(outside.sink.arcs.empty());
    SChartDrawing d(51, {{100, 20}, {140, 50}});
    // Three ratios are set but only the middle one is shown, hence the single arc. The half-axes
    // at ratio 1 are the anchors' offsets, 40 and 30.
    d.Levels({0.5f, 1, 2}, {1});
    d.Paint(true);
    ASSERT_EQ(d.sink.arcs.size(), 1u);
    // centred at (100, 50) under the first anchor, through (100, 20) and (140, 50)
    EXPECT_EQ(d.sink.arcs[0].box, CRect(60, 20, 140, 80));
    EXPECT_TRUE(d.Hits(100, 20));
    EXPECT_TRUE(d.Hits(60, 50));
    // Five pixels inside the top of the ellipse, which is already too far for a hit.
    EXPECT_FALSE(d.Hits(100, 50 - 25));
}

TEST(Arc, DrawsTheHalfFromTheFirstAnchorThroughTheSecondOnPlainAndFlippedAxes)
{
    const CPoint first(X(10), 50);
    // The anchors lie on neighbouring half-axes, so their offsets are the half-width and
    // half-height. Left and below on a plain axis: the centre is (103, 70), the half-axes are 50
    // and 20, and the arc runs from the top over the left side to (103, 90), opposite the first
    // anchor. On a plain axis the first anchor is the start; on a flipped one it is the end.
    struct {
        const char* name;
        CPoint second;
        bool flipped;
        CRect box;
        CPoint start, end; // counter-clockwise on the screen
    } cases[] = {
        {"left, below", {X(5), 70}, false, {53, 50, 153, 90}, {103, 50}, {103, 90}},
        {"right, below", {X(15), 70}, false, {103, 30, 203, 70}, {103, 50}, {203, 50}},
        {"left, above", {X(5), 30}, false, {3, 30, 103, 70}, {103, 50}, {3, 50}},
        {"right, above", {X(15), 30}, false, {53, 10, 153, 50}, {103, 50}, {103, 10}},
        {"left, below, flipped", {X(5), 70}, true, {3, 30, 103, 70}, {3, 50}, {103, 50}},
        {"right, below, flipped", {X(15), 70}, true, {53, 50, 153, 90}, {103, 90}, {103, 50}},
        {"left, above, flipped", {X(5), 30}, true, {53, 10, 153, 50}, {103, 10}, {103, 50}},
        {"right, above, flipped", {X(15), 30}, true, {103, 30, 203, 70}, {203, 50}, {103, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SChartDrawing d(33, {first, c.second}, CRect(0, 0, 250, 100));
        d.chart.value.m_bUpsideDown = c.flipped;
        d.Paint(true);
        ASSERT_EQ(d.sink.arcs.size(), 1u);
        EXPECT_EQ(d.sink.arcs[0].box, c.box);
        EXPECT_EQ(d.sink.arcs[0].start, c.start);
        EXPECT_EQ(d.sink.arcs[0].end, c.end);
        // the mouse finds the drawn half, halfway between the two anchors,
        // and not its mirror image
        const CPoint centre = c.box.CenterPoint();
        // The cosine and sine of 45 degrees. The anchors' offsets are perpendicular half-axes, so
        // their sum times k is a point on the ellipse between them. In the first case it is (68,
        // 56); with the second offset negated it is (138, 56), on the half that is not drawn.
        const double k = std::sqrt(0.5);
        const CPoint f = first - centre, s = c.second - centre;
        EXPECT_TRUE(d.Hits(centre.x + static_cast<int>(std::lround((f.x + s.x) * k)),
                           centre.y + static_cast<int>(std::lround((f.y + s.y) * k))));
        EXPECT_FALSE(d.Hits(centre.x + static_cast<int>(std::lround((f.x - s.x) * k)),
                            centre.y + static_cast<int>(std::lround((f.y - s.y) * k))));
    }
}

TEST(RectanglesAndBoxes, OutlineRoundedCornersAndTheShortTimeSpaceRectangle)
{
    SChartDrawing r(29, {{X(2), 20}, {X(8), 60}});
    r.object->m_extra[0] = 1;
    r.Paint();
    ASSERT_EQ(r.sink.rects.size(), 1u);
    EXPECT_EQ(r.sink.roundedRects, 1);
    EXPECT_TRUE(r.Hits(X(2), 40));
    // Inside the rectangle: only the outline can be hit.
    EXPECT_FALSE(r.Hits(50, 40));
    // Six pixels between the anchors is too narrow for this kind to paint any line.
    SChartDrawing t(60, {{X(3), 20}, {X(3) + 6, 60}});
    t.Paint();
    EXPECT_TRUE(t.sink.lines.empty());
}

// Turns segments into one y for each x at which a segment ends; where several share an x, the last
// one wins. Reading an x that no segment touched inserts 0, so a gap in a curve shows up as y = 0.
std::map<int, int> Trace(const std::vector<SLine>& lines)
{
    std::map<int, int> y;
    for (const SLine& l : lines) {
        y[l.x1] = l.y1;
        y[l.x2] = l.y2;
    }
    return y;
}

TEST(SineLine, AnchorsTwentyPixelsApartGiveAPeriodOfEightyPixels)
{
    // The first anchor lies on the middle line and the second is the crest: 20 pixels make a
    // quarter period and 30 the amplitude, so the trough is at x = 60 + 60 and y = 50 + 30.
    SChartDrawing d(18, {{60, 50}, {80, 20}});
    d.Paint(true);
    std::map<int, int> y = Trace(d.sink.lines);
    EXPECT_EQ(y[60], 50);
    EXPECT_EQ(y[80], 20);  // crest a quarter period on
    EXPECT_NEAR(y[120], 80, 1); // trough
    for (int x = 0; x + 80 < 200; x += 7)
        EXPECT_NEAR(y[x + 80], y[x], 1) << x;
    EXPECT_TRUE(d.Hits(80, 20));
    EXPECT_FALSE(d.Hits(80, 40));
}

TEST(Parabola, NothingAtTheVertexBarAndTracedLeftwardsWhenOpeningLeft)
{
    SChartDrawing same(35, {{X(8), 50}, {X(8), 20}});
    same.Paint();
    // Anchors on one bar leave no width to curve over; a single line is accepted, a traced curve
    // is not.
    EXPECT_TRUE(same.sink.lines.empty() || same.sink.lines.size() == 1);
    SChartDrawing left(35, {{X(10), 50}, {X(8), 40}});
    left.Paint();
    ASSERT_FALSE(left.sink.lines.empty());
    EXPECT_EQ(left.sink.lines.front().x1, X(10));
    EXPECT_LT(left.sink.lines.back().x2, X(10));
    // One pixel to the left for each segment, beginning at the vertex.
    for (const SLine& l : left.sink.lines)
        EXPECT_EQ(l.x2, l.x1 - 1);
}

TEST(ThreePointParabola, FollowsTheFitThroughItsAnchorsFromTheLeftmost)
{
    // The anchors are given right to left: the trace starts at the leftmost.
    SChartDrawing d(36, {{X(12), 60}, {X(6), 40}, {X(2), 70}});
    d.Paint();
    ASSERT_FALSE(d.sink.lines.empty());
    EXPECT_EQ(d.sink.lines.front().x1, X(2));
    std::map<int, int> y = Trace(d.sink.lines);
    // Bar and value for each anchor, in the order of the drawing. The pane is 100 high and values
    // grow upwards, so y 60 is value 40.
    std::string args = "parabola 12 40 6 60 2 30";
    std::vector<int> xs;
    for (int x = X(2) + 1; x <= 150; x += 9)
        xs.push_back(x), args += " " + std::to_string(x);
    // The script must answer with one whole number for each x, in the order they were passed.
    std::istringstream expected(Oracle(args));
    for (int x : xs) {
        int want = 0;
        // Stops at the first missing figure, as when the script printed nothing.
        ASSERT_TRUE(expected >> want);
        EXPECT_NEAR(y[x], want, 1) << x;
    }
}

// A parabola over the bars has one value at each bar, so two anchors on the same bar admit no fit.
// What remains is the path from the first anchor over the second to the third.
TEST(ThreePointParabola, TwoAnchorsOnOneBarDrawOnlyTheSegments)
{
    struct {
        const char* name;
        std::initializer_list<CPoint> anchors;
    } cases[] = {
        {"first and second", {{X(4), 60}, {X(4), 40}, {X(9), 70}}},
        {"second and third", {{X(2), 60}, {X(7), 40}, {X(7), 70}}},
        {"first and third", {{X(5), 60}, {X(9), 40}, {X(5), 70}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SChartDrawing d(36, c.anchors);
        d.Paint();
        ASSERT_EQ(d.sink.lines.size(), 2u);
        EXPECT_EQ(d.sink.lines[0].x2, d.sink.lines[1].x1);
        EXPECT_TRUE(d.Hits(d.object->m_pt[1].x, d.object->m_pt[1].y));
    }
}

TEST(Spiral, TurnsOutwardsInsideThePaneAndAnchorsOnOnePixelDrawNothing)
{
    SChartDrawing tiny(PAINT_SPIRAL, {{X(10), 50}, {X(10), 50}});
    tiny.Paint();
    EXPECT_TRUE(tiny.sink.lines.empty());
    // One bar apart, the anchors give a spiral small enough for many turns to fit in the pane.
    SChartDrawing d(PAINT_SPIRAL, {{X(10), 50}, {X(11), 50}});
    d.Paint();
    ASSERT_GT(d.sink.lines.size(), 100u);
    for (const SLine& l : d.sink.lines) {
        EXPECT_TRUE(PtInRectCoords(l.x2, l.y2, 0, 0, 200, 100));
    }
}

TEST(ResolutionPoint, ApexAgainstTheLawOfSines)
{
    struct {
        // The third pair is the first with its anchors swapped and must give the same apex.
        CPoint a, b;
    } cases[] = {{{100, 200}, {200, 150}}, {{100, 200}, {200, 250}}, {{200, 150}, {100, 200}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b.y);
        // The apex can lie far from the anchors, at y 354 in the first case, so the pane is 400
        // high.
        SChartDrawing d(58, {c.a, c.b}, CRect(0, 0, 400, 400));
        d.Paint(true);
        ASSERT_EQ(d.sink.lines.size(), 3u);
        // The script expects the left anchor first, whichever was placed first.
        const CPoint& left = c.a.x < c.b.x ? c.a : c.b;
        const CPoint& right = c.a.x < c.b.x ? c.b : c.a;
        std::istringstream apex(Oracle("apex " + std::to_string(left.x) + " " + std::to_string(left.y) + " " +
                                       std::to_string(right.x) + " " + std::to_string(right.y)));
        double px = 0, py = 0;
        ASSERT_TRUE(apex >> px >> py);
        // Cut off, not rounded: 131.6987 becomes 131.
        EXPECT_EQ(d.sink.lines[1].x2, static_cast<int>(px));
        EXPECT_EQ(d.sink.lines[1].y2, static_cast<int>(py));
        EXPECT_EQ(d.sink.lines[2].x2, static_cast<int>(px));
    }
    // the two figures the issue names
    EXPECT_EQ(Oracle("apex 100 200 200 150"), "131.6987 354.9038\n");
    // The mirror image of the figure above about y = 200: both apexes are 154.9038 away from it.
    EXPECT_EQ(Oracle("apex 100 200 200 250"), "131.6987 45.0962\n");
}

} // namespace
