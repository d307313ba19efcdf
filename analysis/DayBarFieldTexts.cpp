#include "analysis/DayBarFieldTexts.h"

#include "foundation/util/DataCycle.h"
#include "securities/history/HisDataList.h"

bool CDayBarFieldTexts::LoadDayBars(CSecurities& security, std::vector<SHisData>& bars)
{
    if (m_pRest && m_pRest->LoadDayBars(security, bars) && !bars.empty())
        return true;
    SHisDataRequest request;
    request.cycle = CYCLE_DAY;
    request.adjust = 1;
    request.appendToday = 1;
    SHisDataList list;
    if (!FillHisDataList(security, CYCLE_DAY, list, &request))
        return false;
    bars = list.Bars();
    return !bars.empty();
}
