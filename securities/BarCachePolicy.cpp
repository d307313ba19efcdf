/*
 * Holds the base bar caches to a byte budget by dropping those of the securities used longest ago.
 * NoteBarCacheUse stamps a security in a global table; TrimBarCachesTo measures the caches, sorts
 * them by stamp and drops from the oldest until the total fits. The table has its own mutex, which
 * is also taken while a market lock is held, so code holding that mutex must not ask for a market
 * lock.
 */
#include "securities/BarCachePolicy.h"

#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct SUse {
    uint64_t sequence = 0; // orders uses made within the same millisecond
    uint64_t ms = 0;       // monotonic milliseconds
};

std::mutex g_useMutex;
uint64_t g_useSequence = 0;
std::unordered_map<const CSecurities*, SUse> g_lastUse;

SUse LastUseOf(const CSecurities* s)
{
    std::lock_guard<std::mutex> guard(g_useMutex);
    auto it = g_lastUse.find(s);
    return it == g_lastUse.end() ? SUse{} : it->second;
}

struct SCandidate {
    CSecurities* security;
    uint16_t kind;
    size_t bytes;
    SUse lastUse;
};

// The caches of one security share a stamp and the sort is stable, so they are dropped in this
// order: day first, 1-minute last.
constexpr uint16_t kCacheKinds[] = {DATAKIND_DAY, DATAKIND_MIN5, DATAKIND_MIN1};

} // namespace

size_t GetBarCacheBudget(int memoryMode)
{
    switch (memoryMode) {
    case 0:
        return size_t(128) << 20;
    case 1:
        return size_t(768) << 20;
    default:
        return SIZE_MAX;
    }
}

void NoteBarCacheUse(const CSecurities& security)
{
    const uint64_t now = MonotonicMilliseconds();
    std::lock_guard<std::mutex> guard(g_useMutex);
    // The increment comes first, so stamps start at 1 and sequence 0 is left to mean that no use
    // was noted.
    g_lastUse[&security] = SUse{++g_useSequence, now};
}

SBarCacheTrimResult TrimBarCaches(CSecuritiesList& list, int memoryMode, uint64_t minIdleMs)
{
    if (memoryMode < 0)
        memoryMode = static_cast<int>(GetMirrorSetting(SET_MEMORY_MODE));
    return TrimBarCachesTo(list, GetBarCacheBudget(memoryMode), minIdleMs);
}

SBarCacheTrimResult TrimBarCachesTo(CSecuritiesList& list, size_t budget, uint64_t minIdleMs)
{
    SBarCacheTrimResult result;

    // Sizes, each market's securities under its lock.
    std::vector<SCandidate> candidates;
    std::unordered_map<const CSecurities*, SUse> live;
    for (int m = 0; m < list.GetMarketCount(); ++m) {
        CSecMarket* market = list.GetMarketAt(m);
        if (!market)
            continue;
        std::unique_lock<CMarketLock> lock(market->GetLock());
        for (const auto& [code, sec] : market->GetCodeMap()) {
            const SUse used = LastUseOf(sec);
            live[sec] = used;
            for (uint16_t kind : kCacheKinds) {
                const CBaseBarCache* c = sec->GetBarCache(kind);
                const size_t bytes = c ? c->Bytes() : 0;
                if (!bytes)
                    continue;
                result.bytesBefore += bytes;
                candidates.push_back({sec, kind, bytes, used});
            }
        }
    }
    {
        // Forget securities that no market holds any more.
        std::lock_guard<std::mutex> guard(g_useMutex);
        g_lastUse.swap(live);
    }
    result.bytesAfter = result.bytesBefore;
    // A budget of SIZE_MAX ends here, after the sizes were taken and the use table was renewed.
    if (result.bytesBefore <= budget)
        return result;

    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.lastUse.sequence < b.lastUse.sequence; });
    const uint64_t now = MonotonicMilliseconds();
    for (const SCandidate& c : candidates) {
        if (result.bytesAfter <= budget)
            break;
        // Sequence 0 skips the idle test, so caches without a noted use can go at once. With
        // minIdleMs 120000, a cache used 50000 ms ago ends the loop even when the total is still
        // over budget. The clock was read after the stamps were copied, so the unsigned difference
        // does not wrap.
        if (c.lastUse.sequence && now - c.lastUse.ms < minIdleMs)
            break; // the rest were used more recently still
        CSecMarket* market = c.security->GetMarket();
        if (!market)
            continue;
        std::unique_lock<CMarketLock> lock(market->GetLock());
        if (LastUseOf(c.security).sequence != c.lastUse.sequence)
            continue; // loaded again meanwhile
        c.security->SetDataLoaded(c.kind, false); // drops the cache
        // Takes off the size measured in the scan, which is part of bytesBefore, so the total
        // cannot fall below zero.
        result.bytesAfter -= c.bytes;
        ++result.cachesDropped;
    }
    return result;
}
