#pragma once
// The date-time picker that opens over a date-time cell while it is edited.
// It starts at the cell's time and takes the typed key; it ends on losing the
// focus, on Tab, Enter and Escape (Escape puts the first time back) and on the
// arrow and paging keys with Ctrl; at the end it writes its time into the
// cell's and tells the grid its text, as every in-place editor does.

#include <ctime>

#include "controls/grid/InPlaceControl.h"

class QDateTimeEdit;

enum : DWORD {
    DTS_SHORTDATEFORMAT = 0x0, DTS_UPDOWN = 0x1, DTS_LONGDATEFORMAT = 0x4, DTS_TIMEFORMAT = 0x9,
};

class CInPlaceDateTime : public CInPlaceControl {
public:
    CInPlaceDateTime(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col, std::time_t* time,
                     UINT firstKey);
    ~CInPlaceDateTime() override;

    void EndEdit();
    QDateTimeEdit* GetPicker() const;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void TypeSentChar(UINT ch) override;
    void RestoreInitialValue() override;

private:
    std::time_t* m_pcTime;
    std::time_t m_initTime;
};
