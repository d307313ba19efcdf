#pragma once
// The picker's "特殊符号" page: the GBK special characters
// (SpecialCharTable.h) in eight columns; each step of the vertical scroll
// bar (or of the wheel) moves one whole page of cells, and only the page in
// view is painted. A press chooses the character of the cell under it.

#include "drawings/SymbolPickerGrid.h"
#include "platform/gui/Wnd.h"

class CSpecialStatic : public CWnd {
public:
    // The selected character's index in the table, -1 none.
    int Selected() const { return m_nSelected; }
    void ClearSelection();
    int Position() const { return m_nPosition; }
    // The grid for the window's size now.
    SCharGrid Grid() const;
    // Moves to the scroll position (clamped) and repaints.
    void ScrollTo(int position);

protected:
    int OnCreate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;

private:
    void UpdateScrollBar();

    int m_nPosition = 0;
    int m_nSelected = -1;
    int m_nSelRow = -1;
    int m_nSelColumn = -1;
};

class CSpecialWordDlg : public CWnd {
public:
    BOOL Create(CWnd* parent, const CRect& rect);
    CSpecialStatic& Characters() { return m_chars; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    CSpecialStatic m_chars;
};
