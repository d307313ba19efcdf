// The realtime road: a batch of quote records applied in four passes. Pass 1
// checks each record (market, values, day, and for a code the market does
// not list, whether the market would admit it) and takes the latest quote
// time per market, then keeps the records of each market's latest day,
// adding new codes among them when the market's files have room;
// pass 2 rolls each market over to a new trading day when that time says
// so, and the securities quoted for the first time today take their records
// of the day; pass 3 applies every changed record of the batch's latest day;
// pass 4 fans the change out to the index statistics and the listeners.

#include "acquisition/DriverDataDispatch.h"

#include "acquisition/MarketWriteLocks.h"
#include "foundation/util/CodePattern.h"
#include "foundation/util/Pinyin.h"
#include "marketdata/HisFileLayout.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "securities/DataManagerBase.h"
#include "securities/MarketStatistics.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>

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

// How many quotes ahead the changed set's slot of a quote is asked for.
constexpr size_t kChangedSetAhead = 4;
// How many records ahead a record's code table slot and security are asked for.
constexpr uint32_t kLookupAhead = 8;

float RecordValue(const RCV_REPORT_STRUCTEx& record, int slot)
{
    float v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&record) + kSlotOffsets[slot], 4);
    return v;
}

int64_t Day(uint32_t time) { return ChinaDayNumber(time); }

// The record's code: at most its field's bytes, up to the first NUL.
std::string_view RecordCodeView(const RCV_REPORT_STRUCTEx& record)
{
    return std::string_view(record.code, strnlen(record.code, sizeof record.code));
}

// A record of the batch's market: the market's code text (its first record decides).
std::string RecordCode(const RCV_REPORT_STRUCTEx& record)
{
    return std::string(RecordCodeView(record));
}

// The record's values (slots 1..27) lie side by side from the previous
// close to its end.
constexpr size_t kValuesFrom = offsetof(RCV_REPORT_STRUCTEx, lastClose);
constexpr size_t kValueCount = 27;
static_assert(kValuesFrom + 4 * kValueCount == sizeof(RCV_REPORT_STRUCTEx));

// True when every value of the record is finite: no value has the exponent
// of an infinity or a NaN. Read four values at a time, the last four
// overlapping the four before (a value read twice changes nothing); a batch
// checks every one of its 5,000 records' 27 values.
bool HasOnlyFiniteValues(const RCV_REPORT_STRUCTEx& record)
{
    using SFour = uint32_t __attribute__((vector_size(16)));
    constexpr uint32_t kExponent = 0x7f800000u;
    const auto* values = reinterpret_cast<const unsigned char*>(&record) + kValuesFrom;
    const auto exponents = [&](size_t value) {
        SFour four;
        std::memcpy(&four, values + 4 * value, sizeof four);
        return four & kExponent;
    };
    auto special = exponents(kValueCount - 4) == kExponent;
    for (size_t value = 0; value + 4 <= kValueCount; value += 4)
        special |= exponents(value) == kExponent;
    return (special[0] | special[1] | special[2] | special[3]) == 0;
}

// A record a market may take: a time, a previous close, only finite values,
// no negative volume or amount, and an open once anything traded. Checked
// before the record may add a security or start a trading day.
bool IsSoundRecord(const RCV_REPORT_STRUCTEx& record)
{
    const float lastClose = record.lastClose, volume = record.volume, amount = record.amount, open = record.open;
    if (record.time == 0 || !(lastClose > 0) || !HasOnlyFiniteValues(record))
        return false;
    return volume >= 0 && amount >= 0 && !(volume > 0 && open == 0);
}

