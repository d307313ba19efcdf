#pragma once
// A report list whose columns the user hides and shows from a menu on the
// header. A hidden column has width 0, keeps its width and display position for
// when it is shown again, sits at the front of the display order and can be
// neither sized nor dragged between visible columns.

#include <vector>

#include "platform/gui/ListCtrl.h"

class CListCtrlPicker : public CListCtrl {
public:
    BOOL ShowColumn(int col, bool show);
    bool IsColumnVisible(int col) const;
    // col -1 sizes every column; useHeader counts the heading too.
    BOOL AutoSizeColumn(int col = -1, bool useHeader = true);
    // The header menu's command of a column: its index plus one, as 0 means that nothing was chosen.
    static UINT CommandOfColumn(int col) { return static_cast<UINT>(col + 1); }

protected:
    int OnInsertColumn(int col, const LVCOLUMN& column) override;
    BOOL OnDeleteColumn(int col) override;
    BOOL OnSetColumnWidth(int col, int cx) override;
    BOOL OnHeaderBeginResize(int col) override;
    void OnHeaderEndDrag(int col, int* newPosition) override;
    void OnHeaderDividerDblClick(int col) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct ColumnState {
        bool visible = true;
        int savedWidth = 0;
        int savedPosition = -1;
    };
    std::vector<ColumnState> m_columnStates; // by column index
};
