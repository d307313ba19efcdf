/*
 * Keeps the state of one security and computes what callers read from it. Quote getters go through
 * HasRealData, which binds a record from the market's realtime store on first use, so they yield 0
 * while there is none. FINANCE, FINANCE2 and DYNAINFO item numbers are translated to field ids by
 * lookup tables and then read from the capital, finance or realtime arrays. Block names, F10 texts
 * and extended series are fetched through the market and come back empty when it or its hooks are
 * absent. The flags word records which data kinds are loaded or modified.
 */
#include "securities/Securities.h"

#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "securities/DataManagerBase.h"
#include "securities/FieldItemTables.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Loaded and modified bits of a data kind; 0 where the kind has none.
uint32_t LoadedBit(uint16_t kind)
{
    switch (kind) {
    case DATAKIND_DAY: return SECFLAG_LOADED_DAY;
    case DATAKIND_MIN5: return SECFLAG_LOADED_MIN5;
    case DATAKIND_MIN1: return SECFLAG_LOADED_MIN1;
    case DATAKIND_REALTIME: return SECFLAG_LOADED_REAL;
    // These four kinds share one bit, so marking one of them loaded marks them all.
    case DATAKIND_CODEINFO:
    case DATAKIND_EXRIGHTS:
    case DATAKIND_FINANCE:
    case DATAKIND_CAPITAL: return SECFLAG_LOADED_INFO;
    default: return 0;
    }
}

uint32_t ModifiedBit(uint16_t kind)
{
    switch (kind) {
    case DATAKIND_DAY: return SECFLAG_MOD_DAY;
    case DATAKIND_MIN5: return SECFLAG_MOD_MIN5;
    case DATAKIND_MIN1: return SECFLAG_MOD_MIN1;
    case DATAKIND_REALTIME: return SECFLAG_MOD_REAL;
    // Shared here as well: clearing the modified mark of one of these kinds clears it for the
    // other three.
    case DATAKIND_CODEINFO:
    case DATAKIND_EXRIGHTS:
    case DATAKIND_FINANCE:
    case DATAKIND_CAPITAL: return SECFLAG_MOD_INFO;
    default: return 0;
    }
}

// yyyymmdd of a stored date, 0 for none.
float DateNumber(uint32_t t)
{
    // Zero means no date and must be caught before the conversion, which would turn it into a
    // calendar date.
    if (t == 0)
        return 0;
    ChinaDateTime d = ToChinaTime(t);
    return static_cast<float>(d.year * 10000 + d.month * 100 + d.day);
}

} // namespace

CSecurities::CSecurities(CSecMarket* market, const std::string& code, const std::string& name)
    : m_pMarket(market), m_strCode(code), m_strName(name)
{
    // The index and count arrays have no initialisers in the class, so they are filled here; -1
    // stands for no first index.
    std::fill(std::begin(m_nExtFirst), std::end(m_nExtFirst), -1);
    std::fill(std::begin(m_nExtCount), std::end(m_nExtCount), 0);
}