constexpr const char* kRefusedCodesText = "%s 市场一批行情带来 %d 个新代码，而市场文件最多容纳 %d 个证券"
                                          "（尚余 %d 个）：这批及当日以后的新代码不再加入，已有证券的行情照常更新。";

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
    TakeDayRecords();
    ApplyChangedQuotes();
    if (m_nNewSecurities > 0) {
        if (CSecBlockManager* blocks = Blocks()) {
            CMarketWriteLocks locks(m_securities);
            blocks->Rebuild(); // the generated blocks take the new securities in
        }
    }
    // Kept apart: a listener told of the batch may deliver another one.
    std::vector<CSecMarket*> batchMarkets;
    for (const SBatchMarket& m : m_markets)
        batchMarkets.push_back(m.market);
    if (!m_changed.Empty())
        FanOut(batchTime);
    // The batch is done: what its change of day left for later (the old
    // day's file closed) starts now, off this thread.
    for (CSecMarket* market : batchMarkets)
        market->EndQuoteBatch();
}

// A market's complete packet holds a record of every security it lists: the
// room of such a batch (its records, their places, the set of the changed)
// is had and written once, before the first batch, which would otherwise
// fault in all of it.
void CDriverDataDispatch::PrepareBatchRoom(size_t records)
{
    records = std::min<size_t>(records, kDriverDeliveryCapacity / sizeof(RCV_REPORT_STRUCTEx));
    m_quotes.resize(std::max(m_quotes.size(), records));
    m_slots.resize(std::max(m_slots.size(), records));
    m_changed.Reset(records);
}

// The market's list of the securities a batch changed holds every one of
// them in a complete packet: it is given that room, written once, before
// the first batch, which would otherwise grow it by doubling and fault in
// each new piece.
void CDriverDataDispatch::PrepareUpdateList(CSecMarket& market)
{
    std::vector<CSecurities*>& list = market.GetLastUpdateList();
    const size_t count = size_t(market.GetSecurityCount());
    if (!list.empty() || list.capacity() >= count)
        return;
    list.resize(count);
    list.clear();
}

// Pass 1. False when the batch is malformed or holds no quote to apply.
// Every check that can refuse a record runs before the record may add a
// security: a batch of refused records adds nothing.
bool CDriverDataDispatch::ReadQuoteBatch(const RCV_DATA* head)
{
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
        q.applies = false;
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
        if (!q.market || !IsSoundRecord(r))
            continue;
        if (Day(q.market->GetTradingDate()) > Day(r.time))
            continue; // a quote of an earlier day
        q.applies = true;
    }
    // The records find their securities; a record of a code the market does
    // not list and would refuse is set aside: it neither counts as a new
    // code nor decides the batch's day.
    // The records ahead ask for what their lookups will read meanwhile:
    // without it the day's first batch waits on a cold slot of the code
    // table, then on a cold line of the security, record after record.
    for (uint32_t i = 0; i < std::min(kLookupAhead, h.count); ++i)
        AskForQuotedSecurity(i);
    for (uint32_t i = 0; i < h.count; ++i) {
        if (i + kLookupAhead < h.count)
            AskForQuotedSecurity(i + kLookupAhead);
        SQuoteRef& q = m_quotes[i];
        q.security = q.applies ? FindQuotedSecurity(i) : nullptr;
        if (!q.applies || (!q.security && !q.market->AdmittedKindOf(RecordCode(q.record)))) {
            q.applies = false;
            continue;
        }
        const uint32_t time = q.record.time; // a packed field: read by value
        auto m = std::find_if(m_markets.begin(), m_markets.end(),
                              [&](const SBatchMarket& b) { return b.market == q.market; });
        if (m == m_markets.end())
            m_markets.push_back({q.market, time});
        else
            m->time = std::max(m->time, time);
    }
    // Only the batch's latest day of each market is applied, and new codes
    // among its records may become securities while the market's files have
    // room for them.
    for (SQuoteRef& q : m_quotes) {
        if (q.applies && Day(BatchTimeOf(q.market)) != Day(q.record.time)) {
            q.applies = false;
            q.security = nullptr;
        }
    }
    AddNewSecurities();
    for (uint32_t i = 0; i < h.count; ++i) {
        if (i + kLookupAhead < h.count)
            if (const SQuoteRef& ahead = m_quotes[i + kLookupAhead]; ahead.applies && ahead.security)
                __builtin_prefetch(&ahead.security->GetName());
        if (m_quotes[i].applies && m_quotes[i].security)
            TakeRecordName(i);
    }
    return !m_markets.empty();
}

