#pragma once
// The cell of the program's quote-style grids: an ordinary grid cell that
// draws in the program's look (see CQVGridCtrlBase): the selected row either
// underlined or filled with the highlight colour, header cells with a
// gradient unless grid lines are shown, and the grid's DrawCellExtra called
// with the point just right of the text. It also carries the colour state of
// its quote value, which decides whether a selected limit-price cell keeps its
// own colours.

#include "controls/grid/GridCell.h"

class CQVGridCell : public CGridCell {
    QV_DECLARE_DYNCREATE(CQVGridCell)
public:
    CQVGridCell();

    BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd = TRUE) override;
    void CopyFrom(const CGridCellBase& source) override;

    // Colour state of the cell's value (the quote lists' colour bits).
    void SetColorState(uint32_t state) { m_dwColorState = state; }
    uint32_t GetColorState() const { return m_dwColorState; }

    // Pushed in by the grid each time it hands the cell out.
    COLORREF m_crColourA;
    COLORREF m_crColourB;
    COLORREF m_crSelectionBack;
    COLORREF m_crSelectionText;
    BOOL m_bSelectionText = 1; // 1: selected cells use the selection text colour

private:
    uint32_t m_dwColorState = 0;
};
