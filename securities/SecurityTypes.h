#pragma once
// Small constants shared by everything that reads a security: data kinds with
// their loaded and modified bits, security kinds and the fixed value counts.

#include <cstdint>

// Data kinds of a security, of the per-market data managers and of data requests.
enum SecDataKind : uint16_t {
    DATAKIND_NONE = 0,
    DATAKIND_DAY = 1,
    DATAKIND_MIN5 = 2,
    DATAKIND_MIN1 = 3,
    DATAKIND_REALTIME = 4, // as a request: today's minute data
    DATAKIND_TICKS = 5,    // request only
    DATAKIND_CODEINFO = 6,
    DATAKIND_EXRIGHTS = 7,
    DATAKIND_FINANCE = 8,
    DATAKIND_CAPITAL = 9,
    DATAKIND_EXTDATA = 10,
    DATAKIND_SELFDATA = 12,
};

// Bits of the security's flags word.
enum SecDataFlag : uint32_t {
    SECFLAG_MOD_INFO = 0x02,  // code information, ex-rights, finance, share capital
    SECFLAG_MOD_REAL = 0x04,
    SECFLAG_MOD_MIN1 = 0x08,
    SECFLAG_MOD_MIN5 = 0x10,
    SECFLAG_MOD_DAY = 0x20,
    SECFLAG_LOADED_INFO = 0x40,
    SECFLAG_LOADED_REAL = 0x80,
    SECFLAG_LOADED_MIN1 = 0x100,
    SECFLAG_LOADED_MIN5 = 0x200,
    SECFLAG_LOADED_DAY = 0x400,
};

// Security kinds (the kind list of the market definitions).
enum SecKind : uint16_t {
    SECKIND_OTHER = 0,
    SECKIND_INDEX = 1,
    SECKIND_ASHARE = 2,
    SECKIND_BSHARE = 3,
    SECKIND_FUND = 4,
    SECKIND_WARRANT = 5,
    SECKIND_BOND = 6,
    SECKIND_OTHERSTOCK = 7,
    SECKIND_FUTURES = 8,
    SECKIND_OPTION = 9,
    SECKIND_FOREX = 10,
};

// Fixed value counts of a security's records.
constexpr int kRealFieldCount = 56;
constexpr int kFinanceFieldCount = 34;
constexpr int kCapitalFieldCount = 17;
constexpr int kBaseFieldCount = kFinanceFieldCount + kCapitalFieldCount; // 51
constexpr int kDynaInfoItemCount = 55;                                    // items below 55
constexpr int kExtSeriesCount = 19;

inline int GetRealFieldCount() { return kRealFieldCount; }
inline int GetFinanceFieldCount() { return kFinanceFieldCount; }
inline int GetCapitalFieldCount() { return kCapitalFieldCount; }
inline int GetBaseFieldCount() { return kBaseFieldCount; }
inline int GetDynaInfoItemCount() { return kDynaInfoItemCount; }

// Field ids of the quote field catalogue that the records are addressed by.
constexpr uint32_t kFirstRealFieldId = 11;   // slot 0 (quote time) .. 66 (slot 55)
constexpr uint32_t kLastRealFieldId = 66;
constexpr uint32_t kFirstIndexStatFieldId = 351; // rising .. limit-down counts of an index
constexpr uint32_t kLastIndexStatFieldId = 356;
constexpr uint32_t kFirstCapitalFieldId = 411;
constexpr uint32_t kLastCapitalFieldId = 427;
constexpr uint32_t kFirstFinanceFieldId = 451;
constexpr uint32_t kLastFinanceFieldId = 484;
constexpr uint32_t kFirstSortFieldId = 600;

// Realtime slots the program names.
enum RealSlot : int {
    REAL_TIME = 0,
    REAL_PREVCLOSE = 1,
    REAL_OPEN = 2,
    REAL_HIGH = 3,
    REAL_LOW = 4,
    REAL_LAST = 5,
    REAL_VOLUME = 6,
    REAL_AMOUNT = 7,
    REAL_BIDPRICE1 = 8,  // .. 12
    REAL_BIDVOL1 = 13,   // .. 17
    REAL_ASKPRICE1 = 18, // .. 22
    REAL_ASKVOL1 = 23,   // .. 27
    REAL_CHANGEPCT = 31,
    REAL_5DAYAVGVOL = 44,
    REAL_5DAYAVGTIME = 45,
};

// Share-capital slots read by name.
enum CapitalSlot : int {
    CAPITAL_DATE = 0,
    CAPITAL_TOTAL = 1,
    CAPITAL_FLOAT = 2,
    CAPITAL_BSHARE = 4,
};

// Finance slots read by name.
enum FinanceSlot : int {
    FINANCE_REPORTDATE = 0,
    FINANCE_LISTDATE = 1,
};
