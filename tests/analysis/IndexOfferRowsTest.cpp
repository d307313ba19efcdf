// The index contribution rows of a market: contributions, weights and ranks
// against a pandas computation of the total-share weighting, the sorting of
// the window's columns (the first click descending is the window's), and a
// market without index or members.

#include "acquisition/CustomIndex.h"
#include "analysis/IndexOfferRows.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "platform/text/Format.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Each test starts from a fixture that fills the SH market with an index security, these five
// members and one security without shares. BuildMarketContributions turns that market into a
// CCustomIndex, RankedIndexOfferRows makes the rows from it, and SortIndexOfferRows and
// IndexOfferCellText work on those rows. The same member table is written to a CSV for a Python
// script, so the expected figures are computed outside the C++ code. Two members rise, two fall
// and one stays flat, which gives contributions of both signs.
struct SMember {
    const char* code;
    float prev, last, shares;
};

const SMember kMembers[] = {
    {"600000", 10.0f, 10.5f, 2800.0f}, {"600001", 20.0f, 19.0f, 1500.0f}, {"600002", 5.0f, 5.0f, 9000.0f},
    {"600003", 8.0f, 7.2f, 4000.0f},   {"600004", 3.5f, 3.9f, 12000.0f},
};
constexpr float kIndexPrev = 3000.0f;

class IndexOffer : public ::testing::Test {
protected:
    // The data folder and store factory are set before the markets are added and initialised. A
    // failed ASSERT here leaves SetUp early, and gtest then skips the test body, so the tests can
    // use market and index without checking them.
    void SetUp() override
    {
        list.SetDataFolder(dir.Path() + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list);
        for (int i = 0; i < list.GetMarketCount(); ++i)
            ASSERT_TRUE(list.GetMarketAt(i)->Init());
        market = list.FindMarket("SH");
        ASSERT_NE(market, nullptr);
        index = list.AddSecurity("SH000001", "上证指数");
        ASSERT_NE(index, nullptr);
        // The index's last equals its previous close, so the index's own quote shows no move; the
        // movement comes from the members.
        index->SetRealFieldAt(REAL_PREVCLOSE, kIndexPrev);
        index->SetRealFieldAt(REAL_LAST, kIndexPrev);
        for (const SMember& m : kMembers) {
            CSecurities* s = list.AddSecurity(std::string("SH") + m.code, std::string("样本") + m.code);
            ASSERT_NE(s, nullptr);
            s->Capital()[CAPITAL_TOTAL] = m.shares;
            s->SetRealFieldAt(REAL_PREVCLOSE, m.prev);
            s->SetRealFieldAt(REAL_LAST, m.last);
        }
        // No shares: not a member in the total-share weighting.
        CSecurities* none = list.AddSecurity("SH600009", "无股本");
        // The price rises from 4.0 to 4.4, so only the missing shares can keep this security out
        // of the rows; the check for five rows depends on that.
        none->SetRealFieldAt(REAL_PREVCLOSE, 4.0f);
        none->SetRealFieldAt(REAL_LAST, 4.4f);
    }
    // Members are destroyed in reverse order, so the list goes before the factory it points to and
    // before the folder it was given.
    TempDir dir;
    marketgen::CMemoryStoreFactory factory;
    CSecuritiesList list;
    CSecMarket* market = nullptr;
    CSecurities* index = nullptr;
};

TEST_F(IndexOffer, ContributionsWeightsAndRanksAgreeWithPandas)
{
    CCustomIndex custom;
    ASSERT_TRUE(BuildMarketContributions(custom, market, CIW_TOTAL_SHARES, false));
    const std::vector<SIndexOfferRow> rows = RankedIndexOfferRows(custom);
    ASSERT_EQ(rows.size(), std::size(kMembers));

    const std::string csv = dir.File("members.csv");
    {
        // The inner scope closes the stream, which puts the complete file on disk before the
        // script opens it.
        std::ofstream out(csv);
        out << "code,prev,last,shares\n";
        for (const SMember& m : kMembers)
            out << m.code << ',' << m.prev << ',' << m.last << ',' << m.shares << '\n';
    }
    const std::string command = "/usr/bin/python3 " + std::string(MORAINE_SOURCE_DIR) +
                                "/tests/analysis/index_offer_expected.py " + csv + " " + std::to_string(kIndexPrev);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // The pipe is read to its end before pclose, whose exit status decides whether the output may
    // be compared.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::istringstream lines(output);
    std::string code;
    double contribution = 0, weight = 0;
    int rank = 0;
    size_t i = 0;
    // The script has to print its lines in the rows' order. The bound check stops a surplus line
    // from indexing past the rows, and the count after the loop catches a missing one.
    for (; lines >> code >> contribution >> weight >> rank; ++i) {
        ASSERT_LT(i, rows.size());
        EXPECT_EQ(rows[i].security->GetCode(), code) << "row " << i;
        EXPECT_NEAR(rows[i].contribution, contribution, 1e-3) << code;
        EXPECT_NEAR(rows[i].weight, weight, 1e-6) << code;
        EXPECT_EQ(rows[i].rank, rank) << code;
    }
    EXPECT_EQ(i, rows.size());
    EXPECT_EQ(rows.front().rank, 1);
    EXPECT_LT(rows.front().contribution, 0.0f) << "rank 1 is the most negative";
    EXPECT_EQ(IndexOfferCellText(rows.front(), 6), "1");
    EXPECT_EQ(IndexOfferCellText(rows.front(), 4), Format("%.2f", double(rows.front().shares)));
}

TEST_F(IndexOffer, ColumnsSortBothWaysAndOtherColumnsAreRefused)
{
    CCustomIndex custom;
    ASSERT_TRUE(BuildMarketContributions(custom, market, CIW_TOTAL_SHARES, false));
    std::vector<SIndexOfferRow> rows = RankedIndexOfferRows(custom);
    ASSERT_TRUE(SortIndexOfferRows(rows, 2, false));
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].contribution, rows[i].contribution);
    // Columns are addressed by number: 0 is the code, 2 the contribution, 4 the shares and 6 the
    // rank, while 7 is refused. Sorted by descending rank, the five rows start with rank 5.
    ASSERT_TRUE(SortIndexOfferRows(rows, 0, true));
    EXPECT_EQ(rows.front().security->GetCode(), "600000");
    ASSERT_TRUE(SortIndexOfferRows(rows, 6, false));
    EXPECT_EQ(rows.front().rank, int(rows.size()));
    EXPECT_FALSE(SortIndexOfferRows(rows, 7, true));
}

TEST_F(IndexOffer, AMarketWithoutIndexOrMembersGivesNoRows)
{
    CCustomIndex custom;
    CSecMarket* other = list.FindMarket("SZ");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(BuildMarketContributions(custom, other, CIW_TOTAL_SHARES, false)) << "no index security";
    EXPECT_TRUE(custom.m_members.empty());
    EXPECT_FALSE(BuildMarketContributions(custom, nullptr, CIW_TOTAL_SHARES, false));
    // Kind 2 selects the float value weighting; a kind without a mode of its own, such as 9, falls
    // back to total shares.
    EXPECT_EQ(WeightModeOfKind(2), uint32_t(CIW_FLOAT_VALUE));
    EXPECT_EQ(WeightModeOfKind(9), uint32_t(CIW_TOTAL_SHARES));
}

} // namespace
