#pragma once
// The grid window every table of the program derives from: a rectangle of cell
// objects with fixed (header) rows and columns, per-row heights and per-column
// widths, a focus cell and a cell selection, in-place editing, and a virtual
// mode in which the owner supplies the contents of the cells being drawn, and
// only those, through LVN_GETDISPINFOA (or a display callback).
//
// Positions are never stored: every pixel position is a sum of row heights and
// column widths. The fixed rows and columns stay at the top and left; the
// scrollable part starts at the top-left cell that the scroll positions (in
// pixels of the scrollable part) select, cached until a position or a count
// changes. Rows and columns of size 0 are hidden.
//
// The owner hears of the grid through WM_NOTIFY with a GridNotify (the LVN_*
// and NM_* codes of GridDefs.h) and a posted WM_COMMAND after a click.

#include <QImage>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/grid/GridCell.h"
#include "controls/grid/GridDefs.h"
#include "platform/gui/Wnd.h"

class CImageList;
class CTitleTip;
class CGridDropTarget;
class QMimeData;
class QPrinter;
struct CPrintInfo;

// Fills a display request in place of the owner (virtual mode).
using GRIDCALLBACK = BOOL (*)(GridDispInfo* info, LPARAM param);
// Row compare of a sort: two cells (as LPARAM) and the caller's data.
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
// Virtual-mode compare of two data rows: true when the first sorts before the
// second. It learns the grid and the data column from CGridCtrl::SortingGrid().
using PFNVIRTUALCOMPARE = bool (*)(int, int);

class CGridCtrl : public CWnd {
public:
    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CGridCtrl() override;

    BOOL Create(const CRect& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

    // --- Counts and storage -------------------------------------------------
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int cols);
    BOOL SetFixedRowCount(int rows);
    BOOL SetFixedColumnCount(int cols);
    BOOL RemoveAllCells();

    // The cell at a display position, null outside the grid. In virtual mode one
    // shared cell, filled by the owner, valid until the next call.
    virtual CGridCellBase* GetCell(int row, int col) const;
    BOOL SetDefaultCellType(const CRuntimeClass* cellClass);
    BOOL SetCellType(int row, int col, const CRuntimeClass* cellClass);
    CGridDefaultCell* GetDefaultCell(BOOL fixedRow, BOOL fixedCol) const;

    // --- Items -----------------------------------------------------------------
    BOOL SetItem(const GridItem* item);
    BOOL GetItem(GridItem* item);
    BOOL SetItemText(int row, int col, const std::string& text);
    std::string GetItemText(int row, int col) const;
    BOOL SetItemData(int row, int col, LPARAM data);
    LPARAM GetItemData(int row, int col) const;
    BOOL SetItemImage(int row, int col, int image);
    int GetItemImage(int row, int col) const;
    BOOL SetItemState(int row, int col, UINT state);
    UINT GetItemState(int row, int col) const;
    BOOL SetItemFormat(int row, int col, UINT format);
    UINT GetItemFormat(int row, int col) const;
    BOOL SetItemBkColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    BOOL SetItemFgColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    BOOL SetItemFont(int row, int col, const LOGFONT* font);
    BOOL IsItemEditing(int row, int col);

    BOOL IsValid(int row, int col) const { return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols; }
    BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    BOOL IsValid(const CellRange& range) const
    {
        return range.IsValid() && range.maxRow < m_nRows && range.maxCol < m_nCols;
    }

    // --- Sizes (pixels) -----------------------------------------------------------
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    BOOL SetRowHeight(int row, int height);
    BOOL SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    long GetVirtualWidth() const;
    long GetVirtualHeight() const;
    BOOL AutoSizeColumn(int col, UINT autoSizeStyle = AUTOSIZE_DEFAULT, BOOL resetScroll = TRUE);
    BOOL AutoSizeRow(int row, BOOL resetScroll = TRUE);
    void AutoSizeColumns(UINT autoSizeStyle = AUTOSIZE_DEFAULT);

    // --- Modification and notification ------------------------------------------
    void SetModified(BOOL modified = TRUE, int row = -1, int col = -1);
    BOOL GetModified(int row = -1, int col = -1);
    LRESULT SendMessageToParent(int row, int col, UINT code) const;
    LRESULT SendDisplayRequestToParent(GridDispInfo* info) const;
    LRESULT SendCacheHintToParent(const CellRange& range) const;

