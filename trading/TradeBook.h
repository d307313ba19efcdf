#pragma once
// What the trading window lists of the accounts logged in: the orders,
// trades, positions and capital the broker answered its queries with. A
// query's records replace the earlier answer once its last record has come,
// so a list never shows half an answer. Unfilled orders are the orders
// neither all traded nor cancelled.
//
// A refresh asks again, one request at a time: orders, trades, positions,
// then the account, each after the answer to the one before and a pause.
// Everything runs on the GUI thread.

#include "trading/TradeEvent.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CTradeQuoteProcess;

class CTradeBook {
public:
    // What an event changed.
    enum Change : uint32_t { kNone = 0, kOrders = 1, kTrades = 2, kPositions = 4, kCapital = 8, kInstruments = 16 };

    // Takes the records of one event; gives the lists that changed.
    uint32_t OnTradeEvent(const STradeEvent& event);

    // Asks the logged-in sessions of process again (see above). A refresh
    // under way is started over.
    void Refresh(CTradeQuoteProcess& process);
    bool IsRefreshing() const { return m_nStep != kIdle; }

    const std::vector<TradeOrderField>& Orders() const { return m_orders; }
    std::vector<TradeOrderField> UnfilledOrders() const;
    const std::vector<TradeTradeField>& Trades() const { return m_trades; }
    const std::vector<TradeInvestorPositionField>& Positions() const { return m_positions; }
    const std::vector<TradeTradingAccountField>& Accounts() const { return m_accounts; }
    void Clear();

private:
    enum Step { kIdle, kOrders1, kTrades1, kPositions1, kAccount1 };
    void Ask(Step step);

    CTradeQuoteProcess* m_pProcess = nullptr;
    Step m_nStep = kIdle;
    uint64_t m_nSession = 0;
    uint64_t m_nGeneration = 0; // a started-over refresh drops the pauses of the one before
    std::vector<TradeOrderField> m_orders, m_ordersComing;
    std::vector<TradeTradeField> m_trades, m_tradesComing;
    std::vector<TradeInvestorPositionField> m_positions, m_positionsComing;
    std::vector<TradeTradingAccountField> m_accounts, m_accountsComing;
};

// The text of one list cell: the field the caption id names, empty for a
// field the record does not carry.
std::string TradeOrderCell(uint32_t captionId, const TradeOrderField& order);
std::string TradeTradeCell(uint32_t captionId, const TradeTradeField& trade);
// multiple: the instrument's volume multiple (the cost is per unit times it).
std::string TradePositionCell(uint32_t captionId, const TradeInvestorPositionField& position, int multiple = 1);
std::string TradeCapitalCell(uint32_t captionId, const TradeTradingAccountField& account);
std::string TradeInstrumentCell(uint32_t captionId, const TradeInstrumentField& instrument);
