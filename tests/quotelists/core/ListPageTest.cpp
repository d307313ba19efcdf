// List pages: the order of the rows (rows without a value last in either
// direction, GBK order of names, a self-selected block's own order), the
// loaded page and its row range, stepping with wrap-around, and the change
// set of a realtime batch.

#include "quotelists/CellColorState.h"
#include "quotelists/QuoteListChanges.h"
#include "quotelists/ReportListCtrlManager.h"
#include "tests/quotelists/core/QuoteListFixture.h"

#include <algorithm>

namespace {

// Runs list pages over a block of five securities, three with quotes and two without. Tests set
// the sort state on the list, let the manager build the ordered rows and load a range of them, and
// read the result back from the list. The manager's update counter and the list's load stamp
// together decide whether changed cells are marked. Sort columns and row positions count from 1,
// while the loaded rows, cells and change sets are indexed from 0.
class ListPageTest : public QuoteListFixture {
protected:
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        a = Add("SH600003", "中国");  // GBK D6D0
        b = Add("SH600001", "阿里");  // GBK B0A2
        c = Add("SH600002", "北方");  // GBK B1B1
        d = Add("SH600004", "停牌甲");
        e = Add("SH600000", "停牌乙");
        StartDay(a);
        Quote(a, 10, 10.5f, At(10, 0));
        Quote(b, 10, 9.0f, At(10, 0));
        Quote(c, 10, 10.0f, At(10, 0));
        // Field 42 is what most tests sort by: descending gives a, c, b. Neither d nor e gets a
        // quote, so both belong to the rows without a value.
        SetField(a, 42, 5.0f);
        SetField(b, 42, -10.0f);
        SetField(c, 42, 0.0f);
        for (CSecurities* s : {a, b, c, d, e})
            block.AddSecurity(s, false);
        info.manager = &manager;
        info.tabMode = 0;
        info.currentBlock = &block;
        info.columns = manager.FindStyle("指标")->columns; // 1, 2, 16, 42, 17
    }
    std::vector<std::string> Codes(const std::vector<SListRowItem>& rows)
    {
        std::vector<std::string> codes;
        for (const SListRowItem& r : rows)
            codes.push_back(r.security->GetCode());
        return codes;
    }
    // The sort state stays in the list after the call, so a later call or check in the same test
    // starts from the last order used.
    std::vector<std::string> Order(int column, uint32_t order)
    {
        info.sortColumn = column;
        info.sortOrder = order;
        std::vector<SListRowItem> rows;
        manager.BuildRowList(info, rows);
        return Codes(rows);
    }

    CReportListCtrlManager manager;
    CSecBlock block{"测试", BLOCK_FLAG_USER};
    CSecReportListInfoBase info;
    CSecurities *a, *b, *c, *d, *e;
};

using V = std::vector<std::string>;

TEST_F(ListPageTest, SortTable)
{
    struct Case {
        int column;
        uint32_t order;
        V codes;
    };
    const Case cases[] = {
        // 涨幅: untraded rows last by code in both directions.
        {4, kSortDescending, {"600003", "600002", "600001", "600000", "600004"}},
        {4, kSortAscending, {"600001", "600002", "600003", "600000", "600004"}},
        // 名称 by GBK bytes: 阿 B0A2 < 北 B1B1 < 停 CDA3 < 中 D6D0.
        {2, kSortAscending, {"600001", "600002", "600004", "600000", "600003"}},
        {2, kSortDescending, {"600003", "600000", "600004", "600002", "600001"}},
        // 代码 descending.
        {1, kSortDescending, {"600004", "600003", "600002", "600001", "600000"}},
        // Unsorted: the first column in the list's order; an odd order is ascending.
        {0, 3, {"600000", "600001", "600002", "600003", "600004"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Order(k.column, k.order), k.codes) << k.column << " " << k.order;
    // The last case passed the order 3. Building the rows does not just treat it as ascending but
    // writes the corrected order back to the list.
    EXPECT_EQ(info.sortOrder, kSortAscending);
}

TEST_F(ListPageTest, RowsWithoutValueCarryTheirCode)
{
    info.sortColumn = 4;
    info.sortOrder = kSortDescending;
    std::vector<SListRowItem> rows;
    manager.BuildRowList(info, rows);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].sortValue, 5.0f);
    // The code serves as the sort key of a row without a value, which puts 600000 before 600004
    // even though the sort is descending.
    EXPECT_EQ(rows[3].sortText, "600000");
    EXPECT_EQ(rows[4].sortText, "600004");
}

