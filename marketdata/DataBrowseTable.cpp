/*
 * Turns market data into a table of plain text cells. BuildDataBrowseTable first takes the titles
 * from DataBrowseColumns, then fills the rows by type: AddTicks and AddBars for one security, an
 * inline loop for ex-rights records, and a walk over the markets for the finance type. Cells are
 * matched to titles by position alone, so a change to a column list needs the same change where
 * its rows are built.
 */
#include "marketdata/DataBrowseTable.h"

#include "foundation/util/HisData.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/FieldText.h"
#include "securities/HisDataAccess.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/TickData.h"

#include <mutex>
#include <shared_mutex>

// The position of a name is its DataBrowseType value, because ParseDataBrowseType returns the
// index it finds here.
const char* const kDataBrowseTypeNames[BROWSE_TYPE_COUNT] = {"分笔数据", "1分钟数据", "5分钟数据", "日线数据",
                                                             "除权数据", "财务数据", "扩展数据", "自定义数据",
                                                             "横向统计数据", "历史分笔数据"};

namespace {

// Builds a printf format for prices: 3 decimals give "%.3f". A security without kind information
// gets 2 decimals.
std::string PriceFormat(const CSecurities& security)
{
    const int decimals = security.GetKindInfo() ? security.GetKindInfo()->decimals : 2;
    return Format("%%.%df", decimals);
}

// Any form other than "day" and "minute" falls through to the time of day with seconds, which is
// what AddTicks relies on. The minute form leaves out the year.
std::string TimeText(uint32_t time, const char* form)
{
    const ChinaDateTime t = ToChinaTime(time);
    if (std::string(form) == "day")
        return Format("%04d/%02d/%02d", t.year, t.month, t.day);
    if (std::string(form) == "minute")
        return Format("%02d/%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
    return Format("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

// Changes only the bytes A to Z, so the bytes of multi-byte characters pass through untouched and
// the locale plays no part.
std::string AsciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

void AddBars(SListTable& table, CSecurities& security, uint16_t cycle)
{
    std::vector<SHisData> bars;
    // When the bars cannot be copied the table keeps its titles and gets no rows.
    if (!CopyBaseHisData(security, cycle, bars, 0))
        return;
    const std::string price = PriceFormat(security);
    // Cycle 8 is the day cycle; the minute cycles 3 and 4 need the clock time in the cell as well.
    const char* form = cycle == 8 ? "day" : "minute";
    for (const SHisData& b : bars)
        table.rows.push_back({TimeText(b.time, form), Format(price.c_str(), b.open), Format(price.c_str(), b.high),
                              Format(price.c_str(), b.low), Format(price.c_str(), b.close),
                              Format("%.0f", b.volume), Format("%.0f", b.amount)});
}

void AddTicks(SListTable& table, CSecurities& security)
{
    const std::string price = PriceFormat(security);
    CSecMarket* market = security.GetMarket();
    // Declared outside the if so that the shared lock lasts until the function returns: the loop
    // reads ticks through pointers and must not overlap a writer holding the market's lock. A
    // security without a market is read with no lock.
    std::shared_lock<CMarketLock> lock;
    if (market)
        lock = std::shared_lock<CMarketLock>(market->GetLock());
    for (const STickData* t : GetTickList(security)) {
        if (!t)
            continue;
        std::vector<std::string> row = {TimeText(t->time, "time"), Format(price.c_str(), t->price),
                                        Format("%.0f", t->volume)};
        // Three price and volume pairs for each side, bids first. With the three cells before them
        // they make the 15 columns of the tick titles.
        for (int i = 0; i < 3; ++i) {
            row.push_back(Format(price.c_str(), t->bidPrice[i]));
            row.push_back(Format("%.0f", t->bidVolume[i]));
        }
        for (int i = 0; i < 3; ++i) {
            row.push_back(Format(price.c_str(), t->askPrice[i]));
            row.push_back(Format("%.0f", t->askVolume[i]));
        }
        table.rows.push_back(std::move(row));
    }
}

} // namespace

int ParseDataBrowseType(const std::string& text)
{
    // Only the part before the first '/' is compared; without a slash, find returns npos and
    // substr keeps the whole text. "日线数据/x" gives BROWSE_DAY.
    const std::string first = AsciiLower(text.substr(0, text.find('/')));
    for (int i = 0; i < BROWSE_TYPE_COUNT; ++i)
        if (AsciiLower(kDataBrowseTypeNames[i]) == first)
            return i;
    return BROWSE_TYPE_COUNT;
}

std::vector<std::string> DataBrowseColumns(int type)
{
    switch (type) {
    case BROWSE_TICKS:
    case BROWSE_HISTORY_TICKS:
        return {"时间", "价格", "总手", "买①价", "买①手数", "买②价", "买②手数", "买③价",
                "买③手数", "卖①价", "卖①手数", "卖②价", "卖②手数", "卖③价", "卖③手数"};
    case BROWSE_MIN1:
    case BROWSE_MIN5:
    case BROWSE_DAY: return {"时间", "开盘价", "最高价", "最低价", "收盘价", "成交量", "成交额"};
    case BROWSE_EXRIGHTS: return {"除权", "送股", "配股", "配股价", "分红"};
    case BROWSE_FINANCE: {
        // The code and the name, then the rows of GetShareStructureRows in their order.
        std::vector<uint32_t> ids = {1, 2, 411, 57};
        // The order of the ids is the order of the columns. The 4 ids above, 16 here and 34 from
        // the next loop make 54 titles, which leaves 52 for the share structure rows after the
        // code and the name.
        for (uint32_t id = 412; id <= 427; ++id)
            ids.push_back(id);
        for (uint32_t id = 451; id <= 484; ++id)
            ids.push_back(id);
        std::vector<std::string> titles;
        for (uint32_t id : ids) {
            SFieldDefInfo info;
            LookUpFieldDef(id, info);
            titles.push_back(info.caption);
        }
        return titles;
    }
    default: return {};
    }
}

SListTable BuildDataBrowseTable(int type, CSecurities* security, const CSecuritiesList* list,
                                const std::function<void()>& step)
{
    SListTable table;
    // Set before any early return, so a missing list or security still yields a table with its
    // headings.
    table.titles = DataBrowseColumns(type);
    if (type == BROWSE_FINANCE) {
        if (!list)
            return table;
        for (int m = 0; m < list->GetMarketCount(); ++m) {
            CSecMarket* market = list->GetMarketAt(m);
            if (!market)
                continue;
            for (const auto& [code, s] : market->GetCodeMap()) {
                // Called before the row is built, so the callback hears of a security ahead of the
                // work on it.
                if (step)
                    step();
                std::vector<SShareStructureRow> rows;
                GetShareStructureRows(*s, rows);
                std::vector<std::string> row = {s->GetFullCode(), s->GetName()};
                for (const SShareStructureRow& r : rows)
                    row.push_back(r.text);
                // Every row must be as wide as the titles: missing cells become empty text and
                // surplus ones are cut off.
                row.resize(table.titles.size());
                table.rows.push_back(std::move(row));
            }
        }
        return table;
    }
    if (!security)
        return table;
    // The cycle numbers are those of the base bars: 3 for 1 minute, 4 for 5 minutes, 8 for a day.
    // Types without a case, history ticks among them, come back with whatever titles they have and
    // no rows.
    switch (type) {
    case BROWSE_TICKS: AddTicks(table, *security); break;
    case BROWSE_MIN1: AddBars(table, *security, 3); break;
    case BROWSE_MIN5: AddBars(table, *security, 4); break;
    case BROWSE_DAY: AddBars(table, *security, 8); break;
    case BROWSE_EXRIGHTS:
        // The stored values are printed as they are, with three decimals whatever the security's
        // kind, in the order of the ex-rights titles.
        for (const SExRightsData& e : security->GetExRightsList())
            table.rows.push_back({TimeText(e.time, "day"), Format("%.3f", e.bonus), Format("%.3f", e.rights),
                                  Format("%.3f", e.rightsPrice), Format("%.3f", e.dividend)});
        break;
    default: break;
    }
    return table;
}
