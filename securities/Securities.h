#pragma once
// One tradable security (stock, index, fund, bond, warrant, futures contract)
// as the whole program sees it: identity and kind, the realtime quote record,
// share-capital, finance and ex-rights data, the cached base bars and the
// day's ticks, and the formula-language accessors FINANCE, FINANCE2, DYNAINFO.
//
// Securities live in the master list, whose storage never moves them; every
// map and block holds plain pointers. The record takes no lock: writes happen
// on the GUI thread, and a worker that reads a security holds its market's
// lock shared (CSecMarket::GetLock).

#include "foundation/util/HisData.h"
#include "securities/ExRightsData.h"
#include "securities/RealData.h"
#include "securities/SecKindInfo.h"
#include "securities/SecurityTypes.h"
#include "securities/TickData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CSecBlock;
class CSecMarket;
class SHisDataList;
struct STickData;

// The base bars of one base cycle, owned by the security.
struct SBaseBarCache {
    std::vector<SHisData> bars;
    std::vector<SHisData*> pointers;  // pointer i at bar i
    uint32_t adjustFlags = 0;         // the ex-rights adjustment the bars carry

    void Clear()
    {
        bars.clear();
        pointers.clear();
        adjustFlags = 0;
    }
    // Points pointer i at bar i again after the bars changed.
    void RebuildPointers();
};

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
    uint32_t GetFlags() const { return m_dwFlags; }
    bool IsDataLoaded(uint16_t kind) const;
    void SetDataLoaded(uint16_t kind, bool on);
    bool IsDataModified(uint16_t kind) const;
    void SetDataModified(uint16_t kind, bool on);

    // Realtime record. HasRealData binds the record through the market's
    // realtime store on first use.
    bool HasRealData();
    void BindRealData(SRealData* record) { m_pRealData = record; }
    SRealData* GetRealData() const { return m_pRealData; }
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
    SBaseBarCache* GetBarCache(uint16_t dataKind);
    // Bars built for derived cycles, ticks and today's minutes.
    std::vector<SHisData>& ScratchBars() { return m_arrScratchBars; }
    // The day's ticks, pointing into the realtime store.
    std::vector<STickData*>& TickPointers() { return m_arrTicks; }
    // Previous closes per ex-rights event, built by the ex-rights adjustment.
    std::vector<float>& PrevCloses() { return m_arrPrevCloses; }
    bool ArePrevClosesBuilt() const { return m_bPrevClosesBuilt != 0; }
    void SetPrevClosesBuilt(bool built) { m_bPrevClosesBuilt = built ? 1 : 0; }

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

    uint32_t m_dwFlags = 0;
    CSecMarket* m_pMarket = nullptr;
    CSecBlock* m_pIndustry = nullptr;
    CSecBlock* m_pRegion = nullptr;
    const SSecKindInfo* m_pKindInfo = nullptr;
    std::string m_strCode;
    std::string m_strName;
    std::string m_strPinyin;
    SRealData* m_pRealData = nullptr;
    SRealData m_PrevSnapshot{};
    std::array<float, kFinanceFieldCount> m_arrFinance{};
    std::array<float, kCapitalFieldCount> m_arrCapital{};
    std::vector<SExRightsData> m_arrExRights;
    SBaseBarCache m_Min1Cache;
    SBaseBarCache m_Min5Cache;
    SBaseBarCache m_DayCache;
    uint32_t m_dwMark = 0;
    std::vector<STickData*> m_arrTicks;
    std::vector<SHisData> m_arrScratchBars;
    uint32_t m_bExtLoaded = 0;
    std::unique_ptr<float[]> m_pExtValues[kExtSeriesCount];
    int32_t m_nExtFirst[kExtSeriesCount];
    int32_t m_nExtCount[kExtSeriesCount];
    const SHisDataList* m_pExtBaseList = nullptr;
    const float* m_pSortValues = nullptr;
    std::vector<float> m_arrPrevCloses;
    uint32_t m_bPrevClosesBuilt = 0;
};