TEST_F(ListPageTest, ResortFollowsChangedValuesWithKeptKeys)
{
    EXPECT_EQ(Order(4, kSortDescending), (V{"600003", "600002", "600001", "600000", "600004"}));
    // b climbs from -10 to 9 and passes a. The second sort uses the same column and block, so it
    // shows that kept keys are refreshed when values change.
    SetField(b, 42, 9.0f);
    // With its first quote and the value 1.0, d leaves the rows without a value and lands between
    // a at 5.0 and c at 0.0.
    Quote(d, 10, 10.1f, At(10, 1));
    SetField(d, 42, 1.0f);
    EXPECT_EQ(Order(4, kSortDescending), (V{"600001", "600003", "600004", "600002", "600000"}));
    // A new member is seen although the field and block stay.
    CSecurities* f = Add("SH600005", "新股");
    block.AddSecurity(f, false);
    EXPECT_EQ(Order(4, kSortDescending), (V{"600001", "600003", "600004", "600002", "600000", "600005"}));
}

TEST_F(ListPageTest, SelfSelectedBlockKeepsItsOrderUntilSorted)
{
    CSecBlock self("自选股", BLOCK_FLAG_SELF);
    for (CSecurities* s : {c, a, e})
        self.AddSecurity(s, false);
    info.currentBlock = &self;
    // Without a sort column, the flag of the block decides: a self-selected block keeps the order
    // in which its members were added, and each row's key is its place counted from 1.
    info.sortColumn = 0;
    std::vector<SListRowItem> rows;
    manager.BuildRowList(info, rows);
    EXPECT_EQ(Codes(rows), (V{"600002", "600003", "600000"}));
    EXPECT_EQ(rows[1].sortText, "2");
    // An explicit sort applies to the self-selected block as to any other.
    EXPECT_EQ(Order(1, kSortAscending), (V{"600000", "600002", "600003"}));
}

TEST_F(ListPageTest, PagesAndRowRanges)
{
    info.sortColumn = 4;
    info.sortOrder = kSortDescending;
    // The arguments are the first row, counted from 1, and the number of rows. The whole block is
    // ordered, but cells are made just for rows 2 and 3, which are c and b.
    ASSERT_TRUE(manager.LoadRowRange(info, 2, 2));
    EXPECT_EQ(info.rowCount, 5u);
    EXPECT_EQ(info.rows.size(), 5u);
    ASSERT_EQ(info.loadedRows.size(), 2u);
    EXPECT_EQ(info.loadedRows[0].position, 2u);
    EXPECT_EQ(info.loadedRows[0].security, c);
    ASSERT_EQ(info.loadedCells.size(), 2u);
    ASSERT_EQ(info.loadedCells[0].size(), 5u);
    // Cells are indexed from the start of the loaded range, so [1][3] is b's fourth column, field
    // 42.
    EXPECT_EQ(info.loadedCells[1][3].text, "-10.00%");
    // Masking leaves the two direction bits, so other state bits of the cell do not matter here.
    EXPECT_EQ(info.loadedCells[1][3].state & (CELLSTATE_UP | CELLSTATE_DOWN), CELLSTATE_DOWN);
    ASSERT_EQ(info.loadedColumns.size(), 5u);
    EXPECT_EQ(info.loadedColumns[3].caption, "涨幅↓");
    EXPECT_EQ(info.loadedColumns[3].sortMark, kSortDescending);
    EXPECT_EQ(info.loadedColumns[0].caption, "代码");

    // Ten rows are asked for, but row 5 is the last and the range is cut to it.
    ASSERT_TRUE(manager.LoadRowRange(info, 5, 10)); // first row == row count: one row
    EXPECT_EQ(info.loadedRows.size(), 1u);
    // A first row beyond the count fails and also empties the loaded rows, so rows of the previous
    // range do not linger.
    EXPECT_FALSE(manager.LoadRowRange(info, 6, 1));
    EXPECT_TRUE(info.loadedRows.empty());
    EXPECT_EQ(info.loadedColumns.size(), 5u); // captions stay loaded

    // Loading needs both columns and a block; each is taken away in turn.
    info.columns.clear();
    EXPECT_FALSE(manager.LoadListData(info));
    info.columns = manager.FindStyle("指标")->columns;
    info.currentBlock = nullptr;
    EXPECT_FALSE(manager.LoadListData(info));
}

