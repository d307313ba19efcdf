// The grid's model: counts, cells, default cells, the sort mark, the selection
// map and virtual mode.
#include "tests/controls/grid/GridFixture.h"

using gridtest::GridTest;

TEST_F(GridTest, CountsFollowTheirRules)
{
    MakeGrid(10, 5, 2, 1);
    grid.SetFocusCell(8, 3);
    ASSERT_EQ(grid.GetFocusCell(), CCellID(8, 3));

    // Below the focus row the focus goes; below the fixed rows they follow.
    grid.SetRowCount(5);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    grid.SetRowCount(1);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetRowCount(), 1);

    // New columns take the fixed-column default width; a count change lays columns out in order.
    grid.GetDefaultCell(FALSE, TRUE)->SetWidth(33);
    grid.SetColumnCount(7);
    EXPECT_EQ(grid.GetColumnWidth(5), 33);
    EXPECT_EQ(grid.GetColumnWidth(0), 60);
    EXPECT_EQ(grid.ColumnOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // More fixed rows than rows grows the grid; cells of fixed rows carry the fixed bits.
    grid.SetFixedRowCount(3);
    EXPECT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.GetItemState(2, 4) & (CELLSTATE_FIXED | CELLSTATE_FIXEDROW), CELLSTATE_FIXED | CELLSTATE_FIXEDROW);
    grid.SetFixedRowCount(1);
    EXPECT_EQ(grid.GetItemState(2, 4) & (CELLSTATE_FIXED | CELLSTATE_FIXEDROW), 0u);
    EXPECT_EQ(grid.GetItemState(2, 0) & (CELLSTATE_FIXED | CELLSTATE_FIXEDCOL), CELLSTATE_FIXED | CELLSTATE_FIXEDCOL);
}

TEST_F(GridTest, AnEmptyGridAnswersAsOutsideTheGrid)
{
    CGridCtrl empty;
    EXPECT_EQ(empty.GetCell(0, 0), nullptr);
    EXPECT_EQ(empty.GetRowHeight(0), -1);
    EXPECT_EQ(empty.GetColumnWidth(0), -1);
    EXPECT_EQ(empty.GetItemText(0, 0), "");
    EXPECT_FALSE(empty.SetItemText(0, 0, "x"));
    EXPECT_FALSE(empty.IsValid(0, 0));
    EXPECT_FALSE(empty.GetSelectedCellRange().IsValid());
}

TEST_F(GridTest, CellsTakeWhatTheyLeaveAtDefaultFromTheirDefaultCell)
{
    MakeGrid(4, 4);
    CGridCellBase* cell = grid.GetCell(2, 2);
    CGridCellBase* corner = grid.GetCell(0, 0);
    ASSERT_TRUE(cell && corner);
    EXPECT_EQ(cell->GetDefaultCell(), grid.GetDefaultCell(FALSE, FALSE));
    EXPECT_EQ(corner->GetDefaultCell(), grid.GetDefaultCell(TRUE, TRUE));
    EXPECT_EQ(grid.GetCell(0, 2)->GetDefaultCell(), grid.GetDefaultCell(TRUE, FALSE));
    EXPECT_EQ(grid.GetCell(2, 0)->GetDefaultCell(), grid.GetDefaultCell(FALSE, TRUE));

    // A cell created by the grid got its default cell's format; one reset to -1 follows later changes.
    cell->SetFormat(static_cast<UINT>(-1));
    grid.GetDefaultCell(FALSE, FALSE)->SetFormat(DT_RIGHT | DT_SINGLELINE);
    EXPECT_EQ(cell->GetFormat(), static_cast<UINT>(DT_RIGHT | DT_SINGLELINE));
    EXPECT_EQ(cell->GetMargin(), grid.GetDefaultCell(FALSE, FALSE)->GetMargin());
    LOGFONT big;
    big.lfHeight = -20;
    grid.GetDefaultCell(FALSE, FALSE)->SetSizeLock(TRUE);
    grid.GetDefaultCell(FALSE, FALSE)->SetFont(&big);
    EXPECT_EQ(cell->GetFont()->lfHeight, -20);
    EXPECT_EQ(corner->GetFont()->lfHeight, -12);

    // Default cells report read-only; a corner cell only when its own state says so.
    EXPECT_TRUE(grid.GetDefaultCell(TRUE, TRUE)->GetState() & CELLSTATE_READONLY);
    EXPECT_FALSE(corner->GetState() & CELLSTATE_READONLY);

    // Drawn: the default background until the cell has its own.
    grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(RGB(0, 0, 128));
    QImage img = guitest::RenderWindow(&grid);
    const QPoint p = Centre(2, 2) + QPoint(20, 0);
    EXPECT_EQ(guitest::PixelRgb(img, p.x(), p.y()), 0x000080u);
    grid.SetItemBkColour(2, 2, RGB(0, 128, 0));
    img = guitest::RenderWindow(&grid);
    EXPECT_EQ(guitest::PixelRgb(img, p.x(), p.y()), 0x008000u);
}

