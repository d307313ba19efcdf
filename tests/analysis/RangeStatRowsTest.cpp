// The computed rows of the range-statistics report ordered by a header
// column: names by their GBK bytes, numbers with their units, "-" as 0.

#include "analysis/RangeStatRows.h"
#include "quotelists/SecReportListInfoBase.h"
#include "securities/Securities.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a finished two-column report by hand and sorts it with SortRangeStatRows, so no
// statistics are calculated. The fixture puts row heads and cell rows into two parallel vectors of
// one list; the tests sort that list in place and read it back through Column and Positions. The
// sort takes a one-based column number, 1 for the name and 2 for the amount, while Column takes a
// zero-based cell index.
struct RowsFixture {
    // Rows of (name, amount text); columns name (2) and amount (18).
    explicit RowsFixture(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        list.loadedColumns = {{1, 0, 2, nullptr, "名称"}, {2, 0, 18, nullptr, "总额"}};
        uint32_t n = 0;
        for (const auto& [name, amount] : rows) {
            // n is still the old count here and goes up in the head below, so the first row is
            // SH601000 at position 1.
            CSecurities* s = market.Add("SH60" + std::to_string(1000 + n), name);
            list.loadedRows.push_back({++n, 0, s});
            list.loadedCells.push_back({{0x400, name}, {0x100, amount}});
        }
    }
    std::vector<std::string> Column(size_t c) const
    {
        std::vector<std::string> out;
        for (const SListRowCells& row : list.loadedCells)
            out.push_back(row[c].text);
        return out;
    }
    std::vector<uint32_t> Positions() const
    {
        std::vector<uint32_t> out;
        for (const SLoadedRowHead& h : list.loadedRows)
            out.push_back(h.position);
        return out;
    }
    // Declared before the list and so destroyed after it: the list's heads hold the raw pointers
    // that Add returned.
    marketgen::CTestMarket market;
    CSecReportListInfoBase list;
};

TEST(RangeStatRows, CellValuesCarryTheirUnits)
{
    // A percent sign is dropped without dividing, so -3.20% is -3.2; 万 multiplies by 10,000 and 亿
    // by 100,000,000.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12.5", 12.5}, {"-3.20%", -3.2}, {"1.5万", 15000}, {"2.05亿", 2.05e8},
                 {"-", 0},       {"", 0},         {"900000", 900000}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RangeCellValue(c.text), c.value) << c.text;
}

TEST(RangeStatRows, NamesSortByTheirGbkBytes)
{
    // Pinyin order: 安 (an) < 北 (bei) < 中 (zhong); UTF-8 bytes would put 中 before 北... and 安 last.
    RowsFixture f({{"中国银行", "1"}, {"安信信托", "2"}, {"北方稀土", "3"}});
    ASSERT_TRUE(SortRangeStatRows(f.list, 1, kSortAscending));
    EXPECT_EQ(f.Column(0), (std::vector<std::string>{"安信信托", "北方稀土", "中国银行"}));
    EXPECT_EQ(f.Positions(), (std::vector<uint32_t>{1, 2, 3})) << "the rows are numbered in their new order";
    EXPECT_EQ(f.list.loadedRows[0].security->GetName(), "安信信托") << "heads move with their cells";
    ASSERT_TRUE(SortRangeStatRows(f.list, 1, kSortDescending));
    EXPECT_EQ(f.Column(0), (std::vector<std::string>{"中国银行", "北方稀土", "安信信托"}));
}

TEST(RangeStatRows, NumbersSortByValueWithUnitsAndDashesAsZero)
{
    // By value these are 90,000,000, 0, 150,000,000, 0, -120 and 8,500,000. Comparing the leading
    // numbers alone would put 1.50亿 below 850万. The two dashes look alike, so their order between
    // themselves is not checked.
    RowsFixture f({{"甲", "9000万"}, {"乙", "-"}, {"丙", "1.50亿"}, {"丁", "-"}, {"戊", "-120"}, {"己", "850万"}});
    ASSERT_TRUE(SortRangeStatRows(f.list, 2, kSortAscending));
    EXPECT_EQ(f.Column(1), (std::vector<std::string>{"-120", "-", "-", "850万", "9000万", "1.50亿"}));
    ASSERT_TRUE(SortRangeStatRows(f.list, 2, kSortDescending));
    EXPECT_EQ(f.Column(1), (std::vector<std::string>{"1.50亿", "9000万", "850万", "-", "-", "-120"}));
}

TEST(RangeStatRows, NoColumnOrNoRowsChangesNothing)
{
    RowsFixture f({{"乙", "2"}, {"甲", "1"}});
    // The columns are 1 and 2, so 0 and 3 lie just outside on either side.
    EXPECT_FALSE(SortRangeStatRows(f.list, 0, kSortAscending));
    EXPECT_FALSE(SortRangeStatRows(f.list, 3, kSortAscending));
    EXPECT_EQ(f.Column(1), (std::vector<std::string>{"2", "1"}));
    RowsFixture empty({});
    // Column 1 exists here, so the refusal comes from the missing rows.
    EXPECT_FALSE(SortRangeStatRows(empty.list, 1, kSortAscending));
}

} // namespace
