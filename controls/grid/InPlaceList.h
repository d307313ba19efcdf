#pragma once
// The drop-down list that opens over a list cell while it is edited: the
// choices in their order, the cell's text selected (or shown when it is not
// among them), the list dropped. With CBS_DROPDOWN its text can be typed as
// well. It ends on losing the focus, on Tab, Enter and Escape (which puts the
// first text back) and on the arrow and paging keys with Ctrl, and tells the
// grid as every in-place editor does (InPlaceEditEnd.h).

#include <string>
#include <vector>

#include "platform/gui/Wnd.h"

class QComboBox;

enum : DWORD { CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3 };

class CInPlaceList : public CWnd {
public:
    CInPlaceList(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col,
                 const std::vector<std::string>& choices, const std::string& initText, UINT firstKey);
    ~CInPlaceList() override;

    void EndEdit();
    // The widest choice plus a scroll bar and a "0", at most 200 pixels.
    int GetDropWidth() const;
    // The text the edit would end with: the chosen item, the typed text, or
    // the first text while nothing of the list is chosen.
    std::string GetEditText() const;
    QComboBox* GetComboBox() const;
    BOOL IsDropDownList() const { return (m_dwStyle & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST; }
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    UINT GetLastKey() const { return m_nLastChar; }

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    UINT OnGetDlgCode() override;
    void PostNcDestroy() override;

private:
    void LeaveToGrid(UINT key);
    void ShowText(const std::string& text);

    int m_nNumLines = 4;
    std::string m_sInitText;
    int m_nRow;
    int m_nColumn;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows = FALSE;
    DWORD m_dwStyle;
    bool m_bEnding = false;
    bool m_inKeyEvent = false;
};
