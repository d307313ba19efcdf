#pragma once
// The result of a back-test for one security, or the total over all of
// them: 51 statistics (each an integer or a float by its index) and the
// counters the simulation keeps while it books the security's trades.

#include "foundation/objmodel/QVObject.h"
#include "tradesystest/TradeRecords.h"

#include <cstdint>

class CSecurities;

inline constexpr int kTradeStatCount = 51;

// The statistics by index (names as the report tables give them).
enum TradeStat : int {
    TS_NET_PROFIT = 0, TS_NET_PROFIT_RATE = 1, TS_TOTAL_GAIN = 2, TS_TOTAL_LOSS = 3, TS_CLOSES = 4,
    TS_WIN_RATE = 5, TS_CLOSES_PER_YEAR = 6, TS_LOSING_CLOSES = 7, TS_WINNING_CLOSES = 8, TS_LARGEST_GAIN = 9,
    TS_LARGEST_LOSS = 10, TS_AVERAGE_GAIN = 11, TS_AVERAGE_LOSS = 12, TS_AVERAGE_PROFIT = 13, TS_WIN_RUN = 14,
    TS_LOSS_RUN = 15, TS_AVERAGE_HOLD = 16, TS_AVERAGE_WIN_HOLD = 17, TS_AVERAGE_LOSS_HOLD = 18,
    TS_PROFIT_FACTOR = 19, TS_FLOAT_GAIN = 20, TS_FLOAT_LOSS = 21, TS_LONG_CLOSES = 22, TS_SHORT_CLOSES = 23,
    TS_LONG_WINS = 24, TS_SHORT_WINS = 25, TS_INVESTMENT = 26, TS_EFFECTIVE_INVESTMENT = 27,
    TS_ANNUAL_RETURN = 28, TS_ANNUAL_EFFECTIVE_RETURN = 29, TS_HOLD_RETURN = 30, TS_HOLD_ANNUAL_RETURN = 31,
    TS_TURNOVER = 32, TS_FEES = 33, TS_TEST_DAYS = 34, TS_TEST_BARS = 35, TS_AVERAGE_POSITION = 36,
    TS_LARGEST_POSITION = 37, TS_AVERAGE_SHARES = 38, TS_LARGEST_SHARES = 39, TS_FLAT_BARS = 40,
    TS_FLAT_RATIO = 41, TS_LONGEST_FLAT = 42, TS_AVERAGE_FLAT = 43, TS_SUCCESS_RATE = 44, TS_SIGNALS = 45,
    TS_SIGNALS_PER_YEAR = 46, TS_DAY5_RATE = 47, TS_DAY10_RATE = 48, TS_DAY20_RATE = 49, TS_TARGET_DAY_RATE = 50,
};

// True for the statistics kept as integers (counts and bar numbers).
bool IsIntegerTradeStat(int index);

union UTradeStat {
    int32_t i;
    float f;
};

class CTradeSysEstItem : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CTradeSysEstItem)
public:
    CTradeSysEstItem();
    ~CTradeSysEstItem() override = default;

    // The statistic as a number, whatever its type; 0 outside 0..50.
    double Stat(int index) const;
    int32_t& Int(int index) { return m_stats[index].i; }
    float& Float(int index) { return m_stats[index].f; }
    int32_t Int(int index) const { return m_stats[index].i; }
    float Float(int index) const { return m_stats[index].f; }

    // Zeroes the statistics and counters; the security and dates stay.
    void ResetResults();
    // The per-side state and counters a simulation starts from.
    void ResetSimulationState();
    // Adds an item of one security into this total: sums, maxima, minima
    // and the counters, as each statistic combines.
    void AddInto(const CTradeSysEstItem& item);
    // The run's record: statistics 1, 28, 5, 44 and 4; the parameters stay 0.
    STradeOptResult* GetOptResult(STradeOptResult* out) const;

    CSecurities* m_pSecurity = nullptr; // null for the total item
    UTradeStat m_stats[kTradeStatCount];
    float m_fSuccessCount = 0;
    float m_fDay5Count = 0;
    float m_fDay10Count = 0;
    float m_fDay20Count = 0;
    float m_fTargetDayCount = 0;
    int32_t m_bClosedTrade = 0;
    int32_t m_nExitBar = -1;
    uint32_t m_dwStartTime = 0;
    uint32_t m_dwEndTime = 0;
    int32_t m_nStartBar = 0;
    int32_t m_nEndBar = 0;
    int32_t m_nHoldBars = 0;
    int32_t m_nWinHoldBars = 0;
    int32_t m_nLossHoldBars = 0;
    int32_t m_nFlatStretches = 1;
    int32_t m_nFlatRun = 0;
    float m_fAverageCost[2] = {};  // long, short
    int32_t m_nEntryBar[2] = {-1, -1};
    float m_fEntryPrice[2] = {};
    float m_fPosition[2] = {};
};

// Derives the statistics marked derived from the counted ones; a statistic
// whose divisor is zero keeps its value. Nothing for a null item.
void ComputeTradeStats(CTradeSysEstItem* item);

// A position in shares as a count: the position plus 0.1, truncated.
inline int ShareCount(float position)
{
    return int(position + 0.1f);
}
