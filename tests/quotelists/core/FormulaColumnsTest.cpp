// A grid's formula columns: 30 slots and the 31st refused, a column given a
// new formula keeps its slot, each grid's slot holds its own values, the
// chain ends on the style's last column, and the order by a column.

#include "quotelists/FormulaColumns.h"
#include "formula/interp/ActionPerformer.h"
#include "securities/Securities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the formula column bookkeeping without a list page. Entries tie a style's column to a
// slot, and the slot fixes the field id as 600 plus its number; results are stored per security
// and slot, and the ordering and cell text helpers read them from there. Entry indexes and slots
// are different numbers and part ways once an entry is removed, so callers have to go through the
// entry to get its slot.
SFormulaColumnDef Def(const char* name)
{
    SFormulaColumnDef d;
    d.formulaName = name;
    return d;
}

TEST(FormulaColumns, ThirtySlotsAndTheThirtyFirstRefused)
{
    // SetColumnFormula returns the index of the entry. In an empty grid, new entries fill upwards,
    // so the index equals i.
    CFormulaColumnEntries e;
    for (int i = 0; i < kFormulaColumnSlots; ++i)
        ASSERT_EQ(e.SetColumnFormula("行情", uint16_t(3 + i), Def("MA")), i);
    EXPECT_EQ(e.AllocFormulaSlot(), -1);
    // Column 40 has no formula yet and would need a new slot. The refusal leaves the entries as
    // they were, and the last one has field 600 + 29 = 629.
    EXPECT_EQ(e.SetColumnFormula("行情", 40, Def("MACD")), -1);
    EXPECT_EQ(e.Entries().size(), size_t(kFormulaColumnSlots));
    EXPECT_EQ(e.Entries().back().fieldId, 629u);
}

TEST(FormulaColumns, ANewFormulaForAColumnKeepsItsSlot)
{
    CFormulaColumnEntries e;
    e.SetColumnFormula("行情", 3, Def("MA"));
    e.SetColumnFormula("行情", 5, Def("KDJ"));
    // The index of the existing entry comes back and its formula is replaced in place, so field
    // 600 now answers with the new name and no second slot is used.
    EXPECT_EQ(e.SetColumnFormula("行情", 3, Def("MACD")), 0);
    EXPECT_EQ(e.Entries().size(), 2u);
    EXPECT_EQ(e.GetFormulaColumnName(600), "MACD");
    EXPECT_EQ(e.GetFormulaColumnName(601), "KDJ");
    // 602 is in the formula range but has no entry, and 12 is an ordinary field. Both give an
    // empty name.
    EXPECT_EQ(e.GetFormulaColumnName(602), "");
    EXPECT_EQ(e.GetFormulaColumnName(12), "");
}

TEST(FormulaColumns, RemovingAColumnFreesItsSlotForTheNext)
{
    CFormulaColumnEntries e;
    e.SetColumnFormula("行情", 3, Def("MA"));
    e.SetColumnFormula("行情", 4, Def("KDJ"));
    e.SetColumnFormula("财务", 4, Def("RSI"));
    // Style and field have to match together: 601 belongs to the other style, even though this one
    // also has a formula on its column 4.
    EXPECT_FALSE(e.RemoveFormulaColumn("财务", 601));
    EXPECT_TRUE(e.RemoveFormulaColumn("行情", 601));
    // Removal closes the gap in the entries, so RSI moves from index 2 to 1. Its slot does not
    // move, which leaves slot 1 as the free one.
    EXPECT_EQ(e.Entries()[1].def.formulaName, "RSI");
    EXPECT_EQ(e.AllocFormulaSlot(), 1);
    // BOLL is appended at index 2 but takes the freed slot 1, hence field 601. Indexing with the
    // returned value is right; using it as a slot would not be.
    EXPECT_EQ(e.Entries()[e.SetColumnFormula("行情", 9, Def("BOLL"))].fieldId, 601u);
    EXPECT_EQ(e.CollectStyleSortEntries("行情"), (std::vector<size_t>{0, 2}));
    EXPECT_FALSE(e.RemoveFormulaEntry(3));
}

TEST(FormulaColumns, EntriesFollowTheirFieldIdsWhenColumnsMoveOrGo)
{
    CFormulaColumnEntries e;
    e.SetColumnFormula("行情", 3, Def("MA"));   // 600
    e.SetColumnFormula("行情", 4, Def("KDJ"));  // 601
    e.SetColumnFormula("财务", 3, Def("RSI"));  // 602, another style
    // MA and KDJ trade places; nothing moves for an unchanged layout.
    EXPECT_TRUE(e.FollowColumns("行情", {1, 2, 7, 601, 600}));
    // An entry's column is the position of its field id in the given list: 600 stands at index 4
    // and 601 at index 3.
    EXPECT_EQ(e.FindByField(600)->column, 4);
    EXPECT_EQ(e.FindByField(601)->column, 3);
    EXPECT_FALSE(e.FollowColumns("行情", {1, 2, 7, 601, 600}));
    // KDJ's column shows the last price now: its entry goes and frees the slot.
    EXPECT_TRUE(e.FollowColumns("行情", {1, 2, 7, 7, 600}));
    EXPECT_EQ(e.FindByField(601), nullptr);
    EXPECT_EQ(e.AllocFormulaSlot(), 1);
    EXPECT_EQ(e.FindByField(602)->column, 3) << "another style's entry stays";
}

