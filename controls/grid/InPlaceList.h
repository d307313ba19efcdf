#pragma once
// The drop-down list that opens over a list cell while it is edited: the
// choices in their order, the cell's text selected (or shown when it is not
// among them), the list dropped. With CBS_DROPDOWN its text can be typed as
// well. It ends on losing the focus, on Tab, Enter and Escape (which puts the
// first text back) and on the arrow and paging keys with Ctrl, and tells the
// grid as every in-place editor does (InPlaceEditEnd.h).

#include <string>
#include <vector>

#include "controls/grid/InPlaceControl.h"

class QComboBox;

enum : DWORD { CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3 };

class CInPlaceList : public CInPlaceControl {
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

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void TypeSentChar(UINT ch) override;
    void RestoreInitialValue() override { ShowText(m_sInitText); }
    void BeforeLeave() override;

private:
    void ShowText(const std::string& text);

    int m_nNumLines = 4;
    std::string m_sInitText;
    DWORD m_dwStyle;
};
