#include "panels/PartitionProfile.h"

#include "foundation/ini/TimeLimits.h"
#include "foundation/util/PeriodMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {


constexpr uint16_t kPeriodOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 16, 15};

} // namespace

CTpoPartitionProfile::CTpoPartitionProfile() : m_cells(static_cast<size_t>(kMostPartitionSlots) * kMostRows, 0) {}

uint16_t CTpoPartitionProfile::CycleAfterF5(uint16_t cycle)
{
    return cycle == 8 ? 1 : 8;
}

uint16_t CTpoPartitionProfile::CycleAfterF8(uint16_t cycle)
{
    const auto* at = std::find(std::begin(kPeriodOrder), std::end(kPeriodOrder), cycle);
    if (at == std::end(kPeriodOrder))
        return cycle;
    return ++at == std::end(kPeriodOrder) ? kPeriodOrder[0] : *at;
}

void CTpoPartitionProfile::SetPriceDecimals(int decimals)
{
    decimals = std::clamp(decimals, 0, 8);
    m_wPriceDecimals = static_cast<uint16_t>(decimals);
    m_fMinTick = static_cast<float>(std::pow(10.0, -decimals));
}

void CTpoPartitionProfile::RangeOf(int from, int to)
{
    m_fRangeHigh = m_fRangeLow = 0;
    for (int i = std::max(0, from); i <= to && i < m_bars.GetCount(); ++i) {
        const SHisData* bar = m_bars.GetBar(i);
        if (i == std::max(0, from)) {
            m_fRangeHigh = bar->high;
            m_fRangeLow = bar->low;
            continue;
        }
        m_fRangeHigh = std::max(m_fRangeHigh, bar->high);
        m_fRangeLow = std::min(m_fRangeLow, bar->low);
    }
}

bool CTpoPartitionProfile::Load(SHisDataList bars, int lastIndex)
{
    m_bars = std::move(bars);
    m_nPartitionsUsed = 0;
    const int count = m_bars.GetCount();
    if (count < 1)
        return false;
    m_nLastIndex = lastIndex < 0 || lastIndex >= count ? count - 1 : lastIndex;
    m_tLastBar = m_bars.GetTimeAt(m_nLastIndex);
    m_nFirstIndex = std::max(0, m_nLastIndex - m_nPartitions + 1);
    m_tFirstBar = m_bars.GetTimeAt(m_nFirstIndex);
    RangeOf(m_nFirstIndex, m_nLastIndex);
    const float span = m_fRangeHigh - m_fRangeLow;
    const int n = m_fGridValue > 0 ? TruncRow(span / m_fGridValue) : 0;
    if (n < 10 || n > 28)
        m_fGridValue = RoundGridToDecimals(span * 0.033333335f, m_wPriceDecimals);
    if (m_fGridValue < m_fMinTick)
        m_fGridValue = m_fMinTick;
    return true;
}

bool CTpoPartitionProfile::InputsValid() const
{
    return m_nPartitions >= kMinPartitions && m_nPartitions <= kMaxPartitions &&
           m_nBarsPerPartition >= kMinBarsPerPartition && m_nBarsPerPartition <= kMaxBarsPerPartition &&
           m_fGridValue >= kMinGrid && m_fGridValue <= kMaxGrid;
}

void CTpoPartitionProfile::Calculate()
{
    if (m_bars.GetCount() < 1) {
        m_nPartitionsUsed = 0;
        return;
    }
    m_nLastIndex = std::max(0, m_bars.FindTime(m_tLastBar, false, SDataList::kDirPreceding));
    m_nFirstIndex = std::max(0, m_nLastIndex - m_nPartitions * m_nBarsPerPartition + 1);
    m_tFirstBar = m_bars.GetTimeAt(m_nFirstIndex);
    RangeOf(m_nFirstIndex, m_nLastIndex);
    if (m_fGridValue < m_fMinTick)
        m_fGridValue = m_fMinTick;
    m_fGridValue = RoundGridToDecimals(m_fGridValue, m_wPriceDecimals);
    m_fGridValue = LimitTpoGridRows(m_fGridValue, m_fRangeHigh - m_fRangeLow);
    FillCells();
}

