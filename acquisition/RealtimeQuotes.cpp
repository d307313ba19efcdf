// The realtime road: a batch of quote records applied in four passes. Pass 1
// finds (or creates) each record's security and the latest quote time per
// market; pass 2 rolls each market over to a new trading day when that time
// says so; pass 3 applies every changed record of the batch's latest day;
// pass 4 fans the change out to the index statistics and the listeners.

#include "acquisition/DriverDataDispatch.h"

#include "acquisition/MarketWriteLocks.h"
#include "foundation/util/CodePattern.h"
#include "foundation/util/Pinyin.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Gbk.h"
#include "securities/MarketStatistics.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>

namespace {

// Where each raw slot of the realtime record (0 time .. 27 the fifth ask
// volume) comes from in a quote record.
constexpr size_t kSlotOffsets[28] = {
    offsetof(RCV_REPORT_STRUCTEx, time),
    50, 54, 58, 62, 66, 70, 74,      // previous close, open, high, low, last, volume, amount
    78, 82, 86, 126, 142,            // bid prices 1..5
    90, 94, 98, 130, 146,            // bid volumes 1..5
    102, 106, 110, 134, 150,         // ask prices 1..5
    114, 118, 122, 138, 154,         // ask volumes 1..5
};

// The field ids in the order FindChangedField compares them: volume, amount,
// last, high, low, previous close, open, then the order book's volumes and
// prices, bid and ask alternately.
constexpr int kCompareOrder[] = {
    17, 18, 16, 14, 15, 12, 13,
    24, 34, 25, 35, 26, 36, 27, 37, 28, 38,
    19, 29, 20, 30, 21, 31, 22, 32, 23, 33,
};

constexpr int kFirstFieldId = 11;

float RecordValue(const RCV_REPORT_STRUCTEx& record, int slot)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&record) + kSlotOffsets[slot], 4);
    return v;
}

int64_t Day(uint32_t time) { return ChinaDayNumber(time); }

// A record of the batch's market: the market's code text (its first record decides).
std::string RecordCode(const RCV_REPORT_STRUCTEx& record)
{
    return std::string(record.code, strnlen(record.code, sizeof record.code));
}

} // namespace

int CDriverDataDispatch::FindChangedField(CSecurities& security, const RCV_REPORT_STRUCTEx& record)
{
    // Without a realtime record every stored value counts as 0.
    static const SRealData kNoRecord{};
    const SRealData& stored = security.HasRealData() ? *security.GetRealData() : kNoRecord;
    const float storedVolume = stored.Get(REAL_VOLUME);
    if (storedVolume > record.volume)
        return -1;
    if (stored.GetTime() > record.time && storedVolume >= record.volume)
        return -1;
    for (int fieldId : kCompareOrder) {
        const int slot = fieldId - kFirstFieldId;
        if (stored.Get(slot) != RecordValue(record, slot))
            return fieldId;
    }
    return 0;
}

void CDriverDataDispatch::ProcessReports(RCV_DATA* head)
{
    if (!head || !ReadQuoteBatch(head))
        return;
    // Pass 2: a market whose latest quote lies on a later day starts that
    // trading day (its realtime records and ticks cleared) before any record
    // of the batch is applied.
    std::sort(m_markets.begin(), m_markets.end(), [](const SBatchMarket& a, const SBatchMarket& b) {
        return a.market->GetCode() < b.market->GetCode();
    });
    uint32_t batchTime = 0;
    for (const SBatchMarket& m : m_markets)
        batchTime = std::max(batchTime, m.time);
    for (const SBatchMarket& m : m_markets) {
        m.market->GetLastUpdateList().clear();
        m.market->AdvanceTradingDate(m.time);
    }
    ApplyChangedQuotes();
    if (m_nNewSecurities > 0) {
        if (CSecBlockManager* blocks = Blocks()) {
            CMarketWriteLocks locks(m_securities);
            blocks->Rebuild(); // the generated blocks take the new securities in
        }
    }
    if (m_changed.Empty())
        return;
    FanOut(batchTime);
}

