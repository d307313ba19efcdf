// The blocks of the related-securities list: the block an index stands for
// or the (empty) block-index block first, then every block that holds the
// security; the tab shown first follows the link group.

#include "analysis/RelatedBlocks.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks which blocks BuildRelatedBlocks lists for a security and which tab it shows first. SetUp
// builds a small block tree in a manager under a temporary folder and puts the stock into three of
// its blocks. The tests then pass a security, the manager, the fixture's own index block and a
// link group. The call changes that index block, so its content afterwards is part of the result.
class RelatedBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        stock = list.AddSecurity("SH600000", "浦发银行");
        index = list.AddSecurity("SH000001", "上证指数");
        ASSERT_NE(stock, nullptr);
        ASSERT_NE(index, nullptr);
        ASSERT_TRUE(index->IsIndex());
        manager = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        CSecBlock* industry = manager->NewBlockKind("行业板块");
        CSecBlock* concepts = manager->NewBlockKind("概念板块");
        for (const char* name : {"银行", "上海本地"})
            industry->AddChild(manager->GetOrCreateBlock({0, name}, 1), 1);
        for (const char* name : {"沪股通", "破净股", "人工智能"})
            concepts->AddChild(manager->GetOrCreateBlock({0, name}, 1), 1);
        // 上海本地 and 人工智能 stay without the stock, so a result that listed every block would be
        // caught.
        for (const char* name : {"银行", "沪股通", "破净股"})
            manager->FindBlock(name)->AddSecurity(stock, false);
        // Left without members: the index has to reach this block by another way than membership.
        shanghai = manager->GetOrCreateBlock({0, "上海A股"}, 1);
        industry->AddChild(shanghai, 1);
    }
    std::vector<std::string> Names(const SRelatedBlocks& r) const
    {
        std::vector<std::string> out;
        for (const CSecBlock* b : r.blocks)
            out.push_back(b->GetName());
        return out;
    }

    TempDir dir;
    // Declared before the manager, which is given its address, and so destroyed after it.
    CSecuritiesList list;
    std::unique_ptr<CSecBlockManager> manager;
    CSecurities* stock = nullptr;
    CSecurities* index = nullptr;
    CSecBlock* shanghai = nullptr;
    CSecBlock indexBlock{"板块指数"};
};

TEST_F(RelatedBlocksTest, AStockInThreeBlocksGetsFourTabsTheBlockIndexesFirst)
{
    indexBlock.AddSecurity(index, false); // left from an earlier security
    const SRelatedBlocks r = BuildRelatedBlocks(stock, manager.get(), indexBlock, 0);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"板块指数", "银行", "沪股通", "破净股"}));
    EXPECT_EQ(r.blocks[0], &indexBlock);
    EXPECT_EQ(indexBlock.GetSecurityCount(), 0) << "the block-index block is emptied";
    EXPECT_EQ(r.shownTab, 1) << "link group ① shows the first block after the index block";
}

TEST_F(RelatedBlocksTest, TheShanghaiIndexGetsShanghaiAFirst)
{
    // The case rests on this security being its own market's index.
    ASSERT_EQ(index->GetMarket()->GetIndexSecurity(), index);
    const SRelatedBlocks r = BuildRelatedBlocks(index, manager.get(), indexBlock, 0);
    EXPECT_EQ(Names(r), std::vector<std::string>{"上海A股"});
    // The index is in no block, so there is a single tab and the link group cannot move past it.
    EXPECT_EQ(r.shownTab, 0);
}

TEST_F(RelatedBlocksTest, TheLinkGroupChoosesTheTabShownFirst)
{
    // The stock has four tabs, 0 to 3. Group 0 shows tab 1 and group 2 tab 3; group 9 would be tab
    // 10 and is held at the last.
    const struct {
        int group;
        int tab;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {9, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildRelatedBlocks(stock, manager.get(), indexBlock, c.group).shownTab, c.tab) << c.group;
    EXPECT_TRUE(BuildRelatedBlocks(nullptr, manager.get(), indexBlock, 0).blocks.empty());
}

} // namespace
