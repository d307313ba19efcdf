// Blocks of today's trading for one security, one entry per minute or per
// trade, merged into the ticks the security already holds from its realtime
// quotes and earlier blocks, so that the ticks stay in time order with
// strictly increasing times and never fall back in cumulative volume. The
// result replaces the security's ticks in the market's realtime store.

#include "acquisition/DriverDataDispatch.h"

#include "foundation/util/CodePattern.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/ChinaTime.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/TickData.h"

#include <cstring>
#include <mutex>

namespace {

constexpr uint32_t kHeadEntryTag = 0xFFFFFFFF;
// Entry 0: the tag, the market word at 4, the code from 6 (at most 9 characters).
constexpr size_t kHeadMarketOffset = 4;
constexpr size_t kHeadCodeOffset = 6;
constexpr size_t kHeadCodeLength = 9;
// A tick closer than this in volume to the one before it is dropped, except at a session's close.
constexpr float kMinTradeVolume = 0.16f;

uint32_t MinuteOf(uint32_t time) { return time / 60; }

template <typename T>
T Read(const unsigned char* p, size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

// A tick made from a minute entry (time, price, volume, amount) or a tick
// entry (also three levels of the order book).
STickData TickFromEntry(const unsigned char* e, bool minutes)
{
    STickData t{};
    t.time = Read<uint32_t>(e, 0);
    t.price = Read<float>(e, 4);
    t.volume = Read<float>(e, 8);
    t.amount = Read<float>(e, 12);
    if (minutes)
        return t;
    for (int i = 0; i < 3; ++i) {
        t.bidPrice[i] = Read<float>(e, 16 + 4 * i);
        t.bidVolume[i] = Read<uint16_t>(e, 28 + 2 * i);
        t.askPrice[i] = Read<float>(e, 34 + 4 * i);
        t.askVolume[i] = Read<uint16_t>(e, 46 + 2 * i);
    }
    return t;
}

std::vector<STickData> CopyTicks(const CSecurities& security)
{
    const std::vector<STickData*>& stored = GetTickList(security);
    std::vector<STickData> ticks(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        std::memcpy(&ticks[i], stored[i], sizeof(STickData));
    return ticks;
}

// Moves a time that is not after the one before it a second on, into the session.
bool MoveAfter(const CSecMarket& market, STickData& tick, uint32_t before)
{
    if (tick.time > before)
        return false;
    tick.time = before + 1;
    market.ClampToSession(tick.time);
    return true;
}

} // namespace

// The common steps of both merges: the security of a block of its current
// day, and the block's usable entries as ticks. Null when the block is not taken.
CSecurities* CDriverDataDispatch::FindBlockSecurity(const RCV_DATA* head, std::vector<STickData>& entries, bool minutes)
{
    entries.clear();
    if (!head)
        return nullptr;
    RCV_DATA h;
    std::memcpy(&h, head, sizeof h);
    if (h.count <= 1 || !h.records || h.count > kDriverDeliveryCapacity / sizeof(DriverTickEntry))
        return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(h.records);
    if (Read<uint32_t>(bytes, 0) != kHeadEntryTag)
        return nullptr;
    const char* code = reinterpret_cast<const char*>(bytes + kHeadCodeOffset);
    const std::string fullCode =
        MakeMarketCodeString(Read<uint16_t>(bytes, kHeadMarketOffset), std::string(code, strnlen(code, kHeadCodeLength)));
    CSecurities* security = m_securities.FindSecurity(fullCode);
    if (!security || !security->HasTradedToday())
        return nullptr;
    const CSecMarket& market = *security->GetMarket();
    const auto* first = bytes + sizeof(DriverTickEntry);
    if (ChinaDayNumber(security->GetLastUpdateTime()) != ChinaDayNumber(Read<uint32_t>(first, 0)))
        return nullptr; // not the security's current day
    STickData previous{};
    for (uint32_t i = 1; i < h.count; ++i) {
        STickData t = TickFromEntry(bytes + size_t(i) * sizeof(DriverTickEntry), minutes);
        market.ClampToSession(t.time);
        const STickData current = t;
        const bool skip = (minutes && t.volume == 0) ||
                          (i > 1 && (previous.time > t.time || previous.volume > t.volume ||
                                     (previous.volume == t.volume && previous.price == t.price)));
        previous = current; // the next entry compares with this one, taken or not
        if (!skip)
            entries.push_back(t);
    }
    return entries.empty() ? nullptr : security;
}

void CDriverDataDispatch::StoreTicks(CSecurities& security, const std::vector<STickData>& ticks, bool changed)
{
    // The store empties the security's ticks before it finds out that more
    // than a day's ticks do not fit: such a list is not offered, the stored
    // ticks stay.
    if (ticks.size() > CRealDataManagerEx::kTicksPerDay)
        return;
    {
        std::unique_lock lock(security.GetMarket()->GetLock());
        if (changed) {
            AddTicks(security, ticks.data(), static_cast<int>(ticks.size()), true);
            security.SetDataModified(DATAKIND_REALTIME, true);
            CountTradesFromTicks(security);
        }
    }
    if (changed)
        ReloadWindowsOf(security, DATAKIND_REALTIME);
}

void CDriverDataDispatch::ProcessMinuteData(RCV_DATA* head)
{
    std::vector<STickData> fresh;
    CSecurities* security = FindBlockSecurity(head, fresh, true);
    if (!security)
        return;
    const CSecMarket& market = *security->GetMarket();
    const float lastVolume = fresh.back().volume;
    std::vector<STickData> merged = CopyTicks(*security);
    if (merged.size() <= 1) {
        // One stored tick stays only when it lies beyond the block.
        if (merged.size() == 1 && lastVolume < merged.front().volume)
            fresh.push_back(merged.front());
        StoreTicks(*security, fresh, true);
        return;
    }
    bool changed = false;
    const uint32_t currentMinute = MinuteOf(security->GetLastUpdateTime());
    for (const STickData& n : fresh) {
        const uint32_t minute = MinuteOf(n.time);
        if (minute == currentMinute)
            continue; // the current minute belongs to the realtime quotes
        size_t j = 0;
        while (j < merged.size() && MinuteOf(merged[j].time) != minute)
            ++j;
        if (j < merged.size()) {
            size_t k = j;
            while (k + 1 < merged.size() && MinuteOf(merged[k + 1].time) == minute)
                ++k;
            if (merged[k].volume + 1.0f < n.volume) {
                merged.erase(merged.begin() + std::ptrdiff_t(j) + 1, merged.begin() + std::ptrdiff_t(k) + 1);
                merged[j] = n;
                changed = true;
            }
        } else {
            size_t at = 0;
            while (at < merged.size() && MinuteOf(merged[at].time) <= minute)
                ++at;
            merged.insert(merged.begin() + std::ptrdiff_t(at), n);
            changed = true;
        }
    }
    // One pass: times strictly increasing, volumes never falling, and no
    // tick without a real trade except at a session's close.
    size_t kept = 1;
    for (size_t i = 1; i < merged.size(); ++i) {
        STickData t = merged[i];
        const STickData& before = merged[kept - 1];
        changed = MoveAfter(market, t, before.time) || changed;
        const float d = t.volume - before.volume;
        if (d < 0 || (!market.IsSessionCloseTime(t.time) && d < kMinTradeVolume)) {
            changed = true;
            continue;
        }
        merged[kept++] = t;
    }
    merged.resize(kept);
    StoreTicks(*security, merged, changed);
}

void CDriverDataDispatch::ProcessTickData(RCV_DATA* head)
{
    std::vector<STickData> fresh;
    CSecurities* security = FindBlockSecurity(head, fresh, false);
    if (!security)
        return;
    const CSecMarket& market = *security->GetMarket();
    const float lastVolume = fresh.back().volume;
    std::vector<STickData> rest = CopyTicks(*security);
    if (!rest.empty()) {
        const float storedVolume = rest.back().volume;
        if (lastVolume >= storedVolume || storedVolume - lastVolume < 1.0f) {
            rest.clear(); // the block covers the stored ticks
        } else {
            // The stored ticks beyond the block follow it, at later times.
            size_t from = 0;
            while (from < rest.size() && rest[from].volume < lastVolume)
                ++from;
            rest.erase(rest.begin(), rest.begin() + std::ptrdiff_t(from));
            for (size_t i = 0; i < rest.size(); ++i)
                MoveAfter(market, rest[i], i == 0 ? fresh.back().time : rest[i - 1].time);
        }
    }
    fresh.insert(fresh.end(), rest.begin(), rest.end());
    StoreTicks(*security, fresh, true);
}