bool CDriverDataDispatch::SlotHolds(uint32_t i) const
{
    const SQuoteRef& q = m_quotes[i];
    if (i >= m_slots.size())
        return false;
    const SQuoteSlot& slot = m_slots[i];
    return slot.market == q.market && slot.revision == q.market->GetCodeMapRevision() &&
           std::memcmp(slot.code, q.record.code, sizeof slot.code) == 0;
}

void CDriverDataDispatch::AskForQuotedSecurity(uint32_t i)
{
    SQuoteRef& q = m_quotes[i];
    q.held = q.applies && SlotHolds(i);
    if (q.applies && !q.held)
        CodeIndexOf(*q.market).codes.Prefetch(RecordCodeView(q.record));
}

uint32_t CDriverDataDispatch::BatchTimeOf(const CSecMarket* market) const
{
    for (const SBatchMarket& m : m_markets)
        if (m.market == market)
            return m.time;
    return 0;
}

// The record's security, through the record's place in the batch when the
// batch before had the same code there (a market's complete packet comes in
// the same order every time; AskForQuotedSecurity found whether it did);
// else through the market's code map.
CSecurities* CDriverDataDispatch::FindQuotedSecurity(uint32_t i)
{
    const RCV_REPORT_STRUCTEx& r = m_quotes[i].record;
    CSecMarket* market = m_quotes[i].market;
    if (m_slots.size() <= i)
        m_slots.resize(i + 1);
    SQuoteSlot& slot = m_slots[i];
    if (m_quotes[i].held)
        return slot.security;
    slot.market = market;
    slot.revision = market->GetCodeMapRevision();
    std::memcpy(slot.code, r.code, sizeof slot.code);
    const SIndexedSecurity found = FindByCode(*market, RecordCodeView(r));
    slot.security = found.security;
    // The name the security had when the names were prepared; TakeRecordName
    // takes it only while the security still has it.
    if (found.name) {
        std::memcpy(slot.rawName, found.name->rawName, sizeof slot.rawName);
        slot.name = found.name->name;
    } else {
        slot.rawName[0] = 0;
        slot.name.clear();
    }
    return slot.security;
}

CDriverDataDispatch::SCodeIndex& CDriverDataDispatch::CodeIndexOf(CSecMarket& market)
{
    auto index = std::find_if(m_codeIndex.begin(), m_codeIndex.end(),
                              [&](const SCodeIndex& c) { return c.market == &market; });
    if (index == m_codeIndex.end()) {
        m_codeIndex.emplace_back();
        index = std::prev(m_codeIndex.end());
        index->market = &market;
    } else if (index->revision == market.GetCodeMapRevision()) {
        return *index;
    }
    const auto& codes = market.GetCodeMap();
    index->revision = market.GetCodeMapRevision();
    index->codes.Clear();
    index->codes.Reserve(codes.size());
    index->securities.clear();
    index->securities.reserve(codes.size());
    for (const auto& [code, security] : codes) {
        const auto known = m_namesAhead.find(security);
        index->securities.push_back({security, known == m_namesAhead.end() ? nullptr : &known->second});
        index->codes.Set(code, uint32_t(index->securities.size()));
    }
    return *index;
}

CDriverDataDispatch::SIndexedSecurity CDriverDataDispatch::FindByCode(CSecMarket& market, std::string_view code)
{
    if (code.empty())
        return {nullptr, nullptr};
    const SCodeIndex& index = CodeIndexOf(market);
    const uint32_t place = index.codes.Find(code);
    return place == 0 ? SIndexedSecurity{nullptr, nullptr} : index.securities[place - 1];
}

