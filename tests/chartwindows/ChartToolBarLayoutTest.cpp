// The chart's quick tool bar: where its seven items, three squares and the
// user's quick tools go for a bar width.

#include "chartwindows/ChartToolBarLayout.h"

#include <gtest/gtest.h>

namespace {

std::vector<SChartToolItemSpec> BuiltinItems()
{
    std::vector<SChartToolItemSpec> items;
    for (int i = 0; i < kChartToolDefCount; ++i) {
        const SChartToolDef& def = ChartToolDefinitions()[i];
        items.push_back({true, def.fixedWidth != 0, static_cast<int>(def.width)});
    }
    return items;
}

SQuickToolSpec Text(const std::string& name, uint32_t mode = 0) { return {false, name, mode}; }

} // namespace

TEST(ChartToolBarLayout, BuiltinTableEndsWithTheFixedIndicatorItem)
{
    const SChartToolDef* defs = ChartToolDefinitions();
    EXPECT_STREQ(defs[0].caption, "界面方案");
    EXPECT_STREQ(defs[4].caption, "画线");
    EXPECT_EQ(defs[4].menuId, 244u);
    EXPECT_EQ(defs[6].isMenu, 0u);
    EXPECT_EQ(defs[6].commandId, 32849u);
    EXPECT_EQ(defs[6].width, 60u);
}

TEST(ChartToolBarLayout, ItemsByBarWidth)
{
    struct Case {
        int width;
        int share;        // width of a shared item
        int fixedLeft;    // where the fixed item starts (-1: not placed)
        int fixedRight;
    };
    const Case cases[] = {
        {700, 75, 450, 510}, // capped at 75; the fixed item is 60 wide
        {350, 50, 300, 350}, // the fixed item is cut at the bar's right edge
        {140, 20, 120, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const SChartToolBarLayout layout = LayoutChartToolBar(CRect(0, 0, c.width, 22), BuiltinItems(), {}, false);
        ASSERT_EQ(layout.items.size(), 7u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(layout.items[i], CRect(i * c.share, 0, (i + 1) * c.share, 22));
        EXPECT_EQ(layout.items[6], CRect(c.fixedLeft, 0, c.fixedRight, 22));
    }
}

TEST(ChartToolBarLayout, AnEmptyBarPlacesNothing)
{
    const SChartToolBarLayout none = LayoutChartToolBar(CRect(0, 0, 0, 22), BuiltinItems(), {Text("移")}, false);
    ASSERT_EQ(none.items.size(), 7u);
    for (const CRect& r : none.items)
        EXPECT_TRUE(r.IsRectEmpty());
    EXPECT_TRUE(none.tools[0].IsRectEmpty());
    EXPECT_TRUE(none.closeRect.IsRectEmpty());
}

TEST(ChartToolBarLayout, SquaresSitAtTheRightEnd)
{
    const SChartToolBarLayout layout = LayoutChartToolBar(CRect(0, 30, 700, 52), BuiltinItems(), {}, false);
    EXPECT_EQ(layout.closeRect, CRect(678, 30, 700, 52));
    EXPECT_EQ(layout.infoRect, CRect(656, 30, 678, 52));
    EXPECT_EQ(layout.settingsRect, CRect(634, 30, 656, 52));
}

TEST(ChartToolBarLayout, QuickToolWidthsInSquares)
{
    EXPECT_EQ(QuickToolSquares(Text("移")), 1);
    EXPECT_EQ(QuickToolSquares(Text("平移画面测")), 5);
    EXPECT_EQ(QuickToolSquares(Text("ABC")), 2);
    EXPECT_EQ(QuickToolSquares({true, "平移画面", 0}), 1); // an icon is one square
}

TEST(ChartToolBarLayout, QuickToolsRightAlignedBeforeTheSquares)
{
    const std::vector<SQuickToolSpec> tools = {Text("移", 1), Text("ABC"), Text("平移画面测", 2), Text("全")};
    const SChartToolBarLayout kline = LayoutChartToolBar(CRect(0, 0, 1000, 22), BuiltinItems(), tools, false);
    const int end = 1000 - 3 * 22;
    EXPECT_EQ(kline.tools[3], CRect(end - 22, 0, end, 22));
    EXPECT_TRUE(kline.tools[2].IsRectEmpty()); // intraday only
    EXPECT_EQ(kline.tools[1], CRect(end - 22 - 44, 0, end - 22, 22));
    EXPECT_EQ(kline.tools[0], CRect(end - 22 - 44 - 22, 0, end - 66, 22));

    const SChartToolBarLayout real = LayoutChartToolBar(CRect(0, 0, 1000, 22), BuiltinItems(), tools, true);
    EXPECT_TRUE(real.tools[0].IsRectEmpty()); // K-line only
    EXPECT_EQ(real.tools[2], CRect(end - 22 - 110, 0, end - 22, 22)); // five squares
    EXPECT_EQ(real.tools[1], CRect(end - 22 - 110 - 44, 0, end - 22 - 110, 22));
}

TEST(ChartToolBarLayout, QuickToolsNeverReachIntoTheItems)
{
    // Items end at 7 x 75 = 525; 700 - 66 = 634 leaves 109 pixels: four squares.
    const std::vector<SQuickToolSpec> tools = {Text("移"), Text("平移画面测"), Text("ABC"), Text("全")};
    const SChartToolBarLayout layout = LayoutChartToolBar(CRect(0, 0, 700, 22), BuiltinItems(), tools, false);
    EXPECT_FALSE(layout.tools[3].IsRectEmpty());
    EXPECT_FALSE(layout.tools[2].IsRectEmpty());
    EXPECT_TRUE(layout.tools[1].IsRectEmpty());
    EXPECT_TRUE(layout.tools[0].IsRectEmpty()); // it would fit, but it comes before one that did not
}
