#pragma once
// The program's own grid on the grid control: every quote-style table gets
// the same look from it: the scheme's colours and the list font, rows of one
// height fitted to that font, grid lines only when the user asks for them,
// header cells painted with a gradient, and the selected row either
// underlined or filled with the highlight colour (setting 115). The report
// grid of the quote lists derives from it.
//
// Cells are CQVGridCell; whenever the grid hands a cell out it pushes its own
// colours into it, so that in these grids a selected cell keeps its text
// colour. In virtual mode the one shared cell is filled from the owner's
// display callback, as the base grid does, and then given the same colours.

#include "controls/grid/GridCtrl.h"
#include "quotelists/ui/QVGridCell.h"
#include "quotelists/ui/QuoteListLook.h"

#include <string>

class CQVGridCtrlBase : public CGridCtrl {
public:
    CQVGridCtrlBase();
    ~CQVGridCtrlBase() override;

    // Fonts, sizes and colours of the list look, from the options.
    void ApplyListLook();
    void SetOptions(const SQuoteGridOptions& options);
    const SQuoteGridOptions& Options() const { return m_options; }

    // Shows the row: scrolls so that the row before it becomes the first
    // scrollable row shown when it is off screen or keepWhenVisible is FALSE;
    // with select, the row becomes the focus row. TRUE.
    BOOL SelectRow(int row, BOOL keepWhenVisible, BOOL select);
    // As a left click on the row.
    void SetFocusRow(int row);
    // Rows of the normal height that fit the client area.
    int RowsPerPage();
    void SetAllRowHeights(int height);
    // Flips the grid lines (and the shared value of setting 90 through the
    // options' owner, see OnGridLinesToggled), applies the look, repaints.
    void ToggleGridLines();
    // The cell texts: each row's texts joined by tabs and ended with CR LF;
    // only the selected range with the flag (empty when it is not valid).
    // Rows and columns of size 0 are skipped.
    std::string CopyTextFromGrid(BOOL selectedOnly);

    CGridCellBase* GetCell(int row, int col) const override;
    // Called by the cells after their text, with the point just right of it.
    virtual void DrawCellExtra(CDC* dc, int col, int row, int x, int y, int right, int bottom) {}

    int GetRowHeightSetting() const { return m_nRowHeight; }
    int GetDefaultColumnWidth() const { return m_nColumnWidth; }
    COLORREF GetGridLineColour() const { return m_crGridLine; }
    BOOL GetShowGridLines() const { return m_bShowGridLines; }
    // Colour states (CQVGridCell) take part in drawing only when the derived grid shows list data.
    virtual bool HasListData() const { return false; }

    BOOL m_bGradientSelection = 0;

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    // The grid lines were flipped by the user; the owner stores the setting.
    virtual void OnGridLinesToggled(bool shown) {}

    SQuoteGridOptions m_options;
    COLORREF m_crCellColourA = 0;
    COLORREF m_crCellColourB = 0;
    COLORREF m_crSelectionBack = 0;
    BOOL m_bWidthsFitted = 0;
    int m_nFixedColumnLayout = -1;
    int m_nRowHeight = 22;
    int m_nNameColumn = -1;
    int m_nColumnWidth = 60;
    COLORREF m_crGridLine = 0;
    BOOL m_bShowGridLines = 0;
    BOOL m_bPendingRow = 0;
    int m_nPendingRow = 1;

private:
    void PushColours(CQVGridCell* cell) const;
    mutable CQVGridCell m_virtualQVCell;
};
