/*
 * Cuts the bar list into half-day, day or week columns and fills their cells with letters on a
 * shared price grid. Compute runs the steps in order: BuildColumns walks back from the end time
 * and finds the price range, ApplyGridRule turns that range into a row height, and FillAllColumns
 * writes the cells using both. The Step functions change the mode, the end time or the column
 * limit but leave the columns as they are, so Compute has to follow before a change shows.
 */
#include "panels/MarketProfileColumns.h"

#include "panels/TpoGrid.h"

#include "foundation/ini/TimeLimits.h"
#include "platform/core/ChinaTime.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kDay = 86400;


int Weekday(int64_t t) { return ToChinaTime(t).dayOfWeek; }

} // namespace

// ---- one column

CSDMarketProfileCol::CSDMarketProfileCol() : m_cells(new uint16_t[static_cast<size_t>(kSlots) * kRows]()) {}

CSDMarketProfileCol::~CSDMarketProfileCol() = default;

uint16_t CSDMarketProfileCol::Cell(int slot, int row) const
{
    // CellRef has no such check, so code that may run outside the grid has to read through Cell.
    if (slot < 0 || slot >= kSlots || row < 0 || row >= kRows)
        return 0;
    // Slot 2, row 5 is element 2 * 200 + 5 = 405.
    return m_cells[static_cast<size_t>(slot) * kRows + row];
}

void CSDMarketProfileCol::ZeroCells()
{
    std::memset(m_cells.get(), 0, sizeof(uint16_t) * kSlots * kRows);
}

// ---- the profile

int CMarketProfileColumns::ModeOfCycle(uint16_t cycle)
{
    return cycle == 8 ? 2 : cycle == 6 ? 1 : 0;
}

uint16_t CMarketProfileColumns::CycleOfMode(int mode)
{
    return mode == 2 ? 8 : mode == 1 ? 6 : 5;
}

const char* CMarketProfileColumns::ModeCaption(int mode)
{
    return mode == 2 ? "周线图" : mode == 1 ? "日线图" : "半日图";
}

void CMarketProfileColumns::SetPriceDecimals(int decimals)
{
    decimals = std::clamp(decimals, 0, 8);
    m_wPriceDecimals = static_cast<uint16_t>(decimals);
    m_fMinTick = static_cast<float>(std::pow(10.0, -decimals));
}

void CMarketProfileColumns::SetBars(SHisDataList bars)
{
    // Columns hold indices into the old bars, so they go before the bars are replaced.
    m_columns.clear();
    m_bars = std::move(bars);
}

bool CMarketProfileColumns::Compute()
{
    m_columns.clear();
    // The cycle decides the mode here, so an m_nMode changed without ApplyMode is overwritten.
    m_nMode = ModeOfCycle(m_wCycle);
    if (m_bars.GetCount() < 1)
        return false;
    BuildColumns();
    ApplyGridRule();
    FillAllColumns();
    return !m_columns.empty();
}

bool CMarketProfileColumns::PushFront(int first, int last)
{
    if (first < 0 || last < first || last >= m_bars.GetCount())
        return false;
    auto column = std::make_unique<CSDMarketProfileCol>();
    column->m_nFirstBar = first;
    column->m_nLastBar = last;
    column->m_wCycle = m_wCycle;
    column->m_fHigh = m_bars.GetBar(first)->high;
    column->m_fLow = m_bars.GetBar(first)->low;
    for (int i = first + 1; i <= last; ++i) {
        column->m_fHigh = std::max(column->m_fHigh, m_bars.GetBar(i)->high);
        column->m_fLow = std::min(column->m_fLow, m_bars.GetBar(i)->low);
    }
    // The walk runs from new to old, so pushing at the front leaves the oldest column first.
    m_columns.push_front(std::move(column));
    return true;
}

