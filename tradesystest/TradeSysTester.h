#pragma once
// Tests securities one at a time for a back-test: loads the bars of the
// test period, runs the formula, turns its output lines into signal words
// and simulates the trades, filling the security's result item and
// appending its trade actions. Everything it changes is its own or the
// item and trade list it is given, so one tester per thread tests the
// securities of a run side by side; the settings and the formula are
// shared and only read.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "marketdata/BarList.h"
#include "tradesystest/TradeRecords.h"
#include "tradesystest/TradeTestSettings.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CFormulaObject;
class CTradeSysEstItem;
class IScreenBarSource;

inline constexpr int kTradeSignalCapacity = 51200;

// Signal bits of a trading system's lines.
enum TradeSignalBit : int {
    TRADE_SIGNAL_ENTER_LONG = 2,
    TRADE_SIGNAL_EXIT_LONG = 4,
    TRADE_SIGNAL_ENTER_SHORT = 8,
    TRADE_SIGNAL_EXIT_SHORT = 16,
};

// The bit a trading system's output line marks by its name (case
// ignored): "ENTERLONG"/"BUY" 2, "EXITLONG"/"SELL" 4, "ENTERSHORT" 8,
// "EXITSHORT" 16; 0 for any other name.
int TradeSignalBitOfName(const std::string& name);

class CTradeSysTester {
public:
    // settings and formula (null: none) stay valid and unchanged while the
    // tester is used; source null: the program's bars.
    CTradeSysTester(const STradeTestSettings* settings, CFormulaObject* formula, IScreenBarSource* source);
    ~CTradeSysTester();
    CTradeSysTester(const CTradeSysTester&) = delete;
    CTradeSysTester& operator=(const CTradeSysTester&) = delete;

    // Tests the item's security. bars: the security's bars of the test
    // period read beforehand (null: read them now). False when the security
    // has no bars or none in the test period.
    bool TestSecurity(CTradeSysEstItem* item, int securityNumber, const SHisDataList* bars = nullptr);
    // The trade simulation of the current item over first..last.
    void Simulate(const int* words, int first, int last, bool tradingSystem);
    // Books one action for the current item at the time of bar actionBar.
    void AddTrade(uint32_t time, uint32_t kind, float price, float shares);

    // Where AddTrade appends (null: nowhere).
    void SetTradeSink(std::vector<STradeRecord>* trades) { m_pTrades = trades; }
    // The item AddTrade books to, and the bars Simulate reads.
    void SetCurrentItem(CTradeSysEstItem* item) { m_pItem = item; }
    void SetBars(const SHisDataList* bars) { m_pBars = bars ? bars : &m_bars; }
    void SetCash(float cash) { m_fCash = cash; }
    // The parameter values the formula runs with (null: the settings'),
    // kept by the caller while the tester tests with them.
    void SetParamValues(const float* values) { m_pParamValues = values; }
    // Asks the formula run in progress to end; any thread.
    void RequestCancel();
    // Formula runs end as soon as the flag is set (null: no such flag).
    void CancelWhen(const std::atomic<bool>* cancel);

    int RunResult() const { return m_nRunResult; }
    float Cash() const { return m_fCash; }
    const std::vector<int>& Signals() const { return m_signals; }
    const SHisDataList& Bars() const { return *m_pBars; }

private:
    struct SStopWalk;
    void MarkSignals(int first, int last);
    void WalkStops(int side, int from, int to, bool& mayBuy, int* runStart);
    void ChargeSignalSuccess(int side, int i, float price, uint32_t actionTime);
    const SHisDataList* DayBars();
    // The action's bar time; the last bar's when past the bars.
    uint32_t TimeOf(int bar) const;

    const STradeTestSettings* m_set;
    CFormulaObject* m_pFormula;
    IScreenBarSource* m_pSource;
    PooledPerformer m_performer;
    const std::atomic<bool>* m_pCancel = nullptr;
    const float* m_pParamValues = nullptr;
    SHisDataList m_bars;
    const SHisDataList* m_pBars = &m_bars;
    SHisDataList m_dayBars;
    bool m_bDayBarsLoaded = false;
    std::vector<int> m_signals;
    std::vector<int> m_scratch;
    std::vector<STradeRecord>* m_pTrades = nullptr;
    CTradeSysEstItem* m_pItem = nullptr;
    int m_nSecurityNumber = 0;
    int m_nRunResult = 0;
    float m_fCash = 0;
    uint32_t m_dwLastTradeTime = 0;
    int m_nConsecutiveWins = 0;
    int m_nConsecutiveLosses = 0;
};
