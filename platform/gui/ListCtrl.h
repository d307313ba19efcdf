#pragma once
// A report-style list: a header of columns over rows of text, drawn by the
// window itself. Columns have an index (the order they were inserted in) and a
// display position (the header order, changed by dragging a header item);
// widths are set by dragging a divider. One row has the focus. Column changes
// go through messages (LVM_INSERTCOLUMN, LVM_DELETECOLUMN, LVM_SETCOLUMNWIDTH)
// so a derived list sees every change in WindowProc; header actions ask the
// virtual On... hooks. The cells are drawn by DrawSubItem, which a derived list
// may override to paint a cell its own way.

#include <string>
#include <vector>

#include "platform/gui/Wnd.h"

enum : UINT {
    LVM_FIRST = 0x1000, LVM_INSERTCOLUMN = LVM_FIRST + 27, LVM_DELETECOLUMN = LVM_FIRST + 28,
    LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,
};
enum : int { LVSCW_AUTOSIZE = -1, LVSCW_AUTOSIZE_USEHEADER = -2 };
enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };
enum : UINT { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2 };
enum : UINT { LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2 };
enum : UINT { LVIR_BOUNDS = 0, LVIR_LABEL = 2 };

// List-view notification codes (the grid speaks them too).
enum : UINT {
    LVN_FIRST = 0u - 100u,
    LVN_ITEMCHANGING = LVN_FIRST - 0u, LVN_ITEMCHANGED = LVN_FIRST - 1u, LVN_BEGINLABELEDITA = LVN_FIRST - 5u,
    LVN_ENDLABELEDITA = LVN_FIRST - 6u, LVN_BEGINDRAG = LVN_FIRST - 9u, LVN_ODCACHEHINT = LVN_FIRST - 13u,
    LVN_GETDISPINFOA = LVN_FIRST - 50u,
    LVN_BEGINLABELEDIT = LVN_BEGINLABELEDITA, LVN_ENDLABELEDIT = LVN_ENDLABELEDITA,
};
enum : UINT { LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8 };

// The item part of a label-edit notification; pszText is null when an edit was cancelled.
struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    const char* pszText = nullptr;
    int cchTextMax = 0;
};
struct LV_DISPINFO {
    NMHDR hdr;
    LVITEM item;
};

// A column as LVM_INSERTCOLUMN carries it.
struct LVCOLUMN {
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    std::string text;
};

class CListCtrl : public CWnd {
public:
    CListCtrl();
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

    // --- Columns ---------------------------------------------------------------
    int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL DeleteColumn(int col);
    // cx in pixels, or LVSCW_AUTOSIZE (the widest text), LVSCW_AUTOSIZE_USEHEADER (with the heading).
    BOOL SetColumnWidth(int col, int cx);
    int GetColumnWidth(int col) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    std::string GetColumnText(int col) const;
    // Display position -> column index.
    std::vector<int> GetColumnOrderArray() const { return m_order; }
    BOOL SetColumnOrderArray(const std::vector<int>& order);
    int PositionOfColumn(int col) const;

    // --- Rows --------------------------------------------------------------------
    int InsertItem(int row, const std::string& text);
    BOOL SetItemText(int row, int sub, const std::string& text);
    std::string GetItemText(int row, int sub) const;
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL DeleteAllItems();
    int GetNextItem(int start, UINT flags) const;
    UINT GetItemState(int row, UINT mask) const;
    BOOL SetItemState(int row, UINT state, UINT mask);

    // --- Geometry (client coordinates) ------------------------------------------------
    // LVIR_BOUNDS: the whole row; LVIR_LABEL: the cell of column 0.
    BOOL GetItemRect(int row, CRect* rect, UINT code) const;
    BOOL GetSubItemRect(int row, int sub, UINT code, CRect* rect) const;
    // The row under the point (-1 when none) and its column index in sub.
    int SubItemHitTest(CPoint point, int* sub) const;
    BOOL EnsureVisible(int row, BOOL partialOK);
    // Scrolls by size.cx pixels and size.cy rows.
    BOOL Scroll(CSize size);
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetRowHeight() const { return m_rowHeight; }
    BOOL GetHeaderItemRect(int col, CRect* rect) const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    UINT OnGetDlgCode() override { return DLGC_WANTARROWS; }

    // The column handlers behind the LVM_ messages.
    virtual int OnInsertColumn(int col, const LVCOLUMN& column);
    virtual BOOL OnDeleteColumn(int col);
    virtual BOOL OnSetColumnWidth(int col, int cx);
    // Header hooks: TRUE refuses a divider drag; a drag end may change the new position.
    virtual BOOL OnHeaderBeginResize(int col);
    virtual void OnHeaderEndDrag(int col, int* newPosition);
    virtual void OnHeaderDividerDblClick(int col);
    // Draws one cell; rect is the cell, focused says whether its row has the focus.
    virtual void DrawSubItem(CDC* dc, int row, int sub, const CRect& rect, bool focused);
    void DrawDefaultSubItem(CDC* dc, int row, int sub, const CRect& rect, bool focused);
    // A system colour the list paints with; a list given a palette of its
    // own (a colour scheme's) takes the palette's colour for it instead.
    COLORREF PaintColour(int sysColour) const;
    // The widest text of a column (with its heading when asked).
    int MeasureColumn(int col, bool withHeading) const;
    // The header divider right of a display position under the point, or -1.
    int DividerAt(CPoint point) const;

private:
    struct Column {
        LVCOLUMN info;
    };
    void UpdateScrollBars();
    int TotalWidth() const;

    std::vector<Column> m_columns;
    std::vector<int> m_order;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<UINT> m_states;
    int m_headerHeight = 20;
    int m_rowHeight = 18;
    int m_scrollX = 0;
    int m_topRow = 0;
    // Header dragging: the column being sized or moved, and where the press was.
    int m_sizingCol = -1;
    int m_movingCol = -1;
    CPoint m_pressPoint;
    int m_sizingStartWidth = 0;
};
