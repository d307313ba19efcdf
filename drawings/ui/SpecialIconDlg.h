#pragma once
// The picker's "图标" page: the images of the program's two shared image
// lists (the first list's first) in cells of 25 by 25 pixels, numbered row
// by row. A press chooses the cell under it, also an empty one after the
// last image (the picker then gives no symbol); with the owner's
// double-click flag a double click on an icon confirms the picker.

#include "drawings/SymbolPickerGrid.h"
#include "platform/gui/Wnd.h"

#include <memory>

class CSpecialCharDlg;

class CSpecialIconStatic : public CWnd {
public:
    int Selected() const { return m_nSelected; }
    void SetSelected(int icon);
    // The grid for the window's size now.
    SIconGrid Grid() const;

    // The owner's double-click flag, and the owner to confirm.
    CSpecialCharDlg* m_pOwner = nullptr;
    BOOL m_bDoubleClickOk = FALSE;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

private:
    void SelectAt(CPoint point);

    int m_nSelected = -1;
};

class CSpecialIconDlg : public CWnd {
public:
    BOOL Create(CWnd* parent, const CRect& rect, CSpecialCharDlg* owner, BOOL doubleClickOk);
    CSpecialIconStatic& Icons() { return m_icons; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    CSpecialIconStatic m_icons;
};