// New codes of the batch become securities, all of them or, when the market
// has no room for them all, none: the master list never lists more
// securities than the market's files hold, and a flood of unknown codes is
// refused as a whole (told once per market) while the known securities of
// the batch take their quotes. The driver hands a large packet over in
// several batches, so a market that was flooded takes no new code for the
// rest of that trading day.
void CDriverDataDispatch::AddNewSecurities()
{
    for (const SBatchMarket& m : m_markets) {
        const int64_t day = Day(m.time);
        auto flooded = std::find_if(m_floodedMarkets.begin(), m_floodedMarkets.end(),
                                    [&](const auto& f) { return f.first == m.market; });
        if (flooded != m_floodedMarkets.end() && flooded->second == day)
            continue;
        std::vector<std::string> codes;
        for (const SQuoteRef& q : m_quotes)
            if (q.applies && !q.security && q.market == m.market)
                codes.push_back(RecordCode(q.record));
        if (codes.empty())
            continue;
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        const int listed = m.market->GetSecurityCount();
        const int room = std::max(0, int(kMarketFileEntries) - listed);
        if (int(codes.size()) > room) {
            if (flooded == m_floodedMarkets.end())
                m_floodedMarkets.emplace_back(m.market, day);
            else
                flooded->second = day;
            ReportRefusedCodes(*m.market, int(codes.size()), room);
            continue;
        }
        for (SQuoteRef& q : m_quotes) {
            if (!q.applies || q.security || q.market != m.market)
                continue;
            const std::string code = RecordCode(q.record);
            // An earlier record of the batch may have added it.
            q.security = m.market->FindSecurity(code);
            if (q.security)
                continue;
            const std::string name =
                GbkToUtf8(std::string_view(q.record.name, strnlen(q.record.name, sizeof q.record.name)));
            q.security = m.market->AddSecurity(code, name);
            if (q.security)
                ++m_nNewSecurities;
        }
    }
}

void CDriverDataDispatch::ReportRefusedCodes(CSecMarket& market, int codes, int room)
{
    if (std::find(m_toldFloodedMarkets.begin(), m_toldFloodedMarkets.end(), &market) != m_toldFloodedMarkets.end())
        return;
    m_toldFloodedMarkets.push_back(&market);
    // Told from inside the driver's delivery: the box does not wait. The
    // same line goes to standard error, to be read after the box is closed.
    const std::string text = Format(kRefusedCodesText, market.GetCode().c_str(), codes, int(kMarketFileEntries), room);
    std::fprintf(stderr, "%s\n", text.c_str());
    QVMessageBox(text, MB_OK | MB_ICONWARNING | MB_NOWAIT);
}

// Each security's name in the record's bytes, kept only when those bytes
// decode to the name again (TakeRecordName then has nothing to change for
// a record that carries them).
void CDriverDataDispatch::PrepareRecordNames(const CSecMarket& market)
{
    for (const auto& [code, security] : market.GetCodeMap()) {
        const std::string& name = security->GetName();
        const std::string raw = Utf8ToGbk(name);
        SRecordName known;
        if (raw.empty() || raw.size() >= sizeof known.rawName || raw.find('\0') != std::string::npos ||
            GbkToUtf8(raw) != name)
            continue;
        std::memcpy(known.rawName, raw.data(), raw.size());
        known.name = name;
        m_namesAhead[security] = std::move(known);
    }
}