// The atomics cannot be copied as members, so their values are loaded and stored again. The
// realtime record is shared, not duplicated: a write through either security shows in both. The
// day list and the sort values are shared pointers to outside data in the same way.
CSecurities::CSecurities(const CSecurities& other)
    : m_fSpeedRefPrice(other.m_fSpeedRefPrice),
      m_dwSpeedRefTime(other.m_dwSpeedRefTime),
      m_dSlope(other.m_dSlope),
      m_dwSlopeState(other.m_dwSlopeState),
      m_dwFlags(other.GetFlags()),
      m_pMarket(other.m_pMarket),
      m_pIndustry(other.m_pIndustry),
      m_pRegion(other.m_pRegion),
      m_pKindInfo(other.m_pKindInfo),
      m_strCode(other.m_strCode),
      m_strName(other.m_strName),
      m_strPinyin(other.m_strPinyin),
      m_pRealData(other.GetRealData()),
      m_PrevSnapshot(other.m_PrevSnapshot),
      m_arrFinance(other.m_arrFinance),
      m_arrCapital(other.m_arrCapital),
      m_arrExRights(other.m_arrExRights),
      m_dwMark(other.m_dwMark),
      m_bExtLoaded(other.m_bExtLoaded),
      m_pExtBaseList(other.m_pExtBaseList),
      m_pSortValues(other.m_pSortValues)
{
    for (int i = 0; i < kExtSeriesCount; ++i) {
        m_nExtFirst[i] = other.m_nExtFirst[i];
        m_nExtCount[i] = other.m_nExtCount[i];
        // Only a series with both values and a positive count is copied; anything else becomes the
        // empty state of null, 0 and -1 that FreeExtData also leaves.
        if (other.m_pExtValues[i] && other.m_nExtCount[i] > 0) {
            m_pExtValues[i] = std::make_unique<float[]>(other.m_nExtCount[i]);
            std::copy_n(other.m_pExtValues[i].get(), other.m_nExtCount[i], m_pExtValues[i].get());
        } else {
            m_nExtCount[i] = 0;
            m_nExtFirst[i] = -1;
        }
    }
}

// Frees the extended series, the caches and the strings. Market, blocks, kind record, realtime
// record, ticks and sort values are plain pointers and are not deleted.
CSecurities::~CSecurities() = default;

void CSecurities::SetName(const std::string& name)
{
    m_strName = name;
    NotifyRenamed();
}

void CSecurities::SetPinyin(const std::string& pinyin)
{
    m_strPinyin = pinyin;
    NotifyRenamed();
}

// Marks the master list's pinyin index stale. The index is rebuilt by the next pinyin lookup, not
// here, so a run of renames costs one rebuild.
void CSecurities::NotifyRenamed()
{
    if (m_pMarket && m_pMarket->GetOwner())
        m_pMarket->GetOwner()->InvalidateNameIndex();
}

std::string CSecurities::GetFullCode() const
{
    // Market code first, then the security's own code; CSecuritiesList::FindSecurity splits the
    // result again after two characters. Without a market only the bare code is returned.
    return (m_pMarket ? m_pMarket->m_strCode : std::string()) + m_strCode;
}

float CSecurities::GetPriceUnit() const
{
    // A missing kind record is mapped to 0xFFFF, which no case matches, so it ends in the default
    // of 1.0.
    switch (m_pKindInfo ? m_pKindInfo->decimals : 0xFFFF) {
    case 0: return 1.0f;
    case 1: return 0.1f;
    case 2: return 0.01f;
    case 3: return 0.001f;
    case 4: return 0.0001f;
    default: return 1.0f;
    }
}

// ---- flags -------------------------------------------------------------

bool CSecurities::IsDataLoaded(uint16_t kind) const
{
    // Ex-rights, finance and capital answer false even while their shared bit is set; that bit can
    // be read only through DATAKIND_CODEINFO.
    switch (kind) {
    case DATAKIND_DAY:
    case DATAKIND_MIN5:
    case DATAKIND_MIN1:
    case DATAKIND_REALTIME:
    case DATAKIND_CODEINFO: return (GetFlags() & LoadedBit(kind)) != 0;
    default: return false;
    }
}

void CSecurities::SetDataLoaded(uint16_t kind, bool on)
{
    uint32_t bit = LoadedBit(kind);
    if (!bit)
        return;
    if (on) {
        // An atomic read-modify-write keeps bits that other threads set at the same moment. The
        // relaxed order publishes nothing but the flag itself, so other data needs its own lock or
        // snapshot.
        m_dwFlags.fetch_or(bit, std::memory_order_relaxed);
    } else if (kind <= DATAKIND_CODEINFO) { // ex-rights, finance and capital only ever set the shared bit
        m_dwFlags.fetch_and(~bit, std::memory_order_relaxed);
        // Null for realtime and code information, where clearing the bit is all that happens.
        if (CBaseBarCache* cache = GetBarCache(kind))
            cache->Clear();
    }
}

