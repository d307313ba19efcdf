// The data browser's tables: the columns of each kind, prices with the
// decimals of the security's kind, times in the form of their bars, and no
// rows without a security.

#include "marketdata/DataBrowseTable.h"
#include "securities/SecKindInfo.h"
#include "tests/marketdata/StoredBarsFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds the browser's tables from one security with a stored day bar and an ex-rights entry, and
// compares titles and cells as text. Every table comes from the same builder, which takes a type,
// a security that may be null, and the list. The finance table reads the list instead of the
// security. The last test covers the way from a path text to a type.
class DataBrowseTableTest : public StoredBarsFixture {
protected:
    void SetUp() override
    {
        StoredBarsFixture::SetUp();
        m_security = m_list.AddSecurity("SH600000", "浦发银行");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_TRUE(m_security);
        const uint32_t day = marketgen::ChinaDay(2010, 6, 1) + 28800;
        StoreDays(*m_security, {{day, 10.126f, 10.5f, 10, 10.25f, 1234.4f, 56789.6f}});
        m_security->GetExRightsList().push_back({marketgen::ChinaDay(2010, 5, 20), 0.3f, 0.1f, 4.5f, 0.12f});
    }

    CSecurities* m_security = nullptr;
};

} // namespace

TEST_F(DataBrowseTableTest, DayBarsAndExRightsShowInTheirFormsWithTheKindsDecimals)
{
    SListTable day = BuildDataBrowseTable(BROWSE_DAY, m_security, &m_list);
    EXPECT_EQ(day.titles, (std::vector<std::string>{"时间", "开盘价", "最高价", "最低价", "收盘价", "成交量", "成交额"}));
    ASSERT_EQ(day.rows.size(), 1u);
    EXPECT_EQ(day.rows[0], (std::vector<std::string>{"2010/06/01", "10.13", "10.50", "10.00", "10.25", "1234", "56790"}));

    // A changed copy is swapped in, so the security's usual kind info stays untouched. The old
    // pointer goes back before the assertion, because a failed ASSERT leaves the function at once
    // and threeDecimals lives only in it.
    SSecKindInfo threeDecimals = m_security->GetKindInfo() ? *m_security->GetKindInfo() : SSecKindInfo{};
    threeDecimals.decimals = 3;
    const SSecKindInfo* kept = m_security->GetKindInfo();
    m_security->SetKindInfo(&threeDecimals);
    day = BuildDataBrowseTable(BROWSE_DAY, m_security, &m_list);
    m_security->SetKindInfo(kept);
    ASSERT_EQ(day.rows.size(), 1u);
    EXPECT_EQ(day.rows[0][1], "10.126");

    const SListTable exRights = BuildDataBrowseTable(BROWSE_EXRIGHTS, m_security, &m_list);
    ASSERT_EQ(exRights.rows.size(), 1u);
    // Three decimals here although the two-decimal kind is back in place: this table does not
    // follow the kind.
    EXPECT_EQ(exRights.rows[0], (std::vector<std::string>{"2010/05/20", "0.300", "0.100", "4.500", "0.120"}));
}

TEST_F(DataBrowseTableTest, WithoutASecurityEveryKindHasItsColumnsAndNoRows)
{
    for (int type : {BROWSE_TICKS, BROWSE_MIN1, BROWSE_MIN5, BROWSE_DAY, BROWSE_EXRIGHTS}) {
        SCOPED_TRACE(kDataBrowseTypeNames[type]);
        const SListTable table = BuildDataBrowseTable(type, nullptr, &m_list);
        EXPECT_FALSE(table.titles.empty());
        EXPECT_TRUE(table.rows.empty());
    }
    // The finance rows belong to every security of the list.
    const SListTable finance = BuildDataBrowseTable(BROWSE_FINANCE, nullptr, &m_list);
    ASSERT_EQ(finance.rows.size(), 1u);
    EXPECT_EQ(finance.rows[0][0], "SH600000");
    EXPECT_EQ(finance.rows[0].size(), finance.titles.size());
    EXPECT_EQ(DataBrowseColumns(BROWSE_TICKS).back(), "卖③手数");
}

TEST(DataBrowseTypes, ATypeIsFoundByTheFirstPartOfItsPath)
{
    // Only the part before the slash is compared. Unknown and empty texts give BROWSE_TYPE_COUNT,
    // which callers must test for before using the result as a type.
    const struct {
        const char* text;
        int type;
    } cases[] = {{"日线数据", BROWSE_DAY}, {"自定义数据/发行价", BROWSE_SELFDATA}, {"历史分笔数据", BROWSE_HISTORY_TICKS},
                 {"周线数据", BROWSE_TYPE_COUNT}, {"", BROWSE_TYPE_COUNT}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseDataBrowseType(c.text), c.type) << c.text;
}