bool CMarketProfileColumns::BuildColumns()
{
    m_columns.clear();
    const int count = m_bars.GetCount();
    if (count < 1)
        return false;
    // Without an end time the walk is limited by the end of the newest bar's day.
    int64_t limit = m_tEndTime > 0 ? m_tEndTime : GetDayEnd(m_bars.GetTimeAt(count - 1));
    int built = 0;
    for (int i = count - 1; i >= 0 && built < m_nMaxColumns; --i) {
        const int64_t t = m_bars.GetTimeAt(i);
        if (t > limit)
            continue;
        const int64_t d = GetDateOnly(t);
        int first = -1, last = -1;
        if (m_nMode == 2) {
            // Goes back to the day numbered 1: from weekday 3 that is two days earlier. The week's
            // bars are then sought up to five days after it.
            const int64_t weekStart = d + (1 - Weekday(d)) * kDay;
            first = m_bars.FindTime(static_cast<uint32_t>(weekStart), false, SDataList::kDirFollowing);
            last = m_bars.FindTime(static_cast<uint32_t>(weekStart + 5 * kDay), false, SDataList::kDirPreceding);
            if (first < 0 || last < first)
                continue;
            PushFront(first, last);
            ++built;
            // Two days before the week's start, so bars stamped later than that in the gap between
            // the weeks are passed over.
            limit = weekStart - 2 * kDay;
        } else if (m_nMode == 1) {
            first = m_bars.FindTime(static_cast<uint32_t>(d), false, SDataList::kDirFollowing);
            last = m_bars.FindTime(static_cast<uint32_t>(d + kDay), false, SDataList::kDirPreceding);
            if (first < 0 || last < first)
                continue;
            PushFront(first, last);
            ++built;
            limit = d;
        } else {
            first = m_bars.FindTime(static_cast<uint32_t>(d), false, SDataList::kDirFollowing);
            const int noonBack = m_bars.FindTime(static_cast<uint32_t>(d + kDay / 2), false, SDataList::kDirPreceding);
            last = m_bars.FindTime(static_cast<uint32_t>(d + kDay), false, SDataList::kDirPreceding);
            if (first < 0 || last < first)
                continue;
            const int afternoon = m_bars.FindTime(static_cast<uint32_t>(d + kDay / 2), false, SDataList::kDirFollowing);
            // Without afternoon bars the search may land on a later day, past last; then no column
            // is made.
            if (afternoon >= 0 && afternoon <= last)
                PushFront(afternoon, last);
            // The half day counts even without bars.
            if (++built >= m_nMaxColumns)
                break;
            // noonBack lies before first when the day has no bars up to noon.
            if (noonBack >= first)
                PushFront(first, noonBack);
            ++built;
            limit = d;
        }
        // The walk goes on before the period just built: a bar stamped at
        // its very start cannot make the same period twice.
        i = std::min(i, first);
    }
    CalcPriceRange();
    return !m_columns.empty();
}

void CMarketProfileColumns::CalcPriceRange()
{
    m_fRangeHigh = m_fRangeLow = 0;
    m_tFirstBar = m_tLastBar = 0;
    if (m_columns.empty())
        return;
    for (const auto& column : m_columns) {
        // Zero stands for a bound not found yet, and prices not above FLT_MIN are passed over so
        // that a column low of 0 cannot pull the range down to 0.
        if (column->m_fLow > FLT_MIN && (m_fRangeLow < FLT_MIN || m_fRangeLow > column->m_fLow))
            m_fRangeLow = column->m_fLow;
        if (column->m_fHigh > FLT_MIN && (m_fRangeHigh < FLT_MIN || m_fRangeHigh < column->m_fHigh))
            m_fRangeHigh = column->m_fHigh;
    }
    if (m_columns.front()->BarsInRange() > 0)
        m_tFirstBar = m_bars.GetTimeAt(m_columns.front()->m_nFirstBar);
    if (m_columns.back()->BarsInRange() > 0)
        m_tLastBar = m_bars.GetTimeAt(m_columns.back()->m_nLastBar);
}

void CMarketProfileColumns::ApplyGridRule()
{
    m_fGridValue = ApplyTpoGridRule(m_fGridValue, m_fRangeHigh - m_fRangeLow, m_fMinTick, m_wPriceDecimals);
}

void CMarketProfileColumns::FillAllColumns()
{
    for (const auto& column : m_columns)
        FillColumnCells(*column);
}

