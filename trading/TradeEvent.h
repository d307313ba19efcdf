#pragma once
// A broker event on its way to the GUI thread: the event id, its status, the
// session that produced it and a copy of the record that came with it. The
// interface's thread makes it and posts it (WM_TRADE_EVENT) without waiting,
// so the record is the event's own and nothing points back into the thread.

#include "platform/broker/TradeRecords.h"

#include <cstdint>
#include <variant>

// The message a trade event arrives with on the GUI thread (WM_USER + 5000).
constexpr int WM_TRADE_EVENT = 6024;

enum TradeEventId : uint32_t {
    TRADE_EV_ERROR = 6025,
    TRADE_EV_LOGIN_SENT = 6026,
    TRADE_EV_LOGIN = 6027,
    TRADE_EV_INSTRUMENT_SENT = 6036,
    TRADE_EV_INSTRUMENT = 6037,
    TRADE_EV_SETTLEMENT_SENT = 6038,
    TRADE_EV_SETTLEMENT = 6039,
    TRADE_EV_MARGIN_RATE = 6041,
    TRADE_EV_ACCOUNT_SENT = 6042,
    TRADE_EV_ACCOUNT = 6043,
    TRADE_EV_POSITION_SENT = 6044,
    TRADE_EV_POSITION = 6045,
    TRADE_EV_NOTICE_SENT = 6072,
    TRADE_EV_NOTICE = 6073,
    // The order and trade queries the trading views list.
    TRADE_EV_ORDER_SENT = 6074,
    TRADE_EV_ORDER = 6075,
    TRADE_EV_TRADE_SENT = 6076,
    TRADE_EV_TRADE = 6077,
};

// Source kinds: 1000 a trading session; 1001 is kept for a market-data session, which is never made.
constexpr uint16_t kTradeSourceTrading = 1000;
constexpr uint16_t kTradeSourceMarketData = 1001;

using TradeEventData =
    std::variant<std::monostate, TradeRspInfoField, TradeRspUserLoginField, TradeUserLogoutField,
                 TradeSettlementInfoConfirmField, TradeInvestorPositionField, TradeTradingAccountField,
                 TradeInstrumentField, TradeInstrumentMarginRateField, TradeNoticeField, TradeOrderField,
                 TradeTradeField>;

struct STradeEvent {
    uint32_t id = 0;
    uint32_t status = 0;
    uint16_t sourceKind = kTradeSourceTrading;
    // The session's serial number (never reused), by which the event finds
    // its connection; 0 for none.
    uint64_t session = 0;
    TradeEventData data;

    template <typename T>
    const T* Data() const
    {
        return std::get_if<T>(&data);
    }
};
