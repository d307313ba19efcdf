#include "securities/RealtimeUpdate.h"

#include "foundation/util/BarSearch.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/PeriodMath.h"
#include "foundation/util/PrefetchLines.h"
#include "foundation/util/SettingMirror.h"
#include "securities/DataManagerBase.h"
#include "securities/DerivedRealSlots.h"
#include "securities/FieldText.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/TickStore.h"
#include "securities/UnalignedTicks.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

constexpr int kRawSlotCount = 28; // time .. the fifth ask volume

constexpr uint32_t kEpsFieldId = 453;

// Walks ticks from..end, adding each trade to outer or inner by direction.
struct SDirectionWalk {
    bool up = true;
    float reference = 0;
    float previousVolume = 0;
    float inner = 0;
    float outer = 0;

    void Step(STickData* p)
    {
        const STickData t = ReadTick(p);
        const float volume = t.volume - previousVolume;
        if (t.price > reference)
            up = true;
        else if (t.price < reference)
            up = false;
        if (up)
            outer += volume;
        else
            inner += volume;
        SetTickOuter(p, up);
        reference = t.price;
        previousVolume = t.volume;
    }
    void Store(SRealData& rec) const
    {
        rec.Set(SLOT_OUTER, outer);
        rec.Set(SLOT_INNER, inner);
        rec.Set(SLOT_DIRECTION, up ? 1.0f : 0.0f);
    }
};

} // namespace

void MarkRealtimeModified(CSecurities& security)
{
    if (!security.IsDataModified(DATAKIND_REALTIME))
        security.SetDataModified(DATAKIND_REALTIME, true);
}

ITickStore* GetTickStore(const CSecurities& security)
{
    CSecMarket* market = security.GetMarket();
    return market ? market->GetTickStore() : nullptr;
}

bool AppendTickFromRealData(CSecurities& security)
{
    if (!security.HasRealData())
        return false;
    const SRealData& rec = *security.GetRealData();
    const float volume = rec.Get(REAL_VOLUME);
    if (volume < kTiny || volume - security.GetPrevSnapshot().Get(REAL_VOLUME) < 1.0f)
        return false;
    STickData tick{};
    tick.time = rec.GetTime();
    tick.price = rec.Get(REAL_LAST);
    tick.volume = volume;
    tick.amount = rec.Get(REAL_AMOUNT);
    for (int i = 0; i < 3; ++i) {
        tick.bidPrice[i] = rec.Get(REAL_BIDPRICE1 + i);
        tick.bidVolume[i] = rec.Get(REAL_BIDVOL1 + i);
        tick.askPrice[i] = rec.Get(REAL_ASKPRICE1 + i);
        tick.askVolume[i] = rec.Get(REAL_ASKVOL1 + i);
    }
    tick.flags = TICKFLAG_FROM_QUOTE;
    MarkRealtimeModified(security);
    ITickStore* store = GetTickStore(security);
    // A tick the store could not keep is not reported as recorded.
    if (!store || store->AppendTick(security, &tick, 1, false) == 0)
        return false;
    store->ReadTicks(security, false);
    return true;
}

int AddTicks(CSecurities& security, const STickData* ticks, int count, bool clearFirst)
{
    ITickStore* store = GetTickStore(security);
    if (!store)
        return 0;
    const int result = store->AppendTick(security, ticks, count, clearFirst);
    store->ReadTicks(security, false);
    return result;
}

void ListStoredTicks(CSecurities& security)
{
    if (ITickStore* store = GetTickStore(security))
        store->ReadTicks(security, false);
}

const std::vector<STickData*>& GetTickList(const CSecurities& security)
{
    return security.TickPointers();
}

void UpdateInnerOuterVolume(CSecurities& security)
{
    std::vector<STickData*>& ticks = security.TickPointers();
    if (ticks.empty() || !security.GetRealData())
        return;
    SDirectionWalk walk;
    walk.reference = ReadTick(ticks.front()).price;
    for (STickData* t : ticks)
        walk.Step(t);
    walk.Store(*security.GetRealData());
}

void UpdateInnerOuterVolumeIncrementally(CSecurities& security)
{
    std::vector<STickData*>& ticks = security.TickPointers();
    if (ticks.empty() || !security.GetRealData())
        return;
    const SRealData& snap = security.GetPrevSnapshot();
    const float counted = snap.Get(SLOT_TRADES);
    const size_t k = counted >= 1.0f ? size_t(counted) : 0;
    if (k == 0 || k > ticks.size() || float(k) != counted) {
        UpdateInnerOuterVolume(security); // nothing to continue from
        return;
    }
    // The sums over ticks 0..k-1 are those of the previous quote; the walk
    // goes on from the last tick it saw, in the same order, so the sums equal
    // a rebuild from the first tick.
    SDirectionWalk walk;
    walk.outer = snap.Get(SLOT_OUTER);
    walk.inner = snap.Get(SLOT_INNER);
    walk.up = snap.Get(SLOT_DIRECTION) != 0.0f;
    const STickData last = ReadTick(ticks[k - 1]);
    walk.reference = last.price;
    walk.previousVolume = last.volume;
    for (size_t i = k; i < ticks.size(); ++i)
        walk.Step(ticks[i]);
    walk.Store(*security.GetRealData());
}