TEST_F(GridTest, AChangeInTheSortedColumnOrOfTheWholeGridClearsTheSortMark)
{
    MakeGrid(5, 4);
    grid.SetSortColumn(2);
    grid.SetItemText(3, 1, "elsewhere");
    EXPECT_EQ(grid.GetSortColumn(), 2);
    grid.SetItemText(3, 2, "inside");
    EXPECT_EQ(grid.GetSortColumn(), -1);
    EXPECT_TRUE(grid.GetModified(3, 2));
    grid.SetSortColumn(1);
    grid.SetRowCount(6);
    EXPECT_EQ(grid.GetSortColumn(), -1);
}

TEST_F(GridTest, TheSelectionMapHoldsExactlyTheSelectedCells)
{
    MakeGrid(6, 6);
    grid.SetItemState(2, 3, CELLSTATE_SELECTED);
    EXPECT_TRUE(grid.IsCellSelected(2, 3));
    EXPECT_EQ(grid.GetSelectedCount(), 1);
    grid.SetItemState(2, 3, 0);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    grid.SelectRange(1, 1, 3, 2);
    EXPECT_EQ(grid.GetSelectedCount(), 6);
    EXPECT_EQ(Selected(), CellRange(1, 1, 3, 2));
    // Rows beyond the end leave the selection with the cells.
    grid.SetRowCount(3);
    EXPECT_EQ(Selected(), CellRange(1, 1, 2, 2));
    grid.ResetSelectedRange();
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
}

TEST_F(GridTest, VirtualModeAsksOnlyForTheCellsItShows)
{
    MakeGrid(1, 1, 0, 0, CSize(300, 200));
    grid.SetVirtualMode(TRUE);
    grid.SetRowCount(5000);
    grid.SetColumnCount(20);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    EXPECT_EQ(grid.RowOrder().size(), 5000u);
    EXPECT_FALSE(grid.SetItemText(3, 3, "x"));
    EXPECT_FALSE(grid.SetItemBkColour(3, 3, 0));
    EXPECT_TRUE(grid.SetItemState(3, 3, CELLSTATE_SELECTED) == FALSE && grid.IsCellSelected(3, 3));

    // Two calls give one cell, holding the second's contents.
    CGridCellBase* a = grid.GetCell(4, 5);
    CGridCellBase* b = grid.GetCell(7, 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->GetText(), "7.2");
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(grid.GetCell(3, 3)->IsSelected());
    EXPECT_TRUE(grid.GetCell(0, 3)->IsFixedRow());

    owner.requests.clear();
    guitest::RenderWindow(&grid);
    CRect rc;
    const CellRange visible = grid.GetVisibleNonFixedCellRange(&rc);
    const int rows = visible.maxRow - visible.minRow + 1 + 1; // and the fixed row
    const int cols = visible.maxCol - visible.minCol + 1 + 1; // and the fixed column
    EXPECT_EQ(static_cast<int>(owner.requests.size()), rows * cols);
    for (const CCellID& id : owner.requests) {
        EXPECT_LE(id.row, visible.maxRow);
        EXPECT_LE(id.col, visible.maxCol);
    }

    // A page down asks for the next page only.
    grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    owner.requests.clear();
    guitest::RenderWindow(&grid);
    const CellRange next = grid.GetVisibleNonFixedCellRange();
    EXPECT_GT(next.minRow, visible.minRow);
    for (const CCellID& id : owner.requests)
        EXPECT_TRUE(id.row == 0 || (id.row >= next.minRow && id.row <= next.maxRow));

    // The row order maps display rows to data rows.
    grid.UpdateRowOrder(2, -1);
    EXPECT_EQ(grid.RowOrder().size(), 4999u);
    EXPECT_EQ(grid.RowOrder()[3], 3);
    grid.UpdateRowOrder(2, 1);
    EXPECT_EQ(grid.RowOrder().size(), 5000u);
    EXPECT_EQ(grid.RowOrder()[2], 2);
    EXPECT_EQ(grid.RowOrder()[3], 3);
    EXPECT_EQ(grid.RowOrder()[4999], 4999);
}
