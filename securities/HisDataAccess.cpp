/*
 * Loads 1-minute, 5-minute and day bars from a registered store into caches kept by each security,
 * and builds other periods from copies of them. BuildCycleData finds the base of a period, copies
 * its cached form by way of CopyBaseHisData and LoadBaseHisData, and then changes that copy step
 * by step: today's bars, adjustment, filling, aggregation. Cached forms are shared snapshots, so
 * changes are made on private vectors. The store pointer is the state shared by all securities.
 * Trimming works on the store's records directly and clears the loaded mark afterwards.
 */
#include "securities/HisDataAccess.h"

#include "foundation/util/DataCycle.h"
#include "foundation/util/PeriodMath.h"
#include "securities/BarCachePolicy.h"
#include "securities/CycleBuilder.h"
#include "securities/ExRightsAdjust.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "securities/TodayBars.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Atomic, so that worker threads can read the pointer without a lock. Nothing here deletes the
// store.
std::atomic<IHisBarStore*> g_store{nullptr};

// The cache key of a request's flags: the forward adjustment the cached bars
// carry; backward and alternating adjustments are made on each build from
// the stored bars.
uint32_t CacheKeyOf(uint32_t adjustFlags)
{
    // One backward or alternating bit is enough to give key 0, the stored form, even when other
    // bits are set beside it.
    return (adjustFlags & (EXRIGHTS_BACKWARD | EXRIGHTS_ALTERNATE)) ? 0 : adjustFlags;
}

} // namespace

bool IHisBarStore::ReadNewestRecords(CSecurities& security, uint16_t dataKind, int n, std::vector<SHisData>& out)
{
    if (!ReadAllRecords(security, dataKind, out))
        return false;
    // A negative n keeps every bar. With 10 bars and n = 3 the first 7 are erased and the newest 3
    // stay in their order.
    if (n >= 0 && out.size() > size_t(n))
        out.erase(out.begin(), out.end() - n);
    return true;
}

void IHisBarStore::ReadAllRecordsOfMany(std::span<CSecurities* const> securities, uint16_t dataKind,
                                        const ManyBarsTake& take)
{
    // One vector is reused for all the securities, so a pointer kept by take would see its bars
    // overwritten by the next read.
    std::vector<SHisData> bars;
    for (size_t i = 0; i < securities.size(); ++i)
        if (securities[i] && ReadAllRecords(*securities[i], dataKind, bars))
            take(i, bars.data(), int(bars.size()));
}

bool IHisBarStore::VisitStoredRecords(CSecurities& security, uint16_t dataKind, const StoredBarsVisit& visit)
{
    std::vector<SHisData> bars;
    if (!ReadAllRecords(security, dataKind, bars))
        return false;
    visit(CStoredBarsOfList(bars));
    return true;
}

bool CStoredBarsOfList::Read(int start, int n, SHisData* to) const
{
    // The signs are tested before the casts, because a negative int would become a huge size_t. Of
    // 10 bars, start 8 with n 3 fails and leaves the target untouched.
    if (start < 0 || n < 0 || size_t(start) + size_t(n) > m_bars.size())
        return false;
    std::copy_n(m_bars.begin() + start, n, to);
    return true;
}

void SetHisBarStore(IHisBarStore* store)
{
    g_store.store(store);
}

IHisBarStore* GetHisBarStore()
{
    return g_store.load();
}

uint16_t BaseCycleToDataKind(uint16_t baseCycle)
{
    switch (baseCycle) {
    case CYCLE_MIN1:
        return DATAKIND_MIN1;
    case CYCLE_MIN5:
        return DATAKIND_MIN5;
    case CYCLE_DAY:
        return DATAKIND_DAY;
    default:
        // 0 marks a cycle without stored bars; the loaders and TrimHisData test for it before they
        // touch a cache or the store.
        return 0;
    }
}

namespace {

// The form of key made from the cached stored form, else from the stored
// bars read (false when they could not be).
template <class ReadStored>
BarSnapshot MakeForm(CSecurities& security, uint16_t baseCycle, uint32_t key, const BarSnapshot& stored,
                     const ReadStored& readStored)
{
    // Works on its own vector: the stored snapshot is shared with other readers, and the
    // adjustment below changes bars in place.
    std::vector<SHisData> bars;
    if (stored)
        bars = *stored;
    else if (!readStored(bars))
        return nullptr;
    // Key 0 is the stored form itself and goes into the cache unadjusted.
    if (key)
        AdjustExRights(security, baseCycle, bars, key);
    return std::make_shared<const std::vector<SHisData>>(std::move(bars));
}

} // namespace

