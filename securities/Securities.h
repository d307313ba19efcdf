#pragma once
// One tradable security (stock, index, fund, bond, warrant, futures contract)
// as the whole program sees it: identity and kind, the realtime quote record,
// share-capital, finance and ex-rights data, the cached base bars and the
// day's ticks, and the formula-language accessors FINANCE, FINANCE2, DYNAINFO.
//
// Securities live in the master list, whose storage never moves them; every
// map and block holds plain pointers.
//
// Threads (docs/shared-data.md has the whole picture): writes happen on the
// GUI thread holding the market's lock exclusively (CSecMarket::GetLock); a
// worker that reads a security holds that lock shared and never changes what
// other readers see. What readers may build lazily is guarded here: the
// flags word and the realtime binding are atomic (binding is idempotent), the
// bar caches hand out immutable snapshots (BaseBarCache.h), and the previous
// closes are published once as a snapshot. The tick list, the scratch bars,
// the extended series and the remaining fields change only on the GUI thread.

#include "foundation/util/HisData.h"
#include "securities/ExRightsData.h"
#include "securities/RealData.h"
#include "securities/SecKindInfo.h"
#include "securities/SecurityTypes.h"
#include "securities/TickData.h"

#include "securities/BaseBarCache.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSecBlock;
class CSecMarket;
class SHisDataList;
struct STickData;

class CSecurities {
public:
    // A fresh security of a market; every flag clear, no realtime record.
    CSecurities(CSecMarket* market, const std::string& code, const std::string& name);
    // Copies identity, flags, market, kind, blocks, the realtime binding, the
    // snapshot, finance, share capital, ex-rights, the mark word, the extended
    // series (deep copies), the sort values, speed reference and slope; bar
    // caches, ticks, scratch bars and previous closes start empty.
    CSecurities(const CSecurities& other);
    CSecurities& operator=(const CSecurities&) = delete;
    virtual ~CSecurities();

