#include "analysis/DayBarFieldTexts.h"

#include "foundation/util/DataCycle.h"
#include "platform/core/ChinaTime.h"
#include "securities/ExRightsAdjust.h"
#include "securities/MarketLock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "securities/history/HisDataList.h"
#include "securities/history/StoredDaysRead.h"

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
    // The days' bars are read where they lie (LoadDayBarsOfDays): nothing of
    // the whole histories is worth reading ahead.
    if (Rest())
        Rest()->PreloadDayBars(securities);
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
    const uint32_t flags = RequestAdjustFlags(&request);
    const CBaseBarCache* cache = security.GetBarCache(DATAKIND_DAY);
    if (cache && !cache->Find(flags)) {
        // Not cached in this form: only the days' part (and the bars its
        // adjustment reads) comes from the store, and nothing is cached, so
        // that a report over the market costs about the same the first time.
        CSecMarket* market = security.GetMarket();
        CPoliteSharedLock lock(market ? &market->GetLock() : nullptr);
        if (ReadDayBarsOfDays(security, flags, request.appendToday != 0, firstDay, lastDay, bars))
            return !bars.empty();
    }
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
