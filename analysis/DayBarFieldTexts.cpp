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
    SSharedHisParts parts;
    if (!ShareHisDataParts(security, CYCLE_DAY, parts, &request) || parts.Count() == 0)
        return false;
    // The cache's shared bars and then today's own: the days' part is found
    // over both and only it is copied.
    const SDayBarSpan part =
        DayBarsOfDays(parts.Count(), firstDay, lastDay, [&](size_t i) { return ChinaDayNumber(parts.At(i).time); });
    bars.clear();
    bars.reserve(part.end - part.first);
    for (size_t i = part.first; i < part.end; ++i)
        bars.push_back(parts.At(i));
    return true;
}