bool CSecurities::IsDataModified(uint16_t kind) const
{
    // Unlike IsDataLoaded, this answers for each kind that has a bit, so a change to ex-rights
    // also shows as modified code information.
    uint32_t bit = ModifiedBit(kind);
    return bit && (GetFlags() & bit) != 0;
}

void CSecurities::SetDataModified(uint16_t kind, bool on)
{
    uint32_t bit = ModifiedBit(kind);
    if (!bit)
        return;
    if (on)
        m_dwFlags.fetch_or(bit, std::memory_order_relaxed);
    else
        m_dwFlags.fetch_and(~bit, std::memory_order_relaxed);
}

// ---- realtime record -----------------------------------------------------

bool CSecurities::HasRealData()
{
    // Once bound, this costs one atomic load.
    if (GetRealData())
        return true;
    IRealDataStore* store = m_pMarket ? m_pMarket->GetRealDataStore() : nullptr;
    // The pointer is read again after the attach, so true guarantees a non-null record. The
    // callers below rely on that and dereference GetRealData without a test.
    return store && store->AttachSecurity(*this) && GetRealData() != nullptr;
}

bool CSecurities::TakeRealData()
{
    if (GetRealData())
        return true;
    IRealDataStore* store = m_pMarket ? m_pMarket->GetRealDataStore() : nullptr;
    // Same pattern as HasRealData, but it asks the store to take an entry. The getters never come
    // this way, so reading a quote does not claim a record.
    return store && store->TakeEntry(*this) && GetRealData() != nullptr;
}

float CSecurities::GetRealFieldAt(int slot)
{
    // The slot is passed on unchecked, so callers must keep it within 0..55.
    return HasRealData() ? GetRealData()->Get(slot) : 0.0f;
}

void CSecurities::SetRealFieldAt(int slot, float value)
{
    // Without a record the value is dropped silently; a writer that needs it kept calls
    // TakeRealData first.
    if (HasRealData())
        GetRealData()->Set(slot, value);
}

bool CSecurities::GetRealField(uint32_t fieldId, float& value)
{
    value = 0;
    int slot;
    // Ids 351..356 are accepted for an index only and are mapped to their slots by table. For any
    // other security they fail both range tests and give false.
    if (IsIndex() && fieldId >= kFirstIndexStatFieldId && fieldId <= kLastIndexStatFieldId)
        slot = FieldIdToRealIndex(fieldId);
    else if (fieldId >= kFirstRealFieldId && fieldId <= kLastRealFieldId)
        slot = static_cast<int>(fieldId - kFirstRealFieldId);
    else
        return false;
    // True says only that the id is known. With no record bound, value is 0 and the result is
    // still true.
    value = GetRealFieldAt(slot);
    return true;
}

float CSecurities::GetRealFieldValue(uint32_t fieldId)
{
    // Needs no initialiser, because GetRealField sets it to 0 before it tests the id.
    float v;
    GetRealField(fieldId, v);
    return v;
}

uint32_t CSecurities::GetLastUpdateTime()
{
    return HasRealData() ? GetRealData()->GetTime() : 0;
}

float CSecurities::GetOpenPrice()
{
    return GetRealFieldAt(REAL_OPEN);
}

bool CSecurities::HasTradedToday()
{
    // Both are needed: a record may carry a time while its open price is still 0, and that does
    // not count as traded.
    return GetLastUpdateTime() != 0 && GetOpenPrice() != 0.0f;
}

float CSecurities::GetCurrentPrice()
{
    // Before the first trade the previous close stands in. With a previous close of 10.00 and an
    // open of 0 the result is 10.00; once the open is 10.10 and the last price 10.20, it is 10.20.
    return HasTradedToday() ? GetRealFieldAt(REAL_LAST) : GetRealFieldAt(REAL_PREVCLOSE);
}

