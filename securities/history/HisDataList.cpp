/*
 * Loads a security's bars into lists, either as copies or as a shared view of the base cache.
 * LoadHisData and FillHisDataList give the list bars of its own; ShareHisDataList wraps
 * ShareHisDataParts, which keeps the cached snapshot and today's bars apart and falls back to
 * FillHisDataList when the cache can't be read as it lies. Today's bars come from the TodayBars
 * functions, other cycles and adjustments from BuildCycleData. PreloadHisData can run ahead of
 * many loads to fill the base cache market by market. The only state held here is the driver
 * request, guarded by its mutex.
 */
#include "securities/history/HisDataList.h"

#include "foundation/util/PeriodMath.h"
#include "securities/CycleBuilder.h"
#include "securities/ExRightsAdjust.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/TodayBars.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace {

std::mutex g_requestMutex;
HisDataDriverRequest g_request;

// The request's flags, or the settings' flags when it asks for an adjustment
// without naming one.
uint32_t EffectiveFlags(const SHisDataRequest& request)
{
    // Flags named in the request win even when adjust is not set; the settings are consulted only
    // for adjust with flags 0.
    return request.adjust && request.adjustFlags == 0 ? GetExRightsAdjustFlags() : request.adjustFlags;
}

} // namespace

void SetHisDataDriverRequest(HisDataDriverRequest request)
{
    std::lock_guard<std::mutex> guard(g_requestMutex);
    g_request = std::move(request);
}

// The list is cleared and given its cycle and flags before any bars are read, so after a false
// return it is empty but already carries them.
bool LoadHisData(CSecurities& security, SHisDataList& list, const SHisDataRequest& request, bool askDriver)
{
    list.Clear();
    list.m_dwAdjustFlags = request.adjustFlags;
    list.SetCycle(request.cycle, request.cycleParam);
    if (askDriver) {
        HisDataDriverRequest ask;
        {
            std::lock_guard<std::mutex> guard(g_requestMutex);
            // The function is copied under the mutex and called after its release, so a slow
            // driver call holds up nobody and may itself register another request.
            ask = g_request;
        }
        if (ask)
            ask(security, request.cycle);
    }

    // The list gets its own bars, so it stays valid whatever other loads of
    // the security do meanwhile, on this thread or another.
    std::vector<SHisData> bars;
    const uint16_t cycle = request.cycle;
    if (cycle == CYCLE_REALTIME) {
        BuildTodayMinuteBars(security, bars);
    } else if (cycle == CYCLE_TICK) {
        // Backward and alternate adjustment fail the next test even for the three base cycles and
        // go to BuildCycleData.
        BuildTickListBars(security.TickPointers(), bars);
    } else if ((cycle == CYCLE_MIN1 || cycle == CYCLE_MIN5 || cycle == CYCLE_DAY) &&
               !(EffectiveFlags(request) & (EXRIGHTS_BACKWARD | EXRIGHTS_ALTERNATE))) {
        if (!CopyBaseHisData(security, cycle, bars, EffectiveFlags(request)))
            return false;
        if (request.appendToday) {
            std::vector<SHisData> today;
            // today starts empty, so every bar of today comes back; the loop below then keeps
            // those in a later period than the last cached one.
            AppendTodayBars(security, cycle, today);
            const bool none = bars.empty();
            // Taken before the loop, because bars.back() changes with each push and the comparison
            // must stay with the last cached bar.
            const uint32_t last = none ? 0 : bars.back().time;
            for (const SHisData& b : today)
                if (none || CompareTimeByPeriod(last, b.time, static_cast<DataCycle>(cycle), false) < 0)
                    bars.push_back(b);
        }
    } else if (!BuildCycleData(security, cycle, bars, &request)) {
        return false;
    }
    list.Assign(std::move(bars));
    return true;
}

// Bars are built aside first, so a failed build returns with the list untouched.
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

bool ShareHisDataList(CSecurities& security, uint16_t cycle, SSharedBarList& list, const SHisDataRequest* options)
{
    list.Clear();
    SSharedHisParts parts;
    if (!ShareHisDataParts(security, cycle, parts, options))
        return false;
    list.SetCycle(parts.cycle, parts.cycleParam);
    list.m_dwAdjustFlags = parts.adjustFlags;
    list.Share(std::move(parts.history), std::move(parts.own));
    return true;
}

