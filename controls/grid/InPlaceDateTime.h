#pragma once
// The date-time picker that opens over a date-time cell while it is edited.
// It starts at the cell's time and takes the typed key; it ends on losing the
// focus, on Tab, Enter and Escape (Escape puts the first time back) and on the
// arrow and paging keys with Ctrl; at the end it writes its time into the
// cell's and tells the grid its text, as every in-place editor does.

#include <ctime>

#include "platform/gui/Wnd.h"

class QDateTimeEdit;

enum : DWORD {
    DTS_SHORTDATEFORMAT = 0x0, DTS_UPDOWN = 0x1, DTS_LONGDATEFORMAT = 0x4, DTS_TIMEFORMAT = 0x9,
};

class CInPlaceDateTime : public CWnd {
public:
    CInPlaceDateTime(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col, std::time_t* time,
                     UINT firstKey);
    ~CInPlaceDateTime() override;

    void EndEdit();
    QDateTimeEdit* GetPicker() const;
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

    std::time_t* m_pcTime;
    std::time_t m_initTime;
    int m_nRow;
    int m_nColumn;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows = FALSE;
    bool m_bEnding = false;
    bool m_inKeyEvent = false;
};
