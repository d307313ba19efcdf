// The main chart's mouse decisions: drag areas, band ranges, axis kinds,
// pane maximisation and the direction of a value drag.

#include "chartwindows/ChartMouseRules.h"

#include <gtest/gtest.h>

namespace {

TEST(DragConfinement, KeepsPointsInsideTheAreaOnlyWhileConfined)
{
    CDragConfinement c;
    EXPECT_EQ(c.Clamp(CPoint(-50, 900)), CPoint(-50, 900));
    c.Confine(CRect(10, 20, 110, 220));
    EXPECT_TRUE(c.Active());
    EXPECT_EQ(c.Clamp(CPoint(50, 60)), CPoint(50, 60));
    EXPECT_EQ(c.Clamp(CPoint(-50, 900)), CPoint(10, 219));   // the last pixel inside
    EXPECT_EQ(c.Clamp(CPoint(500, 0)), CPoint(109, 20));
    c.Release();
    EXPECT_EQ(c.Clamp(CPoint(500, 0)), CPoint(500, 0));
    c.Confine(CRect(5, 5, 5, 40)); // an empty area confines nothing
    EXPECT_FALSE(c.Active());
}

TEST(ChartMouseRules, BandsOfMoreThanTwoPositionsPickARange)
{
    EXPECT_FALSE(BandPicksRange(10, 10));
    EXPECT_FALSE(BandPicksRange(10, 11));
    EXPECT_TRUE(BandPicksRange(10, 12));
}

TEST(ChartMouseRules, AxisKindsStepAndWrap)
{
    const int main[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {5, 0}, {-1, 0}};
    for (const auto& k : main)
        EXPECT_EQ(NextMainAxisKind(k[0]), k[1]) << k[0];
    const int intraday[][2] = {{0, 1}, {1, 2}, {2, 0}, {7, 0}};
    for (const auto& k : intraday)
        EXPECT_EQ(NextIntradayAxisKind(k[0]), k[1]) << k[0];
}

TEST(ChartMouseRules, DoubleClicksMaximiseMoveAndRestoreAPane)
{
    SPaneMaximize s = ToggleMaximizedPane({}, 2);
    EXPECT_TRUE(s.maximized);
    EXPECT_EQ(s.pane, 2);
    s = ToggleMaximizedPane(s, 1); // another pane takes the maximisation
    EXPECT_TRUE(s.maximized);
    EXPECT_EQ(s.pane, 1);
    s = ToggleMaximizedPane(s, 1);
    EXPECT_FALSE(s.maximized);
    EXPECT_EQ(s.pane, 0);
}

TEST(ChartMouseRules, ValuesFollowTheMouseOnAFlippedAxisToo)
{
    EXPECT_EQ(ValueAxisShift(12, false), 12);
    EXPECT_EQ(ValueAxisShift(12, true), -12);
}

} // namespace