BarSnapshot LoadBaseHisData(CSecurities& security, uint16_t baseCycle, uint32_t adjustFlags)
{
    const uint16_t kind = BaseCycleToDataKind(baseCycle);
    CBaseBarCache* cache = kind ? security.GetBarCache(kind) : nullptr;
    if (!cache)
        return nullptr;
    const uint32_t key = CacheKeyOf(adjustFlags);
    // The store is read only when no stored form is handed in, so a forward form asked for after
    // the stored one costs an adjustment but no read.
    BarSnapshot form = cache->GetOrMake(key, [&](const BarSnapshot& stored) {
        return MakeForm(security, baseCycle, key, stored, [&](std::vector<SHisData>& bars) {
            IHisBarStore* store = GetHisBarStore();
            return store && store->ReadAllRecords(security, kind, bars);
        });
    });
    if (!form)
        return nullptr;
    // Reached on a cache hit too, so each successful load sets the loaded mark and notes the use
    // again.
    security.SetDataLoaded(kind, true);
    NoteBarCacheUse(security);
    return form;
}

void PreloadBaseHisData(std::span<CSecurities* const> securities, uint16_t baseCycle, uint32_t adjustFlags)
{
    const uint16_t kind = BaseCycleToDataKind(baseCycle);
    IHisBarStore* store = GetHisBarStore();
    if (!kind || !store)
        return;
    const uint32_t key = CacheKeyOf(adjustFlags);
    std::vector<CSecurities*> wanted;
    wanted.reserve(securities.size());
    for (CSecurities* security : securities) {
        const CBaseBarCache* cache = security ? security->GetBarCache(kind) : nullptr;
        // A cached stored form is reason enough to leave the security out: LoadBaseHisData can
        // make the wanted form from it without the store.
        if (cache && !cache->Find(key) && !cache->Find(0))
            wanted.push_back(security);
    }
    if (wanted.empty())
        return;
    // The index i counts within wanted, not within the caller's span, because wanted is the list
    // the store was given.
    store->ReadAllRecordsOfMany(wanted, kind, [&](size_t i, const SHisData* read, int count) {
        CSecurities& security = *wanted[i];
        // Another reader may have loaded it meanwhile: its form stands.
        const BarSnapshot form = security.GetBarCache(kind)->GetOrMake(key, [&](const BarSnapshot& stored) {
            return MakeForm(security, baseCycle, key, stored, [&](std::vector<SHisData>& bars) {
                // The bars belong to the store's call and end with it, hence the copy.
                bars.assign(read, read + count);
                return true;
            });
        });
        if (!form)
            return;
        security.SetDataLoaded(kind, true);
        NoteBarCacheUse(security);
    });
}

bool CopyBaseHisData(CSecurities& security, uint16_t baseCycle, std::vector<SHisData>& out, uint32_t adjustFlags)
{
    const BarSnapshot bars = LoadBaseHisData(security, baseCycle, adjustFlags);
    if (!bars)
        return false;
    // The caller gets bars it may change without touching the shared snapshot.
    out = *bars;
    return true;
}

uint32_t RequestAdjustFlags(const SHisDataRequest* options)
{
    // With adjust = 1 and adjustFlags = 0 the settings decide, while 0 in both means no adjustment
    // at all; GetBarsOfDay relies on that difference.
    if (!options || (options->adjust && options->adjustFlags == 0))
        return GetExRightsAdjustFlags();
    return options->adjustFlags;
}

bool BuildCycleData(CSecurities& security, uint16_t cycle, std::vector<SHisData>& out,
                    const SHisDataRequest* options)
{
    out.clear();
    // Tick bars come straight from the security's ticks; they have no stored base, and the options
    // play no part.
    if (cycle == CYCLE_TICK) {
        BuildTradeBars(security.TickPointers(), out);
        return true;
    }

    const uint32_t flags = RequestAdjustFlags(options);
    const bool adjust = flags != 0;
    bool appendToday = true;
    bool fillMissing = false;
    uint16_t param = 0;
    if (options) {
        param = options->cycleParam;
        appendToday = options->appendToday != 0;
        fillMissing = options->fillMissingDays != 0;
    }

    SCycleBase base;
    if (!GetCycleBase(cycle, param, base))
        return false;
    // From here on out is a private copy, which the later steps change in place.
    if (!CopyBaseHisData(security, base.baseCycle, out, flags))
        return false;
    if (appendToday)
        AppendTodayBars(security, base.baseCycle, out);
    // A forward adjustment is already in the cache; only backward and
    // alternating adjustments are applied to each build, after today's bars.
    if (adjust && (flags & (EXRIGHTS_BACKWARD | EXRIGHTS_ALTERNATE)))
        AdjustExRights(security, base.baseCycle, out, flags);
    if (fillMissing)
        FillMissingDays(out);
    // Tests the requested cycle, not the base, so a longer period built from day bars skips this
    // step.
    if (cycle == CYCLE_DAY)
        BuildExRightsPrevCloses(security, out);
    // The base period itself was asked for, so there is nothing to aggregate.
    if (base.baseCycle == cycle)
        return true;
    AggregateBars(cycle, base.group, out, security.IsFutures());
    return true;
}

