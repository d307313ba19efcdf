// The list items of "动态显示牌市场设置": what is offered, what an item holds,
// the limit of 20, removing members, and the tabs the items give.

#include "quotelists/MarketSetItems.h"

#include "securities/MarketObj.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MarketSetItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        // The code "$$" is what keeps this market out of the market tab's candidates; the first
        // test looks for its name there.
        CMarketObj hidden;
        hidden.m_strCode = "$$";
        hidden.m_strName = "隐藏市场";
        list.AddMarket(hidden);
        list.AddSecurity("SH600000", "浦发银行");
        list.AddSecurity("SZ000001", "平安银行");
        list.SetBlockHooks(&blocks);
        blocks.Init();
        // A group with ten children, 行业0 to 行业9. 银行 below is not put into it, so the tests have
        // both a group and a plain block.
        industry = blocks.NewBlockKind("行业");
        for (int i = 0; i < 10; ++i)
            industry->AddChild(blocks.GetOrCreateBlock({0, "行业" + std::to_string(i)}, 1), 1);
        bank = blocks.GetOrCreateBlock({0, "银行"}, 1);
    }
    // The manager is declared after the list and so destroyed before it; unhooking here keeps the
    // list from holding a pointer to a dead object.
    void TearDown() override { list.SetBlockHooks(nullptr); }
    static std::vector<std::string> Texts(const std::vector<SMarketSetCandidate>& c)
    {
        std::vector<std::string> out;
        for (const SMarketSetCandidate& x : c)
            out.push_back(x.text);
        return out;
    }
    static bool Offers(const std::vector<SMarketSetCandidate>& c, const std::string& text)
    {
        return std::any_of(c.begin(), c.end(), [&](const SMarketSetCandidate& x) { return x.text == text; });
    }

    // The order of these members matters: the manager takes the list's address and the folder's
    // path when it is built, so both have to be declared above it.
    TempDir dir;
    CSecuritiesList list;
    CSecBlockManager blocks{&list, dir.Path() + "/block/"};
    CSecBlock* industry = nullptr;
    CSecBlock* bank = nullptr;
};

TEST_F(MarketSetItemsTest, UsedCandidatesAreNotOfferedUntilTheirItemIsRemoved)
{
    CMarketSetModel model(list, blocks);
    // A snapshot held by value. Later calls to Add do not change it, so the checks after Add and
    // Remove ask the model for its candidates again.
    const auto markets = model.Candidates(MSS_MARKET);
    ASSERT_FALSE(markets.empty());
    EXPECT_FALSE(Offers(markets, "隐藏市场")); // a "$" market never
    const SMarketSetCandidate first = markets.front();
    ASSERT_EQ(model.Add(MSS_MARKET, first), CMarketSetModel::EResult::Added);
    EXPECT_FALSE(Offers(model.Candidates(MSS_MARKET), first.text));
    EXPECT_FALSE(model.Items()[0][0].blocks.empty()); // the market's kind blocks
    model.Remove(0, 0);
    EXPECT_TRUE(Offers(model.Candidates(MSS_MARKET), first.text));

    // The block tab lists a group, then its blocks; a group used as a group still offers its blocks.
    const auto blockTab = model.Candidates(MSS_BLOCK);
    const auto at = std::find_if(blockTab.begin(), blockTab.end(), [](auto& c) { return c.text == "行业"; });
    ASSERT_NE(at, blockTab.end());
    EXPECT_TRUE(at->group);
    // Guards the dereference on the next line: were the group last in the tab, at + 1 would be the
    // end iterator.
    ASSERT_NE(at + 1, blockTab.end());
    EXPECT_EQ((at + 1)->text, "行业0");
    ASSERT_EQ(model.Add(MSS_BLOCK, *at), CMarketSetModel::EResult::Added);
    EXPECT_FALSE(Offers(model.Candidates(MSS_BLOCK), "行业"));
    EXPECT_TRUE(Offers(model.Candidates(MSS_BLOCK), "行业3"));

    // A security kind becomes its "%s板块" block; one without that block adds nothing.
    ASSERT_EQ(model.Add(MSS_KIND, {"A股", false}), CMarketSetModel::EResult::Added);
    EXPECT_EQ(model.Items().back()[0].name, "A股板块");
    EXPECT_FALSE(Offers(model.Candidates(MSS_KIND), "A股"));
    EXPECT_EQ(model.Add(MSS_BLOCK, {"没有这个板块", false}), CMarketSetModel::EResult::NotABlock);
}

