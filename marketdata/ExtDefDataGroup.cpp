/*
 * Keeps the extended-data items in one ordered list where position is identity: it decides an
 * item's kind, its index and its place in the stored data. The per-security items come first, so
 * statistic number i sits at position 19 + i, and the lookups convert between the two numberings.
 * Loading checks the counts before it builds any item, and Load falls back to empty items when
 * that fails. Statistic series are reached through GetStatSeries, which has the item read its
 * entry from m_pSecurities when none is held yet, so that pointer must be set before stored series
 * can appear.
 */
#include "marketdata/ExtDefDataGroup.h"

#include "marketdata/BarList.h"
#include "marketdata/CharObjArr.h"
#include "marketdata/ExtDataRecord.h"
#include "marketdata/ExtSeriesValues.h"
#include "marketdata/SelfDataAlign.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CExtDefDataGroup, CQVObjGroup)

CExtDefDataGroup::CExtDefDataGroup()
{
    m_wKindId = QVKIND_EXTDEFDATA;
    Reset(0);
    SetModified(false);
}

std::string CExtDefDataGroup::FilePath() const
{
    if (m_strFolder.empty())
        return "extdef.dat";
    return m_strFolder + (m_strFolder.back() == '/' ? "" : "/") + "extdef.dat";
}

// Asking for more items than the per-security count makes the surplus count as statistics:
// Reset(25) gives 19 and 6, while Reset(0) gives 19 and 0.
void CExtDefDataGroup::Reset(int n)
{
    DeleteAll();
    m_dwPerSecurityCount = kExtItemCount;
    m_dwStatCount = 0;
    const int count = n > 0 ? n : int(m_dwPerSecurityCount);
    for (int i = 0; i < count; ++i) {
        auto* item = new CExtDefineData;
        item->m_nIndex = i;
        Add(item);
    }
    if (count > int(m_dwPerSecurityCount))
        m_dwStatCount = uint32_t(count) - m_dwPerSecurityCount;
}

int CExtDefDataGroup::Load()
{
    // A file whose header is refused leaves Serialize without an exception but with an empty
    // group, hence the test of the count beside the return value.
    const int read = LoadFile(FilePath());
    if (read != 1 || GetCount() == 0) {
        // Missing, unreadable or damaged: the 19 empty items stand in.
        Reset(0);
        m_dwSyncPerSecurity = m_dwSyncStatistic = m_dwReserved = 0;
        SetModified(false);
        return 0;
    }
    return 1;
}

int CExtDefDataGroup::Save()
{
    return SaveFile(FilePath());
}

void CExtDefDataGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        ar << m_dwSyncPerSecurity << m_dwSyncStatistic << m_dwReserved << m_dwPerSecurityCount << m_dwStatCount;
        for (int i = 0; i < GetCount(); ++i)
            if (CExtDefineData* item = GetItem(i))
                item->Serialize(ar);
        return;
    }
    // The old items go before the header is checked, so from here on a failed read has nothing to
    // fall back on but the reset in Load.
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    uint32_t sync = 0, syncStat = 0, reserved = 0, perSecurity = 0, stat = 0;
    ar >> sync >> syncStat >> reserved >> perSecurity >> stat;
    // The sum below is taken in 64 bits because a 32-bit one could wrap: 19 + 0xFFFFFFF0 would
    // come out as 3 and match a count of 3.
    const uint32_t count = m_dwCount;
    // The 80-byte record has 19 columns, and EXTDATA and the dialogs count
    // on all 19 items and on every statistic item the counts name: a file
    // that says otherwise is damaged. Every item takes at least 58 bytes.
    if (perSecurity != uint32_t(kExtItemCount) || uint64_t(perSecurity) + stat != count
        || count > ar.RemainingBytes() / 58)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < count; ++i) {
        // Reading an item can throw on a short file; the unique_ptr frees the half-read item, and
        // the group takes it over only once it is complete.
        auto item = std::make_unique<CExtDefineData>();
        item->Serialize(ar);
        // The position is the item's column and estdata.dat entry.
        item->m_nIndex = int32_t(i);
        // The kind follows from the position too, overriding the flag read from the file: position
        // 18 is per-security, 19 the first statistic.
        item->m_dwStatistic = i >= perSecurity ? 1 : 0;
        Add(item.release());
    }
    // The options and counts are taken over only after every item has been read, so an exception
    // above leaves the former ones in place.
    m_dwSyncPerSecurity = sync;
    m_dwSyncStatistic = syncStat;
    m_dwReserved = reserved;
    m_dwPerSecurityCount = perSecurity;
    m_dwStatCount = stat;
    m_bModified = 0;
}