TEST_F(ListPageTest, ChangeFlagOnlyForTheLatestUpdate)
{
    SRealData& prev = a->GetPrevSnapshot();
    // Snapshot values are indexed by field id minus 11, so field 16 is at index 5. The earlier
    // 10.4 against the current 10.5 makes the cell count as changed.
    prev.Set(16 - 11, 10.4f); // a's last price changed
    a->GetMarket()->GetLastUpdateList() = {a};
    // The counter has to differ from the list's stamp for the update to be new to this list.
    // Loading copies the counter into the stamp, so the second load finds them equal and marks
    // nothing.
    manager.updateCounter = 1;
    info.loadStamp = 0;
    ASSERT_TRUE(manager.LoadRowRange(info, 1, 5));
    // The range starts at the first row and covers the block, so the row index is also the index
    // into the loaded cells.
    const int row = info.IndexOfSecurity(a);
    ASSERT_GE(row, 0);
    EXPECT_NE(info.loadedCells[static_cast<size_t>(row)][2].state & CELLSTATE_CHANGED, 0u);
    EXPECT_EQ(info.loadStamp, 1u);
    // The same stamp again: no flash.
    ASSERT_TRUE(manager.LoadRowRange(info, 1, 5));
    EXPECT_EQ(info.loadedCells[static_cast<size_t>(row)][2].state & CELLSTATE_CHANGED, 0u);
    a->GetMarket()->GetLastUpdateList().clear();
}

TEST_F(ListPageTest, SteppingWrapsAndFollowsTheMarketOutsideTheBlock)
{
    info.sortColumn = 1;
    info.sortOrder = kSortAscending;
    // Code order is e, b, c, a, d, so stepping forward from d wraps to e and stepping back from e
    // wraps to d.
    EXPECT_EQ(info.GetNextSecurity(d), e);
    EXPECT_EQ(info.GetPrevSecurity(e), d);
    EXPECT_EQ(info.GetNextSecurity(b), c);
    EXPECT_EQ(info.GetNextSecurity(nullptr), nullptr);
    // Outside the block: the code order of its market-kind block.
    CSecurities* outside = Add("SH600010", "外面");
    CSecBlock kind("上证A股", BLOCK_FLAG_GENERATED);
    for (CSecurities* s : {outside, a, b})
        kind.AddSecurity(s, false);
    // The kind block in code order is b, a, outside. The outsider is last, so next wraps to b
    // while previous is a.
    std::vector<CSecBlock*>& kinds = outside->GetMarket()->KindBlocks();
    kinds.push_back(&kind);
    EXPECT_EQ(info.GetNextSecurity(outside), b);
    EXPECT_EQ(info.GetPrevSecurity(outside), a);
    // The block is local to this test, so its pointer has to leave the market before the test
    // ends. Without it the outsider has no neighbours.
    kinds.pop_back();
    EXPECT_EQ(info.GetNextSecurity(outside), nullptr);
}