void CTpoPartitionProfile::FillCells()
{
    if (m_bars.GetCount() < 1)
        return;
    // Only the partitions the last picture wrote hold letters.
    std::memset(m_cells.data(), 0, sizeof(uint16_t) * static_cast<size_t>(m_nDirtyPartitions) * kMostRows);
    constexpr int kTop = kMostRows - 1;
    const float low = m_fRangeLow, grid = m_fGridValue;
    const int rows = GridRowsOf(m_fRangeHigh, low, grid, kMostRows);
    const bool single = m_nBarsPerPartition == 1;
    const int partitions = std::min(m_nPartitions, kMostPartitionSlots);
    int used = 0;
    int i = m_nFirstIndex;
    for (int p = 0; p < partitions && i <= m_nLastIndex; ++p) {
        uint16_t* column = &m_cells[static_cast<size_t>(p) * kMostRows];
        const uint16_t letter = static_cast<uint8_t>(TpoLetter(p));
        for (int k = 0; k < m_nBarsPerPartition && i <= m_nLastIndex; ++k, ++i) {
            const SHisData* bar = m_bars.GetBar(i);
            const int lowRow = GridRowOf(bar->low, low, grid, kTop);
            const int highRow = GridRowOf(bar->high, low, grid, kTop);
            for (int r = lowRow; r <= highRow; ++r)
                column[r] = letter;
            if (single) {
                const int openRow = GridRowOf(bar->open, low, grid, kTop);
                const int closeRow = GridRowOf(bar->close, low, grid, kTop);
                if (openRow != closeRow) {
                    column[openRow] += kTpoOpenFlag;
                    column[closeRow] += kTpoCloseFlag;
                } else {
                    column[openRow] += kTpoOpenCloseFlag;
                }
            }
        }
        used = p + 1;
    }
    m_nDirtyPartitions = used;
    for (int r = 0; r < rows; ++r)
        PushRowLettersLeft(m_cells.data(), kMostRows, used, r);
    m_nRows = rows;
    m_nPartitionsUsed = used;
}

bool CTpoPartitionProfile::StepPrevious()
{
    if (m_bars.GetCount() < 1 || m_nFirstIndex <= 0)
        return false;
    const int span = m_nPartitions * m_nBarsPerPartition;
    const int last = m_bars.GetCount() - 1;
    m_nLastIndex = m_nFirstIndex - 1;
    m_tLastBar = m_bars.GetTimeAt(m_nLastIndex);
    if (IsIntradayCycle(m_wCycle)) {
        const int f = std::max(0, m_nLastIndex - span + 1);
        if (CompareTimeByPeriod(m_bars.GetTimeAt(f), m_tLastBar, CYCLE_DAY, false) != 0) {
            const int d = m_bars.FindTime(static_cast<uint32_t>(GetDateOnly(m_tLastBar)), false, SDataList::kDirFollowing);
            if (d >= 0) {
                m_nLastIndex = std::min(last, d + span - 1);
                m_tLastBar = m_bars.GetTimeAt(m_nLastIndex);
            }
        }
    }
    Calculate();
    return true;
}

bool CTpoPartitionProfile::StepNext()
{
    const int last = m_bars.GetCount() - 1;
    if (last < 0 || m_nLastIndex >= last)
        return false;
    m_nLastIndex = std::min(last, m_nLastIndex + m_nPartitions * m_nBarsPerPartition);
    m_tLastBar = m_bars.GetTimeAt(m_nLastIndex);
    Calculate();
    return true;
}

int CTpoPartitionProfile::LetterCountOfPicture(int q) const
{
    if (q <= 0)
        return m_nPartitionsUsed;
    const float quarter = static_cast<float>(m_nPartitionsUsed / 4);
    return std::max(1, TruncRow(static_cast<float>(q) * quarter));
}

uint16_t CTpoPartitionProfile::Cell(int partition, int row) const
{
    if (partition < 0 || partition >= kMostPartitionSlots || row < 0 || row >= kMostRows)
        return 0;
    return m_cells[static_cast<size_t>(partition) * kMostRows + row];
}
