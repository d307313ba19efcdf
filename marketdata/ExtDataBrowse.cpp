/*
 * Builds read-only text tables for the data browser: date cells, value cells and one title row.
 * Each builder fills its titles before its first early return, so a missing security, item or
 * store still gives a table with headings and no rows. Extended data comes straight from the
 * market's data manager, self-defined data from the item after a new load, and statistics from the
 * packed rows that the group joins by day. DateCell and ValueCell turn times and empty markers
 * into cell text.
 */
#include "marketdata/ExtDataBrowse.h"

#include "marketdata/CharObjArr.h"
#include "marketdata/ExtDataRecord.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Times up to 86400, the first day of the epoch, count as no date and give an empty cell. The date
// is the one in China: 1700000000 is still 14 November in UTC but shows as 2023-11-15.
std::string DateCell(uint32_t time)
{
    if (time <= 86400)
        return {};
    const ChinaDateTime d = ToChinaTime(time);
    return Format("%04d-%02d-%02d", d.year, d.month, d.day);
}

// The empty marker equals FLT_MIN and becomes a blank cell, whichever its sign; a real zero still
// prints as 0.000.
std::string ValueCell(float v)
{
    return std::fabs(v) == FLT_MIN ? std::string() : Format("%.3f", double(v));
}

} // namespace

SListTable BuildExtDataBrowseTable(CSecurities* security, const CExtDefDataGroup* group)
{
    SListTable table;
    table.titles.push_back("时间");
    const int items = group ? group->GetPerSecurityCount() : 0;
    for (int i = 0; i < items; ++i)
        table.titles.push_back(group->GetItem(i) ? group->GetItem(i)->m_strName : std::string());
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    const auto* store = market ? dynamic_cast<const CHisDataManager*>(market->GetDataManager(10)) : nullptr;
    if (!store || !store->IsExtDataFile())
        return table;
    // Called without a buffer, ReadRecords gives the number of records, which sizes the vector for
    // the second call. The rows then follow what that second call returned, not the first count.
    const int n = store->ReadRecords(security->GetCode(), nullptr, 0, 0);
    if (n <= 0)
        return table;
    std::vector<SExtDataRecord> records(static_cast<size_t>(n));
    const int got = store->ReadRecords(security->GetCode(), records.data(), n, 0);
    for (int r = 0; r < got; ++r) {
        std::vector<std::string> row{DateCell(records[size_t(r)].time)};
        // The second bound keeps the index inside the record's 19 values whatever count the group
        // gives.
        for (int i = 0; i < items && i < kExtItemCount; ++i)
            row.push_back(ValueCell(records[size_t(r)].value[i]));
        table.rows.push_back(std::move(row));
    }
    return table;
}

SListTable BuildSelfDataBrowseTable(CSecurities* security, CSelfDefDataGroup* group, const std::string& name)
{
    SListTable table;
    CSelfDefineData* item = group ? group->FindItem(name, -1) : nullptr;
    const bool entries = item && (item->GetType() == SELFDATA_NUMBER || item->GetType() == SELFDATA_STRING);
    table.titles = entries ? std::vector<std::string>{"证券代码", "证券名称", "数值"} : std::vector<std::string>{"时间", "数值"};
    if (!item || (item->GetType() == SELFDATA_SECURITY_SERIES && !security))
        return table;
    // Cleared before LoadData so that the call loads afresh instead of settling for what the item
    // already holds.
    item->m_bLoaded = false;
    item->LoadData(security, true);
    if (item->GetType() == SELFDATA_NUMBER) {
        for (const SelfNumberEntry& e : item->m_arrNumbers)
            if (e.security)
                table.rows.push_back({e.security->GetFullCode(), e.security->GetName(), Format("%.4f", double(e.value))});
    } else if (item->GetType() == SELFDATA_STRING) {
        for (const SelfStringEntry& e : item->m_arrStrings)
            if (e.security)
                table.rows.push_back({e.security->GetFullCode(), e.security->GetName(), e.text});
    } else {
        for (int i = 0; i < item->m_arrRecords.GetCount(); ++i) {
            SelfSeriesRecord r;
            // The array hands out raw bytes, so the record is copied into a local one rather than
            // read through a cast pointer.
            std::memcpy(&r, item->m_arrRecords.GetAt(i), sizeof r);
            table.rows.push_back({DateCell(r.time), Format("%.4f", double(r.value))});
        }
    }
    return table;
}

SListTable BuildStatBrowseTable(CExtDefDataGroup* group)
{
    SListTable table;
    table.titles.push_back("时间");
    const int items = group ? group->GetStatCount() : 0;
    for (int i = 0; i < items; ++i)
        table.titles.push_back(group->GetStatItem(i) ? group->GetStatItem(i)->m_strName : std::string());
    if (!group)
        return table;
    group->LoadStatSeries();
    CCharObjArr rows;
    if (!group->BuildStatTable(rows))
        return table;
    for (int r = 0; r < rows.GetCount(); ++r) {
        const unsigned char* p = rows.GetAt(r);
        uint32_t time = 0;
        std::memcpy(&time, p, 4);
        std::vector<std::string> row{DateCell(time)};
        // Item i's value lies behind the 4-byte time, so item 2 is read at byte 12 of the row.
        for (int i = 0; i < items; ++i) {
            float v = 0;
            std::memcpy(&v, p + 4 + 4 * i, 4);
            row.push_back(ValueCell(v));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}