TEST_F(ListPageTest, ChangeSetNamesTheChangedRowsAndCells)
{
    info.sortColumn = 4;
    info.sortOrder = kSortDescending;
    // Changes are reported by row number, so the rows have to be ordered first.
    ASSERT_TRUE(manager.OrderRows(info));
    // Rows: a, c, b. c's last price (column 2) and volume (column 4) changed,
    // b's last price and change (column 3, the sort column).
    b->GetPrevSnapshot().Set(16 - 11, 9.5f);
    b->GetPrevSnapshot().Set(42 - 11, -5.0f);
    // This equals c's current last price of 10.0, so the volume is c's one differing cell,
    // reported as row 1, column 4.
    c->GetPrevSnapshot().Set(16 - 11, 10.0f);
    SetField(c, 17, 100.0f);
    // b is listed before c, yet the change set comes out by ascending row and column.
    a->GetMarket()->GetLastUpdateList() = {b, c};
    SRealtimeBatch batch;
    batch.markets = {a->GetMarket()};
    SQuoteListChangeSet changes;
    CollectListChanges(info, batch, changes);
    EXPECT_EQ(changes.rows, (std::vector<int>{1, 2}));
    ASSERT_EQ(changes.cells.size(), 3u);
    EXPECT_EQ(changes.cells[0].row, 1);
    EXPECT_EQ(changes.cells[0].column, 4);
    EXPECT_EQ(changes.cells[1].row, 2);
    EXPECT_EQ(changes.cells[1].column, 2);
    EXPECT_EQ(changes.cells[2].column, 3);
    // b's change is in the sort column, so its row may have to move.
    EXPECT_TRUE(changes.orderMayChange);
    // The arguments are a first row and a count: 0 and 2 cover rows 0 and 1, and row 1 changed.
    // Rows 3 and 4 did not.
    EXPECT_TRUE(changes.TouchesRows(0, 2));
    EXPECT_FALSE(changes.TouchesRows(3, 2));

    CQuoteListUpdateCounter counter(manager);
    counter.OnRealtimeBatch(batch);
    EXPECT_EQ(manager.updateCounter, 1u);
    a->GetMarket()->GetLastUpdateList().clear();
}

TEST_F(ListPageTest, SortStateAndTabBlockMenu)
{
    CSecReportListInfoBase fresh;
    EXPECT_EQ(fresh.pageName, "行情");
    EXPECT_EQ(fresh.sortColumn, 0);
    EXPECT_EQ(fresh.sortOrder, kSortAscending);
    EXPECT_EQ(fresh.rangeEnd - fresh.rangeStart, kDefaultRangeSeconds);
    EXPECT_EQ(fresh.FindRowOfSecurity(nullptr), -1);
    // The first click on a new column sorts descending, and a second click on the same column
    // turns the order round.
    fresh.OnSortColumnClicked(3);
    EXPECT_EQ(fresh.sortOrder, kSortDescending);
    fresh.OnSortColumnClicked(3);
    EXPECT_EQ(fresh.sortOrder, kSortAscending);
    fresh.ClearSort();
    EXPECT_EQ(fresh.sortColumn, 0);

    // Five blocks, the second a group of 40 children.
    std::vector<CSecBlock> plain(4);
    CSecBlock group("组", BLOCK_FLAG_GROUP);
    std::vector<CSecBlock> children(40);
    for (size_t i = 0; i < children.size(); ++i) {
        // The vector has its full size already, so the assignment happens in place and the address
        // given to the group stays valid.
        children[i] = CSecBlock("子" + std::to_string(i));
        group.AddChild(&children[i], 0);
    }
    SListTabItem tab;
    tab.blocks = {&plain[0], &group, &plain[1], &plain[2], &plain[3]};
    fresh.tabs = {tab};
    std::vector<SBlockMenuItem> menu;
    ASSERT_TRUE(fresh.BuildTabBlockMenu(0, menu));
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0].commandId, 5000u);
    EXPECT_EQ(menu[2].commandId, 5002u);
    EXPECT_EQ(menu[4].commandId, 5004u);
    ASSERT_EQ(menu[1].children.size(), 40u);
    // Top-level entries are numbered first, the group included, as 5000 to 5004. Children follow
    // from 5005, so the fortieth gets 5005 + 39 = 5044.
    EXPECT_EQ(menu[1].children[0].commandId, 5005u);
    EXPECT_EQ(menu[1].children[39].commandId, 5044u);
    // Submenus break into a new column after 35 entries, at index 35.
    EXPECT_TRUE(menu[1].children[35].newColumn);
    EXPECT_FALSE(menu[1].children[34].newColumn);
    EXPECT_EQ(fresh.BlockOfMenuCommand(0, 5006), &children[1]);
    EXPECT_FALSE(fresh.BuildTabBlockMenu(-1, menu));
    EXPECT_FALSE(fresh.BuildTabBlockMenu(1, menu));
}

