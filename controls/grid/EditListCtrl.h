#pragma once
// A report list whose cells are edited in place. Beside the focused row it
// keeps a current column (a display position), moved by Left and Right and
// painted in the face colour; a second click on the current cell, or F2, asks
// the owner to edit it (LVN_BEGINLABELEDIT with the cell's text). The owner
// makes a CListCtrlEdit, lets the list place it over the cell (EditSubItem) and
// on LVN_ENDLABELEDIT stores the text and deletes the editor.

#include <string>

#include "platform/gui/Edit.h"
#include "platform/gui/ListCtrl.h"

class CEditListCtrl : public CListCtrl {
public:
    // Places the editor over the cell, scrolling the column into view; FALSE for
    // a row that cannot be shown, a column index out of range or a column under 5 pixels.
    BOOL EditSubItem(CWnd* editor, int row, int col);
    // Scrolls so that the column (an index) starts at the left edge when it is not in view.
    void EnsureColumnVisible(int col);
    int GetCurrentColumn() const { return m_nCurrentColumn; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    void DrawSubItem(CDC* dc, int row, int sub, const CRect& rect, bool focused) override;

private:
    void SendBeginEdit(int row, int col);
    int ColumnAt(int position) const;

    int m_nCurrentColumn = -1;
};

// The editor of an edit-list cell. Escape cancels, Enter and a focus change end
// the edit; either way the list's owner gets LVN_ENDLABELEDIT (with a null text
// when cancelled) and deletes the editor.
class CListCtrlEdit : public CEdit {
public:
    CListCtrlEdit(CWnd* list, UINT id, int row, int col, const std::string& initText);
    ~CListCtrlEdit() override;
    // Grows the editor to its text, up to 2 pixels inside the list.
    void FitToText();
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }

private:
    CWnd* m_pList;
    int m_nRow;
    int m_nColumn;
    std::string m_sInitText;
    BOOL m_bCancelled = FALSE;
};
