/*
 * Keeps one time and one calendar date for each bar index, first copied from the records, then
 * continued past the last bar by stepping trading periods. RebuildTimes starts the list afresh and
 * must follow a change of source or records; GetTimeAt lengthens it on demand, while IndexOfTime
 * only reads it. Both arrays grow together, and each change raises a version number that goes into
 * the key of the kept separator marks.
 */
#include "chartcore/axes/TimeCoordinateAxis.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/data/ChartDataList.h"
#include "foundation/util/BarSearch.h"
#include "foundation/util/PeriodMath.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cmath>

CTimeCoordinateAxis::CTimeCoordinateAxis(IValueAxisOwner* owner) : CCoordinateAxis(owner)
{
    // A bottom placement makes the axis horizontal, which selects the linear conversions and the
    // margins sized by bar width.
    SetPlacement(AXIS_BOTTOM);
    m_bShowGrid = false;
}

void CTimeCoordinateAxis::SetSource(const SChartDataList* list, CSecurities* security)
{
    m_pDataList = list;
    m_pSecurity = security;
}

int CTimeCoordinateAxis::RecordCount() const
{
    return m_pDataList ? m_pDataList->GetCount() : 0;
}

uint16_t CTimeCoordinateAxis::GetDataCycle() const
{
    return m_pDataList ? m_pDataList->m_wCycle : static_cast<uint16_t>(CYCLE_DAY);
}

bool CTimeCoordinateAxis::CalendarStep() const
{
    const uint16_t c = GetDataCycle();
    return m_bCalendarDays && c >= CYCLE_DAY && c != CYCLE_MULTI_MIN;
}

void CTimeCoordinateAxis::AppendDates(size_t from)
{
    m_arrDates.resize(m_arrTimes.size());
    for (size_t i = from; i < m_arrTimes.size(); ++i) {
        const ChinaDateTime t = ToChinaTime(m_arrTimes[i]);
        STimeAxisDate& d = m_arrDates[i];
        d.year = static_cast<uint16_t>(t.year);
        d.month = static_cast<uint16_t>(t.month);
        d.day = static_cast<uint16_t>(t.day);
        d.weekday = static_cast<uint16_t>(t.dayOfWeek + 1);
    }
}

void CTimeCoordinateAxis::RebuildTimes()
{
    const int n = RecordCount();
    // Raised before the early return, so marks kept for the old times stop matching even when the
    // list ends up empty.
    ++m_nTimesVersion;
    m_arrTimes.clear();
    m_arrDates.clear();
    if (n <= 0)
        return;
    m_arrTimes.resize(n);
    for (int i = 0; i < n; ++i)
        m_arrTimes[i] = m_pDataList->GetTimeAt(i);
    m_arrDates.clear();
    AppendDates(0);
}

void CTimeCoordinateAxis::ExtendTimes(int count)
{
    const int records = RecordCount();
    if (records <= 0)
        return;
    // Times only grow, and only so far past the last bar: an index from a
    // drawing far in the future must not size an allocation.
    count = std::min(count, records + kMaxFutureTimes);
    const size_t from = m_arrTimes.size();
    if (count <= static_cast<int>(from))
        return;
    ++m_nTimesVersion;
    // Stepping goes on from the last time held, so a later extension continues the same sequence;
    // with no times yet it starts from the current time.
    int64_t t = from ? m_arrTimes.back() : CurrentTimeSeconds();
    const ITradingSessions* market = m_pSecurity ? m_pSecurity->GetMarket() : nullptr;
    const auto cycle = static_cast<DataCycle>(GetDataCycle());
    const bool calendar = CalendarStep();
    m_arrTimes.resize(count);
    for (size_t i = from; i < m_arrTimes.size(); ++i) {
        t = AddPeriodsToTime(t, cycle, market, 1, calendar);
        m_arrTimes[i] = static_cast<uint32_t>(t);
    }
    AppendDates(from);
}

uint32_t CTimeCoordinateAxis::GetTimeAt(int index)
{
    const int records = RecordCount();
    if (records <= 0)
        return static_cast<uint32_t>(CurrentTimeSeconds());
    index = std::max(index, 0);
    if (index < records && index < GetTimeCount())
        return m_arrTimes[index];
    if (index >= GetTimeCount())
        ExtendTimes(index + 1);
    // With 100 records the last index that can have a time is 51299; beyond it the list stays
    // short and the answer is 0.
    return index < GetTimeCount() ? m_arrTimes[index] : 0;
}

int CTimeCoordinateAxis::IndexOfTime(uint32_t time, BOOL extend)
{
    const int records = RecordCount();
    if (m_arrTimes.empty() || records <= 0 || !m_pSecurity)
        return 0;
    const auto cycle = static_cast<DataCycle>(GetDataCycle());
    const uint32_t lastRecordTime = m_pDataList->GetTimeAt(records - 1);
    // Times are compared by period, not by second, so a time later than the last record but in its
    // period still counts as that bar.
    if (CompareTimeByPeriod(time, lastRecordTime, cycle, false) <= 0) {
        const int i = FindRecordPtrByTime(cycle, &m_pDataList->m_arrRecords, time, false, false);
        return std::max(i, 0);
    }
    if (!extend)
        return records - 1;
    // Inside the times already extrapolated: the first one in or after the time's period.
    if (CompareTimeByPeriod(m_arrTimes.back(), time, cycle, false) >= 0) {
        // The search starts at the first index after the records, because the time is already
        // known to lie past the last record's period.
        for (int i = records; i < GetTimeCount(); ++i)
            if (CompareTimeByPeriod(m_arrTimes[i], time, cycle, false) >= 0)
                return i;
        return GetTimeCount();
    }
    const ITradingSessions* market = m_pSecurity->GetMarket();
    const bool calendar = CalendarStep();
    int64_t t = m_arrTimes.back();
    int steps = 0;
    // The periods are counted without storing their times: with 105 times held and three steps
    // needed the index is 104 + 3 = 107. GetTimeAt creates the entries if that index is asked for.
    // The step limit bounds the loop for a time far in the future.
    while (steps < kMaxIndexSteps && CompareTimeByPeriod(t, time, cycle, false) < 0) {
        t = AddPeriodsToTime(t, cycle, market, 1, calendar);
        ++steps;
    }
    return GetTimeCount() - 1 + steps;
}

STimeMarksKey CTimeCoordinateAxis::MarksKey() const
{
    STimeMarksKey key;
    key.list = m_pDataList;
    key.records = RecordCount();
    key.timesVersion = m_nTimesVersion;
    key.cycle = GetDataCycle();
    key.min = m_fMin;
    key.max = m_fMax;
    key.valueSpan = m_fValueSpan;
    key.scale = m_fScale;
    key.startPixel = m_nStartPixel;
    key.endPixel = m_nEndPixel;
    key.pixelSpan = m_nPixelSpan;
    key.reverse = m_bReverse;
    key.axis = m_rcAxis;
    return key;
}

int CTimeCoordinateAxis::BarX(float index) const
{
    return RoundPixel(LinearValueToPixel(index));
}

int CTimeCoordinateAxis::BarAtX(int x) const
{
    // Adding a half and flooring sends halves upward on both sides of zero: 3.4 gives 3, 3.5 gives
    // 4 and -0.5 gives 0, where RoundPixel alone would give -1. RoundPixel then only turns the
    // whole number into an int held within range.
    return RoundPixel(std::floor(LinearPixelToValue(static_cast<float>(x)) + 0.5));
}