// The block menu's ids run from 5000 to 6500; the ids after them belong to
// other commands (6601 on: the field menu), so a tab whose blocks and
// children need more is refused whole, never numbered into them.
TEST(ListPage, TheBlockMenuNeverNumbersPast6500)
{
    // 5000 to 6500 is 1,501 ids. The block count includes the group, so 501 blocks and 1,000
    // children just fit, while one more child makes 1,502.
    const struct {
        const char* what;
        size_t blocks, children; // children: of one group put first
        bool built;
        uint32_t lastId;
    } cases[] = {
        {"1,501 blocks", 1501, 0, true, 6500},
        {"1,502 blocks", 1502, 0, false, 0},
        {"1,600 blocks", 1600, 0, false, 0},
        {"a group of 1,000 and 500 blocks", 501, 1000, true, 6500},
        {"a group of 1,001 and 500 blocks", 501, 1001, false, 0},
        {"a group of 100 and 1,500 blocks", 1501, 100, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CSecBlock> leaves(c.blocks);
        std::vector<CSecBlock> children(c.children);
        CSecBlock group("组", BLOCK_FLAG_GROUP);
        for (size_t i = 0; i < children.size(); ++i) {
            children[i] = CSecBlock("子" + std::to_string(i));
            group.AddChild(&children[i], 0);
        }
        ASSERT_EQ(group.Children().size(), c.children);
        CSecReportListInfoBase info;
        SListTabItem tab;
        // The group takes the place of the first leaf, which keeps the number of top-level entries
        // equal to the case's block count.
        for (size_t i = 0; i < leaves.size(); ++i)
            tab.blocks.push_back(i == 0 && c.children > 0 ? &group : &leaves[i]);
        info.tabs = {tab};
        std::vector<SBlockMenuItem> menu;
        bool tooMany = false;
        EXPECT_EQ(info.BuildTabBlockMenu(0, menu, &tooMany), c.built);
        EXPECT_EQ(tooMany, !c.built);
        uint32_t lastId = 0;
        for (const SBlockMenuItem& item : menu) {
            lastId = std::max(lastId, item.commandId);
            for (const SBlockMenuItem& child : item.children)
                lastId = std::max(lastId, child.commandId);
        }
        // A refused menu carries no ids at all, so the highest one stays 0 and no half-built menu
        // is left behind.
        EXPECT_EQ(lastId, c.lastId);
        // Looking up a command follows the same limit: for a refused tab even 6500, an id within
        // the range, gives no block.
        EXPECT_EQ(info.BlockOfMenuCommand(0, 6500) != nullptr, c.built);
        EXPECT_EQ(info.BlockOfMenuCommand(0, 6601), nullptr) << "a field-menu command chooses no block";
    }
}

} // namespace
