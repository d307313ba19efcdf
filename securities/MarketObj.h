#pragma once
// A market definition: code, names, trading hours and the kind blocks whose
// code masks sort codes into kinds. The running market (CSecMarket) derives
// from it; the definitions themselves are kept and stored by the market group.

#include "foundation/objmodel/QVObject.h"

#include <cstdint>
#include <string>
#include <vector>

// One trading session as HHMM integers (930 = 09:30).
struct SSessionHHMM {
    int32_t open = 0;
    int32_t close = 0;
};

// One session of the trading date as absolute time values.
struct SSessionTime {
    uint32_t open = 0;
    uint32_t close = 0;
};

// The trading hours of a market.
class COpenCloseTime {
public:
    COpenCloseTime() = default;
    virtual ~COpenCloseTime() = default;
    COpenCloseTime(const COpenCloseTime&) = default;
    COpenCloseTime& operator=(const COpenCloseTime&) = default;

    void CopyFrom(const COpenCloseTime& other) { *this = other; }

    uint32_t m_dwTimeZone = 8;     // hours; not used by the session arithmetic
    uint32_t m_dwTotalMinutes = 0; // sum of the session lengths, set at start-up
    uint32_t m_dwWeekdays = 0x1F;  // bit 0 Monday .. bit 6 Sunday
    uint32_t m_tAuctionOpenStart = 0;
    uint32_t m_tAuctionOpenEnd = 0;
    uint32_t m_tAuctionCloseStart = 0;
    uint32_t m_tAuctionCloseEnd = 0;
    std::vector<SSessionHHMM> m_arrSessions;      // in stored order
    std::vector<SSessionTime> m_arrTodaySessions; // of the trading date, at run time
};

// One kind block of a market: the rule that gives matching codes a kind.
class CMarketBlockObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CMarketBlockObj)
public:
    CMarketBlockObj() = default;
    ~CMarketBlockObj() override = default;

    void Assign(const CMarketBlockObj& other);

    uint32_t m_dwId = 0;
    uint16_t m_wCurrency = 0;
    uint16_t m_wLot = 100;
    uint16_t m_wKind = 0;
    uint16_t m_wDecimals = 2;
    float m_fLimitUp = 0;
    float m_fLimitDown = 0;
    std::string m_strName;
    std::string m_strMasks; // code masks separated by ';'
};

// A market definition; its children are CMarketBlockObj, owned.
class CMarketObj : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CMarketObj)
public:
    CMarketObj() = default;
    ~CMarketObj() override;
    CMarketObj(const CMarketObj&) = delete;
    CMarketObj& operator=(const CMarketObj&) = delete;

    // Copies every field, both session lists and clones of the kind blocks
    // (the own kind blocks are deleted first).
    void CopyFrom(const CMarketObj& other);
    // The fields of a new market of the market dialog; orderNumber is the
    // group's counter value.
    void InitNew(uint32_t orderNumber);

    std::string GetCode() const { return m_strCode; }
    std::string GetName() const { return m_strName; }

    int GetKindBlockCount() const { return GetCount(); }
    CMarketBlockObj* GetKindBlock(int i) const { return GetAtAs<CMarketBlockObj>(i); }
    // Appends a kind block (owned) and returns it.
    CMarketBlockObj* AddKindBlock(uint32_t id, const std::string& name, const std::string& masks, uint16_t lot,
                                  uint16_t kind, uint16_t decimals, float limitUp, float limitDown);

    std::string m_strCode;      // two letters, e.g. "SH"
    std::string m_strName;
    std::string m_strIndexCode; // e.g. "000001"
    std::string m_strShortName;
    COpenCloseTime m_OpenClose;
    uint16_t m_wBidAskLevels = 5;
    uint16_t m_wCodeLength = 6;
    uint16_t m_wNameLength = 8;
    std::string m_strBlockedCodes; // code masks separated by ';'
    std::string m_strReserved1;
    std::string m_strReserved2;
    uint32_t m_dwOrder = 0;
    uint32_t m_b24Hour = 0;
    uint32_t m_bSplitOnHour = 0;
};