void StoreVolumeRatio(SRealData& rec, const CSecMarket* market)
{
    const float avg = rec.Get(REAL_5DAYAVGVOL);
    if (avg < 1.0f || !market || market->GetTotalMinutes() == 0)
        return;
    const uint32_t m = market->GetMinuteIndex(rec.GetTime(), false);
    if (m > 0)
        rec.Set(SLOT_VOLRATIO, rec.Get(REAL_VOLUME) / (avg / float(market->GetTotalMinutes()) * float(m)));
}

void UpdateVolumeRatio(CSecurities& security)
{
    SRealData* rec = security.GetRealData();
    CSecMarket* market = security.GetMarket();
    if (!rec)
        return;
    const SRealData& snap = security.GetPrevSnapshot();
    rec->SetBits(REAL_5DAYAVGVOL, snap.GetBits(REAL_5DAYAVGVOL));
    rec->SetBits(REAL_5DAYAVGTIME, snap.GetBits(REAL_5DAYAVGTIME));
    StoreVolumeRatio(*rec, market);
}

float GetPriceSpeed(CSecurities& security, uint32_t t)
{
    const std::vector<STickData*>& ticks = security.TickPointers();
    CSecMarket* market = security.GetMarket();
    if (security.IsIndex() || ticks.size() < 2 || !market)
        return 0;
    const STickData last = ReadTick(ticks.back());
    const uint32_t when = t >= 86400 ? t : last.time;
    const int m = int(market->GetTradeMinutesBefore(when)) - int(GetMirrorSetting(kRiseSpeedSettingId));
    if (m < 0)
        return 0;
    const uint32_t t2 = market->GetMinuteTime(uint32_t(m));
    // The reference lies minutes back in a list of the whole day's ticks:
    // searched from the end, it reads recent ticks only, where a search of
    // the whole list would begin with pages written hours ago.
    const int i = FindRecordPtrByTimeFromEnd(CYCLE_TICK, &ticks, t2, false, true);
    if (i < 0)
        return 0;
    const float reference = ReadTick(ticks[i]).price;
    security.m_dwSpeedRefTime = t2;
    security.m_fSpeedRefPrice = reference;
    if (last.price == reference || reference < kTiny)
        return 0;
    return (last.price - reference) / reference * 100.0f;
}

// The average price from the day's volume and amount: the amount per share or
// per lot, whichever falls within the day's range; the last price otherwise.
static float AveragePrice(const CSecurities& security, const SRealData& rec)
{
    const float last = rec.Get(REAL_LAST);
    const double volume = rec.Get(REAL_VOLUME);
    const double amount = rec.Get(REAL_AMOUNT);
    const double low = rec.Get(REAL_LOW) > kTiny ? rec.Get(REAL_LOW) : last;
    const double high = rec.Get(REAL_HIGH) > kTiny ? rec.Get(REAL_HIGH) : last;
    if (amount <= 0 || volume <= 0)
        return last;
    const double slack = 0.001 * high;
    for (double units : {1.0, double(security.GetLotSize())}) {
        if (units <= 0)
            continue;
        const double avg = amount / (volume * units);
        if (avg >= low - slack && avg <= high + slack)
            return float(avg);
    }
    return last;
}

