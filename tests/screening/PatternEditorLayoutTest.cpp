// The drawn-trend editor's layout and mouse editing: the labels of a new
// pattern, a click that adds a point between its neighbours, a drag that
// moves one and cannot pass its neighbours, and the two ends that keep
// their bar positions.

#include "screening/PatternEditorLayout.h"
#include "screening/PatternMatch.h"

#include <gtest/gtest.h>

namespace {

struct SEditor {
    CPatternMatch pattern;
    CPatternEditorLayout layout;
    SEditor() { layout.Layout(100, 5, 600, 205, 32, 14, pattern); }
};

TEST(PatternEditorLayout, ANewPatternsLabels)
{
    SEditor e;
    EXPECT_EQ(e.layout.plotLeft, 132);
    EXPECT_EQ(e.layout.plotRight, 568);
    EXPECT_EQ(e.layout.plotBottom, 191);
    std::vector<std::string> right, left;
    for (const auto& level : e.layout.Levels()) {
        right.push_back(level.right);
        left.push_back(level.left);
    }
    EXPECT_EQ(right, (std::vector<std::string>{"5.00", "6.25", "7.50", "8.75", "10.00"}));
    EXPECT_EQ(left, (std::vector<std::string>{"-33%", "-17%", "+0%", "17%", "33%"}));
    std::vector<std::string> bars;
    for (const auto& label : e.layout.BarLabels())
        bars.push_back(label.text);
    EXPECT_EQ(bars, (std::vector<std::string>{"13", "25", "37", "50"}));
    // The flat line at 7.5 lies on the middle level.
    const auto points = e.layout.ScreenPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 132);
    EXPECT_EQ(points[1].x, 568);
    EXPECT_NEAR(points[0].y, e.layout.Levels()[2].y, 1);
}

TEST(PatternEditorLayout, ClicksAddPointsAndDragsStayBetweenNeighbours)
{
    SEditor e;
    CPatternEditorLayout& l = e.layout;
    // A click on an empty spot adds a point there.
    ASSERT_TRUE(l.Press(350, 60));
    EXPECT_EQ(l.DraggedPoint(), -1);
    EXPECT_EQ(l.LeftNeighbour().x, 132);
    EXPECT_EQ(l.RightNeighbour().x, 568);
    ASSERT_TRUE(l.Release());
    l.Layout(100, 5, 600, 205, 32, 14, e.pattern);
    ASSERT_EQ(e.pattern.m_wPointCount, 3);
    const float x = e.pattern.m_points[1].x;
    EXPECT_NEAR(x, (350 - 132) / l.xScale, 1e-4);
    EXPECT_GT(e.pattern.m_points[1].y, 7.5f);

    // A second point, then the first added one dragged far right: it stops
    // short of its right neighbour.
    ASSERT_TRUE(l.Press(450, 150));
    ASSERT_TRUE(l.Release());
    ASSERT_EQ(e.pattern.m_wPointCount, 4);
    const SEditorPoint onScreen = l.ScreenPoints()[1];
    ASSERT_TRUE(l.Press(onScreen.x, onScreen.y));
    EXPECT_EQ(l.DraggedPoint(), 1);
    l.Move(590, 100);
    EXPECT_EQ(l.BandEnd().x, l.RightNeighbour().x - 1);
    ASSERT_TRUE(l.Release());
    ASSERT_EQ(e.pattern.m_wPointCount, 4);
    EXPECT_LT(e.pattern.m_points[1].x, e.pattern.m_points[2].x);
    EXPECT_GT(e.pattern.m_points[1].x, x);

    // The ends keep their bar positions.
    for (int k : {0, 3}) {
        const SEditorPoint p = l.ScreenPoints()[size_t(k)];
        ASSERT_TRUE(l.Press(p.x, p.y));
        ASSERT_EQ(l.DraggedPoint(), k);
        l.Move(300, 20);
        ASSERT_TRUE(l.Release());
    }
    EXPECT_EQ(e.pattern.m_points[0].x, 0.0f);
    EXPECT_EQ(e.pattern.m_points[3].x, 49.0f);
    EXPECT_GT(e.pattern.m_points[0].y, 9.0f);
    // Outside the plot nothing starts.
    EXPECT_FALSE(l.Press(110, 60));
    EXPECT_FALSE(l.Release());
}

} // namespace