    // Identity and kind.
    const std::string& GetCode() const { return m_strCode; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetPinyin() const { return m_strPinyin; }
    void SetName(const std::string& name);
    void SetPinyin(const std::string& pinyin);
    std::string GetFullCode() const;
    std::pair<std::string, std::string> GetCodeAndName() const { return {GetFullCode(), m_strName}; }
    CSecMarket* GetMarket() const { return m_pMarket; }

    const SSecKindInfo* GetKindInfo() const { return m_pKindInfo; }
    void SetKindInfo(const SSecKindInfo* info) { m_pKindInfo = info; }
    // GetKind, GetLotSize and GetPriceUnit need a kind record (every security a
    // market creates has one); without one they give 0, 0 and 1.0.
    uint16_t GetKind() const { return m_pKindInfo ? m_pKindInfo->kind : 0; }
    bool IsKind(uint16_t kind) const { return m_pKindInfo && m_pKindInfo->kind == kind; }
    bool IsIndex() const { return IsKind(SECKIND_INDEX); }
    bool IsFutures() const { return IsKind(SECKIND_FUTURES); }
    uint16_t GetLotSize() const { return m_pKindInfo ? m_pKindInfo->lot : 0; }
    // One unit of the last shown decimal: 1, 0.1 .. 0.0001 for 0..4 decimals, else 1.0.
    float GetPriceUnit() const;

    CSecBlock* GetIndustryBlock() const { return m_pIndustry; }
    CSecBlock* GetRegionBlock() const { return m_pRegion; }
    void SetIndustryBlock(CSecBlock* block) { m_pIndustry = block; }
    void SetRegionBlock(CSecBlock* block) { m_pRegion = block; }

    // Loaded and modified bits per data kind.
    uint32_t GetFlags() const { return m_dwFlags.load(std::memory_order_relaxed); }
    bool IsDataLoaded(uint16_t kind) const;
    // Clearing the loaded bit of a bar kind (1, 2, 3) also drops its cache:
    // the stored bars changed, the next load reads them again.
    void SetDataLoaded(uint16_t kind, bool on);
    bool IsDataModified(uint16_t kind) const;
    void SetDataModified(uint16_t kind, bool on);

    // Realtime record. HasRealData binds the record through the market's
    // realtime store on first use when the store holds one; readers may do
    // that too (the store serialises it and every binder stores the same
    // address). TakeRealData gives the security a record of the day when it
    // has none: only for the writer of its quote (GUI thread, market lock
    // held exclusively).
    bool HasRealData();
    bool TakeRealData();
    void BindRealData(SRealData* record) { m_pRealData.store(record, std::memory_order_release); }
    SRealData* GetRealData() const { return m_pRealData.load(std::memory_order_acquire); }
    // Slot 0..55 as a float (slot 0 holds the time's bits); 0 without a record.
    float GetRealFieldAt(int slot);
    void SetRealFieldAt(int slot, float value);
    // Sets value to 0, then reads ids 11..66 (and 351..356 of an index); false
    // for any other id. The time of id 11 comes as its four bytes.
    bool GetRealField(uint32_t fieldId, float& value);
    float GetRealFieldValue(uint32_t fieldId);
    uint32_t GetLastUpdateTime();
    float GetOpenPrice();
    bool HasTradedToday();
    float GetCurrentPrice();
    bool IsInLastUpdate() const;
    SRealData& GetPrevSnapshot() { return m_PrevSnapshot; }
    // A new trading day: false without a record. Keeps the previous close and
    // the 5-day average unless clearAll; drops the ticks.
    bool ResetRealData(bool clearAll);
    // A new trading day's part of that in the security itself: the snapshot
    // and the listed ticks dropped, the realtime marks reset. The record and
    // the store's ticks are left alone (a store that detaches the records at
    // the new day drops them with the day's file).
    void ForgetDayState();

    // Share capital (ids 411..427) and finance (ids 451..484).
    std::array<float, kCapitalFieldCount>& Capital() { return m_arrCapital; }
    std::array<float, kFinanceFieldCount>& Finance() { return m_arrFinance; }
    const std::array<float, kCapitalFieldCount>& Capital() const { return m_arrCapital; }
    const std::array<float, kFinanceFieldCount>& Finance() const { return m_arrFinance; }
    // A date stored in a float's four bytes.
    uint32_t GetCapitalDate() const;
    uint32_t GetFinanceDate(int slot) const;
    float GetBaseInfoField(uint32_t fieldId) const;
    float GetFloatShares() const;
    float GetTotalShares() const;
    float GetFloatLots() const;
    float GetFinance(int n) const;
    float GetFinance2(int n) const;
    bool GetFinance2List(std::vector<float>& values) const;
    float GetDynaInfo(int n);

    // Ex-rights events, in record order.
    std::vector<SExRightsData>& GetExRightsList() { return m_arrExRights; }
    const std::vector<SExRightsData>& GetExRightsList() const { return m_arrExRights; }

    // Base bar caches: data kind 1 day, 2 5-minute, 3 1-minute; null otherwise.
    CBaseBarCache* GetBarCache(uint16_t dataKind);
    const CBaseBarCache* GetBarCache(uint16_t dataKind) const;
    // Spare bars of today's minutes (GUI thread only; ClearTodayMinuteBars frees them).
    std::vector<SHisData>& ScratchBars() { return m_arrScratchBars; }
    // The day's ticks, pointing into the realtime store. Changed only by the
    // realtime update and the tick store on the GUI thread under the market
    // lock held exclusively; readers holding it shared read them in place.
    std::vector<STickData*>& TickPointers() { return m_arrTicks; }
    const std::vector<STickData*>& TickPointers() const { return m_arrTicks; }
    // Previous closes per ex-rights event (BuildExRightsPrevCloses), null
    // until built. Readers keep the snapshot they got; the first one built
    // stays until the events change.
    std::shared_ptr<const std::vector<float>> GetPrevCloses() const;
    bool ArePrevClosesBuilt() const { return GetPrevCloses() != nullptr; }
    // Keeps closes unless some are kept already; the closes kept afterwards.
    std::shared_ptr<const std::vector<float>> PublishPrevCloses(std::shared_ptr<const std::vector<float>> closes);
    void ClearPrevCloses();

    // User marks: bit n is mark n + 1 (at most one of 0x1..0x200); 0x400 a separate flag.
    uint32_t GetMark() const { return m_dwMark; }
    void SetMark(uint32_t mark) { m_dwMark = mark; }

    // Blocks (through the block tree registered with the master list).
    bool IsInBlock(const std::string& blockName) const;
    std::string GetBlockNames() const;
    // The market's F10 text of the security; empty when there is none.
    std::string LoadF10Text() const;

    // Extended series: 19 value arrays aligned to a day list.
    void SetExtBaseList(const SHisDataList* list) { m_pExtBaseList = list; }
    const SHisDataList* GetExtBaseList() const { return m_pExtBaseList; }
    int LoadExtData();
    void FreeExtData();
    bool IsExtDataLoaded() const { return m_bExtLoaded != 0; }
    // Used by the extended-data store to hand over a filled series.
    void SetExtSeries(int i, std::unique_ptr<float[]> values, int32_t count, int32_t firstIndex);
    const float* GetExtSeries(int i, int32_t* count = nullptr, int32_t* firstIndex = nullptr) const;

    // Indicator-sort values (field ids from 600), not owned.
    void SetSortValues(const float* values) { m_pSortValues = values; }
    const float* GetSortValues() const { return m_pSortValues; }

    // Rise-speed reference and the vector-candle slope.
    float m_fSpeedRefPrice = 0;
    uint32_t m_dwSpeedRefTime = 0;
    double m_dSlope = 0;
    uint32_t m_dwSlopeState = 0; // 0 none, 1 computed, 2 set by hand

private:
    void NotifyRenamed();

    std::atomic<uint32_t> m_dwFlags{0};
    CSecMarket* m_pMarket = nullptr;
    CSecBlock* m_pIndustry = nullptr;
    CSecBlock* m_pRegion = nullptr;
    const SSecKindInfo* m_pKindInfo = nullptr;
    std::string m_strCode;
    std::string m_strName;
    std::string m_strPinyin;
    std::atomic<SRealData*> m_pRealData{nullptr};
    SRealData m_PrevSnapshot{};
    std::array<float, kFinanceFieldCount> m_arrFinance{};
    std::array<float, kCapitalFieldCount> m_arrCapital{};
    std::vector<SExRightsData> m_arrExRights;
    CBaseBarCache m_Min1Cache;
    CBaseBarCache m_Min5Cache;
    CBaseBarCache m_DayCache;
    uint32_t m_dwMark = 0;
    std::vector<STickData*> m_arrTicks;
    std::vector<SHisData> m_arrScratchBars;
    uint32_t m_bExtLoaded = 0;
    std::unique_ptr<float[]> m_pExtValues[kExtSeriesCount];
    int32_t m_nExtFirst[kExtSeriesCount];
    int32_t m_nExtCount[kExtSeriesCount];
    const SHisDataList* m_pExtBaseList = nullptr;
    const float* m_pSortValues = nullptr;
    mutable std::mutex m_prevClosesMutex;
    std::shared_ptr<const std::vector<float>> m_pPrevCloses;
};