    // --- Virtual mode --------------------------------------------------------------
    void SetVirtualMode(BOOL virtualMode);
    BOOL GetVirtualMode() const { return m_bVirtualMode; }
    void SetCallbackFunc(GRIDCALLBACK callback, LPARAM param) { m_pfnCallback = callback; m_lParam = param; }
    void UpdateRowOrder(int row, int delta);
    void ResetRowOrder();
    // Display row to data row (virtual mode) and display column to data column.
    const std::vector<int>& RowOrder() const { return m_arRowOrder; }
    const std::vector<int>& ColumnOrder() const { return m_arColOrder; }

    // --- Options ------------------------------------------------------------------
    void SetGridLines(int lines) { m_nGridLines = lines; Refresh(); }
    int GetGridLines() const { return m_nGridLines; }
    void SetGridBkColor(COLORREF c) { m_crGridBkColour = c; }
    COLORREF GetGridBkColor() const { return m_crGridBkColour; }
    void SetGridLineColor(COLORREF c) { m_crGridLineColour = c; }
    COLORREF GetGridLineColor() const { return m_crGridLineColour; }
    void SetTitleTipBackClr(COLORREF c) { m_crTTipBackClr = c; }
    void SetTitleTipTextClr(COLORREF c) { m_crTTipTextClr = c; }
    void SetEditable(BOOL e = TRUE) { m_bEditable = e; }
    BOOL IsEditable() const { return m_bEditable; }
    void SetListMode(BOOL enable = TRUE);
    BOOL GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(BOOL b = TRUE) { m_bSingleRowSelection = b; }
    void SetSingleColSelection(BOOL b = TRUE) { m_bSingleColSelection = b; }
    void SetRedraw(BOOL allow, BOOL resetScrollBars = FALSE);
    BOOL IsDrawingAllowed() const { return m_bAllowDraw; }
    void EnableSelection(BOOL enable = TRUE) { ResetSelectedRange(); m_bEnableSelection = enable; ResetSelectedRange(); }
    BOOL IsSelectable() const { return m_bEnableSelection; }
    void SetFixedColumnSelection(BOOL b) { m_bFixedColumnSelection = b; }
    void SetFixedRowSelection(BOOL b) { m_bFixedRowSelection = b; }
    void SetHeaderSort(BOOL b = TRUE) { m_bSortOnClick = b; }
    void SetHandleTabKey(BOOL b = TRUE) { m_bHandleTabKey = b; }
    void SetTabLeavesGrid(bool b = true) { m_bTabLeavesGrid = b; }
    void SetDoubleBuffering(BOOL b = TRUE) { m_bDoubleBuffer = b; }
    void EnableTitleTips(BOOL b = TRUE) { m_bTitleTips = b; }
    void SetTrackFocusCell(BOOL b) { m_bTrackFocusCell = b; }
    BOOL GetTrackFocusCell() const { return m_bTrackFocusCell; }
    void SetFrameFocusCell(BOOL b) { m_bFrameFocus = b; }
    BOOL GetFrameFocusCell() const { return m_bFrameFocus; }
    void SetAutoSizeStyle(int style = AUTOSIZE_BOTH) { m_nAutoSizeColumnStyle = style; }
    void SetRowResize(BOOL b = TRUE) { m_bAllowRowResize = b; }
    void SetColumnResize(BOOL b = TRUE) { m_bAllowColumnResize = b; }
    void EnableHiddenColUnhide(BOOL b = TRUE) { m_bHiddenColUnhide = b; }
    void EnableHiddenRowUnhide(BOOL b = TRUE) { m_bHiddenRowUnhide = b; }
    void EnableColumnHide(BOOL b = TRUE) { m_bAllowColHide = b; }
    void EnableRowHide(BOOL b = TRUE) { m_bAllowRowHide = b; }
    void EnableDragAndDrop(BOOL b = TRUE) { m_bAllowDragAndDrop = b; }
    void SetAutoScrollWhileSelecting(BOOL b) { m_bAutoScrollSelect = b; }
    void SetRowsSelectFromColumn0(bool b) { m_bRowsSelectFromCol0 = b; }
    void SetColumnsReorderable(bool b) { m_bColumnsReorderable = b; }
    void SetImageList(CImageList* list) { m_pImageList = list; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetWheelScrollLines(int lines) { m_nRowsPerWheelNotch = lines; }
    int GetMouseMode() const { return m_MouseMode; }

    // --- Sorting ---------------------------------------------------------------------
    void SetSortColumn(int col);
    int GetSortColumn() const { return m_nSortColumn; }
    void SetSortAscending(BOOL ascending) { m_bAscending = ascending; }
    BOOL GetSortAscending() const { return m_bAscending; }
    // Replaces CompareCellText in SortByColumn (null restores it).
    void SetCompareFunction(PFNLVCOMPARE compare) { m_pfnCompare = compare; }
    void SetVirtualCompareFunction(PFNVIRTUALCOMPARE compare) { m_pfnVirtualCompare = compare; }
    // Sorts the scrollable rows by the column. Outside virtual mode the rows
    // move physically with their heights; in virtual mode the row order is
    // sorted (stably) with the virtual compare function, and without one
    // nothing is sorted.
    virtual BOOL SortByColumn(int col, BOOL ascending, LPARAM data = 0);
    BOOL SortByColumnWith(PFNLVCOMPARE compare, int col, BOOL ascending, LPARAM data = 0);
    BOOL SortRowRange(PFNLVCOMPARE compare, int col, BOOL ascending, LPARAM data, int low, int high = -1);
    // The texts of two cells in GBK byte order (the program's text order); 0 when either is null.
    static int CompareCellText(LPARAM cell1, LPARAM cell2, LPARAM data);
    // The numbers the texts start with (0 for a text without one); a sort with
    // it reads each number once.
    static int CompareCellNumber(LPARAM cell1, LPARAM cell2, LPARAM data);
    // The grid whose virtual sort is running (its current column is the data column).
    static CGridCtrl* SortingGrid() { return s_pSortingGrid; }
    int GetCurrentColumn() const { return m_CurCol; }

    // --- Geometry ---------------------------------------------------------------------
    virtual CCellID GetTopleftNonFixedCell(BOOL forceRecalculation = FALSE);
    CellRange GetVisibleNonFixedCellRange(CRect* rect = nullptr, BOOL forceRecalculation = FALSE);
    CellRange GetVisibleFixedCellRange(CRect* rect = nullptr, BOOL forceRecalculation = FALSE);
    BOOL GetCellOrigin(int row, int col, CPoint* p);
    BOOL GetCellOrigin(const CCellID& cell, CPoint* p) { return GetCellOrigin(cell.row, cell.col, p); }
    BOOL GetCellRect(int row, int col, CRect* rect);
    BOOL GetCellRect(const CCellID& cell, CRect* rect) { return GetCellRect(cell.row, cell.col, rect); }
    CCellID GetCellFromPt(CPoint point, BOOL allowFixedCellCheck = TRUE);
    BOOL IsCellVisible(int row, int col);
    BOOL IsCellVisible(const CCellID& cell) { return IsCellVisible(cell.row, cell.col); }
    void EnsureVisible(int row, int col);
    void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
    CPoint GetPointInCell(int row, int col, CPoint point);

    // --- Scrolling ----------------------------------------------------------------------
    virtual int GetScrollPos32(int bar, BOOL getTrackPos = FALSE);
    virtual BOOL SetScrollPos32(int bar, int pos, BOOL redraw = TRUE);
    virtual void EnableScrollBars(int bar, BOOL enable = TRUE);
    virtual void ResetScrollBars();
    int GetScrollBarState() const { return m_nBarState; }
    // Whether the last size message changed the window itself; false when
    // only a scroll bar appearing or going changed its client area.
    bool WasWindowResized() const { return m_bWindowResized; }
    int GetVScrollMax() const { return m_nVScrollMax; }
    int GetHScrollMax() const { return m_nHScrollMax; }

    // --- Painting ------------------------------------------------------------------------
    virtual void OnDraw(CDC* dc);
    virtual void EraseBkgnd(CDC* dc);
    virtual BOOL RedrawCell(int row, int col, CDC* dc = nullptr);
    BOOL RedrawCell(const CCellID& cell, CDC* dc = nullptr) { return RedrawCell(cell.row, cell.col, dc); }
    BOOL RedrawRow(int row);
    BOOL InvalidateCellRect(int row, int col);
    BOOL InvalidateCellRect(const CCellID& cell) { return InvalidateCellRect(cell.row, cell.col); }
    void Refresh();

    // --- Focus and selection --------------------------------------------------------------
    virtual CCellID SetFocusCell(int row, int col);
    CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    CCellID GetSelectionStartCell() const { return m_SelectionStartCell; }
    void SelectRange(const CellRange& range, BOOL forceRepaint = TRUE, BOOL select = TRUE);
    void SelectRange(int minRow, int minCol, int maxRow, int maxCol, BOOL forceRepaint = TRUE, BOOL select = TRUE);
    void SelectEveryCell();
    void SelectColumns(CCellID cell, BOOL forceRepaint = TRUE, BOOL select = TRUE);
    void SelectRows(CCellID cell, BOOL forceRepaint = TRUE, BOOL select = TRUE);
    void SelectCells(CCellID cell, BOOL forceRepaint = TRUE, BOOL select = TRUE);
    void OnSelecting(const CCellID& cell);
    void ResetSelectedRange();
    CellRange GetSelectedCellRange() const;
    int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
    BOOL IsCellSelected(int row, int col) const;
    BOOL IsCellSelected(const CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }
    virtual void OnEditSelectAll();

    // --- Editing ------------------------------------------------------------------------------
    virtual BOOL IsCellEditable(int row, int col) const;
    BOOL IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
    virtual void OnEditCell(int row, int col, CPoint point, UINT ch);
    virtual void OnEndEditCell(int row, int col, const std::string& text);
    virtual BOOL ValidateEdit(int row, int col, const std::string& text);
    virtual void EndEditing();
    // A text change that goes through the same checks and notifications as an edit.
    void ModifyCellText(int row, int col, const std::string& text);

    // --- Clipboard ---------------------------------------------------------------------------
    // The selected range as text: rows by "\r\n", columns by "\t", unselected
    // cells empty, hidden rows and columns left out. Null when nothing is selected.
    virtual std::unique_ptr<QMimeData> CopyTextFromGrid();
    // Lines by "\n", fields by tab or comma, from the cell on; hidden rows and
    // columns are skipped. FALSE unless the cell is editable and the data has text.
    virtual BOOL PasteTextToGrid(CCellID cell, const QMimeData* data, BOOL selectPastedCells = TRUE);
    virtual void CutSelectedText();
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();

    // --- Drag and drop ---------------------------------------------------------------------------
    void SetDragRowMode(bool b = true) { m_bDragRowMode = b; }
    // The data row behind the target row in the row order (virtual mode only).
    void MoveRowAfter(int dragged, int target);
    virtual DROPEFFECT OnDragEnter(const QMimeData* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(const QMimeData* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(const QMimeData* data, DROPEFFECT effect, CPoint point);
    // The focus cell drawn at its size, with its size as hot spot; null without one.
    virtual QImage CreateDragImage(CPoint* hotSpot);
    CCellID GetLastDragOverCell() const { return m_LastDragOverCell; }
    // Runs the drag loop with the data and the allowed effects and gives the effect
    // of the drop. The default is Qt's drag; tests put a scripted one in place.
    using DragRunner = DROPEFFECT (*)(CGridCtrl* grid, QMimeData* data, DROPEFFECT allowed);
    static DragRunner SetDragRunner(DragRunner runner);

    // --- Printing ---------------------------------------------------------------------------------
    // Header, footer and gap count lines of the printer font, left and right
    // characters; a negative value leaves that margin.
    void SetPrintMargins(int header, int footer, int left, int right, int top, int bottom, int gap);
    void EnableWysiwygPrinting(BOOL b = TRUE) { m_bWysiwygPrinting = b; }
    void SetShadedPrintOut(BOOL b = TRUE) { m_bShadedPrintOut = b; }
    BOOL GetShadedPrintOut() const { return m_bShadedPrintOut; }
    // Prints every page on the printer (a PDF file needs no printer).
    BOOL PrintTo(QPrinter& printer);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    virtual void PrintHeader(CDC* dc, CPrintInfo* info);
    virtual void PrintFooter(CDC* dc, CPrintInfo* info);
    virtual void PrintColumnHeadings(CDC* dc, CPrintInfo* info);
    virtual void PrintRowButtons(CDC* dc, CPrintInfo* info);
    void PrintFixedRowCells(int firstCol, int endCol, int& row, CRect& rect, CDC* dc, BOOL& firstLine);

    // --- Hooks for derived grids ---------------------------------------------------------------
    // After the user dragged a column border to a new width.
    virtual BOOL OnColumnWidthChanged(int, int) { return TRUE; }
    virtual BOOL MouseOverRowResizeArea(CPoint point);
    virtual BOOL MouseOverColumnResizeArea(CPoint point);
    virtual void OnFixedColumnClick(CCellID& cell);
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnBeginDrag();

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateCmdUI(CCmdUI* cmdUI) override;
    // Derived grids call it from their own right-press handler.
    void OnRButtonDown(UINT flags, CPoint point) override;

protected:
    virtual CGridCellBase* CreateCell(int row, int col);
    virtual void DestroyCell(int row, int col);

    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    LRESULT OnImeChar(WPARAM ch, LPARAM flags) override;
    UINT OnGetDlgCode() override;
    void OnTimer(UINT_PTR id) override;
    void OnCaptureChanged(CWnd* wnd) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    // Cells of rows (or columns) lo..hi-1 that become fixed, or stop being fixed.
    void ChangeFixedStates(bool rows, int lo, int hi, bool becomeFixed);
    // Scrolling by either bar (SB_VERT or SB_HORZ) with a scroll-bar code.
    void ScrollGrid(int bar, UINT code);
    // A changed text kept when the cell and the owner accept it, else the old one back.
    void TryCellText(int row, int col, CGridCellBase* cell, const std::string& text);
    // The end-of-edit record of an in-place editor.
    void OnInPlaceEditEnded(const GridDispInfo* info);
    void ApplyDefaultCellColours();
    // The fixed cells of a row or column that track the focus, redrawn.
    void RedrawFixedOfColumn(int col);
    void RedrawFixedOfRow(int row);
    void ShowSizingBand(const CRect& band);
    void HideSizingBand();
    // The selection key of a cell.
    static std::uint64_t CellKey(int row, int col)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) | static_cast<std::uint32_t>(row);
    }
    CTitleTip* TitleTip();
    void HideTitleTip();

    // Colours.
    COLORREF m_crWindowText, m_crWindowColour, m_cr3DFace, m_crShadow;
    COLORREF m_crGridBkColour;
    COLORREF m_crGridLineColour = RGB(192, 192, 192);
    COLORREF m_crTTipBackClr = CLR_DEFAULT;
    COLORREF m_crTTipTextClr = CLR_DEFAULT;

    // Virtual mode.
    BOOL m_bVirtualMode = FALSE;
    LPARAM m_lParam = 0;
    GRIDCALLBACK m_pfnCallback = nullptr;

    // Options.
    int m_nGridLines = GRIDLINES_BOTH;
    BOOL m_bEditable = TRUE;
    BOOL m_bModified = FALSE;
    BOOL m_bAllowDragAndDrop = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRowSelection = FALSE;
    BOOL m_bSingleColSelection = FALSE;
    BOOL m_bAllowDraw = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bFixedColumnSelection = TRUE;
    BOOL m_bFixedRowSelection = TRUE;
    BOOL m_bSortOnClick = FALSE;
    BOOL m_bHandleTabKey = TRUE;
    BOOL m_bDoubleBuffer = TRUE;
    BOOL m_bTitleTips = TRUE;
    int m_nBarState = 0;
    BOOL m_bHiddenColUnhide = TRUE;
    BOOL m_bHiddenRowUnhide = TRUE;
    BOOL m_bAllowColHide = TRUE;
    BOOL m_bAllowRowHide = TRUE;
    BOOL m_bTrackFocusCell = TRUE;
    BOOL m_bAutoScrollSelect = TRUE;
    BOOL m_bFrameFocus = TRUE;
    int m_nAutoSizeColumnStyle = AUTOSIZE_BOTH;

    // Counts and sizes.
    int m_nRows = 0, m_nFixedRows = 0, m_nCols = 0, m_nFixedCols = 0;
    std::vector<int> m_arRowHeights;
    std::vector<int> m_arColWidths; // by data column
    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;

    // Cells.
    const CRuntimeClass* m_pRtcDefault;
    CGridDefaultCell m_cellDefault, m_cellFixedColDef, m_cellFixedRowDef, m_cellFixedRowColDef;
    CImageList* m_pImageList = nullptr;
    std::vector<std::vector<CGridCellBase*>> m_RowData; // by display row, then data column
    // The one cell and request of virtual mode, reused for every cell asked for.
    mutable std::unique_ptr<CGridCell> m_virtualCell;
    mutable GridDispInfo m_virtualInfo;

    // Mouse and focus.
    int m_MouseMode = GRIDMOUSE_IDLE;
    BOOL m_bLMouseButtonDown = FALSE;
    BOOL m_bRMouseButtonDown = FALSE;
    CPoint m_LeftClickDownPoint, m_LastMousePoint;
    CCellID m_LeftClickDownCell, m_SelectionStartCell, m_LastValidPressCell, m_idCurrentCell;
    CCellID m_idTopLeftCell;
    UINT_PTR m_nTimerID = 0;
    int m_nTimerInterval = 25;
    int m_nResizeCaptureRange = 3;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;
    int m_nRowsPerWheelNotch = 3;
    // The selection: exactly the selected cells, in virtual mode too.
    std::unordered_map<std::uint64_t, CCellID> m_SelectedCellMap;
    std::unordered_map<std::uint64_t, CCellID> m_PrevSelectedCellMap;
    std::unique_ptr<CTitleTip> m_pTitleTip;
    // The divider band shown while a row or column is sized (drawn inverted over the cells).
    CRect m_sizingBand;
    bool m_bSizingBandShown = false;

    // Sorting.
    BOOL m_bAscending = TRUE;
    int m_nSortColumn = -1;
    PFNLVCOMPARE m_pfnCompare = nullptr;
    PFNVIRTUALCOMPARE m_pfnVirtualCompare = nullptr;
    static CGridCtrl* s_pSortingGrid;
    // Rows low.. take the rows perm names (outside virtual mode), with heights and coordinates.
    void ApplyRowPermutation(int low, const std::vector<int>& perm);

    // Drag and drop.
    bool m_bDragRowMode = false;
    CCellID m_LastDragOverCell;
    CellRange m_lastPasteRange;
    std::unique_ptr<CGridDropTarget> m_pDropTarget;
    // The effect a drop would have with these keys (Ctrl copies).
    static DROPEFFECT CopyOrMove(DWORD keyState) { return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE; }
public:
    static DROPEFFECT CopyOrMoveFor(DWORD keyState) { return CopyOrMove(keyState); }
protected:
    void SetDropHighlight(const CCellID& cell, bool on);

    // Printing: the printer font and its character size, the page layout in
    // logical units, and the first row and column of each page band.
    std::unique_ptr<CFont> m_PrinterFont;
    CSize m_CharSize;
    int m_nPageHeight = 0;
    int m_nPageWidth = 0;
    CSize m_LogicalPageSize;
    CSize m_PaperSize;
    int m_nPrintColumn = 0;
    int m_nCurrPrintRow = 0;
    int m_nNumPages = 0;
    int m_nPageMultiplier = 1;
    std::vector<int> m_pageRowStarts; // by row band, plus the end
    std::vector<int> m_pageColStarts; // by column band, plus the end
    int m_nHeaderHeight = 2, m_nFooterHeight = 2, m_nLeftMargin = 4, m_nRightMargin = 4;
    int m_nTopMargin = 1, m_nBottomMargin = 1, m_nGap = 1;
    BOOL m_bWysiwygPrinting = FALSE;
    BOOL m_bShadedPrintOut = TRUE;
    // One cell printed with the grid lines of the print-out.
    void PrintCellWithLines(CDC* dc, int row, int col, const CRect& rect, bool topLine, bool leftLine);

    int m_CurCol = -1;
    std::vector<int> m_arRowOrder;
    std::vector<int> m_arColOrder;
    int m_CurRow = -1; // the dragged row
    bool m_bRowsSelectFromCol0 = false;
    bool m_bNoDisplayRequests = false;
    bool m_bColumnsReorderable = false;
    bool m_bTabLeavesGrid = false;
    bool m_bInOnSize = false;
    // The window's whole size at the last size message, and whether that
    // message changed it (or only the client area, by a scroll bar).
    CSize m_windowSize;
    bool m_bWindowResized = false;
};

// The timer that scrolls while the mouse selects beyond the edges.
constexpr UINT_PTR GRID_AUTOSCROLL_TIMER = 513;
