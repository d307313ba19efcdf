#include "securities/history/HisDataList.h"

#include "foundation/util/PeriodMath.h"
#include "securities/CycleBuilder.h"
#include "securities/ExRightsAdjust.h"
#include "securities/Securities.h"
#include "securities/TodayBars.h"

#include <mutex>

namespace {

std::mutex g_requestMutex;
HisDataDriverRequest g_request;

void PointAt(SHisDataList& list, std::vector<SHisData>& bars)
{
    list.m_arrRecords.clear();
    list.m_arrRecords.reserve(bars.size());
    for (SHisData& b : bars)
        list.m_arrRecords.push_back(&b);
}

} // namespace

void SetHisDataDriverRequest(HisDataDriverRequest request)
{
    std::lock_guard<std::mutex> guard(g_requestMutex);
    g_request = std::move(request);
}

bool LoadHisData(CSecurities& security, SHisDataList& list, const SHisDataRequest& request, bool askDriver)
{
    list.Clear();
    list.m_dwAdjustFlags = request.adjustFlags;
    list.SetCycle(request.cycle, request.cycleParam);
    if (askDriver) {
        HisDataDriverRequest ask;
        {
            std::lock_guard<std::mutex> guard(g_requestMutex);
            ask = g_request;
        }
        if (ask)
            ask(security, request.cycle);
    }

    std::vector<SHisData>& scratch = security.ScratchBars();
    const uint16_t cycle = request.cycle;
    if (cycle == CYCLE_REALTIME) {
        BuildTodayMinuteBars(security, scratch);
        PointAt(list, scratch);
        return true;
    }
    if (cycle == CYCLE_TICK) {
        BuildTickListBars(security.TickPointers(), scratch);
        PointAt(list, scratch);
        return true;
    }
    if (cycle == CYCLE_MIN1 || cycle == CYCLE_MIN5 || cycle == CYCLE_DAY) {
        uint32_t flags = request.adjustFlags;
        if (request.adjust && flags == 0)
            flags = GetExRightsAdjustFlags();
        if (!(flags & (EXRIGHTS_BACKWARD | EXRIGHTS_ALTERNATE))) {
            std::vector<SHisData>* bars = LoadBaseHisData(security, cycle, flags);
            std::vector<SHisData*>* pointers = GetCachedHisList(security, cycle);
            if (!bars || !pointers)
                return false;
            list.m_arrRecords.assign(pointers->begin(), pointers->end());
            if (request.appendToday) {
                scratch.clear();
                AppendTodayBars(security, cycle, scratch);
                const uint32_t last = bars->empty() ? 0 : bars->back().time;
                for (SHisData& b : scratch)
                    if (bars->empty() || CompareTimeByPeriod(last, b.time, static_cast<DataCycle>(cycle), false) < 0)
                        list.m_arrRecords.push_back(&b);
            }
            return true;
        }
    }
    if (!BuildCycleData(security, cycle, scratch, &request))
        return false;
    PointAt(list, scratch);
    return true;
}

bool FillHisDataList(CSecurities& security, uint16_t cycle, SHisDataList& list, const SHisDataRequest* options)
{
    std::vector<SHisData> bars;
    if (!BuildCycleData(security, cycle, bars, options))
        return false;
    list.Assign(std::move(bars));
    list.SetCycle(cycle, options ? options->cycleParam : 0);
    if (options && options->adjust)
        list.m_dwAdjustFlags = GetExRightsAdjustFlags();
    return true;
}
