#include "analysis/DayBarFieldTexts.h"

#include "foundation/util/DataCycle.h"
#include "platform/core/ChinaTime.h"
#include "securities/ExRightsAdjust.h"
#include "securities/history/HisDataList.h"

namespace {

SHisDataRequest DayBarsRequest()
{
    SHisDataRequest request;
    request.cycle = CYCLE_DAY;
    // Forward by difference whatever the settings: the range figures are
    // on today's basis however the charts are adjusted.
    request.adjust = 1;
    request.adjustFlags = EXRIGHTS_ADJUST;
    request.appendToday = 1;
    return request;
}

} // namespace

void CDayBarFieldTexts::PreloadDayBars(std::span<CSecurities* const> securities)
{
    if (Rest())
        Rest()->PreloadDayBars(securities);
    const SHisDataRequest request = DayBarsRequest();
    PreloadHisData(securities, CYCLE_DAY, &request);
}

bool CDayBarFieldTexts::LoadDayBars(CSecurities& security, std::vector<SHisData>& bars)
{
    if (Rest() && Rest()->LoadDayBars(security, bars) && !bars.empty())
        return true;
    const SHisDataRequest request = DayBarsRequest();
    SHisDataList list;
    if (!FillHisDataList(security, CYCLE_DAY, list, &request))
        return false;
    bars = list.Bars();
    return !bars.empty();
}

bool CDayBarFieldTexts::LoadDayBarsOfDays(CSecurities& security, int64_t firstDay, int64_t lastDay,
                                          std::vector<SHisData>& bars)
{
    if (Rest() && Rest()->LoadDayBarsOfDays(security, firstDay, lastDay, bars) && !bars.empty())
        return true;
    const SHisDataRequest request = DayBarsRequest();
    SSharedBarList list;
    if (!ShareHisDataList(security, CYCLE_DAY, list, &request) || list.GetCount() <= 0)
        return false;
    // The list's records point at the cache's shared bars and then today's
    // own: not one array, so the days' part is found and copied bar by bar.
    const SDayBarSpan part = DayBarsOfDays(size_t(list.GetCount()), firstDay, lastDay,
                                           [&](size_t i) { return ChinaDayNumber(list.GetBar(int(i))->time); });
    bars.clear();
    bars.reserve(part.end - part.first);
    for (size_t i = part.first; i < part.end; ++i)
        bars.push_back(*list.GetBar(int(i)));
    return true;
}
