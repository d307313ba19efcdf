/*
 * Maps a security's dated entries onto the bars of a data list. A rebuild counts the entries of
 * each bar into the value array and groups them into marks; hit testing and the tip text then read
 * those results. The marks point into the entry list held beside them, so both are emptied
 * together before a reload.
 */
#include "chartcore/series/InfoMineObjArr.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <cfloat>

namespace {
IInfoMineSource* g_source = nullptr;
} // namespace

void SetInfoMineSource(IInfoMineSource* source)
{
    g_source = source;
}

IInfoMineSource* GetInfoMineSource()
{
    return g_source;
}

CInfoMineObjArr::CInfoMineObjArr(IChartSeriesOwner* owner) : CChartObjArr(owner) {}

void CInfoMineObjArr::SetSecurity(CSecurities* security, const SDataList* list)
{
    ClearValues();
    m_nFirstValid = m_nLastValid = -1;
    m_arrMarks.clear();
    m_arrEntries.clear();
    // The old content is already gone here, so a missing security, list or source leaves the
    // series empty.
    if (!security || !list || !g_source)
        return;
    if (!g_source->LoadForSecurity(*security, m_arrEntries))
        return;
    const int n = list->GetCount();
    if (n <= 0 || !list->GetAt(0) || m_arrEntries.empty())
        return;
    auto values = std::make_unique<float[]>(size_t(n));
    for (const SInfoMineEntry& entry : m_arrEntries) {
        const int j = list->FindTime(entry.time, false, 1);
        if (j < 0 || j >= n)
            continue;
        // The array starts zeroed, so a value ends as the bar's number of entries: three entries
        // on bar 5 give 3.0 there.
        values[size_t(j)] += 1.0f;
        SInfoMineMark* mark = nullptr;
        for (SInfoMineMark& m : m_arrMarks)
            if (m.index == j)
                mark = &m;
        if (!mark) {
            m_arrMarks.push_back({j, {}});
            mark = &m_arrMarks.back();
        }
        // The stored address stays good because m_arrEntries does not grow after loading; resizing
        // it here would leave the marks dangling.
        mark->entries.push_back(&entry);
    }
    AttachValues(std::move(values), n, 0, n - 1);
    m_nValidCount = n;
}

const SInfoMineMark* CInfoMineObjArr::FindMark(int index) const
{
    for (const SInfoMineMark& m : m_arrMarks)
        if (m.index == index)
            return &m;
    return nullptr;
}

int CInfoMineObjArr::HitTest(int x, int y) const
{
    if (!HasValues() || !m_pReference || !HasAxes())
        return -1;
    const int top = m_pValueAxis->m_rcAxis.top;
    if (y < top + 10 || y > top + 30)
        return -1;
    return MarkedBarNearX(m_pReference->m_nFirstVisible, m_pReference->m_nLastVisible, x);
}

std::string CInfoMineObjArr::GetValueText(int index) const
{
    // Bars with a count of 0 end here without a search of the marks.
    if (index < 0 || !HasValues() || index >= GetCount() || !(ValueAt(index) > 0.0f))
        return std::string();
    const SInfoMineMark* mark = FindMark(index);
    if (!mark)
        return std::string();
    std::string text;
    for (const SInfoMineEntry* e : mark->entries) {
        const ChinaDateTime d = ToChinaTime(e->time);
        text += Format("%04d/%02d/%02d", d.year, d.month, d.day) + " " + e->title + "\r\n";
    }
    return text;
}
