// The share figures of the blocks that hold a security.

#include "securities/BelongBlockRows.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets up stocks with known prices and share counts, puts them into blocks and compares the
// computed rows with figures worked out by hand. The list has its markets initialised before the
// block manager is created over it, and the manager is then hooked into the list. Stock and Block
// supply the data; the tests build single rows, collect rows for a security by block kind, and
// sort them.
class BelongBlockRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder and the data store factory are set before the markets are added and
        // initialised, so that the markets find them.
        list.SetDataFolder(dir.Path() + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list);
        for (int i = 0; i < list.GetMarketCount(); ++i)
            ASSERT_TRUE(list.GetMarketAt(i)->Init());
        manager = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        // Hooked in before Init, so the list already knows the manager when the blocks are set up.
        list.SetBlockHooks(manager.get());
        manager->Init();
    }
    // The manager is declared after the list and is destroyed before it, so the list must let go
    // of it here.
    void TearDown() override { list.SetBlockHooks(nullptr); }
    // A stock with its price, change, float and total shares (in 10,000 shares).
    CSecurities* Stock(const std::string& code, float price, float change, float floatShares, float total)
    {
        CSecurities* s = list.AddSecurity(code, "证券" + code);
        // The helper returns a value, so ASSERT cannot be used here.
        EXPECT_TRUE(s && s->HasRealData());
        // The offsets come to index 5 for the price and 31 for the change.
        s->SetRealFieldAt(16 - 11, price);
        s->SetRealFieldAt(42 - 11, change);
        s->Capital()[CAPITAL_FLOAT] = floatShares;
        s->Capital()[CAPITAL_TOTAL] = total;
        return s;
    }
    CSecBlock* Block(const std::string& name, std::initializer_list<CSecurities*> members)
    {
        // A name already in use gives back the existing block, to which the members are then
        // added.
        CSecBlock* b = manager->GetOrCreateBlock({0, name}, 1);
        for (CSecurities* s : members)
            b->AddSecurity(s, true);
        return b;
    }
    TempDir dir;
    marketgen::CMemoryStoreFactory factory;
    CSecuritiesList list;
    // Destroyed before the list it was built on.
    std::unique_ptr<CSecBlockManager> manager;
};

TEST_F(BelongBlockRowsTest, ShareColumns)
{
    // Worked for a in the block of two: float value 10 * 300 = 3000 against 20 * 100 = 2000, so 60
    // %; float shares 300 of 400, 75 %; total value 10000 of 30000, a third; average change (2 -
    // 1) / 2 = 0.5.
    CSecurities* a = Stock("SH600000", 10, 2, 300, 1000);
    CSecurities* b = Stock("SH600004", 20, -1, 100, 1000);
    // With no float or total shares the sums are 0 and cannot be divided by; the share columns
    // then take the member ratio, 1 of 2 = 50 %.
    CSecurities* c = Stock("SH600006", 5, 4, 0, 0);
    struct Case {
        const char* what;
        CSecBlock* block;
        CSecurities* security;
        float expected[7]; // count, ratio, float value, float, total value, total shares, average change
    } cases[] = {
        {"a sole member has all of it", Block("独", {a}), a, {1, 100, 100, 100, 100, 100, 2}},
        {"weighted by price and shares", Block("双", {a, b}), a, {2, 50, 60, 75, 100.0f / 3, 50, 0.5f}},
        {"members without float or total: the ratio", Block("无股本", {c, Stock("SH600008", 1, 0, 0, 0)}), c,
         {2, 50, 50, 50, 50, 50, 2}},
    };
    for (const Case& t : cases) {
        SBelongBlockRow row;
        ASSERT_TRUE(BuildBelongBlockRow(t.block, t.security, row)) << t.what;
        // Column 0 is the block's name, so value i belongs to column i + 1.
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(row.values[i], t.expected[i], 1e-4) << t.what << " column " << i + 1;
    }
    SBelongBlockRow row;
    // Without members, or without a block, no row is built.
    EXPECT_FALSE(BuildBelongBlockRow(Block("空", {}), a, row));
    EXPECT_FALSE(BuildBelongBlockRow(nullptr, a, row));

    row = {};
    ASSERT_TRUE(BuildBelongBlockRow(manager->FindBlock("双"), a, row));
    EXPECT_EQ(BelongBlockCellText(row, 0), "双");
    EXPECT_EQ(BelongBlockCellText(row, 1), "2");
    // Column 3 is values[2], printed with three decimals and a percent sign, while the count in
    // column 1 is a bare number.
    EXPECT_EQ(BelongBlockCellText(row, 3), "60.000%");
}

TEST_F(BelongBlockRowsTest, RowsFollowTheKindChoiceAndSort)
{
    CSecurities* a = Stock("SH600000", 10, 2, 300, 1000);
    CSecurities* b = Stock("SH600004", 20, -1, 100, 1000);
    CSecBlock* industry = manager->NewBlockKind("行业");
    CSecBlock* ideas = manager->NewBlockKind("概念");
    CSecBlock* bank = Block("银行", {a, b});
    CSecBlock* sole = Block("独家", {a});
    // Holds only b, so it must not turn up among the rows of a.
    CSecBlock* without = Block("别家", {b});
    industry->AddChild(bank, 1);
    ideas->AddChild(sole, 1);
    ideas->AddChild(without, 1);
    // Also holds a, yet it is absent from the first result below and appears only when asked for
    // by name.
    manager->FindBlock("自选股")->AddSecurity(a, true);

    auto names = [](const std::vector<SBelongBlockRow>& rows) {
        std::vector<std::string> out;
        for (const SBelongBlockRow& r : rows)
            out.push_back(r.block->GetName());
        return out;
    };
    std::vector<SBelongBlockRow> all = CollectBelongBlockRows(*manager, a, "");
    EXPECT_EQ(names(all), (std::vector<std::string>{"银行", "独家"}));
    EXPECT_EQ(names(CollectBelongBlockRows(*manager, a, "概念")), std::vector<std::string>{"独家"});
    EXPECT_EQ(names(CollectBelongBlockRows(*manager, a, "自选股")), std::vector<std::string>{"自选股"});
    EXPECT_TRUE(CollectBelongBlockRows(*manager, nullptr, "").empty());

    // The counts are 2 and 1, so descending order leaves the rows as collected and only the
    // ascending sort moves them.
    SortBelongBlockRows(all, 1, false); // member count, descending
    EXPECT_EQ(names(all), (std::vector<std::string>{"银行", "独家"}));
    SortBelongBlockRows(all, 1, true);
    EXPECT_EQ(names(all), (std::vector<std::string>{"独家", "银行"}));
}

} // namespace
