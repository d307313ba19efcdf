#pragma once
// The one profile of the market profile dialog ("市场轮廓图"), without
// drawing: the last N x K bars of a cycle cut into N partitions of K bars,
// partition p's letter in every price row its bars cover, each row's
// letters pushed to the left; with one bar a partition also the rows of
// each bar's open and close. The bars are the profile's own.

#include "marketdata/BarList.h"
#include "panels/TpoGrid.h"

#include <cstdint>
#include <vector>

class CTpoPartitionProfile {
public:
    static constexpr int kMostPartitionSlots = 2000;
    static constexpr int kMostRows = 500;
    static constexpr int kMinPartitions = 1, kMaxPartitions = 240;
    static constexpr int kMinBarsPerPartition = 1, kMaxBarsPerPartition = 1000;
    static constexpr float kMinGrid = 0.0001f, kMaxGrid = 1000.0f;

    CTpoPartitionProfile();

    // F5: the day cycle and the intraday minutes by turns.
    static uint16_t CycleAfterF5(uint16_t cycle);
    // F8: the next cycle in the chart's period order; one not in it stays.
    static uint16_t CycleAfterF8(uint16_t cycle);
    // Whether times of the cycle show with their clock time.
    static bool IsIntradayCycle(uint16_t cycle) { return cycle < 8 || cycle == 14 || cycle == 15; }

    void SetPriceDecimals(int decimals);
    // The bars of the cycle and the profile's last bar (below 0 or past the
    // list: the newest); the range of the last N bars and the grid rule on
    // it. False for no bars.
    bool Load(SHisDataList bars, int lastIndex);
    // Whether partitions, bars per partition and grid value lie in their ranges.
    bool InputsValid() const;
    // The range of the N x K bars up to the last bar time, the grid kept
    // (only raised to the tick, rounded and limited to 498 rows) and the cells.
    void Calculate();
    void FillCells();
    // The previous N x K bars (for intraday cycles starting at a day's first
    // bar when they would cross a day); false at the first bar.
    bool StepPrevious();
    // The next N x K bars; false at the last bar.
    bool StepNext();

    // Letters the q-th of the four pictures shows (the whole, then a quarter, half, three quarters).
    int LetterCountOfPicture(int q) const;
    uint16_t Cell(int partition, int row) const;
    const SHisDataList& Bars() const { return m_bars; }

    int m_nPartitions = 12;
    int m_nBarsPerPartition = 1;
    float m_fGridValue = 0.5f;
    uint16_t m_wCycle = 8;
    uint16_t m_wPriceDecimals = 0;
    float m_fMinTick = 0;
    float m_fRangeHigh = 0, m_fRangeLow = 0;
    int m_nFirstIndex = 0, m_nLastIndex = 0;
    uint32_t m_tFirstBar = 0, m_tLastBar = 0;
    int m_nRows = 0;
    int m_nPartitionsUsed = 0;

private:
    void RangeOf(int from, int to);

    SHisDataList m_bars;
    std::vector<uint16_t> m_cells; // partition-major, kMostRows a partition
    int m_nDirtyPartitions = 0;    // partitions the last fill wrote
};