// Pass 1. False when the batch is malformed or holds no quote to apply.
bool CDriverDataDispatch::ReadQuoteBatch(const RCV_DATA* head)
{
    m_quotes.clear();
    m_markets.clear();
    m_nNewSecurities = 0;
    RCV_DATA h;
    std::memcpy(&h, head, sizeof h);
    if (h.count == 0 || !h.records)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(h.records);
    uint16_t size;
    std::memcpy(&size, bytes, sizeof size);
    // Records lie size bytes apart; no batch is larger than the driver's buffer.
    if (size < sizeof(RCV_REPORT_STRUCTEx) || h.count > kDriverDeliveryCapacity / size)
        return false;
    m_quotes.resize(h.count);
    m_changed.Reset(h.count);
    uint16_t lastMarketWord = 0;
    CSecMarket* lastMarket = nullptr;
    for (uint32_t i = 0; i < h.count; ++i) {
        SQuoteRef& q = m_quotes[i];
        std::memcpy(&q.record, bytes + size_t(i) * size, sizeof q.record);
        RCV_REPORT_STRUCTEx& r = q.record;
        // Records of another size end the whole batch, nothing of it is applied.
        if (r.size != size)
            return false;
        r.code[sizeof r.code - 1] = 0; // at most 9 characters
        r.name[sizeof r.name - 1] = 0; // at most 31 bytes
        if (!lastMarket || r.market != lastMarketWord) {
            lastMarketWord = r.market;
            lastMarket = m_securities.FindMarket(MarketWordToString(r.market));
        }
        q.market = lastMarket;
        if (!q.market)
            continue;
        const std::string code = RecordCode(r);
        const std::string name = GbkToUtf8(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
        q.security = q.market->FindSecurity(code);
        if (!q.security) {
            // A code the market refuses (blocked, not in the admitted form,
            // of no kind) makes no security.
            q.security = q.market->AddSecurity(code, name);
            if (!q.security)
                continue;
            ++m_nNewSecurities;
        }
        if (r.time == 0 || Day(q.market->GetTradingDate()) > Day(r.time))
            continue; // a quote of an earlier day
        // A record without a name leaves the security's name as it is.
        if (!name.empty() && name != q.security->GetName()) {
            std::unique_lock lock(q.market->GetLock());
            q.security->SetName(name);
            q.security->SetPinyin(GetPinyinInitials(name));
        }
        const uint32_t time = r.time; // a packed field: read by value
        auto m = std::find_if(m_markets.begin(), m_markets.end(),
                              [&](const SBatchMarket& b) { return b.market == q.market; });
        if (m == m_markets.end())
            m_markets.push_back({q.market, time});
        else
            m->time = std::max(m->time, time);
    }
    return !m_markets.empty();
}

// Pass 3: every record of its market's latest day that changes its security.
void CDriverDataDispatch::ApplyChangedQuotes()
{
    const bool outsideDriver = IsOutsideDriver();
    std::unique_lock<std::shared_mutex> lock;
    CSecMarket* locked = nullptr;
    for (SQuoteRef& q : m_quotes) {
        RCV_REPORT_STRUCTEx& r = q.record;
        auto m = std::find_if(m_markets.begin(), m_markets.end(),
                              [&](const SBatchMarket& b) { return b.market == q.market; });
        if (!q.market || m == m_markets.end())
            continue;
        if (r.lastClose == 0 || r.time == 0 || (r.volume > 0 && r.open == 0))
            continue;
        if (r.open > 0) {
            if (r.high == 0)
                r.high = r.open;
            if (r.low == 0)
                r.low = r.open;
        }
        if (Day(m->time) != Day(r.time) || !q.security)
            continue; // only the batch's latest day is applied
        if (locked != q.market) {
            if (lock.owns_lock())
                lock.unlock();
            lock = std::unique_lock<std::shared_mutex>(q.market->GetLock());
            locked = q.market;
        }
        CSecurities& security = *q.security;
        if (FindChangedField(security, r) <= 0)
            continue;
        uint32_t time = r.time;
        q.market->ClampToSession(time);
        r.time = time;
        if (!security.HasRealData())
            continue;
        const SRealData& stored = *security.GetRealData();
        SRealData quote{};
        quote.SetTime(r.time);
        for (int slot = 1; slot < 28; ++slot)
            quote.Set(slot, RecordValue(r, slot));
        // An outside receiver may stamp several trades with one second:
        // each later trade gets a later time.
        const float storedVolume = stored.Get(REAL_VOLUME);
        if (outsideDriver && storedVolume > 0 && r.volume > storedVolume && stored.GetTime() >= r.time)
            quote.SetTime(stored.GetTime() + 1);
        // The snapshot, the new record, its tick and derived fields at once:
        // a second record of the same security in the batch then compares
        // with, and records its tick after, the first one's values.
        ApplyRealtimeQuote(security, quote);
        security.SetDataModified(DATAKIND_REALTIME, true);
        if (m_changed.Insert(&security))
            q.market->GetLastUpdateList().push_back(&security);
    }
}

// Pass 4.
void CDriverDataDispatch::FanOut(uint32_t batchTime)
{
    SRealtimeBatch batch;
    batch.batchTime = batchTime;
    for (const SBatchMarket& m : m_markets) {
        CSecMarket& market = *m.market;
        if (market.GetLastUpdateList().empty())
            continue;
        batch.markets.push_back(&market);
        for (CSecurities* security : market.GetLastUpdateList()) {
            // By index: a listener may register or unregister while it hears.
            for (size_t i = 0; i < m_listeners.size(); ++i)
                m_listeners[i].second->OnSecurityUpdated(*security);
            batch.lastSecurity = security;
        }
        std::unique_lock lock(market.GetLock());
        UpdateIndexStatistics(market);
    }
    NotifyStage(ERealtimeStage::statusBar, batch);
    SetLastQuoteTime(batchTime);
    NotifyStage(ERealtimeStage::quoteLists, batch);
    NotifyStage(ERealtimeStage::lightningAlerts, batch);
    NotifyStage(ERealtimeStage::radar, batch);
    for (CSecMarket* market : batch.markets)
        market->MarkTradingStarted();
    NotifyStage(ERealtimeStage::ranking, batch);
    NotifyStage(ERealtimeStage::workspace, batch);
}

void CDriverDataDispatch::NotifyStage(ERealtimeStage stage, const SRealtimeBatch& batch)
{
    for (size_t i = 0; i < m_listeners.size(); ++i)
        if (m_listeners[i].first == stage)
            m_listeners[i].second->OnRealtimeBatch(batch);
}
