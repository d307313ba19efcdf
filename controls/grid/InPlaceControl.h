#pragma once
// The keys of the grid's list and date-time editors: the paging and arrow
// keys with Ctrl leave the editor for the grid, Tab, Enter and Escape leave it
// when released (Escape first puts the first value back), and a character
// sent from code (the key that opened the editor) is typed into it. Leaving
// moves the focus to the grid; the loss of focus ends the edit.

#include "platform/gui/Wnd.h"

class CInPlaceControl : public CWnd {
public:
    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    UINT GetLastKey() const { return m_nLastChar; }

protected:
    CInPlaceControl(int row, int col);

    // A character sent from code, to be typed into the control.
    virtual void TypeSentChar(UINT ch) = 0;
    // Escape: the value the edit started with comes back.
    virtual void RestoreInitialValue() = 0;
    // Just before the focus goes back to the grid.
    virtual void BeforeLeave() {}
    void LeaveToGrid(UINT key);

    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;
    void PostNcDestroy() override;

    int m_nRow;
    int m_nColumn;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows = FALSE;
    bool m_bEnding = false;

private:
    bool m_inKeyEvent = false;
};
