#include "analysis/DayBarFieldTexts.h"

#include "foundation/util/DataCycle.h"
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