// A record with a name the security does not have renames it (a record
// without a name leaves the name as it is). The record's name bytes are
// remembered with the record's place, so an unchanged name is not decoded
// again.
void CDriverDataDispatch::TakeRecordName(uint32_t i)
{
    SQuoteRef& q = m_quotes[i];
    const RCV_REPORT_STRUCTEx& r = q.record;
    if (!r.name[0])
        return;
    SQuoteSlot* slot = i < m_slots.size() && m_slots[i].security == q.security ? &m_slots[i] : nullptr;
    if (slot && std::strcmp(slot->rawName, r.name) == 0 && slot->name == q.security->GetName())
        return;
    const std::string name = GbkToUtf8(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
    if (name != q.security->GetName()) {
        std::unique_lock lock(q.market->GetLock());
        q.security->SetName(name);
        q.security->SetPinyin(GetPinyinInitials(name));
    }
    if (slot) {
        std::memcpy(slot->rawName, r.name, sizeof slot->rawName);
        slot->name = name;
    }
}

// Between passes 2 and 3: a security whose first quote of the day the batch
// brings takes its record of the day now (an entry in the market's realtime
// store). A store without room refuses it (and says so once); the
// securities that have their record go on.
void CDriverDataDispatch::TakeDayRecords()
{
    // Whether a security has its record is read from its line that holds
    // the record's place, and the store's index is found by its code: both
    // lines are asked for first, then through them the index's slot.
    const size_t n = m_quotes.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kLookupAhead < n)
            if (const SQuoteRef& ahead = m_quotes[i + 2 * kLookupAhead]; ahead.applies && ahead.security) {
                PrefetchQuoteStep(*ahead.security, 0);
                __builtin_prefetch(&ahead.security->GetCode());
            }
        if (i + kLookupAhead < n)
            if (const SQuoteRef& ahead = m_quotes[i + kLookupAhead]; ahead.applies && ahead.security)
                if (const IRealDataStore* store = ahead.market->GetRealDataStore())
                    store->AskForEntry(*ahead.security);
        SQuoteRef& q = m_quotes[i];
        if (q.applies && q.security && !q.security->GetRealData() && !q.market->TakeRealRecord(*q.security))
            q.applies = false;
    }
}

// Quote k's security for the memory asked for ahead of it, and, when ask,
// whether it may change the security: its volume or time differs from the
// record's, a guess from the record as it is now (an earlier quote of the
// same security in the batch may still change it), which costs a wrong
// fetch at most.
std::pair<CSecurities*, bool> CDriverDataDispatch::QuoteAhead(size_t k, bool ask) const
{
    const SQuoteRef& q = m_quotes[k];
    if (!q.applies || !q.security)
        return {nullptr, false};
    if (!ask)
        return {q.security, false};
    const SRealData* stored = q.security->GetRealData();
    return {q.security, stored && (stored->Get(REAL_VOLUME) != q.record.volume || stored->GetTime() != q.record.time)};
}

// Pass 3: every record of its market's latest day that changes its security.
void CDriverDataDispatch::ApplyChangedQuotes()
{
    const bool outsideDriver = IsOutsideDriver();
    std::unique_lock<CMarketLock> lock;
    CSecMarket* locked = nullptr;
    const size_t n = m_quotes.size();
    for (size_t i = 0; i < n; ++i) {
        PrefetchQuotesAhead(i, n, [this](size_t k, bool ask) { return QuoteAhead(k, ask); });
        // The changed set's slot of a quote a few ahead: the set spreads
        // 5,000 securities over some 128 KB, which the quotes' own memory
        // has pushed out of the near caches by then.
        if (const auto [ahead, changes] = i + kChangedSetAhead < n ? QuoteAhead(i + kChangedSetAhead, true)
                                                                    : std::pair<CSecurities*, bool>{};
            changes)
            m_changed.Prefetch(ahead);
        SQuoteRef& q = m_quotes[i];
        RCV_REPORT_STRUCTEx& r = q.record;
        if (!q.applies || !q.security)
            continue; // refused, of an earlier day than the batch's latest, or without a security
        if (r.open > 0) {
            if (r.high == 0)
                r.high = r.open;
            if (r.low == 0)
                r.low = r.open;
        }
        if (locked != q.market) {
            if (lock.owns_lock())
                lock.unlock();
            lock = std::unique_lock<CMarketLock>(q.market->GetLock());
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
        // Only the raw slots of a quote are read, and each is set here.
        SRealData quote;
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
        MarkRealtimeModified(security);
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
