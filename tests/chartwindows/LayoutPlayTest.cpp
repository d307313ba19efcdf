// Layout play: the pages of a scheme for the market in their order, then the
// next scheme's first page, the first scheme again after the last; steps that
// would show nothing do nothing; the interval's bounds.

#include "chartwindows/LayoutPlay.h"

#include "platform/core/MessageBox.h"
#include "shell/layout/LayoutTree.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The default scheme (分时走势, 技术分析, 全屏, 基本资料 for every market) and
// a second scheme "看盘" made of two of its pages.
struct PlayTree {
    PlayTree()
    {
        tree.Load();
        const CMarketLayoutScheme* market = tree.FindMarketScheme("默认方案", "SH");
        second = {market->FindIndexedLayout("全屏"), market->FindIndexedLayout("分时走势")};
        EXPECT_EQ(tree.CreateScheme("看盘", second), 1);
    }
    CLayoutItemGroup* Page(const std::string& scheme, const std::string& name)
    {
        return tree.FindMarketScheme(scheme, "SH")->FindIndexedLayout(name);
    }
    TempDir dir;
    ScriptedMessageBoxes boxes;
    CLayoutTree tree{dir.Path() + "/layout/", {"SH", "SZ"}};
    std::vector<const CLayoutItemGroup*> second;
};

std::string Step(PlayTree& t, const CLayoutItemGroup* from, bool nextScheme, const std::string& market = "SH")
{
    SLayoutPlayStep step;
    if (!NextLayoutPlayPage(t.tree, from, market, nextScheme, &step))
        return "none";
    return step.scheme + "/" + step.page;
}

TEST(LayoutPlay, StepsThroughThePagesAndSchemesInOrder)
{
    PlayTree t;
    // Played from the first page of the first scheme on, as timer 208 does.
    std::vector<std::string> shown;
    const CLayoutItemGroup* page = nullptr;
    for (int i = 0; i < 8; ++i) {
        SLayoutPlayStep step;
        ASSERT_TRUE(NextLayoutPlayPage(t.tree, page, "SH", true, &step));
        shown.push_back(step.scheme + "/" + step.page);
        page = t.Page(step.scheme, step.page);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"默认方案/分时走势", "默认方案/技术分析", "默认方案/全屏",
                                                "默认方案/基本资料", "看盘/全屏", "看盘/分时走势",
                                                "默认方案/分时走势", "默认方案/技术分析"}));
}

TEST(LayoutPlay, WithoutTheNextSchemeTheLastPageGoesBackToTheFirst)
{
    PlayTree t;
    EXPECT_EQ(Step(t, t.Page("默认方案", "基本资料"), false), "默认方案/分时走势");
    EXPECT_EQ(Step(t, t.Page("看盘", "分时走势"), false), "看盘/全屏");
}

TEST(LayoutPlay, StepsThatWouldShowNothingDoNothing)
{
    PlayTree t;
    // A page that is not in its scheme's list for the market.
    CLayoutItemGroup stray;
    stray.m_strSchemeName = "默认方案";
    stray.m_strName = "技术分析";
    EXPECT_EQ(Step(t, &stray, true), "none");
    // A market no scheme has a list for.
    EXPECT_EQ(Step(t, nullptr, true, "HK"), "none");
    // A page of a scheme that is gone from the tree.
    CLayoutItemGroup gone;
    gone.m_strSchemeName = "已删除";
    EXPECT_EQ(Step(t, &gone, true), "none");
    // A next scheme whose list for the market is empty.
    CMarketLayoutScheme* second = t.tree.FindMarketScheme("看盘", "SH");
    const std::vector<CLayoutItemGroup*> pages = second->Index();
    for (CLayoutItemGroup* p : pages)
        second->DeleteLayout(p);
    EXPECT_EQ(Step(t, t.Page("默认方案", "基本资料"), true), "none");
    // A tree without schemes.
    CLayoutTree empty(t.dir.Path() + "/other/", {"SH"});
    SLayoutPlayStep step;
    EXPECT_FALSE(NextLayoutPlayPage(empty, nullptr, "SH", true, &step));
}

TEST(LayoutPlay, TheIntervalIsKeptWithinTwoToTenThousandSeconds)
{
    const struct {
        int setting;
        unsigned seconds;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {2, 2}, {6, 6}, {10000, 10000}, {10001, 10000}, {20000, 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(LayoutPlaySeconds(c.setting), c.seconds) << c.setting;
}

} // namespace