bool ReadHisBars(CSecurities& security, uint16_t n, std::vector<SHisData>& out)
{
    out.clear();
    // The snapshot must stay in this local, since source points into its vector until the copy is
    // done. A miss does not fill the cache.
    BarSnapshot cached = security.GetBarCache(DATAKIND_DAY)->Find(0);
    const std::vector<SHisData>* source = cached.get();
    if (!source) {
        // Only the end of the entry: a day entry may hold thousands of bars.
        if (IHisBarStore* store = GetHisBarStore())
            store->ReadNewestRecords(security, DATAKIND_DAY, n, out);
        return true;
    }
    // With 10 bars and n = 3 the copy starts at 7. With 5 bars and n = 8 the subtraction would
    // wrap, so it starts at 0.
    const size_t from = source->size() > n ? source->size() - n : 0;
    out.assign(source->begin() + static_cast<std::ptrdiff_t>(from), source->end());
    return true;
}

void GetBarsOfDay(CSecurities& security, uint16_t cycle, uint32_t day, std::vector<SHisData>& out)
{
    std::vector<SHisData> all;
    // Zeroed options differ from null ones: null would bring in the settings' adjustment and
    // today's bars.
    const SHisDataRequest plain{}; // no adjustment, no today's bars, no filling
    if (!BuildCycleData(security, cycle, all, &plain))
        return;
    // Matches are appended to whatever out already holds.
    for (const SHisData& bar : all)
        if (CompareTimeByPeriod(bar.time, day, CYCLE_DAY, false) == 0)
            out.push_back(bar);
}

bool TrimHisData(CSecurities& security, uint16_t baseCycle, uint32_t from, uint32_t to)
{
    const uint16_t kind = BaseCycleToDataKind(baseCycle);
    IHisBarStore* store = GetHisBarStore();
    if (!kind || !store)
        return false;
    std::vector<SHisData> bars;
    if (!store->ReadAllRecords(security, kind, bars))
        return false;
    bool removed = false;
    // Runs from the newest bar back and stops at the first one before from, which relies on time
    // order. With times 10, 20, 30, 40 and the range 20 to 30, 40 is passed over, 30 and 20 are
    // erased and 10 ends the loop. Going backwards, an erase shifts only bars already visited.
    for (size_t i = bars.size(); i-- > 0;) {
        const uint32_t t = bars[i].time;
        if (t < from)
            break;
        if (t <= to) {
            bars.erase(bars.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    // Nothing in the range counts as success; the store is not rewritten and the loaded mark
    // stays.
    if (!removed)
        return true;
    if (!store->RewriteAll(security, kind, bars))
        return false;
    security.SetDataLoaded(kind, false);
    return true;
}

bool TrimHisDataByFlags(CSecurities& security, uint32_t which, uint32_t from, uint32_t to)
{
    // An invalid range is not refused: 0 to 0, for example, selects the branch that empties each
    // chosen kind. With which = 6 those are day and 5-minute.
    const bool validRange = from >= 1 && to >= 1 && to >= from;
    struct Bit {
        uint32_t bit;
        uint16_t baseCycle;
    };
    constexpr Bit bits[] = {{2, CYCLE_DAY}, {8, CYCLE_MIN1}, {4, CYCLE_MIN5}};
    bool ok = true;
    for (const Bit& b : bits) {
        if (!(which & b.bit))
            continue;
        const uint16_t kind = BaseCycleToDataKind(b.baseCycle);
        if (validRange) {
            // The call stands left of the && so that a failure for one kind does not keep the next
            // from being trimmed.
            ok = TrimHisData(security, b.baseCycle, from, to) && ok;
        } else {
            IHisBarStore* store = GetHisBarStore();
            ok = store && store->RewriteAll(security, kind, {}) && ok;
        }
        security.SetDataLoaded(kind, false);
    }
    return ok;
}

bool GetLocalDataRange(CSecurities& security, uint16_t kind, uint32_t& first, uint32_t& last)
{
    // True with both values 0 means that nothing is held; false is kept for kind 0 and kinds above
    // 25.
    first = last = 0;
    if (kind == 0 || kind > 25)
        return false;
    switch (kind) {
    case DATAKIND_REALTIME:
        if (security.HasTradedToday())
            first = last = security.GetRealData()->GetTime();
        break;
    case DATAKIND_TICKS: {
        const std::vector<STickData*>& ticks = security.TickPointers();
        if (!ticks.empty() && ticks.front() && ticks.back()) {
            first = ticks.front()->time;
            last = ticks.back()->time;
        }
        break;
    }
    case DATAKIND_EXRIGHTS: {
        const std::vector<SExRightsData>& list = security.GetExRightsList();
        if (!list.empty()) {
            // The ends are taken the other way round than for ticks and bars: first comes from the
            // back of the list.
            first = list.back().time;
            last = list.front().time;
        }
        break;
    }
    case DATAKIND_FINANCE:
    case DATAKIND_CAPITAL:
        first = last = security.GetCapitalDate();
        break;
    case DATAKIND_DAY:
    case DATAKIND_MIN5:
    case DATAKIND_MIN1: {
        // Any cached form will do, as only the times of its end bars are read. Without one the
        // range stays 0 to 0; no load is started.
        const BarSnapshot bars = security.GetBarCache(kind)->Any();
        if (bars && !bars->empty()) {
            first = bars->front().time;
            last = bars->back().time;
        }
        break;
    }
    default:
        break; // code information, extended and other kinds: nothing to range
    }
    return true;
}