void UpdateDerivedRealFields(CSecurities& security)
{
    SRealData* rec = security.GetRealData();
    if (!rec)
        return;
    const SRealData& snap = security.GetPrevSnapshot();
    const float volume = rec->Get(REAL_VOLUME);
    if (volume == snap.Get(REAL_VOLUME)) {
        const float carried = snap.Get(SLOT_TRADEVOL);
        rec->Set(SLOT_TRADEVOL, carried != 0 ? carried : volume);
    } else {
        rec->Set(SLOT_TRADEVOL, volume - snap.Get(REAL_VOLUME));
    }
    const float last = rec->Get(REAL_LAST);
    const float prevClose = rec->Get(REAL_PREVCLOSE);
    if (last != 0 && prevClose != 0)
        rec->Set(SLOT_CHANGE, last - prevClose);
    if (last > kTiny && prevClose != 0) {
        rec->Set(REAL_CHANGEPCT, rec->Get(SLOT_CHANGE) / prevClose * 100.0f);
        rec->Set(SLOT_AMPLITUDE, (rec->Get(REAL_HIGH) - rec->Get(REAL_LOW)) / prevClose * 100.0f);
    }
    if (security.IsIndex())
        return;

    const std::vector<STickData*>& ticks = security.TickPointers(); // listed when stored
    const size_t n = ticks.size();
    rec->Set(SLOT_TRADES, float(n));
    if (n > 0)
        rec->Set(SLOT_AVGTRADEVOL, volume / float(n));

    // Limit prices: carried over once known. Without a previous close there
    // is nothing to take the percent of (a limit of -0.005 would stick all day).
    const SSecKindInfo* kind = security.GetKindInfo();
    const bool limited = kind && prevClose > kTiny && security.GetName().rfind("N", 0) != 0;
    const double half = kind ? GetHalfUnit(kind->decimals) : 0.0;
    const bool st = IsSpecialTreatment(security);
    if (snap.Get(SLOT_LIMITUP) != 0)
        rec->Set(SLOT_LIMITUP, snap.Get(SLOT_LIMITUP));
    else if (limited && kind->limitUp > 0)
        rec->Set(SLOT_LIMITUP, float((1.0 + (st ? 5.0 : kind->limitUp) * 0.01) * prevClose - half));
    if (snap.Get(SLOT_LIMITDOWN) != 0)
        rec->Set(SLOT_LIMITDOWN, snap.Get(SLOT_LIMITDOWN));
    else if (limited && kind->limitDown > 0)
        rec->Set(SLOT_LIMITDOWN, float((1.0 - (st ? 5.0 : kind->limitDown) * 0.01) * prevClose + half));

    if (volume > kTiny)
        rec->Set(SLOT_AVGPRICE, AveragePrice(security, *rec));
    rec->Set(SLOT_BESTBID, rec->Get(REAL_BIDPRICE1));
    rec->Set(SLOT_BESTASK, rec->Get(REAL_ASKPRICE1));
    float bids = 0, asks = 0;
    for (int i = 0; i < 5; ++i) {
        bids += rec->Get(REAL_BIDVOL1 + i);
        asks += rec->Get(REAL_ASKVOL1 + i);
    }
    rec->Set(SLOT_BIDSUM, bids);
    rec->Set(SLOT_ASKSUM, asks);
    rec->Set(SLOT_ORDERDIFF, bids - asks);
    if (bids + asks > kTiny)
        rec->Set(SLOT_ORDERRATIO, (bids - asks) / (bids + asks) * 100.0f);
    const float floatShares = security.GetFloatShares();
    if (floatShares > kTiny)
        rec->Set(SLOT_TURNOVER, volume / floatShares);
    const float eps = security.GetBaseInfoField(kEpsFieldId);
    if (eps > kTiny)
        rec->Set(SLOT_PE, last / eps);
    rec->Set(SLOT_FLOATVALUE, last * floatShares);
    rec->Set(SLOT_TOTALVALUE, last * security.GetTotalShares());

    UpdateInnerOuterVolumeIncrementally(security);
    UpdateVolumeRatio(security);

    // Rise speed: reuse the reference while the new ticks stay in its minute.
    bool reuse = false;
    if (security.m_dwSpeedRefTime && n >= 2 && security.m_fSpeedRefPrice >= kTiny) {
        const STickData a = ReadTick(ticks[n - 1]);
        const STickData b = ReadTick(ticks[n - 2]);
        reuse = (a.time - 1) / 60 == (b.time - 1) / 60;
        if (reuse)
            rec->Set(SLOT_SPEED, (a.price - security.m_fSpeedRefPrice) / security.m_fSpeedRefPrice * 100.0f);
    }
    if (!reuse)
        rec->Set(SLOT_SPEED, GetPriceSpeed(security, 0));
}

void CountTradesFromTicks(CSecurities& security)
{
    SRealData* rec = security.GetRealData();
    if (!rec)
        return;
    ListStoredTicks(security);
    const std::vector<STickData*>& ticks = security.TickPointers();
    const size_t n = ticks.size();
    rec->Set(SLOT_TRADES, float(n));
    if (n == 0)
        return;
    const STickData last = ReadTick(ticks.back());
    bool volumeChanged = false;
    if (last.volume > rec->Get(REAL_VOLUME)) {
        rec->Set(REAL_VOLUME, last.volume);
        volumeChanged = true;
    }
    if (last.amount > rec->Get(REAL_AMOUNT))
        rec->Set(REAL_AMOUNT, last.amount);
    rec->Set(SLOT_TRADEVOL, n > 1 ? last.volume - ReadTick(ticks[n - 2]).volume : last.volume);
    rec->Set(SLOT_AVGTRADEVOL, rec->Get(REAL_VOLUME) / float(n));
    rec->Set(SLOT_OUTER, 0);
    rec->Set(SLOT_INNER, 0);
    UpdateInnerOuterVolume(security);
    if (volumeChanged)
        StoreVolumeRatio(*rec, security.GetMarket());
    security.SetDataModified(DATAKIND_REALTIME, true);
}

