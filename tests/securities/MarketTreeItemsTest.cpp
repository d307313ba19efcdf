// What the market tree lists and how it classifies its items.

#include "securities/MarketObj.h"
#include "securities/MarketTreeItems.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the market tree from a securities list and a block manager and checks which nodes appear
// under which top node, then checks how a node's place maps to a category. The first test needs
// the manager hooked and initialised before blocks are added and the tree is built. The second
// uses no list at all, just the top index and the depth. Texts reduces nodes to their captions so
// that whole levels compare at once.
std::vector<std::string> Texts(const std::vector<SMarketTreeNode>& nodes)
{
    std::vector<std::string> out;
    for (const SMarketTreeNode& n : nodes)
        out.push_back(n.text);
    return out;
}

TEST(MarketTreeItems, TopNodesMarketsAndBlocks)
{
    TempDir dir;
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list);
    CMarketObj hidden;
    hidden.m_strCode = "X$";
    hidden.m_strName = "隐藏市场";
    list.AddMarket(hidden);
    list.AddSecurity("SH600000", "浦发银行");
    CSecBlockManager manager(&list, dir.Path() + "/block/");
    list.SetBlockHooks(&manager);
    manager.Init();
    CSecBlock* kind = manager.NewBlockKind("行业");
    CSecBlock* bank = manager.GetOrCreateBlock({0, "银行"}, 1);
    kind->AddChild(bank, 1);
    manager.AddOftenBlock(bank);

    const std::vector<SMarketTreeNode> tops = BuildMarketTreeNodes(&list, &manager);
    // The order matters, because the MTC_ constants below index straight into this vector.
    EXPECT_EQ(Texts(tops), (std::vector<std::string>{"系统市场", "品种分类", "自定义指数", "分类板块", "自选股", "常用板块"}));
    // No market whose code holds "$".
    for (const SMarketTreeNode& m : tops[MTC_SYSTEM_MARKETS].children) {
        ASSERT_TRUE(m.market);
        EXPECT_EQ(m.market->GetCode().find('$'), std::string::npos) << m.text;
    }
    // SH and SZ; the index markets (B$, $$) and X$ are hidden.
    EXPECT_EQ(list.GetMarketCount(), 5);
    EXPECT_EQ(tops[MTC_SYSTEM_MARKETS].children.size(), 2u);
    // The kind "自选股" is not under "分类板块"; its blocks are under "自选股".
    for (const SMarketTreeNode& k : tops[MTC_BLOCK_KINDS].children)
        EXPECT_NE(k.text, "自选股");
    EXPECT_FALSE(tops[MTC_SELF_SELECTED].children.empty());
    EXPECT_EQ(tops[MTC_SELF_SELECTED].children[0].text, "自选股");
    EXPECT_EQ(Texts(tops[MTC_OFTEN_USED].children), std::vector<std::string>{"银行"});
    EXPECT_TRUE(tops[MTC_CUSTOM_INDEXES].children.empty());
    // The manager was declared after the list and is destroyed first, so the list must drop its
    // pointer before that.
    list.SetBlockHooks(nullptr);
}

TEST(MarketTreeItems, Categories)
{
    // At depth 0 the category is the top index itself. Deeper nodes hold securities unless they
    // are just containers, such as a market or a block kind. Places outside the tree, like top 6,
    // top -1 or a second level under top 1, give MTC_NONE.
    struct Case {
        int top, depth;
        uint16_t category;
        bool securities;
    } cases[] = {
        {0, 0, 0, false}, {5, 0, 5, false},
        {0, 1, MTC_MARKET, false}, {0, 2, MTC_MARKET_KIND_BLOCK, true},
        {1, 1, MTC_SYSTEM_BLOCK, true}, {2, 1, MTC_CUSTOM_INDEX, true},
        {3, 1, MTC_BLOCK_KIND, false}, {3, 2, MTC_KIND_BLOCK, true},
        {4, 1, MTC_SELF_BLOCK, true}, {5, 1, MTC_OFTEN_BLOCK, true},
        {1, 2, MTC_NONE, false}, {6, 0, MTC_NONE, false}, {-1, 1, MTC_NONE, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarketTreeCategoryOf(c.top, c.depth), c.category) << c.top << "/" << c.depth;
        EXPECT_EQ(IsSecurityListCategory(MarketTreeCategoryOf(c.top, c.depth)), c.securities) << c.top << "/" << c.depth;
    }
}

} // namespace
