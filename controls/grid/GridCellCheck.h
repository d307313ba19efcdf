#pragma once
// A cell with a check box before its text; a click on the box of an editable
// cell toggles it. The tables read the state when they need it.

#include "controls/grid/GridCell.h"

class CGridCellCheck : public CGridCell {
    QV_DECLARE_DYNCREATE(CGridCellCheck)
public:
    // Returns the state before; redraws the box once the cell has been drawn.
    BOOL SetCheck(BOOL checked = TRUE);
    BOOL GetCheck() const { return m_bChecked; }

    CSize GetCellExtent(CDC* dc) override;
    BOOL GetTextRect(CRect* rect) override;
    BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd = TRUE) override;
    void OnClick(CPoint pointInCell) override;
    // The box in grid client coordinates, from the rectangle last drawn.
    CRect GetCheckRect() const;

    BOOL m_bChecked = FALSE;

private:
    CRect m_Rect;
};