void CMarketProfileColumns::FillColumnCells(CSDMarketProfileCol& column)
{
    const int bars = column.BarsInRange();
    if (bars < 1)
        return;
    column.ZeroCells();
    constexpr int kTop = CSDMarketProfileCol::kRows - 1;
    const int rows = GridRowsOf(m_fRangeHigh, m_fRangeLow, m_fGridValue, CSDMarketProfileCol::kRows);
    // Bars past the 200th get no letter but still count in m_nBarCount.
    const int lettered = std::min(bars, CSDMarketProfileCol::kSlots);
    for (int k = 0; k < lettered; ++k) {
        const SHisData* bar = m_bars.GetBar(column.m_nFirstBar + k);
        const int low = GridRowOf(bar->low, m_fRangeLow, m_fGridValue, kTop);
        const int high = GridRowOf(bar->high, m_fRangeLow, m_fGridValue, kTop);
        // The loop includes high, so a bar whose high and low share a row still gets one letter.
        for (int r = low; r <= high; ++r)
            column.CellRef(k, r) = static_cast<uint8_t>(TpoLetter(k));
    }
    // The close of the column's last bar, when that bar got letters.
    if (bars <= CSDMarketProfileCol::kSlots) {
        const SHisData* last = m_bars.GetBar(column.m_nLastBar);
        // Marked before the rows are pushed left, while slot bars - 1 still belongs to the last
        // bar; the flag is added to the value there, not put in its place.
        column.CellRef(bars - 1, GridRowOf(last->close, m_fRangeLow, m_fGridValue, kTop)) += kTpoCloseFlag;
    }
    for (int r = 0; r < rows; ++r)
        PushRowLettersLeft(&column.CellRef(0, 0), CSDMarketProfileCol::kRows, lettered, r);
    column.m_nRows = rows;
    column.m_nBarCount = bars;
    m_nRows = rows;
}

void CMarketProfileColumns::StepMode(bool forward)
{
    m_nMode = forward ? (m_nMode >= 2 ? 0 : m_nMode + 1) : (m_nMode <= 0 ? 2 : m_nMode - 1);
    ApplyMode();
}

void CMarketProfileColumns::ApplyMode()
{
    m_wCycle = CycleOfMode(m_nMode);
    m_tEndTime = 0;
}

bool CMarketProfileColumns::StepMaxColumns(int delta)
{
    const int next = std::clamp(m_nMaxColumns + delta, kMinColumns, kMaxColumns);
    if (next == m_nMaxColumns)
        return false;
    m_nMaxColumns = next;
    return true;
}

bool CMarketProfileColumns::StepEndTime(bool newer)
{
    const int count = m_bars.GetCount();
    if (count < 1)
        return false;
    const int64_t t = m_tEndTime > 0 ? m_tEndTime : m_bars.GetTimeAt(count - 1);
    const int64_t d = GetDateOnly(t);
    // The last bar whose time is at or before the time; -1 for none.
    auto lastAtOrBefore = [this, count](int64_t time) {
        int i = count - 1;
        while (i >= 0 && static_cast<int64_t>(m_bars.GetTimeAt(i)) > time)
            --i;
        return i;
    };
    const bool weeks = m_wCycle == 8;
    if (!newer) {
        // Older: the last bar not after the start of the current day, or of the weekday numbered 1
        // for weeks.
        const int i = lastAtOrBefore(weeks ? d + (1 - Weekday(d)) * kDay : d);
        if (i < 0)
            return false;
        m_tEndTime = m_bars.GetTimeAt(i);
        return true;
    }
    // Newer: finds the last bar of the current period; the one after it opens the next, and a
    // result of -1 leads to bar 0.
    const int i = lastAtOrBefore(weeks ? d + (6 - Weekday(d)) * kDay : GetDayEnd(t));
    if (i >= count - 1)
        return false;
    const int64_t b = m_bars.GetTimeAt(i + 1);
    // For weeks the end moves to weekday 6 so that the whole week is covered: a bar on weekday 2
    // gives an end four days later.
    m_tEndTime = static_cast<uint32_t>(weeks ? b + (6 - Weekday(b)) * kDay : b);
    return true;
}

const SHisData* CMarketProfileColumns::ColumnBar(const CSDMarketProfileCol& column, int k) const
{
    if (k < 0 || k >= column.BarsInRange())
        return nullptr;
    return m_bars.GetBar(column.m_nFirstBar + k);
}
