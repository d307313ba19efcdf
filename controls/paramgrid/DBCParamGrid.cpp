/*
 * Fixes the grid's shape and behaviour once in the constructor, then sends each left press down
 * the base grid's double-click path while m_bClickEdits is set.
 */
#include "controls/paramgrid/DBCParamGrid.h"

#include "controls/gdi/SmallImageList.h"

CDBCParamGrid::CDBCParamGrid() : CGridCtrl(0, 0, 0, 0)
{
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    SetListMode(TRUE);
    SetSingleRowSelection(TRUE);
    SetSingleColSelection(TRUE);
    SetFrameFocusCell(FALSE);
    SetTrackFocusCell(FALSE);
    SetRowResize(FALSE);
    SetColumnResize(FALSE);
    SetImageList(GetSmallImageList());
    EnableSelection(FALSE);
    // The flag pairs reach the default cells of the body, the fixed row, the fixed column and
    // their corner, which share one size.
    for (const auto& [fixedRow, fixedCol] : {std::pair{FALSE, FALSE}, {TRUE, FALSE}, {FALSE, TRUE}, {TRUE, TRUE}}) {
        CGridDefaultCell* cell = GetDefaultCell(fixedRow, fixedCol);
        cell->SetHeight(24);
        cell->SetWidth(60);
    }
    SetColumnCount(5);
    SetRowCount(17);
    m_bClickEdits = TRUE;
}

void CDBCParamGrid::OnLButtonDown(UINT flags, CPoint point)
{
    if (!m_bClickEdits) {
        CGridCtrl::OnLButtonDown(flags, point);
        return;
    }
    // One click does what a double click does in a grid: it edits the cell.
    OnLButtonDblClk(flags, point);
}
