/*
 * Fills a chart list from a security's ticks, cycle history or today's minutes. Each loader first
 * completes the record vector and only then takes pointers into it. Ticks become bars directly,
 * while other cycles are built in a local vector, copied over and then marked with their ex-rights
 * dates. The pointers are linked by hand, without consulting the list's cycle word, since the
 * caller is the one who sets it.
 */
#include "chartcore/data/ChartDataLoaders.h"

#include "chartcore/data/ChartDataList.h"
#include "foundation/util/PeriodMath.h"
#include "foundation/util/SettingMirror.h"
#include "securities/ExRightsAdjust.h"
#include "securities/ExRightsData.h"
#include "securities/HisDataAccess.h"
#include "securities/RealtimeUpdate.h"
#include "securities/Securities.h"
#include "securities/TodayBars.h"

#include <vector>

namespace {

// The time axis type setting: 1 = calendar days.
constexpr int kTimeAxisTypeSetting = 89;

// Calendar days count for the day-based cycles except multi-minute bars.
bool UsesCalendarDays(uint16_t cycle)
{
    return GetMirrorSetting(kTimeAxisTypeSetting) == 1.0f && cycle >= CYCLE_DAY && cycle != CYCLE_MULTI_MIN;
}

void LoadTicks(SChartDataList& list, const CSecurities& security)
{
    const std::vector<STickData*>& ticks = GetTickList(security);
    if (ticks.empty())
        return;
    // Assigning fresh items, rather than resizing, also resets the flags of bars the list held
    // before.
    list.m_arrBarItems.assign(ticks.size(), SChartBarItem{});
    float prevVolume = 0, prevAmount = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const STickData& t = *ticks[i];
        SChartBarItem& bar = list.m_arrBarItems[i];
        bar.time = t.time;
        bar.open = bar.high = bar.low = bar.close = t.price;
        // Ticks carry running totals, so a bar gets the difference from the tick before: totals of
        // 100 and 250 give volumes of 100 and 150. The first tick is measured from zero.
        bar.volume = t.volume - prevVolume;
        bar.amount = t.amount - prevAmount;
        prevVolume = t.volume;
        prevAmount = t.amount;
    }
}

} // namespace

// Needs bars and events both in ascending time, as neither index ever steps back. With day bars on
// the 3rd, 4th and 7th, events on the 5th and 6th both mark the bar of the 7th.
void MarkExRightsBars(SChartBarItem* bars, int count, const SExRightsData* events, int eventCount, uint16_t cycle)
{
    int index = 0;
    for (int e = 0; e < eventCount; ++e) {
        while (index < count &&
               CompareTimeByPeriod(bars[index].time, events[e].time, static_cast<DataCycle>(cycle), false) < 0)
            ++index;
        // No bar is left for this event, nor for the later ones.
        if (index >= count)
            return;
        // The index stays on the marked bar: a second event inside the same
        // period marks that bar again rather than the period after it.
        bars[index].flags |= kChartBarExRights;
    }
}

bool LoadChartDataList(SChartDataList* list, CSecurities* security, uint16_t cycle)
{
    if (!list || !security)
        return false;
    if (cycle == CYCLE_TICK) {
        // Returns before the relinking below, so both records and pointers stay as they were.
        if (GetTickList(*security).empty())
            return true;
        LoadTicks(*list, *security);
    } else {
        SHisDataRequest request;
        request.adjust = GetExRightsAdjustFlags();
        request.adjustFlags = request.adjust;
        request.appendToday = 1;
        request.fillMissingDays = UsesCalendarDays(cycle) ? 1 : 0;
        // Built in a local vector so that a failed build returns before the list is touched.
        std::vector<SHisData> bars;
        if (!BuildCycleData(*security, cycle, bars, &request))
            return false;
        list->m_arrBarItems.resize(bars.size());
        for (size_t i = 0; i < bars.size(); ++i) {
            static_cast<SHisData&>(list->m_arrBarItems[i]) = bars[i];
            // Reused elements may still carry a mark, so flags are reset before MarkExRightsBars
            // sets the new ones.
            list->m_arrBarItems[i].flags = 0;
        }
        const std::vector<SExRightsData>& events = security->GetExRightsList();
        MarkExRightsBars(list->m_arrBarItems.data(), static_cast<int>(list->m_arrBarItems.size()), events.data(),
                         static_cast<int>(events.size()), cycle);
    }
    // The records are the bar records whatever cycle word the list holds now.
    list->m_arrRecords.clear();
    list->m_arrRecords.reserve(list->m_arrBarItems.size());
    // Pointers are taken only now that the vector has its final size; growing it afterwards could
    // leave them dangling.
    for (SChartBarItem& bar : list->m_arrBarItems)
        list->m_arrRecords.push_back(&bar);
    return true;
}

bool LoadIntradayChartData(SChartDataList* list, CSecurities* security)
{
    if (!list || !security)
        return false;
    // Cleared before the build, so a day without minutes yet gives an empty list and still
    // succeeds.
    list->Clear();
    std::vector<SHisData> minutes;
    BuildTodayMinuteBars(*security, minutes);
    if (minutes.empty())
        return true;
    list->m_arrMinuteItems.resize(minutes.size());
    float volume = 0, value = 0;
    for (size_t i = 0; i < minutes.size(); ++i) {
        SChartMinuteItem& item = list->m_arrMinuteItems[i];
        static_cast<SHisData&>(item) = minutes[i];
        item.reserved = 0;
        volume += minutes[i].volume;
        value += minutes[i].close * minutes[i].volume;
        // Closes of 10 and 11 with volumes of 100 and 300 give 4300 / 400 = 10.75. The average
        // stays 0 until the summed volume exceeds 1, which also avoids dividing by zero.
        item.average = volume > 1 ? value / volume : 0;
    }
    list->m_arrRecords.clear();
    list->m_arrRecords.reserve(list->m_arrMinuteItems.size());
    for (SChartMinuteItem& item : list->m_arrMinuteItems)
        list->m_arrRecords.push_back(&item);
    return true;
}