bool CSecurities::IsInLastUpdate() const
{
    if (!m_pMarket)
        return false;
    const auto& list = m_pMarket->GetLastUpdateList();
    return std::find(list.begin(), list.end(), this) != list.end();
}

bool CSecurities::ResetRealData(bool clearAll)
{
    if (!HasRealData())
        return false;
    SRealData* record = GetRealData();
    // Saved before Clear wipes the record, and as raw bits, so that a slot holding a time in its
    // four bytes comes back unchanged.
    const uint32_t prevClose = record->GetBits(REAL_PREVCLOSE);
    const uint32_t avgVol = record->GetBits(REAL_5DAYAVGVOL);
    const uint32_t avgTime = record->GetBits(REAL_5DAYAVGTIME);
    record->Clear();
    if (!clearAll) {
        record->SetBits(REAL_PREVCLOSE, prevClose);
        record->SetBits(REAL_5DAYAVGVOL, avgVol);
        record->SetBits(REAL_5DAYAVGTIME, avgTime);
    }
    // The store drops its ticks here, while m_arrTicks still points at them until ForgetDayState
    // empties it. Readers must therefore be kept out by the exclusive market lock across both
    // steps.
    if (IRealDataStore* store = m_pMarket ? m_pMarket->GetRealDataStore() : nullptr)
        store->ClearTicks(*this);
    ForgetDayState();
    return true;
}

void CSecurities::ForgetDayState()
{
    // The marks first, each only when it changes: a locked store waits for
    // the stores before it, here the snapshot's cold lines.
    const uint32_t flags = GetFlags();
    if (flags & ModifiedBit(DATAKIND_REALTIME))
        SetDataModified(DATAKIND_REALTIME, false);
    // The realtime mark is set, not cleared: the empty new day counts as loaded before its first
    // quote arrives.
    if (!(flags & LoadedBit(DATAKIND_REALTIME)))
        SetDataLoaded(DATAKIND_REALTIME, true);
    m_PrevSnapshot.Clear();
    m_arrTicks.clear();
}

// ---- share capital and finance ---------------------------------------------

uint32_t CSecurities::GetCapitalDate() const
{
    return std::bit_cast<uint32_t>(m_arrCapital[CAPITAL_DATE]);
}

uint32_t CSecurities::GetFinanceDate(int slot) const
{
    // The slot must be one that holds a date, since the bits of an ordinary amount would give a
    // meaningless time. It is not range-checked.
    return std::bit_cast<uint32_t>(m_arrFinance[slot]);
}

float CSecurities::GetBaseInfoField(uint32_t id) const
{
    // Slots are offsets from the first id of each range: 411 gives capital slot 0, 427 slot 16,
    // 451 finance slot 0 and 484 slot 33. A date slot comes back as raw bits in a float, which is
    // why GetFinance and GetFinance2 treat dates apart.
    if (id >= kFirstCapitalFieldId && id <= kLastCapitalFieldId)
        return m_arrCapital[id - kFirstCapitalFieldId];
    if (id >= kFirstFinanceFieldId && id <= kLastFinanceFieldId)
        return m_arrFinance[id - kFirstFinanceFieldId];
    // An unknown id gives 1, not 0, so callers that want 0 must test the id first, as GetFinance
    // and GetFinance2 do.
    return 1.0f;
}

float CSecurities::GetFloatShares() const
{
    return IsKind(SECKIND_BSHARE) ? m_arrCapital[CAPITAL_BSHARE] : m_arrCapital[CAPITAL_FLOAT];
}

float CSecurities::GetTotalShares() const
{
    return m_arrCapital[CAPITAL_TOTAL];
}

