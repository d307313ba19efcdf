#pragma once
// A cell holding a date and time (seconds since 1970, shown in local time),
// edited with a date-time picker; the cell's text becomes the picker's text.

#include <ctime>

#include "controls/grid/GridCell.h"

class CInPlaceDateTime;

class CGridCellDateTime : public CGridCell {
    QV_DECLARE_DYNCREATE(CGridCellDateTime)
public:
    CGridCellDateTime();

    void SetTime(std::time_t time) { m_cTime = time; }
    std::time_t GetTime() const { return m_cTime; }
    // DTS_* picker style (DTS_UPDOWN is always added).
    void SetStyle(DWORD style) { m_dwStyle = style; }
    DWORD GetStyle() const { return m_dwStyle; }

    CInPlaceDateTime* GetPicker() const;
    CSize GetCellExtent(CDC* dc) override;
    BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
    void EndEdit() override;

private:
    std::time_t m_cTime;
    DWORD m_dwStyle = 0;
};
