// The line primitives against an independent clipping of the same lines
// (tests/drawings/data/clip_oracle.py), within a pixel; and what Draw does
// with the kinds, the hit anchor and the handles.

#include "chartcore/axes/ChartPixels.h"
#include "drawings/LineClip.h"
#include "foundation/util/HitTest.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "platform/core/File.h"
#include "tests/chartcore/ChartFixture.h"
#include "tests/drawings/RecordingSink.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Checks line clipping, the hit tests and CPaintObject::Draw by the geometry they give. The
// clipping tests pass a table of lines both to the integer and float clippers and, through a text
// file, to a Python script, then compare the results case by case. The drawing tests use their own
// pane of 200 by 100 pixels: they link an object to a twenty-bar chart, place anchors, and read
// the lines and squares from a recording sink. Where anchors are placed by pixel, ScreenToAnchors
// has to run before an ordinary Draw, which works from bar positions and values.
const CRect kArea(10, 20, 210, 120);

// mode is 1 for the whole line through both points and 2 for a ray that starts at (x1, y1) and
// runs through (x2, y2). The same number goes to the script and to the clipping functions.
struct SClipCase {
    int mode, x1, y1, x2, y2;
};

// Lines through the rectangle leaving by every edge, steep and flat, and
// rays in every direction, along the axes and from coinciding points.
const SClipCase kClipCases[] = {
    {1, 50, 60, 100, 70},   {1, 50, 60, 60, 100},  {1, 50, 60, 100, 20},  {1, 100, 50, 101, 110},
    {1, 30, 30, 190, 110},  {1, 60, 70, 60, 90},   {1, 40, 50, 90, 50},   {1, 20, 100, 200, 30},
    {1, 100, 60, 120, 10},  {1, 15, 25, 205, 115}, {2, 50, 60, 100, 70},  {2, 100, 60, 50, 70},
    {2, 100, 60, 110, 10},  {2, 100, 60, 105, 200}, {2, 100, 60, 100, 80}, {2, 100, 60, 100, 30},
    {2, 100, 60, 130, 60},  {2, 100, 60, 70, 60},  {2, 100, 60, 100, 60}, {2, 60, 40, 200, 119},
    {2, 200, 110, 20, 25},  {2, 30, 100, 31, 21},
    // Ends anywhere in the int range: a held anchor, a damaged file.
    {1, 15, INT_MAX, 25, INT_MIN}, {1, INT_MIN, 50, INT_MAX, 60}, {1, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {1, INT_MAX, 30, INT_MIN, 110}, {2, 100, 60, INT_MAX, INT_MIN}, {2, 100, 60, INT_MIN, 70},
    {2, 100, 60, 100, INT_MAX}, {2, 100, 60, INT_MIN, INT_MAX},
};

// Whole lines that pass the rectangle by, and two that only touch a corner.
const SClipCase kMissOrTouchCases[] = {
    {1, 0, 10, 300, 15},   {1, 0, 0, 5, 200},      {1, 220, 20, 260, 120}, {1, 0, 110, 30, 140},
    {1, 200, 0, 240, 30},  {1, INT_MIN, 0, INT_MAX, 10}, {1, 5, INT_MIN, 5, INT_MAX},
    {1, 0, 10, 20, 30},    {1, 10, 20, 0, 30},
};

// The oracle's ends of each case; a whole line that misses gets NaNs.
template <size_t N>
std::vector<std::array<double, 4>> OracleEnds(const SClipCase (&table)[N])
{
    // Declared first so that the directory outlives the script run and the reading of its answer.
    TempDir dir;
    {
        // The inner block closes the stream, so the cases are flushed to disk before the script
        // opens the file.
        std::ofstream cases(dir.File("cases.txt"));
        for (const SClipCase& c : table)
            cases << c.mode << ' ' << kArea.left << ' ' << kArea.top << ' ' << kArea.right << ' ' << kArea.bottom
                  << ' ' << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2 << '\n';
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/drawings/data/clip_oracle.py";
    const std::string command =
        "python3 '" + script + "' '" + dir.File("cases.txt") + "' '" + dir.File("ends.txt") + "'";
    // A failed run is reported here without stopping the function. The answer file is then short
    // or absent, the loop below yields too few rows, and the caller's size check ends the test.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::array<double, 4>> ends;
    std::ifstream in(dir.File("ends.txt"));
    std::string line;
    while (std::getline(in, line)) {
        // Rows start as NaN and a "miss" row stays so. Each comparison with NaN is false, so a
        // miss can't pass for a match in the first test, and the second test recognises it with
        // isnan.
        std::array<double, 4> e{NAN, NAN, NAN, NAN};
        if (line != "miss")
            std::istringstream(line) >> e[0] >> e[1] >> e[2] >> e[3];
        ends.push_back(e);
    }
    return ends;
}

TEST(LineClip, WholeLinesAndRaysEndWhereAnIndependentClippingSays)
{
    const auto oracle = OracleEnds(kClipCases);
    // Must be fatal: the loop pairs the two tables by index.
    ASSERT_EQ(oracle.size(), std::size(kClipCases));
    for (size_t i = 0; i < oracle.size(); ++i) {
        const SClipCase& c = kClipCases[i];
        SCOPED_TRACE(::testing::Message() << "case " << i << " mode " << c.mode);
        const SLineEnds e = ClipLineEnds(kArea, c.x1, c.y1, c.x2, c.y2, c.mode);
        // A float has 24 bits of precision, so INT_MAX arrives here as 2147483648. The float
        // variant still has to stay within a pixel of the script's ends.
        const SLineEndsF f = ClipLineEndsF(kArea, static_cast<float>(c.x1), static_cast<float>(c.y1),
                                           static_cast<float>(c.x2), static_cast<float>(c.y2), c.mode);
        EXPECT_TRUE(e.meets);
        EXPECT_TRUE(f.meets);
        const double ours[2][4] = {{double(e.x1), double(e.y1), double(e.x2), double(e.y2)},
                                   {f.x1, f.y1, f.x2, f.y2}};
        for (const auto& got : ours) {
            // The whole line may run either way; the ray starts at its point.
            bool same = true, swapped = true;
            for (int k = 0; k < 4; ++k) {
                same = same && std::abs(got[k] - oracle[i][k]) <= 1.0;
                // (k + 2) % 4 exchanges the two ends: x1, y1 are compared with the oracle's x2, y2
                // and the other way round.
                swapped = swapped && std::abs(got[k] - oracle[i][(k + 2) % 4]) <= 1.0;
            }
            EXPECT_TRUE(same || (c.mode == 1 && swapped))
                << got[0] << ',' << got[1] << " - " << got[2] << ',' << got[3] << " against " << oracle[i][0] << ','
                << oracle[i][1] << " - " << oracle[i][2] << ',' << oracle[i][3];
        }
    }
}

TEST(LineClip, AWholeLineThatPassesTheRectangleByHasNothingToDrawOrHit)
{
    const auto oracle = OracleEnds(kMissOrTouchCases);
    ASSERT_EQ(oracle.size(), std::size(kMissOrTouchCases));
    for (size_t i = 0; i < oracle.size(); ++i) {
        const SClipCase& c = kMissOrTouchCases[i];
        SCOPED_TRACE(::testing::Message() << "case " << i);
        // Whether touching a corner counts as meeting is the oracle's decision; both variants have
        // to agree with it.
        const bool meets = !std::isnan(oracle[i][0]);
        EXPECT_EQ(ClipLineEnds(kArea, c.x1, c.y1, c.x2, c.y2, c.mode).meets, meets);
        EXPECT_EQ(ClipLineEndsF(kArea, static_cast<float>(c.x1), static_cast<float>(c.y1), static_cast<float>(c.x2),
                                static_cast<float>(c.y2), c.mode)
                      .meets,
                  meets);
    }
}

TEST(LineClip, AnAlmostVerticalLineFromTheIntRangesEndsCrossesThePaneWhereItRuns)
{
    // x goes from 10 to 20 while y covers the whole int range. The pane's rows 0 to 100 lie at
    // about the middle of that run, hence x near 15 at both ends. The y values are compared as a
    // sorted pair because a whole line may be returned in either direction.
    const SLineEnds e = ClipLineEnds(CRect(0, 0, 200, 100), 10, INT_MAX, 20, INT_MIN, LINE_WHOLE);
    EXPECT_TRUE(e.meets);
    EXPECT_NEAR(e.x1, 15, 1);
    EXPECT_NEAR(e.x2, 15, 1);
    EXPECT_EQ(std::minmax(e.y1, e.y2), std::minmax(0, 100));
}

TEST(HitTestLine, EndsAnywhereInTheIntRangeAreMeasuredWithoutOverflow)
{
    // The last argument of HitTestLine below is a reach of 6 pixels, so each pair of cases probes
    // either side of it: 2 off the level line hits and 7 off misses. On the diagonal, (100, 102)
    // is about 1.4 pixels away and (100, 110) about 7.1. INT_MAX - INT_MIN doesn't fit in an int,
    // so the differences need a wider type.
    struct {
        int x, y, x1, y1, x2, y2, want;
    } cases[] = {
        {0, 52, INT_MIN, 50, INT_MAX, 50, 1},       {0, 57, INT_MIN, 50, INT_MAX, 50, 0},
        {17, 0, 15, INT_MIN, 15, INT_MAX, 1},       {22, 0, 15, INT_MIN, 15, INT_MAX, 0},
        {100, 102, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1}, {100, 110, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0},
        {83, 40, 23, INT_MIN, 83, 50, 1},           {90, 40, 23, INT_MIN, 83, 50, 0},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1, 0},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MIN, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTestLine(c.x, c.y, c.x1, c.y1, c.x2, c.y2, 6), c.want)
            << c.x << "," << c.y << " on " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    EXPECT_EQ(HitTestPoint(INT_MIN + 3, 0, INT_MIN, 0, 6), 1);
    EXPECT_EQ(HitTestPoint(0, 0, INT_MIN, 0, 6), 0);
    EXPECT_EQ(HitTestPoint(INT_MAX, INT_MAX, INT_MIN, INT_MIN, 6), 0);
    // The box spans the whole int range, so its centre is next to (0, 0). The top of the outline
    // at (0, INT_MIN) is a hit, while the centre is far from the outline and is not.
    EXPECT_EQ(HitTestEllipseOutline(0, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MAX), 1);
    EXPECT_EQ(HitTestEllipseOutline(0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0);
    EXPECT_EQ(HitTestArcLine(0, INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 0, INT_MIN, 0), 1);
}

TEST(LineClip, ARayAlongAnAxisRunsToTheEdgeItPointsAt)
{
    // The third case has both points at (100, 60) and so no direction; such a ray is expected to
    // run straight up to the top edge, like the second case.
    struct {
        int x2, y2;
        CPoint end;
    } cases[] = {{100, 90, {100, 120}}, {100, 40, {100, 20}}, {100, 60, {100, 20}},
                 {150, 60, {210, 60}}, {40, 60, {10, 60}}};
    for (const auto& c : cases) {
        const SLineEnds e = ClipLineEnds(kArea, 100, 60, c.x2, c.y2, LINE_RAY);
        const SLineEndsF f = ClipLineEndsF(kArea, 100, 60, static_cast<float>(c.x2), static_cast<float>(c.y2), LINE_RAY);
        EXPECT_EQ(CPoint(e.x2, e.y2), c.end);
        // The cast cuts off the fraction, so a float end of 119.99 would fail here: the edge has
        // to be reached exactly.
        EXPECT_EQ(CPoint(static_cast<int>(f.x2), static_cast<int>(f.y2)), c.end);
        EXPECT_EQ(CPoint(e.x1, e.y1), CPoint(100, 60));
    }
}

TEST(LineClip, AWholeLineLeavingThroughTopAndBottomIsCutThere)
{
    // x gains 4 while y gains 40, one pixel in ten. From (100, 60), 40 rows up gives x = 96 at the
    // top edge 20, and 60 rows down gives x = 106 at the bottom edge 120.
    const SLineEnds e = ClipLineEnds(kArea, 100, 60, 104, 100, LINE_WHOLE);
    EXPECT_EQ(e.y1, 20);
    EXPECT_EQ(e.y2, 120);
    EXPECT_EQ(e.x1, 96);
    EXPECT_EQ(e.x2, 106);
}

using charttest::SBar;
using charttest::SChartFixture;

// Twenty equal bars keep the axes steady: in the tests below value v lies at y = 100 - v and bar i
// at x = 3 + 10 i.
struct SDrawFixture {
    SChartFixture chart{std::vector<SBar>(20, SBar{10, 12, 9, 11, 100})};
    drawtest::CRecordingSink sink;
    void Link(CPaintObject& o)
    {
        o.SetPaneLinks(&chart.time, &chart.value, &chart.list);
        o.SetPaneArea(CRect(0, 0, 200, 100));
    }
};

TEST(Draw, AParallelLineHasNoShapeAndIsNeverHit)
{
    SDrawFixture f;
    CPaintObject o(PAINT_PARALLEL);
    f.Link(o);
    o.SetAnchor(13, 50, 0, kNoAnchorValue);
    o.SetAnchor(53, 50, 1, kNoAnchorValue);
    o.ScreenToAnchors();
    EXPECT_FALSE(o.Draw(&f.sink, TRUE, FALSE));
    EXPECT_TRUE(f.sink.lines.empty());
    // The probe lies midway between the anchors at (13, 50) and (53, 50), where a segment would be
    // hit.
    EXPECT_FALSE(o.HitTestHandles(33, 50));
}

TEST(Draw, KindsThatNeedBarsDrawNothingWithoutThem)
{
    SDrawFixture f;
    SChartDataList empty;
    for (int kind : {6, 41, 42, 43}) {
        CPaintObject o(kind);
        f.Link(o);
        // Replaces the list set by Link with an empty one but keeps both axes, so the lack of bars
        // is the only difference from a normal draw.
        o.SetPaneLinks(&f.chart.time, &f.chart.value, &empty);
        EXPECT_FALSE(o.Draw(&f.sink, TRUE, FALSE)) << kind;
        EXPECT_EQ(f.sink.begins, 0) << kind;
    }
    CPaintObject o(PAINT_STDDEV_CHANNEL);
    f.Link(o);
    o.SetPaneLinks(&f.chart.time, &f.chart.value, &empty);
    o.Draw(&f.sink, TRUE, FALSE);
    // The sink is shared with the loop above, so a count of 1 also relies on those kinds having
    // begun nothing.
    EXPECT_EQ(f.sink.begins, 1); // passed on to its routine
}

TEST(Draw, AMissLeavesTheHitAnchorAndAHitFindsTheFirstAnchorNearby)
{
    SDrawFixture f;
    CPaintObject o(PAINT_SEGMENT);
    f.Link(o);
    o.SetAnchor(23, 60, 0, 40);
    o.SetAnchor(103, 20, 1, 80);
    o.ScreenToAnchors();
    // A leftover from an earlier hit, which the miss below must not clear.
    o.m_nHitAnchor = 2;
    EXPECT_FALSE(o.HitTestHandles(150, 90));
    EXPECT_EQ(o.m_nHitAnchor, 2);
    EXPECT_TRUE(o.HitTestHandles(63, 40));
    // m_nHitAnchor counts from 1, and 0 means the line itself was hit: (63, 40) is the middle of
    // the segment, far from both anchors. (25, 57) is within reach of the first anchor and gives
    // 1.
    EXPECT_EQ(o.m_nHitAnchor, 0);
    EXPECT_TRUE(o.HitTestHandles(25, 57));
    EXPECT_EQ(o.m_nHitAnchor, 1);
}

TEST(Draw, HitsMatchThePixelsPainted)
{
    SDrawFixture f;
    CPaintObject o(PAINT_TREND);
    f.Link(o);
    o.SetAnchor(23, 70, 0, kNoAnchorValue);
    o.SetAnchor(63, 50, 1, kNoAnchorValue);
    o.ScreenToAnchors();
    o.Draw(&f.sink, TRUE, FALSE);
    ASSERT_EQ(f.sink.lines.size(), 1u);
    const drawtest::SLine l = f.sink.lines[0];
    // the whole line, from the left edge to where it leaves through the top:
    // its ends are grabbed, points off it are not
    EXPECT_EQ(CPoint(l.x1, l.y1), CPoint(0, 81));
    // The line rises 1 pixel for every 2 to the right. From (23, 70) back to x = 0 it reaches y =
    // 81.5, held as 81; from (63, 50) it needs 100 more pixels to reach y = 0, at x = 163.
    EXPECT_EQ(CPoint(l.x2, l.y2), CPoint(163, 0));
    EXPECT_TRUE(o.HitTestHandles(l.x1 + 1, l.y1));
    EXPECT_TRUE(o.HitTestHandles((l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2));
    EXPECT_FALSE(o.HitTestHandles((l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2 + 12));
}

TEST(Draw, HandlesAreDrawnOnlyForAnchorsInsideThePane)
{
    SDrawFixture f;
    CPaintObject o(PAINT_SEGMENT);
    f.Link(o);
    o.SetAnchor(23, 60, 0, kNoAnchorValue);
    // x = 403 is beyond the pane's width of 200, so of the two anchors only the first gets a
    // square.
    o.SetAnchor(403, 60, 1, kNoAnchorValue);
    o.ScreenToAnchors();
    o.m_bSelected = 1;
    o.Draw(&f.sink, TRUE, FALSE);
    ASSERT_EQ(f.sink.squares.size(), 1u);
    EXPECT_EQ(f.sink.squares[0].x1, 23);
}

// Anchors at values far beyond the axis (a value of 1e30 read from a file):
// the screen points are held, the line drawn where it crosses the pane, and
// a click on that part grabs it.
TEST(Draw, AnAnchorFarBeyondTheAxisStillGivesALineThatCanBeHit)
{
    struct {
        int kind;
        float farValue;
        CPoint on, off;
    } cases[] = {
        {PAINT_SEGMENT, 1e30f, {83, 40}, {70, 40}},   {PAINT_SEGMENT, -1e30f, {83, 60}, {70, 60}},
        {PAINT_TREND, 1e30f, {83, 40}, {70, 40}},     {PAINT_ARROW_SEGMENT, 1e30f, {83, 40}, {70, 40}},
        {PAINT_SEGMENT, 3e38f, {83, 40}, {70, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " value " << c.farValue);
        SDrawFixture f;
        CPaintObject o(c.kind);
        f.Link(o);
        // Values and bar positions are set directly, as after loading, so Draw has to work out
        // m_pt itself. Bars 2 and 8 lie at x = 23 and 83. With the first end so far away, the line
        // is almost upright near (83, 50), leaving upwards for a positive value and downwards for
        // a negative one.
        o.m_fBarPos[0] = 2, o.m_fValue[0] = c.farValue;
        o.m_fBarPos[1] = 8, o.m_fValue[1] = 50;
        o.Draw(&f.sink, TRUE, FALSE);
        ASSERT_FALSE(f.sink.lines.empty());
        EXPECT_EQ(o.m_pt[1], CPoint(83, 50));
        // Converted to double before abs, because the absolute value of INT_MIN doesn't fit in an
        // int.
        EXPECT_LE(std::abs(static_cast<double>(o.m_pt[0].y)), kScreenLimit);
        EXPECT_TRUE(o.HitTestHandles(c.on.x, c.on.y));
        EXPECT_FALSE(o.HitTestHandles(c.off.x, c.off.y));
    }
}

TEST(Draw, XorPaintingUsesTheScreenPointsAsTheyStand)
{
    SDrawFixture f;
    CPaintObject o(PAINT_SEGMENT);
    f.Link(o);
    o.SetAnchor(23, 60, 0, 40);
    o.SetAnchor(63, 60, 1, 40);
    o.ScreenToAnchors();
    // Only the screen point changes; bar position and value still describe (63, 60). A Draw that
    // recomputed the points would lose the drag and end the line there.
    o.m_pt[1] = CPoint(90, 10); // being dragged
    o.Draw(&f.sink, TRUE, TRUE);
    EXPECT_TRUE(f.sink.xorMode);
    ASSERT_EQ(f.sink.lines.size(), 1u);
    EXPECT_EQ(f.sink.lines[0], (drawtest::SLine{23, 60, 90, 10}));
}

} // namespace