float CSecurities::GetFloatLots() const
{
    uint16_t lot = GetLotSize();
    // The share count is held in units of 10000. A float of 5000 with 100 shares per lot gives
    // 5000 * 10000 / 100 = 500000 lots. A lot size of 0, as without a kind record, gives 0 instead
    // of a division by zero.
    return lot ? GetFloatShares() * 10000.0f / lot : 0.0f;
}

float CSecurities::GetFinance(int n) const
{
    // Items 0 to 2 are dates whose slots hold time bits, so they go through DateNumber rather than
    // the table.
    if (n == 0)
        return DateNumber(GetCapitalDate());
    if (n == 1)
        return DateNumber(GetFinanceDate(FINANCE_REPORTDATE));
    if (n == 2)
        return DateNumber(GetFinanceDate(FINANCE_LISTDATE));
    uint32_t id = FinanceItemToFieldId(n);
    // Id 0 means the item has no field.
    return id ? GetBaseInfoField(id) : 0.0f;
}

float CSecurities::GetFinance2(int n) const
{
    uint32_t id = Finance2ItemToFieldId(n);
    if (id == 0)
        return 0;
    // The first capital field is the capital date, returned here as year and month only: a day in
    // March 2024 gives 2024 * 100 + 3 = 202403.
    if (id == kFirstCapitalFieldId) {
        uint32_t t = GetCapitalDate();
        if (t == 0)
            return 0;
        ChinaDateTime d = ToChinaTime(t);
        return static_cast<float>(d.year * 100 + d.month);
    }
    return GetBaseInfoField(id);
}

bool CSecurities::GetFinance2List(std::vector<float>& values) const
{
    // Replaces whatever the caller's vector held, so entry n is always FINANCE2 item n.
    values.assign(57, 0.0f);
    for (int n = 0; n < 57; ++n)
        values[n] = GetFinance2(n);
    return true;
}

float CSecurities::GetDynaInfo(int n)
{
    uint32_t id = DynaInfoItemToFieldId(n);
    if (id == 0)
        return 0;
    float v = GetRealFieldValue(id);
    // These four items are returned as a hundredth of the stored value: 5.0 becomes 0.05.
    if (n == 13 || n == 14 || n == 15 || n == 24)
        v *= 0.01f;
    return v;
}

// ---- caches ----------------------------------------------------------------

CBaseBarCache* CSecurities::GetBarCache(uint16_t dataKind)
{
    // Reuses the const overload so that the kind mapping exists once. Casting const away is valid
    // because this object is not const.
    return const_cast<CBaseBarCache*>(std::as_const(*this).GetBarCache(dataKind));
}

const CBaseBarCache* CSecurities::GetBarCache(uint16_t dataKind) const
{
    switch (dataKind) {
    case DATAKIND_DAY: return &m_DayCache;
    case DATAKIND_MIN5: return &m_Min5Cache;
    case DATAKIND_MIN1: return &m_Min1Cache;
    default: return nullptr;
    }
}

std::shared_ptr<const std::vector<float>> CSecurities::GetPrevCloses() const
{
    std::lock_guard<std::mutex> guard(m_prevClosesMutex);
    // The mutex covers only the pointer. The caller's copy keeps the vector alive even if
    // ClearPrevCloses runs right after.
    return m_pPrevCloses;
}

std::shared_ptr<const std::vector<float>>
CSecurities::PublishPrevCloses(std::shared_ptr<const std::vector<float>> closes)
{
    std::lock_guard<std::mutex> guard(m_prevClosesMutex);
    // Two readers may build the closes at the same time. The first to arrive is kept, and the
    // second gets that one back in place of its own, so both go on with the same snapshot.
    if (!m_pPrevCloses)
        m_pPrevCloses = std::move(closes);
    return m_pPrevCloses;
}

// Must be called when the ex-rights events change: GetExRightsList hands out a writable list and
// resets nothing itself.
void CSecurities::ClearPrevCloses()
{
    std::lock_guard<std::mutex> guard(m_prevClosesMutex);
    m_pPrevCloses.reset();
}

