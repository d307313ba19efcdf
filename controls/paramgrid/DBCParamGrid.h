#pragma once
// The formula-parameter table: a grid of 17 rows and 5 columns with one fixed
// row and column, whole-row single selection and fixed sizes, where a single
// click starts editing the cell under the mouse.

#include "controls/grid/GridCtrl.h"

class CDBCParamGrid : public CGridCtrl {
public:
    CDBCParamGrid();
    // With the flag cleared a press is an ordinary grid press.
    void SetClickEdits(BOOL b) { m_bClickEdits = b; }
    BOOL GetClickEdits() const { return m_bClickEdits; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    BOOL m_bClickEdits = TRUE;
};
