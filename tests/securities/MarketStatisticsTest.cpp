// Market statistics of a market's kind blocks and its index.

#include "securities/FieldItemTables.h"
#include "securities/MarketStatistics.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the sums and counts that UpdateIndexStatistics writes into a market's index, and the
// table that BuildMarketStatistics makes from the market's kind blocks. A test first enters
// quotes, then calls Build, which hooks a block manager to the list and initialises it, and then
// runs the statistics. The quotes come first so that the blocks have members to count. Values are
// written by slot and read back either by slot or by field id.
class MarketStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Opened());
        folder = dir.Path() + "/";
    }
    // A quote: last price, change, order volumes, limits, amount.
    CSecurities* Quote(const std::string& code, float last, float change, float buy = 0, float sell = 0,
                       float up = 0, float down = 0, float amount = 0)
    {
        CSecurities* s = list.AddSecurity(code, "证券" + code);
        EXPECT_NE(s, nullptr);
        EXPECT_TRUE(s->HasRealData());
        // A slot is the field id less 11, so field 16 goes to slot 5. GetRealFieldValue takes the
        // id itself.
        s->SetRealFieldAt(16 - 11, last);
        s->SetRealFieldAt(41 - 11, change);
        s->SetRealFieldAt(45 - 11, buy);
        s->SetRealFieldAt(46 - 11, sell);
        s->SetRealFieldAt(63 - 11, up);
        s->SetRealFieldAt(64 - 11, down);
        s->SetRealFieldAt(REAL_AMOUNT, amount);
        return s;
    }
    // The list gets a bare pointer to the manager, so the caller has to hold the returned object
    // while the statistics run.
    std::unique_ptr<CSecBlockManager> Build()
    {
        auto m = std::make_unique<CSecBlockManager>(&list, folder);
        list.SetBlockHooks(m.get());
        m->Init();
        return m;
    }
    // Declared before market, whose initialiser reads dir.Path(); members are built in this order
    // and destroyed in reverse.
    TempDir dir;
    marketgen::CTestMarket market{{.dataFolder = dir.Path() + "/Data/", .open = true}};
    CSecuritiesList& list = market.list;
    std::string folder;
};

