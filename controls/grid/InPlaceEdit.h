#pragma once
// The editor that opens over a grid cell while its text is edited. It ends on
// losing the focus, on Tab, Enter and Escape (which puts the first text back),
// and on the arrow and paging keys unless a mouse click opened it (then they
// move the caret; with Ctrl they end it). It tells the grid with WM_NOTIFY
// LVN_ENDLABELEDITA and a GridDispInfo holding the text and, in lParam, the key
// that ended the edit; then it closes and deletes itself.

#include <string>

#include "platform/gui/Edit.h"

class CInPlaceEdit : public CEdit {
public:
    // firstKey: the character typed (it replaces the text), VK_LBUTTON for a
    // click (caret at the end), or a navigation key (the text selected).
    CInPlaceEdit(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col,
                 const std::string& initText, UINT firstKey);
    ~CInPlaceEdit() override;

    void EndEdit();
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    UINT GetLastKey() const { return m_nLastChar; }

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    UINT OnGetDlgCode() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

private:
    // Widens the editor to its text, up to the grid's right edge.
    void FitToText();
    void LeaveToGrid(UINT key);

    int m_nRow;
    int m_nColumn;
    std::string m_sInitText;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows;
    CRect m_Rect;
    bool m_bEnding = false;
};
