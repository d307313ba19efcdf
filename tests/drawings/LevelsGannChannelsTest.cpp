// The repeating lines, the price levels, the Fibonacci tools and the Gann
// tools on the small test chart (bar i at x = 3 + 10 i, value v at
// y = 100 - v), as the recording sink sees them.

#include "drawings/PaintObjectKinds.h"
#include "tests/drawings/DrawingOnChart.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <cstdio>
#include <sstream>

namespace {

using drawtest::SChartDrawing;
using drawtest::SLine;

using drawtest::X;

// Places drawing tools on a small chart by screen points, paints them into a recording sink and
// compares the recorded lines, texts and pens with worked-out pixels. The usual order is to build
// the drawing, switch its levels, paint, then read the sink; CountLines counts the recorded lines
// that meet a condition. Expected numbers follow from the chart's scale on a pane 200 wide and 100
// high. Two tests get theirs from Python instead, so that the drawing code is not checked against
// itself. The regression tests use rising bars in place of the default equal ones.
size_t CountLines(const SChartDrawing& d, const std::function<bool(const SLine&)>& which)
{
    return static_cast<size_t>(std::count_if(d.sink.lines.begin(), d.sink.lines.end(), which));
}

TEST(ParallelNet, DrawsNinetyNineLinesThatCoincideWhenTheThirdPointIsOnTheBaseMidpoint)
{
    // The base runs from (50,50) to (150,50), its midpoint is (100,50), and the third point on it
    // makes the spacing zero.
    SChartDrawing d(14, {{50, 50}, {150, 50}, {100, 50}});
    d.Paint();
    ASSERT_EQ(d.sink.lines.size(), 99u);
    for (const SLine& l : d.sink.lines)
        EXPECT_EQ(l, d.sink.lines[0]);
    EXPECT_EQ(d.sink.lines[0].y1, 50);

    // Now the third point lies 10 below the midpoint, so the lines stand 10 apart around y 50.
    SChartDrawing spaced(14, {{50, 50}, {150, 50}, {100, 60}});
    spaced.Paint();
    std::vector<int> ys;
    // The strict bounds leave out lines on the pane's edges, at 0 and 100; of those inside, 10 to
    // 90 remain.
    for (const SLine& l : spaced.sink.lines)
        if (l.y1 == l.y2 && l.y1 > 0 && l.y1 < 100)
            ys.push_back(l.y1);
    // Sorted, so the test does not depend on the order of drawing.
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(Channel, NeedsTwoBarsEndsOnTheLastBarAndTakesTheExtremeWhateverItsSide)
{
    // x 53 and 56 fall on the same bar, which is no range for a channel.
    SChartDrawing narrow(45, {{X(5), 40}, {X(5) + 3, 30}});
    narrow.Paint(true);
    EXPECT_TRUE(narrow.sink.lines.empty());

    SChartDrawing past(46, {{X(15), 50}, {X(30), 40}});
    past.Paint(true);
    // There are 20 bars, so an end at bar 30 is pulled back to index 19.
    EXPECT_EQ(past.object->m_fBarPos[1], 19);
    EXPECT_EQ(past.sink.lines.size(), 2u);

    // A flat base at 90 over bars whose highs (60) all lie below it: the
    // second line runs through the highs, below the base.
    SChartDrawing above(45, {{X(2), 10}, {X(8), 10}});
    above.Paint();
    ASSERT_EQ(above.sink.lines.size(), 2u);
    EXPECT_EQ(above.sink.lines[0].y1, 10);
    // The default bars have their high at 60, which is y 100 - 60 = 40.
    EXPECT_EQ(above.sink.lines[1].y1, 40);
    EXPECT_EQ(above.sink.lines[1].y2, 40);
}

TEST(Pitchfork, AnApexAboveTheMiddleOfTheOtherTwoShowsOnlyItsConstruction)
{
    // The pitchfork's anchors follow the bars' times: they stand on bars.
    SChartDrawing d(49, {{X(10), 10}, {X(8), 60}, {X(12), 60}});
    // The apex (103,10) stands straight above the midpoint (103,60) of the other two, so neither
    // median nor tines are drawn.
    d.Paint();
    EXPECT_EQ(d.sink.lines, (std::vector<SLine>{{X(10), 10, X(8), 60}, {X(8), 60, X(12), 60}}));

    // Here the midpoint of the other two is (83,50), level with the apex at y 50, so the median
    // and both tines run flat.
    SChartDrawing tined(49, {{X(4), 50}, {X(8), 30}, {X(8), 70}});
    // Switches the extra levels off; their lines would add to the five counted below.
    tined.Levels({}, {});
    tined.Paint();
    // the construction, the median and the two tines to the right edge
    ASSERT_EQ(tined.sink.lines.size(), 5u);
    EXPECT_EQ(tined.sink.lines[2], (SLine{X(4), 50, 200, 50}));
    EXPECT_EQ(tined.sink.lines[3], (SLine{X(8), 30, 200, 30}));
}

TEST(WaveRuler, LabelsItsRetracementAndRunsLevelsToTheEdgeOnlyWhenAsked)
{
    // Texts are 8 pixels a byte wide and 16 high; the ruler's anchors stand on bars.
    const int x2 = X(10);
    // The first swing goes from 50 to 50. Its height is the divisor of the retracement, and zero
    // height must give 0.00%.
    SChartDrawing flat(11, {{X(2), 50}, {X(6), 50}, {x2, 30}});
    flat.Levels({0.5f}, {0});
    flat.Paint();
    // Five characters are 40 pixels wide; the label ends 12 pixels left of the anchor and is
    // centred on its y.
    EXPECT_TRUE(flat.HasText("0.00%", x2 - 40 - 12, 30 - 8));

    SChartDrawing d(11, {{X(2), 80}, {X(6), 40}, {x2, 60}});
    d.Levels({0.5f}, {0});
    d.Paint();
    // retracement (40 - 60) / (60 - 20) of the first swing
    EXPECT_TRUE(d.HasText("-50.00%", x2 - 56 - 12, 60 - 8));
    // Half of the first swing, 40 - 80 = -40 pixels, measured from the third anchor at y 60, gives
    // y 40.
    const int y = 60 + (40 - 80) / 2;
    EXPECT_EQ(CountLines(d, [&](const SLine& l) { return l == SLine{x2 - 12, y, x2 + 12, y}; }), 1u);
    // This switch extends the level lines to the right edge, here 200.
    d.object->m_extra[0] = 1;
    // Emptied first, so that the lines counted belong to the second painting.
    d.sink = {};
    d.Paint();
    EXPECT_EQ(CountLines(d, [&](const SLine& l) { return l == SLine{x2 - 12, y, 200, y}; }), 1u);
}

TEST(PriceLevels, TargetsGoldenSectionsAndTheRightEdge)
{
    // The labels follow from value = 100 - y. Measured target: values 20 and 30 differ by 10, so
    // 100% is 30 + 10 = 40 at y 60. Golden section a: the second value is 10, and 1.618 times that
    // is 16.18, at y 84 after rounding. Between the anchors: half way from 20 to 60 is 40.
    struct {
        const char* name;
        int kind;
        CPoint a, b;
        std::vector<float> levels;
        std::vector<std::pair<int, std::string>> labels; // y of the line, its label
    } cases[] = {
        {"measured target beyond the second anchor", 59, {X(2), 80}, {X(8), 70}, {1, 2},
         {{60, "100.00% 40.00"}, {50, "200.00% 50.00"}}},
        {"golden section a as multiples of the second value", 25, {X(2), 50}, {X(8), 90}, {0.5f, 1.618f},
         {{95, "50.00% 5.00"}, {84, "161.80% 16.18"}}},
        {"golden section between the anchors", 24, {X(2), 80}, {X(8), 40}, {0.5f}, {{60, "50.00% 40.00"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SChartDrawing d(c.kind, {c.a, c.b});
        std::vector<int> on(c.levels.size());
        for (size_t i = 0; i < on.size(); ++i)
            on[i] = static_cast<int>(i);
        // Levels() takes a list written in the source, so the table's levels are set by hand; the
        // switch of level i sits at m_extra[2 + i].
        d.object->m_nParamCount = static_cast<int>(c.levels.size());
        for (size_t i = 0; i < c.levels.size(); ++i) {
            d.object->m_fParam[i] = c.levels[i];
            d.object->m_extra[2 + i] = 1;
        }
        d.Paint();
        for (const auto& [y, label] : c.labels) {
            // The label starts at the line's left end, 3 pixels below it.
            EXPECT_TRUE(d.HasText(label, X(2), y + 3)) << label;
            EXPECT_EQ(CountLines(d, [y](const SLine& l) { return l == SLine{X(2), y, X(8), y}; }), 1u) << y;
        }
    }
    // Both anchors lie within 8 pixels of the right edge at 200, and nothing is drawn.
    SChartDrawing edge(24, {{192, 80}, {198, 40}});
    edge.Paint();
    EXPECT_TRUE(edge.sink.lines.empty());
}

// Works out the offsets separately from the tested function: Fibonacci numbers less one, so 0, 2,
// 4, 7, 12, 20. If Python cannot be run the result is empty and the comparison in the caller
// fails.
std::vector<int> PythonFibonacciOffsets(int count)
{
    const std::string command = "/usr/bin/python3 -c '"
                                "import sys\n"
                                "n = int(sys.argv[1]); out = [0]; p, q = 1, 2\n"
                                "while len(out) < n:\n"
                                "    p, q = q, p + q; out.append(q - 1)\n"
                                "print(\" \".join(map(str, out)))' " +
                                std::to_string(count);
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        // fgets hands over at most 511 characters at a time, so the pieces are joined before they
        // are parsed.
        while (fgets(buf, sizeof buf, p))
            text += buf;
        EXPECT_EQ(pclose(p), 0);
    }
    std::istringstream in(text);
    std::vector<int> offsets;
    for (int o; in >> o;)
        offsets.push_back(o);
    return offsets;
}

TEST(Fibonacci, LineOffsetsMatchAGeneratorAndTimeNeedsThreeBars)
{
    EXPECT_EQ(FibonacciLineOffsets(20), PythonFibonacciOffsets(20));
    SChartDrawing lines(50, {{X(0), 50}, {X(0), 50}});
    lines.Paint();
    // Offsets 0, 2, 4, 7 and 12 from bar 0; the next, 20, lies past the last bar, 19.
    EXPECT_EQ(lines.VerticalsAt(), (std::vector<int>{X(0), X(2), X(4), X(7), X(12)}));
    // The label is the offset plus one, the Fibonacci number itself: 3 at bar 2, 13 at bar 12.
    EXPECT_TRUE(lines.HasText("3", X(2) + 3, 3));
    EXPECT_TRUE(lines.HasText("13", X(12) + 3, 3));

    for (bool xorMode : {true, false}) {
        // Bars 4 and 6 are too close, in both painting modes.
        SChartDrawing close(48, {{X(4), 30}, {X(6), 70}});
        close.Paint(xorMode);
        EXPECT_TRUE(close.sink.lines.empty()) << xorMode;
    }
    SChartDrawing time(48, {{X(4), 30}, {X(14), 70}});
    time.Levels({0.5f}, {0});
    time.Paint();
    // The span is 10 bars, so level 0.5 falls on bar 4 + 5 = 9; the label gives the 10.
    EXPECT_EQ(time.VerticalsAt(), (std::vector<int>{X(4), X(9)}));
    EXPECT_TRUE(time.HasText("10", X(4) + 3, 33));
}

TEST(Gann, FanAndSpeedLinesOpenRightwardAndTheBoxIsANineByNineGrid)
{
    for (int kind : {37, 40}) {
        // The second anchor lies to the left of the first, which gives no fan.
        SChartDrawing left(kind, {{100, 50}, {60, 20}});
        left.Paint();
        EXPECT_TRUE(left.sink.lines.empty()) << kind;
        SChartDrawing flat(kind, {{100, 50}, {140, 50}});
        flat.Paint();
        // With no height the rays fall together, and a single line to the right edge is recorded.
        EXPECT_EQ(flat.sink.lines, (std::vector<SLine>{{100, 50, 200, 50}})) << kind;
    }
    SChartDrawing speed(40, {{50, 90}, {80, 30}});
    speed.Paint();
    EXPECT_EQ(speed.sink.lines.size(), 3u);

    SChartDrawing box(39, {{X(2), 80}, {X(10), 20}});
    box.Levels({}, {});
    box.object->m_extra[0] = 1;
    box.Paint();
    const int x0 = X(2), x1 = X(10);
    EXPECT_EQ(CountLines(box, [](const SLine& l) { return l.x1 == l.x2 && l.y1 == 80 && l.y2 == 20; }), 9u);
    EXPECT_EQ(CountLines(box, [&](const SLine& l) { return l.y1 == l.y2 && l.x1 == x0 && l.x2 == x1; }), 9u);
    // The box spans bars 2 to 10, which is 8 bars.
    EXPECT_TRUE(box.HasText("8", x1 + 2, 80 - 16));
    // 60 points of height over 8 bars is 7.50 a bar.
    EXPECT_TRUE(box.HasText("7.50/D", x1 + 2, 20 - 16));

    SChartDrawing backwards(39, {{X(10), 80}, {X(2), 20}});
    backwards.Paint();
    EXPECT_TRUE(backwards.sink.lines.empty());
}

} // namespace

namespace {

// The Gann grid's 198 lines: both diagonals through the anchors and 49
// parallels on each side of each, a half-step apart. Those that meet the
// pane reach the sink cut at its edges, where an independent clipping
// (tests/drawings/data/clip_oracle.py) says; those that pass it by are
// neither drawn nor hit.
TEST(Gann, TheGridDrawsTheLinesThatMeetThePaneCutAtItsEdges)
{
    const CRect pane(0, 0, 200, 100);
    // The lines run along y - x = 10 + 20 m and y + x = 10 + 20 m: every
    // corner of the pane lies 7.07 pixels from the nearest, beyond the
    // tolerance of 6.
    const int x0 = 60, y0 = 70, x1 = 80, y1 = 90;
    // The first diagonal joins these anchors; the second joins the other two corners of their box.
    SChartDrawing grid(38, {{x0, y0}, {x1, y1}});
    grid.Paint();
    std::vector<std::array<int, 4>> lines;
    // The order matters, because the results are compared with the sink by index: a diagonal
    // first, then its parallels by growing distance, one on each side in turn.
    for (const auto& h : {std::array<int, 2>{y0, y1}, std::array<int, 2>{y1, y0}}) {
        lines.push_back({x0, h[0], x1, h[1]});
        for (int k = 1; k <= 49; ++k) {
            // For k = 1 on the first diagonal the shift is (-10, 10), which moves y - x by 20, the
            // spacing named above.
            const int sx = k * (x0 - x1) / 2, sy = k * (h[1] - h[0]) / 2;
            lines.push_back({x0 + sx, h[0] + sy, x1 + sx, h[1] + sy});
            lines.push_back({x0 - sx, h[0] - sy, x1 - sx, h[1] - sy});
        }
    }
    ASSERT_EQ(lines.size(), 198u);
    TempDir dir;
    {
        // The block closes the stream, so the cases are fully on disk before the script reads
        // them.
        std::ofstream out(dir.File("cases.txt"));
        for (const auto& l : lines)
            out << "1 " << pane.left << ' ' << pane.top << ' ' << pane.right << ' ' << pane.bottom << ' ' << l[0] << ' '
                << l[1] << ' ' << l[2] << ' ' << l[3] << '\n';
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/drawings/data/clip_oracle.py";
    const std::string command =
        "python3 '" + script + "' '" + dir.File("cases.txt") + "' '" + dir.File("ends.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir.File("ends.txt"));
    std::vector<std::array<double, 4>> meeting;
    for (std::string line; std::getline(in, line);) {
        std::array<double, 4> e{};
        // Lines that pass the pane by are reported as a miss and left out, which keeps the
        // remaining ones in step with the sink.
        if (line != "miss" && (std::istringstream(line) >> e[0] >> e[1] >> e[2] >> e[3]))
            meeting.push_back(e);
    }
    // Shows that the script clipped at all: some lines meet the pane, but far from all 198.
    ASSERT_GT(meeting.size(), 10u);
    ASSERT_LT(meeting.size(), 100u);
    ASSERT_EQ(grid.sink.lines.size(), meeting.size());
    for (size_t i = 0; i < meeting.size(); ++i) {
        const SLine& got = grid.sink.lines[i];
        const auto& e = meeting[i];
        // One pixel either way is allowed for rounding to whole pixels, and a line may be recorded
        // from either end.
        const bool same = std::abs(got.x1 - e[0]) <= 1 && std::abs(got.y1 - e[1]) <= 1 &&
                          std::abs(got.x2 - e[2]) <= 1 && std::abs(got.y2 - e[3]) <= 1;
        const bool swapped = std::abs(got.x1 - e[2]) <= 1 && std::abs(got.y1 - e[3]) <= 1 &&
                             std::abs(got.x2 - e[0]) <= 1 && std::abs(got.y2 - e[1]) <= 1;
        EXPECT_TRUE(same || swapped) << "line " << i << ": " << got.x1 << "," << got.y1 << " - " << got.x2 << ","
                                     << got.y2;
    }
    // No line runs by the corners: nothing there is hit.
    for (CPoint p : {CPoint(0, 0), CPoint(1, 0), CPoint(0, 1), CPoint(200, 0), CPoint(199, 0), CPoint(0, 100),
                     CPoint(200, 100), CPoint(200, 99)})
        EXPECT_FALSE(grid.Hits(p.x, p.y)) << p.x << "," << p.y;
    // On a line it is.
    EXPECT_TRUE(grid.Hits(70, 80));
    // 95 - 5 = 90 = 10 + 20 * 4, so the point is on the fourth parallel of the first diagonal.
    EXPECT_TRUE(grid.Hits(5, 95));
}

// Closes rising by one a bar (bar i closes at 10 + i), highs and lows 5 away.
std::vector<charttest::SBar> RisingBars()
{
    std::vector<charttest::SBar> bars;
    for (int i = 0; i < 20; ++i) {
        const float c = 10.0f + static_cast<float>(i);
        bars.push_back({c, c + 5, c - 5, c, 100});
    }
    return bars;
}

// True for exactly one vertical line over the whole pane, drawn from the top down.
bool FullHeightAt(const SChartDrawing& d, int x)
{
    return CountLines(d, [x](const SLine& l) { return l.x1 == x && l.x2 == x && l.y1 == 0 && l.y2 == 100; }) == 1;
}

TEST(Regression, ALineDraggedRightToLeftIsFittedOverTheBarsItSpans)
{
    for (int kind : {41, 42, 43, 44}) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        SChartDrawing rightward(kind, {{X(3) + 2, 50}, {X(9) + 4, 20}}, RisingBars());
        // The same two points in the other order.
        SChartDrawing leftward(kind, {{X(9) + 4, 20}, {X(3) + 2, 50}}, RisingBars());
        rightward.Paint();
        leftward.Paint();
        ASSERT_FALSE(rightward.sink.lines.empty());
        EXPECT_EQ(leftward.sink.lines, rightward.sink.lines);
        // Closes 13 .. 19 on bars 3 .. 9: the line runs from 13 to 19 (y = 100 - v).
        EXPECT_EQ(rightward.sink.lines[0], (SLine{X(3), 87, X(9), 81}));
        // Each anchor sits on the end at its own side.
        EXPECT_EQ(rightward.object->m_pt[0].y, 87);
        EXPECT_EQ(rightward.object->m_pt[1].y, 81);
        EXPECT_EQ(leftward.object->m_pt[0].y, 81);
        EXPECT_EQ(leftward.object->m_pt[1].y, 87);
    }
}

TEST(Regression, WhileItIsPlacedTheRangeIsMarkedAndTheAnchorsSitOnItsBars)
{
    // A bar takes in pixels to the right of its x: 39 belongs to bar 3 at 33, although bar 4 at 43
    // is nearer. Points beyond either end of the data go to the first or last bar.
    struct {
        int kind;
        CPoint a, b;
        int c0, c1;
    } cases[] = {
        {41, {X(3) + 6, 50}, {X(9) + 4, 20}, 3, 9},
        {43, {X(9) + 4, 20}, {X(3) + 6, 50}, 9, 3},   // right to left
        {44, {X(2) + 1, 50}, {X(40), 20}, 2, 19},     // past the last bar
        {42, {X(0) - 8, 50}, {X(5), 20}, 0, 5},       // left of the first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
        SChartDrawing placed(c.kind, {c.a, c.b}, RisingBars());
        // The range marks appear while this is set.
        placed.object->m_bPlacing = 1;
        placed.Paint();
        EXPECT_TRUE(FullHeightAt(placed, X(c.c0)));
        EXPECT_TRUE(FullHeightAt(placed, X(c.c1)));
        EXPECT_EQ(placed.object->m_fBarPos[0], c.c0);
        EXPECT_EQ(placed.object->m_fBarPos[1], c.c1);
        EXPECT_EQ(placed.object->m_pt[0].x, X(c.c0));
        EXPECT_EQ(placed.object->m_pt[1].x, X(c.c1));

        // Filed, it shows the fit alone.
        SChartDrawing filed(c.kind, {c.a, c.b}, RisingBars());
        filed.Paint();
        EXPECT_FALSE(FullHeightAt(filed, X(c.c0)));
        EXPECT_FALSE(FullHeightAt(filed, X(c.c1)));
        // The two marks are the whole difference between placing and filed.
        EXPECT_EQ(filed.sink.lines.size() + 2, placed.sink.lines.size());
    }
    // One bar has no range to mark.
    SChartDrawing single(41, {{X(4) + 1, 50}, {X(4) + 5, 20}}, RisingBars());
    single.object->m_bPlacing = 1;
    single.Paint();
    EXPECT_TRUE(single.sink.lines.empty());
}

TEST(Regression, InXorModeEveryPenIsTheXorColour)
{
    SChartDrawing d(43, {{X(3), 50}, {X(9), 20}}, RisingBars());
    d.Paint(true);
    // Keeps the loop below from passing with no pens recorded.
    ASSERT_GE(d.sink.pens.size(), 2u);
    for (const auto& pen : d.sink.pens)
        EXPECT_EQ(pen.colour, kXorDrawingColour);
}

} // namespace