TEST_F(MarketStatisticsTest, ShanghaiRowsTotalsAndIndexFields)
{
    CSecurities* index = Quote("SH000001", 3000, 10);
    Quote("SH600000", 11, 1, 100, 50, 11, 9, 1.5e9f);   // rising, at the limit
    Quote("SH600001", 5, 0.2f, 10, 10, 0, 0, 2.0e9f);
    Quote("SH600002", 7, 0.3f, 0, 0, 0, 0, 1.0e8f);
    Quote("SH600003", 9, -1, 0, 40, 10, 9, 0);          // falling, at the limit
    // Its limits are 0 like its last price, yet it is not counted as being at a limit: the two
    // limit counts below stay at 1.
    Quote("SH600004", 0, 0);                             // untraded
    auto m = Build();
    UpdateIndexStatistics(*list.FindMarket("SH"));

    CSecBlock* a = m->FindBlock("上海A股");
    // The counters run rising, falling, unchanged, untraded.
    EXPECT_EQ((std::vector<int>{a->m_wCounters[0], a->m_wCounters[1], a->m_wCounters[2], a->m_wCounters[3]}),
              (std::vector<int>{3, 1, 0, 1}));
    // Buy volumes 100 + 10 + 0 + 0 give 110 and sell volumes 50 + 10 + 0 + 40 give 100. Field 50
    // is their difference, 10, and field 49 is that difference over the total 210 in percent,
    // about 4.76.
    EXPECT_FLOAT_EQ(index->GetRealFieldValue(45), 110);
    EXPECT_FLOAT_EQ(index->GetRealFieldValue(46), 100);
    EXPECT_FLOAT_EQ(index->GetRealFieldValue(50), 10);
    EXPECT_NEAR(index->GetRealFieldValue(49), 10.0f / 210 * 100, 1e-4);
    // Fields 351 to 356: the four counters, then the securities at the upper and at the lower
    // limit.
    const std::vector<float> stats = {3, 1, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(index->GetRealFieldAt(FieldIdToRealIndex(351 + i)), stats[i]) << 351 + i;

    std::vector<std::vector<std::string>> rows;
    uint32_t rising = 0, falling = 0, unchanged = 0;
    EXPECT_EQ(BuildMarketStatistics(*list.FindMarket("SH"), rows, rising, falling, unchanged), 1);
    ASSERT_EQ(rows.size(), 2u); // the index block is left out
    EXPECT_EQ(rows[0], (std::vector<std::string>{"分类", "涨", "跌", "平", "空", "额"}));
    // The amounts add up to 3.6e9, shown in units of 1e8 as 36.0. The city is dropped from the
    // block name.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"A股", "3", "1", "0", "1", "36.0"}));
    EXPECT_EQ((std::vector<uint32_t>{rising, falling, unchanged}), (std::vector<uint32_t>{3, 1, 0}));
}

TEST_F(MarketStatisticsTest, ShenzhenSubBoardsAreNotCountedTwice)
{
    Quote("SZ399001", 10000, 5);
    Quote("SZ000001", 10, 1, 10, 5);
    Quote("SZ002001", 10, 1, 1000, 1000, 10, 9); // SME: in 深圳A股 and 中小企业
    Quote("SZ300001", 10, -1, 1000, 1000, 11, 10);
    auto m = Build();
    UpdateIndexStatistics(*list.FindMarket("SZ"));
    CSecurities* index = list.FindSecurity("SZ399001");
    EXPECT_EQ(m->FindBlock("深圳A股")->m_wCounters[0], 2);
    EXPECT_EQ(m->FindBlock("中小企业")->m_wCounters[0], 1);
    EXPECT_FLOAT_EQ(index->GetRealFieldAt(FieldIdToRealIndex(351)), 2); // not 3
    EXPECT_FLOAT_EQ(index->GetRealFieldAt(FieldIdToRealIndex(352)), 1);
    // 10 + 1000 + 1000; adding the two sub-boards again would give 4010.
    EXPECT_FLOAT_EQ(index->GetRealFieldValue(45), 2010); // 深圳A股 members only
    EXPECT_FLOAT_EQ(index->GetRealFieldAt(FieldIdToRealIndex(355)), 1);

    std::vector<std::vector<std::string>> rows;
    uint32_t rising = 0, falling = 0, unchanged = 0;
    BuildMarketStatistics(*list.FindMarket("SZ"), rows, rising, falling, unchanged);
    // The header and three blocks: sub-boards get rows of their own but add nothing to the totals.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1][0], "A股");
    EXPECT_EQ(rows[2][0], "中小企业");
    EXPECT_EQ(rising, 2u);
    EXPECT_EQ(falling, 1u);
}

TEST_F(MarketStatisticsTest, NoOrderVolumeKeepsTheIndexCounts)
{
    CSecurities* index = Quote("SH000001", 3000, 10);
    Quote("SH600000", 11, 1);
    auto m = Build();
    // Marker values show which fields the update leaves alone. With no order volume the sum in
    // field 45 is overwritten with 0, while the ratio and the counts keep 7 and 42.
    index->SetRealFieldAt(FieldIdToRealIndex(351), 42);
    index->SetRealFieldAt(49 - 11, 7);
    index->SetRealFieldAt(45 - 11, 5);
    UpdateIndexStatistics(*list.FindMarket("SH"));
    EXPECT_FLOAT_EQ(index->GetRealFieldValue(45), 0);
    EXPECT_FLOAT_EQ(index->GetRealFieldValue(49), 7);
    EXPECT_FLOAT_EQ(index->GetRealFieldAt(FieldIdToRealIndex(351)), 42);

    CSecMarket& sh = *list.FindMarket("SH");
    sh.KindBlocks().clear();
    std::vector<std::vector<std::string>> rows;
    // Starting from 9 proves that the totals are reset even when there is no block to count.
    uint32_t r = 9, f = 9, u = 9;
    BuildMarketStatistics(sh, rows, r, f, u);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(r + f + u, 0u);
}

TEST_F(MarketStatisticsTest, GeneratedMarket)
{
    std::vector<CSecurities*> all = marketgen::PopulateSecurities(list, 7, 600);
    int rising = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_TRUE(all[i]->HasRealData());
        const float change = (i % 3 == 0) ? 0.5f : (i % 3 == 1 ? -0.5f : 0.0f);
        all[i]->SetRealFieldAt(16 - 11, 10);
        all[i]->SetRealFieldAt(41 - 11, change);
        // One lot on each side keeps the order volume above zero; without it the index counts
        // would not be written, as the test above shows.
        all[i]->SetRealFieldAt(45 - 11, 1);
        all[i]->SetRealFieldAt(46 - 11, 1);
    }
    auto m = Build();
    for (int k = 0; k < list.GetMarketCount(); ++k) {
        // Hides the fixture member of the same name inside this loop.
        CSecMarket& market = *list.GetMarketAt(k);
        UpdateIndexStatistics(market);
        std::vector<std::vector<std::string>> rows;
        uint32_t r = 0, f = 0, u = 0;
        BuildMarketStatistics(market, rows, r, f, u);
        // Every non-index security of the market counted once.
        uint32_t expected = 0;
        // The code map holds a security once, whereas kind blocks can overlap, so this is an
        // independent count.
        for (const auto& [code, s] : market.GetCodeMap())
            if (!s->IsIndex() && s->GetKindInfo() && s->GetRealFieldValue(41) > 0)
                ++expected;
        EXPECT_EQ(r, expected) << market.m_strCode;
        rising += r;
        if (CSecurities* index = market.GetIndexSecurity())
            EXPECT_FLOAT_EQ(index->GetRealFieldAt(FieldIdToRealIndex(351)), float(r));
    }
    // Guards against a population so small that the comparisons above would prove nothing.
    EXPECT_GT(rising, 100);
}

} // namespace
