/*
 * Keeps the list's ordered pointers in step with the vectors that own the records. Resizing,
 * assigning or erasing can move records in memory, so the methods that do this rebuild the
 * pointers before they return. The cycle word chooses which vector the pointers go to, so it has
 * to be right before relinking.
 */
#include "chartcore/data/ChartDataList.h"

#include <algorithm>

void SChartDataList::Clear()
{
    m_arrRecords.clear();
    m_arrBarItems.clear();
    m_arrMinuteItems.clear();
}

void SChartDataList::RelinkRecords()
{
    m_arrRecords.clear();
    if (IsIntraday()) {
        m_arrRecords.reserve(m_arrMinuteItems.size());
        for (SChartMinuteItem& item : m_arrMinuteItems)
            m_arrRecords.push_back(&item);
    } else {
        m_arrRecords.reserve(m_arrBarItems.size());
        for (SChartBarItem& item : m_arrBarItems)
            m_arrRecords.push_back(&item);
    }
}

void SChartDataList::AssignBars(const std::vector<SHisData>& bars)
{
    m_arrBarItems.resize(bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        static_cast<SHisData&>(m_arrBarItems[i]) = bars[i];
        // Elements that survive the resize keep their old flags, so an earlier mark has to be
        // wiped here.
        m_arrBarItems[i].flags = 0;
    }
    RelinkRecords();
}

void SChartDataList::CopyTo(SDataList& target, int from, int to) const
{
    // Clearing the target would destroy the source records if both were the same list.
    if (&target == this)
        return;
    target.Clear();
    // The cycle is copied before the records because RelinkRecords on the target picks its vector
    // by it.
    target.m_wCycle = m_wCycle;
    target.m_wCycleParam = m_wCycleParam;
    target.m_dwAdjustFlags = m_dwAdjustFlags;
    auto* chart = dynamic_cast<SChartDataList*>(&target);
    const int n = GetCount();
    if (!chart || n <= 0 || from < 0 || to >= n)
        return;
    // A reversed 5..2 becomes 2..5. The clamps catch the ends the test above leaves unchecked:
    // with ten records, from 12 and to 3 gives 3..9.
    const int lower = std::max(0, std::min(from, to));
    const int upper = std::min(n - 1, std::max(from, to));
    // The records follow the pointers, which designate the records in order.
    if (IsIntraday())
        chart->m_arrMinuteItems.assign(m_arrMinuteItems.begin() + lower, m_arrMinuteItems.begin() + upper + 1);
    else
        chart->m_arrBarItems.assign(m_arrBarItems.begin() + lower, m_arrBarItems.begin() + upper + 1);
    chart->RelinkRecords();
}

void SChartDataList::RemoveRecordAt(int i)
{
    if (i < 0 || i >= GetCount())
        return;
    // Erasing moves the later records down one place; their pointers follow.
    if (IsIntraday())
        m_arrMinuteItems.erase(m_arrMinuteItems.begin() + i);
    else
        m_arrBarItems.erase(m_arrBarItems.begin() + i);
    RelinkRecords();
}