// ---- blocks and texts ------------------------------------------------------

bool CSecurities::IsInBlock(const std::string& blockName) const
{
    ISecurityBlockHooks* blocks = m_pMarket && m_pMarket->GetOwner() ? m_pMarket->GetOwner()->GetBlockHooks() : nullptr;
    // Compared with 1 because an unknown block gives -1, which would pass a plain truth test.
    return blocks && blocks->BlockHoldsSecurity(blockName, *this) == 1;
}

std::string CSecurities::GetBlockNames() const
{
    ISecurityBlockHooks* blocks = m_pMarket && m_pMarket->GetOwner() ? m_pMarket->GetOwner()->GetBlockHooks() : nullptr;
    return blocks ? blocks->GetBlockNames(*this) : std::string();
}

std::string CSecurities::LoadF10Text() const
{
    if (!m_pMarket || m_pMarket->GetF10Folder().empty())
        return {};
    std::string bytes;
    // Folder and code are joined as they stand, so the folder must end in a separator. A file that
    // cannot be read gives an empty text, like a missing folder.
    if (!ReadWholeFile(m_pMarket->GetF10Folder() + m_strCode + ".TXT", bytes))
        return {};
    return GbkToUtf8(bytes);
}

// ---- extended series -------------------------------------------------------

int CSecurities::LoadExtData()
{
    // Returns 0 here too, so a result of 0 does not tell whether data is present; IsExtDataLoaded
    // does.
    if (m_bExtLoaded)
        return 0;
    FreeExtData();
    if (!m_pExtBaseList)
        return 0;
    IExtSeriesSource* source = m_pMarket ? m_pMarket->GetExtSeriesSource() : nullptr;
    if (!source)
        return 0;
    int result = source->LoadExtSeries(*this, *m_pExtBaseList);
    // After a negative result the loaded mark stays 0 and a later call tries again. A result of 0
    // counts as loaded.
    if (result < 0) // not a usable day list
        return 0;
    m_bExtLoaded = 1;
    return result;
}

// Needed after SetExtBaseList gets another list: that setter drops nothing, and LoadExtData would
// keep the old series while the loaded mark is set.
void CSecurities::FreeExtData()
{
    for (int i = 0; i < kExtSeriesCount; ++i) {
        m_pExtValues[i].reset();
        m_nExtCount[i] = 0;
        m_nExtFirst[i] = -1;
    }
    m_bExtLoaded = 0;
}

void CSecurities::SetExtSeries(int i, std::unique_ptr<float[]> values, int32_t count, int32_t firstIndex)
{
    // The array was moved in, so a bad index frees it on return.
    if (i < 0 || i >= kExtSeriesCount)
        return;
    if (!values || count <= 0) {
        m_pExtValues[i].reset();
        m_nExtCount[i] = 0;
        m_nExtFirst[i] = -1;
        return;
    }
    m_pExtValues[i] = std::move(values);
    m_nExtCount[i] = count;
    // An index outside the series is stored as -1 while the values are kept: with count 10, a
    // firstIndex of 9 stays and 10 becomes -1.
    m_nExtFirst[i] = (firstIndex >= 0 && firstIndex < count) ? firstIndex : -1;
}

const float* CSecurities::GetExtSeries(int i, int32_t* count, int32_t* firstIndex) const
{
    // The outputs are filled on this path too, so callers may read them without testing the
    // pointer.
    if (i < 0 || i >= kExtSeriesCount) {
        if (count)
            *count = 0;
        if (firstIndex)
            *firstIndex = -1;
        return nullptr;
    }
    if (count)
        *count = m_nExtCount[i];
    if (firstIndex)
        *firstIndex = m_nExtFirst[i];
    // Still owned by the security; the pointer is good only until the series is replaced or freed.
    return m_pExtValues[i].get();
}