CExtDefineData* CExtDefDataGroup::GetItem(int position) const
{
    return position >= 0 && position < GetCount() ? GetAtAs<CExtDefineData>(position) : nullptr;
}

int CExtDefDataGroup::AddStatItem(CExtDefineData* item)
{
    if (!item)
        return -1;
    item->m_dwStatistic = 1;
    // Taken before Add, when the count is still the position the item will get. With 19 + 2 items
    // present the new one gets 21, which GetStatItem reaches as number 2.
    item->m_nIndex = GetCount();
    Add(item);
    ++m_dwStatCount;
    SetModified();
    return item->m_nIndex;
}

int CExtDefDataGroup::FindByName(const std::string& name, bool statistic) const
{
    // The search runs over positions but answers in the numbering of the kind asked for: a
    // statistic found at position 21 is returned as 2.
    const int from = statistic ? int(m_dwPerSecurityCount) : 0;
    const int to = statistic ? int(m_dwPerSecurityCount + m_dwStatCount) : int(m_dwPerSecurityCount);
    for (int i = from; i < to && i < GetCount(); ++i)
        if (const CExtDefineData* item = GetItem(i); item && item->m_strName == name)
            return i - from;
    return -1;
}

CExtDefineData* CExtDefDataGroup::GetStatItem(int i) const
{
    if (i < 0 || i >= int(m_dwStatCount))
        return nullptr;
    return GetItem(int(m_dwPerSecurityCount) + i);
}

// The pointer belongs to the item and dies when its series is next replaced, by an update or by
// ClearItem; use it at once and do not keep it.
const std::vector<SExtValue>* CExtDefDataGroup::GetStatSeries(int i)
{
    CExtDefineData* item = GetStatItem(i);
    return item ? item->GetStatSeries(m_pSecurities, int(m_dwPerSecurityCount)) : nullptr;
}

void CExtDefDataGroup::LoadStatSeries()
{
    for (int i = 0; i < int(m_dwStatCount); ++i)
        GetStatSeries(i);
}

int CExtDefDataGroup::AlignStatSeries(float* out, int i, const SDataList& bars)
{
    const std::vector<SExtValue>* series = GetStatSeries(i);
    return series ? AlignSelfDataToBars(out, series->data(), int(series->size()), bars, 0) : -1;
}