void Update5DayAvgVolume(CSecurities& security, uint32_t date, const std::vector<SHisData>& lastBars)
{
    if (!security.HasRealData())
        return;
    SRealData* rec = security.GetRealData();
    if (!lastBars.empty()) {
        size_t end = lastBars.size();
        if (CompareTimeByPeriod(lastBars.back().time, date, CYCLE_MIN1, false) == 0)
            --end; // today's bar itself does not count
        const size_t begin = end > 5 ? end - 5 : 0;
        double sum = 0;
        for (size_t i = begin; i < end; ++i)
            sum += lastBars[i].volume;
        if (end > begin && sum / double(end - begin) >= 1.0)
            rec->Set(REAL_5DAYAVGVOL, float(sum / double(end - begin)));
    }
    rec->SetBits(REAL_5DAYAVGTIME, date);
    // Quotes of the day may have come before the average (the pass runs
    // beside them): their ratio is made now, not at the next quote.
    if (rec->Get(REAL_VOLUME) > 0.0f)
        StoreVolumeRatio(*rec, security.GetMarket());
    security.SetDataModified(DATAKIND_REALTIME, true);
}

bool ApplyRealtimeQuote(CSecurities& security, const SRealData& quote)
{
    if (!security.TakeRealData())
        return false;
    SRealData* rec = security.GetRealData();
    std::memcpy(security.GetPrevSnapshot().bytes, rec->bytes, sizeof rec->bytes);
    rec->Clear();
    std::memcpy(rec->bytes, quote.bytes, kRawSlotCount * 4);
    AppendTickFromRealData(security);
    UpdateDerivedRealFields(security);
    return true;
}

int ApplyRealtimeQuotes(CSecMarket& market, const std::vector<std::pair<CSecurities*, SRealData>>& quotes)
{
    std::unique_lock lock(market.GetLock());
    int applied = 0;
    const size_t n = quotes.size();
    for (size_t i = 0; i < n; ++i) {
        // Every quote of this road records its values.
        PrefetchQuotesAhead(i, n, [&](size_t k, bool) { return std::pair{quotes[k].first, true}; });
        if (CSecurities* security = quotes[i].first; security && ApplyRealtimeQuote(*security, quotes[i].second))
            ++applied;
    }
    return applied;
}

void PrefetchQuoteStep(const CSecurities& security, int step, size_t ahead)
{
    // What a store keeps of a record just before it (report.dat's entry:
    // the code, the tick count and the blocks), written with the record.
    constexpr uintptr_t kBeforeRecord = 32;
    const auto lines = [](uintptr_t from, uintptr_t end) {
        PrefetchLines(reinterpret_cast<const void*>(from), reinterpret_cast<const void*>(end));
    };
    const std::vector<STickData*>& ticks = security.TickPointers();
    switch (step) {
    case 0:
        // The security's first line (its flags and market) and the one that
        // holds its record's place, which its snapshot follows.
        lines(uintptr_t(&security), uintptr_t(&security) + 1);
        {
            // (Its address only: the snapshot is not read here.)
            const uintptr_t snapshot = uintptr_t(&const_cast<CSecurities&>(security).GetPrevSnapshot());
            lines(snapshot - sizeof(void*), snapshot);
        }
        return;
    case 1:
        if (const SRealData* rec = security.GetRealData())
            lines(uintptr_t(rec) - kBeforeRecord, uintptr_t(rec + 1));
        // The tick list's own line too: step 2 reads where the list ends,
        // and a line it asked for itself would not be there yet.
        lines(uintptr_t(&ticks), uintptr_t(&ticks + 1));
        return;
    case 2:
        // The rest of its fields a quote reads and writes, from its first
        // to its share capital (its bar caches and ex-rights, which lie
        // between the capital and the tick list, a quote does not read).
        // A list has its room for the whole day before its first tick, so
        // the list's end is where the next pointer goes.
        lines(uintptr_t(&security), uintptr_t(&security.Capital() + 1));
        if (ticks.data()) {
            const uintptr_t end = uintptr_t(ticks.data() + ticks.size());
            lines(ticks.empty() ? end : end - sizeof(STickData*), end + sizeof(STickData*));
        }
        return;
    default:
        // The last tick, which the quote's trade direction continues from,
        // and where the next tick goes while its block has room: after it.
        if (!ticks.empty()) {
            const uintptr_t last = uintptr_t(ticks.back());
            lines(last, last + 2 * sizeof(STickData));
        } else if (const CSecMarket* market = security.GetMarket()) {
            // The day's first tick goes to a block of its own, on a page no
            // quote of the batch has touched yet.
            if (const IRealDataStore* store = market->GetRealDataStore())
                store->AskForFirstTick(uint32_t(ahead));
        }
    }
}
