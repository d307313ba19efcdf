#pragma once
// The market profile ("四度空间") of one security, without drawing: the bars
// of a cycle cut into TPO columns of half days (15-minute bars), days
// (30-minute bars) or weeks (day bars), newest at the end; a price grid
// shared by all columns; and in each column the letter of every bar
// ('A' for its first) in every row its high-low range covers, each row's
// letters pushed to the left so its width shows how long the price stayed.
//
// A column names its bars by their indices in the profile's own bar list,
// and the list is only replaced together with the columns, so a column
// never outlives the bars it names. Columns are built where they live and
// are never copied with their cells.

#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"
#include "panels/TpoGrid.h"

#include <cstdint>
#include <deque>
#include <memory>

// One TPO column: 200 letter slots of 200 rows, slot-major.
class CSDMarketProfileCol {
public:
    static constexpr int kSlots = 200;
    static constexpr int kRows = 200;

    CSDMarketProfileCol();
    virtual ~CSDMarketProfileCol();
    CSDMarketProfileCol(const CSDMarketProfileCol&) = delete;
    CSDMarketProfileCol& operator=(const CSDMarketProfileCol&) = delete;

    uint16_t Cell(int slot, int row) const;
    uint16_t& CellRef(int slot, int row) { return m_cells[static_cast<size_t>(slot) * kRows + row]; }
    void ZeroCells();
    // Bars the column was cut from (first..last of the profile's bar list).
    int BarsInRange() const { return m_nFirstBar < 0 ? 0 : m_nLastBar - m_nFirstBar + 1; }

    float m_fHigh = 0;
    float m_fLow = 0;
    int m_nRows = 0;     // set by the fill
    int m_nBarCount = 0; // set by the fill
    int m_nLeftX = 0;    // set by the drawing
    int m_nRightX = 0;
    uint16_t m_wCycle = 5;
    int m_nFirstBar = -1; // indices into the profile's bar list
    int m_nLastBar = -1;

private:
    std::unique_ptr<uint16_t[]> m_cells;
};

// The profile state behind the region and the whole computation of one refresh.
class CMarketProfileColumns {
public:
    static constexpr int kMinColumns = 1, kMaxColumns = 50;

    // Mode 0 half days, 1 days, 2 weeks from the cycle (8 day, 6 30-minute, else half days).
    static int ModeOfCycle(uint16_t cycle);
    static uint16_t CycleOfMode(int mode);
    // "半日图", "日线图", "周线图".
    static const char* ModeCaption(int mode);

    // Decimals of the security's prices; the minimum tick 10^-decimals.
    void SetPriceDecimals(int decimals);
    // Replaces the bars; the columns go with the old ones.
    void SetBars(SHisDataList bars);
    void ClearColumns() { m_columns.clear(); }

    // Steps 4 to 10 of a refresh on bars already loaded: mode, columns,
    // grid, cells. False (no columns) for no bars.
    bool Compute();

    // Cuts the bars into columns (oldest first) and finds the price range;
    // true when at least one column was built.
    bool BuildColumns();
    void CalcPriceRange();
    // The grid rule: a grid giving 10 to 28 rows stays, else a thirtieth of
    // the range rounded to the price decimals; never below the minimum tick;
    // 1/498 of the range above 498 rows.
    void ApplyGridRule();
    void FillAllColumns();
    void FillColumnCells(CSDMarketProfileCol& column);

    // Mode + 1 (forward) or - 1, wrapping; then ApplyMode.
    void StepMode(bool forward);
    // Cycle from the mode and the end time reset to the newest bar.
    void ApplyMode();
    // Left (older) or right (newer) by one period; false when there is no
    // period to go to (the end time stays).
    bool StepEndTime(bool newer);
    // Maximum columns + or - 1 within 1..50; false when at a limit.
    bool StepMaxColumns(int delta);

    // The bar of the column's k-th letter; null past the column's bars.
    const SHisData* ColumnBar(const CSDMarketProfileCol& column, int k) const;

    const std::deque<std::unique_ptr<CSDMarketProfileCol>>& Columns() const { return m_columns; }
    const SHisDataList& Bars() const { return m_bars; }

    uint16_t m_wCycle = 5;
    uint16_t m_wPriceDecimals = 0;
    float m_fRangeHigh = 0;
    float m_fRangeLow = 0;
    uint32_t m_tEndTime = 0; // 0: up to the last bar
    float m_fGridValue = 0.5f;
    float m_fMinTick = 0;
    int m_nMode = 0;
    int m_nMaxColumns = 8;
    int m_nRows = 0;
    uint32_t m_tFirstBar = 0;
    uint32_t m_tLastBar = 0;
    uint32_t m_tRangeStart = 0; // custom range; 0 = not set
    uint32_t m_tRangeEnd = 0;
    bool m_bCustomRange = false;

private:
    // Builds a column of bars first..last in place at the front; false when it got no bars.
    bool PushFront(int first, int last);

    std::deque<std::unique_ptr<CSDMarketProfileCol>> m_columns;
    SHisDataList m_bars;
};