bool ShareHisDataParts(CSecurities& security, uint16_t cycle, SSharedHisParts& parts, const SHisDataRequest* options)
{
    parts = SSharedHisParts{};
    const uint32_t flags = RequestAdjustFlags(options);
    SCycleBase base;
    // In place needs a cycle that is its own base, as a compressed cycle has to be computed from
    // another one. Filling days would put bars between the stored ones, which a shared snapshot
    // can't take.
    const bool inPlace = GetCycleBase(cycle, options ? options->cycleParam : 0, base) && base.baseCycle == cycle &&
                         !(flags & (EXRIGHTS_BACKWARD | EXRIGHTS_ALTERNATE)) && !(options && options->fillMissingDays);
    if (!inPlace) {
        // Everything built goes into own and history stays null, so Count and At work the same for
        // the reader.
        SHisDataList built;
        if (!FillHisDataList(security, cycle, built, options))
            return false;
        parts.cycle = built.m_wCycle;
        parts.cycleParam = built.m_wCycleParam;
        parts.adjustFlags = built.m_dwAdjustFlags;
        parts.own = built.TakeBars();
        return true;
    }
    // BuildCycleData's steps, with the snapshot read where it lies.
    BarSnapshot history = LoadBaseHisData(security, cycle, flags);
    if (!history)
        return false;
    std::vector<SHisData> today;
    // Without options today's bars are included.
    if (!options || options->appendToday)
        TodayBarsAfter(security, cycle, history->empty() ? 0 : history->back().time, today);
    if (cycle == CYCLE_DAY && !security.ArePrevClosesBuilt()) {
        // Once a security: the closes before its ex-rights days, over every
        // bar. Today's bars change them only for an event after the cached
        // bars; without one the cache is read where it lies.
        const uint32_t lastCached = history->empty() ? 0 : history->back().time;
        const std::vector<SExRightsData>& events = security.GetExRightsList();
        const bool eventAfterCache = std::any_of(events.begin(), events.end(), [&](const SExRightsData& e) {
            return CompareTimeByPeriod(e.time, lastCached, CYCLE_DAY, false) > 0;
        });
        // The copy is made only when today's bars matter. With the last cached bar on Monday and
        // an event on Tuesday, Tuesday's bar has to join the list; an event on Monday itself
        // compares as 0 and the cache alone will do.
        if (today.empty() || history->empty() || !eventAfterCache) {
            BuildExRightsPrevCloses(security, history->empty() ? today : *history);
        } else {
            std::vector<SHisData> all(*history);
            all.insert(all.end(), today.begin(), today.end());
            BuildExRightsPrevCloses(security, all);
        }
    }
    parts.cycle = cycle;
    parts.cycleParam = options ? options->cycleParam : 0;
    if (options && options->adjust)
        parts.adjustFlags = GetExRightsAdjustFlags();
    // Moved last, since the steps above still read both.
    parts.history = std::move(history);
    parts.own = std::move(today);
    return true;
}

void PreloadHisData(std::span<CSecurities* const> securities, uint16_t cycle, const SHisDataRequest* options)
{
    SCycleBase base;
    if (!GetCycleBase(cycle, options ? options->cycleParam : 0, base))
        return; // bars built from ticks: nothing stored to read
    const uint32_t flags = RequestAdjustFlags(options);
    std::vector<CSecMarket*> order;
    std::map<CSecMarket*, std::vector<CSecurities*>> byMarket;
    for (CSecurities* security : securities) {
        CSecMarket* market = security ? security->GetMarket() : nullptr;
        if (!market)
            continue;
        // The map sorts by pointer, so order records the markets as they first appear and the
        // reads follow the caller's sequence.
        auto [it, added] = byMarket.try_emplace(market);
        if (added)
            order.push_back(market);
        it->second.push_back(security);
    }
    for (CSecMarket* market : order) {
        // A run of long readers (screening, block analysis, range statistics)
        // preloads chunk after chunk: a waiting writer goes first.
        CPoliteSharedLock lock(&market->GetLock());
        // Reads the base cycle, not the requested one, because the later loads compress from it.
        // The lock ends with each pass, so no two markets are locked here at once.
        PreloadBaseHisData(byMarket[market], base.baseCycle, flags);
    }
}