TEST(FormulaColumns, TwoGridsWithDifferentFormulasInOneSlotShowTheirOwnValues)
{
    CSecurities a(nullptr, "600000", "甲"), b(nullptr, "600001", "乙");
    CFormulaColumnEntries firstGrid, secondGrid;
    CFormulaColumnResults firstValues, secondValues;
    // The call yields an entry index, so the slot is read from that entry.
    const int s1 = firstGrid.Entries()[size_t(firstGrid.SetColumnFormula("行情", 3, Def("MA")))].slot;
    const int s2 = secondGrid.Entries()[size_t(secondGrid.SetColumnFormula("行情", 3, Def("MACD")))].slot;
    ASSERT_EQ(s1, s2);
    firstValues.Set(&a, s1, 11.5f);
    secondValues.Set(&a, s2, -0.25f);
    EXPECT_EQ(firstValues.Get(&a, s1), 11.5f);
    EXPECT_EQ(secondValues.Get(&a, s2), -0.25f);
    // A security that was never set gives the no-value marker rather than 0, which would look like
    // a real result.
    EXPECT_TRUE(IsFormulaColumnNoValue(firstValues.Get(&b, s1)));
}

TEST(FormulaColumns, TheChainWalksTheStylesColumnsAndEndsOnTheLast)
{
    const struct {
        size_t count;
        // With two columns Begin gives 0 and Next gives 1, then -1. The rows for none and one also
        // show that Next after the end stays at -1.
        std::vector<int> walk; // Begin, then each Next
    } cases[] = {
        {0, {-1, -1}},
        {1, {0, -1, -1}},
        {2, {0, 1, -1}},
        {3, {0, 1, 2, -1}},
    };
    for (const auto& c : cases) {
        CFormulaSortChain chain;
        std::vector<int> walk{chain.Begin(c.count)};
        // The expected length bounds the loop, so a chain that failed to end would show as a
        // mismatch instead of hanging the test.
        while (walk.size() < c.walk.size())
            walk.push_back(chain.Next());
        EXPECT_EQ(walk, c.walk) << c.count;
    }
}

TEST(FormulaColumns, OrderByAColumnPutsRowsWithoutValueLast)
{
    std::vector<std::unique_ptr<CSecurities>> s;
    for (int i = 0; i < 5; ++i)
        s.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + i), "样本"));
    CFormulaColumnResults r;
    r.Set(s[0].get(), 4, 2.0f);
    r.Set(s[1].get(), 4, -1.0f);
    r.Set(s[3].get(), 4, 2.0f);
    r.Set(s[4].get(), 3, 9.0f); // another slot: no value in slot 4
    const struct {
        bool ascending;
        // Rows 0 and 3 tie at 2.0 and stay in code order even when descending, so the descending
        // result is not the ascending one reversed.
        std::vector<int> order;
    } cases[] = {
        {true, {1, 0, 3, 2, 4}},
        {false, {0, 3, 1, 2, 4}},
    };
    for (const auto& c : cases) {
        std::vector<CSecurities*> rows;
        for (auto& p : s)
            rows.push_back(p.get());
        OrderByFormulaColumn(r, 4, c.ascending, rows);
        std::vector<int> got;
        for (CSecurities* p : rows)
            got.push_back(std::stoi(p->GetCode()) - 600000);
        EXPECT_EQ(got, c.order) << c.ascending;
    }
}

// The rows without a value follow those with one in ascending code order,
// whatever the direction and whatever order the block gave them in.
TEST(FormulaColumns, RowsWithoutAValueFollowInAscendingCodeOrderBothWays)
{
    std::vector<std::unique_ptr<CSecurities>> s;
    for (int code : {600004, 600001, 600003, 600000, 600002}) // the block's order
        s.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(code), "样本"));
    CFormulaColumnResults r;
    r.Set(s[1].get(), 4, 1.0f); // 600001
    r.Set(s[2].get(), 4, 3.0f); // 600003
    // The rows without a value come as 600004, 600000, 600002 from the block but are expected as
    // 600000, 600002, 600004. A sort that merely kept the incoming order would fail here.
    const struct {
        bool ascending;
        std::vector<int> order;
    } cases[] = {
        {true, {600001, 600003, 600000, 600002, 600004}},
        {false, {600003, 600001, 600000, 600002, 600004}},
    };
    for (const auto& c : cases) {
        std::vector<CSecurities*> rows;
        for (auto& p : s)
            rows.push_back(p.get());
        OrderByFormulaColumn(r, 4, c.ascending, rows);
        std::vector<int> got;
        for (CSecurities* p : rows)
            got.push_back(std::stoi(p->GetCode()));
        EXPECT_EQ(got, c.order) << c.ascending;
    }
}

TEST(FormulaColumns, CellTexts)
{
    // Two decimals are shown. -0.004 rounds to zero and has to lose its sign, as plain formatting
    // would give "-0.00".
    const struct {
        float value;
        const char* text;
    } cases[] = {{1.234f, "1.23"}, {-0.004f, "0.00"}, {-0.25f, "-0.25"}, {FormulaColumnNoValue(), ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FormulaColumnText(c.value), c.text) << c.value;
}

// A cell whose run failed says why instead of staying empty.
TEST(FormulaColumns, ACellWhoseRunFailedShowsTheError)
{
    CSecurities security(nullptr, "600000", "浦发银行");
    CFormulaColumnResults results;
    EXPECT_EQ(FormulaColumnCellText(results, &security, 0), "");
    results.SetError(&security, 0, FML_RUN_TOO_LONG);
    EXPECT_EQ(FormulaColumnCellText(results, &security, 0), "公式运行时间过长");
    // A value set after the error replaces it, so a later successful run clears the message from
    // the cell.
    results.Set(&security, 0, 2.5f);
    EXPECT_EQ(FormulaColumnCellText(results, &security, 0), "2.50");
}

} // namespace
