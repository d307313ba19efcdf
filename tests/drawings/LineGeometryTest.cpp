// The line primitives against an independent clipping of the same lines
// (tests/drawings/data/clip_oracle.py), within a pixel; and what Draw does
// with the kinds, the hit anchor and the handles.

#include "drawings/LineClip.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "platform/core/File.h"
#include "tests/chartcore/ChartFixture.h"
#include "tests/drawings/RecordingSink.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const CRect kArea(10, 20, 210, 120);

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
};

std::vector<std::array<double, 4>> OracleEnds()
{
    TempDir dir;
    {
        std::ofstream cases(dir.File("cases.txt"));
        for (const SClipCase& c : kClipCases)
            cases << c.mode << ' ' << kArea.left << ' ' << kArea.top << ' ' << kArea.right << ' ' << kArea.bottom
                  << ' ' << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2 << '\n';
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/drawings/data/clip_oracle.py";
    const std::string command =
        "python3 '" + script + "' '" + dir.File("cases.txt") + "' '" + dir.File("ends.txt") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::array<double, 4>> ends;
    std::ifstream in(dir.File("ends.txt"));
    std::array<double, 4> e{};
    while (in >> e[0] >> e[1] >> e[2] >> e[3])
        ends.push_back(e);
    return ends;
}

TEST(LineClip, WholeLinesAndRaysEndWhereAnIndependentClippingSays)
{
    const auto oracle = OracleEnds();
    ASSERT_EQ(oracle.size(), std::size(kClipCases));
    for (size_t i = 0; i < oracle.size(); ++i) {
        const SClipCase& c = kClipCases[i];
        SCOPED_TRACE(::testing::Message() << "case " << i << " mode " << c.mode);
        const SLineEnds e = ClipLineEnds(kArea, c.x1, c.y1, c.x2, c.y2, c.mode);
        const SLineEndsF f = ClipLineEndsF(kArea, static_cast<float>(c.x1), static_cast<float>(c.y1),
                                           static_cast<float>(c.x2), static_cast<float>(c.y2), c.mode);
        const double ours[2][4] = {{double(e.x1), double(e.y1), double(e.x2), double(e.y2)},
                                   {f.x1, f.y1, f.x2, f.y2}};
        for (const auto& got : ours) {
            // The whole line may run either way; the ray starts at its point.
            bool same = true, swapped = true;
            for (int k = 0; k < 4; ++k) {
                same = same && std::abs(got[k] - oracle[i][k]) <= 1.0;
                swapped = swapped && std::abs(got[k] - oracle[i][(k + 2) % 4]) <= 1.0;
            }
            EXPECT_TRUE(same || (c.mode == 1 && swapped))
                << got[0] << ',' << got[1] << " - " << got[2] << ',' << got[3] << " against " << oracle[i][0] << ','
                << oracle[i][1] << " - " << oracle[i][2] << ',' << oracle[i][3];
        }
    }
}

TEST(LineClip, ARayAlongAnAxisRunsToTheEdgeItPointsAt)
{
    struct {
        int x2, y2;
        CPoint end;
    } cases[] = {{100, 90, {100, 120}}, {100, 40, {100, 20}}, {100, 60, {100, 20}},
                 {150, 60, {210, 60}}, {40, 60, {10, 60}}};
    for (const auto& c : cases) {
        const SLineEnds e = ClipLineEnds(kArea, 100, 60, c.x2, c.y2, LINE_RAY);
        const SLineEndsF f = ClipLineEndsF(kArea, 100, 60, static_cast<float>(c.x2), static_cast<float>(c.y2), LINE_RAY);
        EXPECT_EQ(CPoint(e.x2, e.y2), c.end);
        EXPECT_EQ(CPoint(static_cast<int>(f.x2), static_cast<int>(f.y2)), c.end);
        EXPECT_EQ(CPoint(e.x1, e.y1), CPoint(100, 60));
    }
}

TEST(LineClip, AWholeLineLeavingThroughTopAndBottomIsCutThere)
{
    const SLineEnds e = ClipLineEnds(kArea, 100, 60, 104, 100, LINE_WHOLE);
    EXPECT_EQ(e.y1, 20);
    EXPECT_EQ(e.y2, 120);
    EXPECT_EQ(e.x1, 96);
    EXPECT_EQ(e.x2, 106);
}

using charttest::SBar;
using charttest::SChartFixture;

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
    EXPECT_FALSE(o.HitTestHandles(33, 50));
}

TEST(Draw, KindsThatNeedBarsDrawNothingWithoutThem)
{
    SDrawFixture f;
    SChartDataList empty;
    for (int kind : {6, 41, 42, 43}) {
        CPaintObject o(kind);
        f.Link(o);
        o.SetPaneLinks(&f.chart.time, &f.chart.value, &empty);
        EXPECT_FALSE(o.Draw(&f.sink, TRUE, FALSE)) << kind;
        EXPECT_EQ(f.sink.begins, 0) << kind;
    }
    CPaintObject o(PAINT_STDDEV_CHANNEL);
    f.Link(o);
    o.SetPaneLinks(&f.chart.time, &f.chart.value, &empty);
    o.Draw(&f.sink, TRUE, FALSE);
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
    o.m_nHitAnchor = 2;
    EXPECT_FALSE(o.HitTestHandles(150, 90));
    EXPECT_EQ(o.m_nHitAnchor, 2);
    EXPECT_TRUE(o.HitTestHandles(63, 40));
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
    o.SetAnchor(403, 60, 1, kNoAnchorValue);
    o.ScreenToAnchors();
    o.m_bSelected = 1;
    o.Draw(&f.sink, TRUE, FALSE);
    ASSERT_EQ(f.sink.squares.size(), 1u);
    EXPECT_EQ(f.sink.squares[0].x1, 23);
}

TEST(Draw, XorPaintingUsesTheScreenPointsAsTheyStand)
{
    SDrawFixture f;
    CPaintObject o(PAINT_SEGMENT);
    f.Link(o);
    o.SetAnchor(23, 60, 0, 40);
    o.SetAnchor(63, 60, 1, 40);
    o.ScreenToAnchors();
    o.m_pt[1] = CPoint(90, 10); // being dragged
    o.Draw(&f.sink, TRUE, TRUE);
    EXPECT_TRUE(f.sink.xorMode);
    ASSERT_EQ(f.sink.lines.size(), 1u);
    EXPECT_EQ(f.sink.lines[0], (drawtest::SLine{23, 60, 90, 10}));
}

} // namespace