TEST_F(MarketSetItemsTest, TwentyItemsAtMostAndRemovingAMemberKeepsItsItem)
{
    CMarketSetModel model(list, blocks);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(model.Add(MSS_BLOCK, {"行业" + std::to_string(i), false}), CMarketSetModel::EResult::Added);
    // Goes into item 0 as a second member, so the number of items stays at ten. It points to the
    // first member by id and carries role 1.
    ASSERT_EQ(model.AddTo(0, MSS_BLOCK, {"银行", false}), CMarketSetModel::EResult::Added);
    EXPECT_EQ(model.Items()[0][1].parentId, model.Items()[0][0].id);
    EXPECT_EQ(model.Items()[0][1].role, 1);
    // Ten block items plus at most ten kinds cannot pass 20, so TooMany would be wrong here. Other
    // refusals are let through, and the loop below fills what is left with markets.
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(model.Add(MSS_KIND, {SecurityKindBlockNames[i], false}), CMarketSetModel::EResult::TooMany);
    while (model.Items().size() < kMaxMarketSetItems)
        ASSERT_EQ(model.Add(MSS_MARKET, model.Candidates(MSS_MARKET).front()), CMarketSetModel::EResult::Added);
    EXPECT_EQ(model.Add(MSS_BLOCK, {"银行", false}), CMarketSetModel::EResult::TooMany);
    EXPECT_EQ(model.Items().size(), kMaxMarketSetItems);

    model.Remove(0, 1);
    ASSERT_EQ(model.Items()[0].size(), 1u);
    EXPECT_EQ(model.Items()[0][0].name, "行业0");
    // The item has one member left, so removing that one drops the whole item, and 行业1 moves from
    // index 1 to index 0.
    model.Remove(0, 0);
    EXPECT_EQ(model.Items()[0][0].name, "行业1");
    model.Remove(99, 0); // out of range: nothing
    EXPECT_EQ(model.Items().size(), kMaxMarketSetItems - 1);
}

TEST_F(MarketSetItemsTest, ALoneGroupOffersItsBlocksAndAPlainBlockItself)
{
    CMarketSetModel model(list, blocks);
    ASSERT_EQ(model.Add(MSS_BLOCK, {"行业", true}), CMarketSetModel::EResult::Added);
    ASSERT_EQ(model.Add(MSS_BLOCK, {"银行", false}), CMarketSetModel::EResult::Added);
    // One page for each item, in item order: the lone group gives its ten children, not the group
    // itself.
    const std::vector<SecBlockPage> pages = model.TabPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], industry->Children());
    EXPECT_EQ(pages[1], SecBlockPage{bank});

    // With a second member the group is offered as the group block.
    ASSERT_EQ(model.AddTo(0, MSS_BLOCK, {"银行", false}), CMarketSetModel::EResult::Added);
    EXPECT_EQ(model.TabPages()[0], (SecBlockPage{industry, bank}));

    // Items loaded from a quote board are resolved again and renumbered.
    std::vector<MarketSetListItem> stored = model.Items();
    // Spoils a copy: the block pointers are gone and the id is 77. SetItems has to find the block
    // again and keep a member's parentId equal to its first member's new id.
    stored[1][0].blocks.clear();
    stored[1][0].id = 77;
    CMarketSetModel loaded(list, blocks);
    loaded.SetItems(stored);
    EXPECT_EQ(loaded.Items()[1][0].blocks, SecBlockPage{bank});
    EXPECT_EQ(loaded.Items()[0][1].parentId, loaded.Items()[0][0].id);
    EXPECT_EQ(loaded.TabPages(), model.TabPages());
}

} // namespace
