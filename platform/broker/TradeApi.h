#pragma once
// The project's trading interface to a futures broker: the requests the
// client makes (ITradeApi) and the callbacks it gets (ITradeSpi). An
// implementation runs a thread of its own and calls every callback on it, as
// a broker's library does; records passed to a callback are valid only
// during the call. It takes no orders: the client only logs in, confirms the
// settlement and queries.
//
// Requests may come from any thread; each returns 0 when it was sent, a
// negative number otherwise (-1: not connected, -2: refused).
// CreateTradeApi picks the implementation (the paper broker unless a test or
// a later adapter installed another).

#include "platform/broker/TradeRecords.h"

#include <functional>
#include <memory>
#include <string>

class ITradeSpi {
public:
    virtual ~ITradeSpi() = default;
    virtual void OnFrontConnected() {}
    virtual void OnFrontDisconnected(int /*reason*/) {}
    virtual void OnRspError(const TradeRspInfoField* /*info*/, int /*requestId*/, bool /*isLast*/) {}
    virtual void OnRspUserLogin(const TradeRspUserLoginField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspUserLogout(const TradeUserLogoutField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspSettlementInfoConfirm(const TradeSettlementInfoConfirmField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspQryInvestorPosition(const TradeInvestorPositionField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspQryTradingAccount(const TradeTradingAccountField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspQryInstrumentMarginRate(const TradeInstrumentMarginRateField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspQryInstrument(const TradeInstrumentField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspQryNotice(const TradeNoticeField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspQryOrder(const TradeOrderField*, const TradeRspInfoField*, int, bool) {}
    virtual void OnRspQryTrade(const TradeTradeField*, const TradeRspInfoField*, int, bool) {}
};

// Resume types of the topics.
enum TradeResumeType { TRADE_TERT_RESTART = 0, TRADE_TERT_RESUME = 1, TRADE_TERT_QUICK = 2 };

class ITradeApi {
public:
    virtual ~ITradeApi() = default;
    // Before Init.
    virtual void RegisterSpi(ITradeSpi* spi) = 0;
    virtual void RegisterFront(const std::string& address) = 0;
    virtual void SubscribePublicTopic(TradeResumeType type) = 0;
    virtual void SubscribePrivateTopic(TradeResumeType type) = 0;
    // Starts the interface's thread, which connects and calls OnFrontConnected.
    virtual void Init() = 0;
    // Stops the thread and waits for it: once it returns no callback runs or
    // will run. Safe to call more than once.
    virtual void Release() = 0;

    virtual int ReqUserLogin(const TradeReqUserLoginField& req, int requestId) = 0;
    virtual int ReqSettlementInfoConfirm(const TradeSettlementInfoConfirmField& req, int requestId) = 0;
    virtual int ReqQryInvestorPosition(const TradeQryInvestorPositionField& req, int requestId) = 0;
    virtual int ReqQryTradingAccount(const TradeQryTradingAccountField& req, int requestId) = 0;
    virtual int ReqQryInstrument(const TradeQryInstrumentField& req, int requestId) = 0;
    virtual int ReqQryNotice(const TradeQryNoticeField& req, int requestId) = 0;
    virtual int ReqQryOrder(const TradeQryOrderField& req, int requestId) = 0;
    virtual int ReqQryTrade(const TradeQryTradeField& req, int requestId) = 0;
};

using TradeApiFactory = std::function<std::unique_ptr<ITradeApi>(const std::string& flowPath)>;

// A new interface object; flowPath is the folder and file prefix for the
// implementation's own files.
std::unique_ptr<ITradeApi> CreateTradeApi(const std::string& flowPath);
// Installs the factory CreateTradeApi uses (empty: the paper broker); the previous one comes back.
TradeApiFactory SetTradeApiFactory(TradeApiFactory factory);