// Joins the series in two passes. The first collects the days on which any item has a value; the
// second puts each value into its day's row. Matching by day rather than by exact time lets items
// stamped at different hours share a row.
bool CExtDefDataGroup::BuildStatTable(CCharObjArr& out)
{
    const int items = int(m_dwStatCount);
    std::vector<const std::vector<SExtValue>*> series(size_t(std::max(items, 0)), nullptr);
    std::map<int64_t, uint32_t> dates; // day -> the first time seen
    for (int i = 0; i < items; ++i) {
        series[size_t(i)] = GetStatSeries(i);
        // emplace leaves an existing key alone, so a day keeps the time of the first series that
        // has it.
        if (series[size_t(i)])
            for (const SExtValue& v : *series[size_t(i)])
                dates.emplace(ExtDayOf(v.time), v.time);
    }
    out.SetSize(0);
    if (dates.empty())
        return false;
    while (dates.size() > kEstDataEntryCapacity)
        dates.erase(std::prev(dates.end()));
    // The u32 time plus one float per item: three items make rows of 16 bytes.
    const uint16_t rowSize = uint16_t(4 + 4 * items);
    CCharObjArr table(rowSize, int(dates.size()));
    std::map<int64_t, int> rowOfDay;
    int row = 0;
    for (const auto& [day, time] : dates) {
        unsigned char* r = table.GetAt(row);
        std::memcpy(r, &time, 4);
        // Every cell starts as the no-value marker, since the second pass writes only the days an
        // item really has.
        const float none = ExtNoValue();
        for (int i = 0; i < items; ++i)
            std::memcpy(r + 4 + 4 * i, &none, 4);
        rowOfDay[day] = row++;
    }
    // Days cut by the capacity limit are not in rowOfDay, so their values are skipped. If one
    // series has two values on a day, the later one stays.
    for (int i = 0; i < items; ++i)
        if (series[size_t(i)])
            for (const SExtValue& v : *series[size_t(i)])
                if (auto it = rowOfDay.find(ExtDayOf(v.time)); it != rowOfDay.end())
                    std::memcpy(table.GetAt(it->second) + 4 + 4 * i, &v.value, 4);
    out.CopyFrom(&table);
    return true;
}

void CExtDefDataGroup::AdjustSeriesForExRights(float* values, int firstValid, const CSecurities& security,
                                               int position, const SDataList& bars) const
{
    const CExtDefineData* item = GetItem(position);
    if (!item || bars.GetCount() == 0 || item->m_dwRank != 0 || item->m_dwExRights == 0)
        return;
    AdjustExtSeriesForExRights(values, firstValid, bars, security.GetExRightsList(), item->m_dwExRights);
}

int CExtDefDataGroup::NoteAccess(CSecurities* security, int position)
{
    const CExtDefineData* item = position >= 0 && position < int(m_dwPerSecurityCount) ? GetItem(position) : nullptr;
    if (!m_dwSyncPerSecurity || !item || item->m_strName.empty())
        return 0;
    m_pLastReader = security;
    m_nLastItem = position;
    m_dwLastReadTime = uint32_t(CurrentTimeSeconds());
    return 1;
}

void CExtDefDataGroup::UpdateAll(uint32_t updateStart, SExtDataEnv& env)
{
    // Set before the first update because each item receives this same env. The per-security pass
    // ends before any statistic starts, and an item that fails or is stopped does not keep the
    // following ones from running.
    env.perSecurityCount = int(m_dwPerSecurityCount);
    for (int i = 0; i < GetCount(); ++i)
        if (CExtDefineData* item = GetItem(i); item && !item->m_dwStatistic)
            item->Update(updateStart, true, env);
    for (int i = 0; i < GetCount(); ++i)
        if (CExtDefineData* item = GetItem(i); item && item->m_dwStatistic)
            item->Update(updateStart, true, env);
}

void CExtDefDataGroup::ClearItem(CExtDefineData* item, CSecuritiesList* securities)
{
    if (!item)
        return;
    item->Reset();
    // Reset leaves the statistic flag and the index alone, so both can still be used here to find
    // the stored entry. For a per-security item only the definition is cleared; its stored column
    // is not touched.
    if (item->m_dwStatistic) {
        const SExtValue none{};
        if (securities)
            securities->WriteEstData(&none, 0, item->m_nIndex, 0); // records and a count of 0: emptied
        item->DropStatSeries();
        // Setting an empty series also marks it as read, so the next GetStatSeries answers null
        // without going back to the stored entry.
        item->SetStatSeries({});
    }
    SetModified();
}

int UpdateExtItem(CExtDefineData* item, uint32_t updateStart, SExtDataEnv& env)
{
    return item ? item->Update(updateStart, true, env) : 0;
}
