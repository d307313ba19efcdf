// A list page with a formula column: the caption is the formula's name, the
// cells and the order come from the grid's own values, so two lists whose
// slot 0 holds different formulas each show and sort by their own.

#include "quotelists/FormulaColumns.h"
#include "quotelists/ReportListCtrlManager.h"
#include "tests/quotelists/core/QuoteListFixture.h"

namespace {

// Builds a list over three securities whose last column is a formula field, and loads it once for
// each of two independent sets of entries and results. ListWith assembles the list state,
// LoadRowRange orders the rows and fills the captions and cells, and the test compares all three.
// The state holds bare pointers to the manager, block, entries and results, so these have to
// outlive the load.
class FormulaColumnPageTest : public QuoteListFixture {
protected:
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        a = Add("SH600001", "甲");
        b = Add("SH600002", "乙");
        c = Add("SH600003", "丙");
        for (CSecurities* s : {a, b, c})
            block.AddSecurity(s, false);
    }
    CSecReportListInfoBase ListWith(const CFormulaColumnEntries& entries, const CFormulaColumnResults& values)
    {
        CSecReportListInfoBase info;
        info.manager = &manager;
        info.tabMode = 0;
        info.currentBlock = &block;
        info.columns = manager.FindStyle("指标")->columns;
        tagSListColXmlItem formula = info.columns.front();
        // Field ids of formula columns start at 600, so 600 is slot 0. The rest of the item is
        // copied from the style's first column.
        formula.fieldId = 600;
        info.columns.push_back(formula);
        info.formulaColumns = &entries;
        info.formulaValues = &values;
        // Sort columns count from 1, because 0 means unsorted. The style's 5 columns plus the
        // formula make 6, the formula column.
        info.sortColumn = int(info.columns.size());
        info.sortOrder = kSortDescending;
        return info;
    }
    CReportListCtrlManager manager;
    CSecurities *a = nullptr, *b = nullptr, *c = nullptr;
    CSecBlock block{"测试", BLOCK_FLAG_USER};
};

TEST_F(FormulaColumnPageTest, EachListShowsAndSortsByItsOwnValues)
{
    CFormulaColumnEntries firstEntries, secondEntries;
    SFormulaColumnDef ma{"MA", 0, 8, {}}, macd{"MACD", 0, 8, {}};
    // The column index here counts from 0, so 5 is the sixth column. Being the first entry of its
    // grid, each formula gets slot 0.
    firstEntries.SetColumnFormula("指标", 5, ma);
    secondEntries.SetColumnFormula("指标", 5, macd);
    CFormulaColumnResults firstValues, secondValues;
    firstValues.Set(a, 0, 1.0f), firstValues.Set(b, 0, 3.0f), firstValues.Set(c, 0, 2.0f);
    secondValues.Set(a, 0, 0.5f), secondValues.Set(c, 0, -0.25f); // b: no value
    const struct {
        CSecReportListInfoBase info;
        const char* caption;
        std::vector<CSecurities*> order;
        std::vector<std::string> texts;
    } cases[] = {
        {ListWith(firstEntries, firstValues), "MA↓", {b, c, a}, {"3.00", "2.00", "1.00"}},
        {ListWith(secondEntries, secondValues), "MACD↓", {a, c, b}, {"0.50", "-0.25", ""}},
    };
    for (auto& c0 : cases) {
        // The cases are const, and loading writes into the state, so each case works on a copy.
        auto info = c0.info;
        ASSERT_TRUE(manager.LoadRowRange(info, 1, 3));
        ASSERT_EQ(info.loadedRows.size(), 3u);
        EXPECT_EQ(info.loadedColumns.back().caption, c0.caption);
        for (size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(info.loadedRows[r].security, c0.order[r]) << c0.caption << r;
            EXPECT_EQ(info.loadedCells[r].back().text, c0.texts[r]) << c0.caption << r;
        }
    }
}

} // namespace
