#pragma once
// One broker session (an account being logged in): the interface object, its
// callbacks, the fronts and the login texts. Every request and every callback
// becomes one trade event posted to the sink (TradeEvent.h).
//
// Threads: callbacks run on the interface's thread; requests come from there
// (the login after each connection) and from the GUI thread (the queries of
// the login sequence), so requests are serialised by a lock and the request
// id is atomic; the login texts are read and set under the same lock.

#include "platform/broker/TradeApi.h"
#include "trading/TradeEventSink.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CQVTradeApiProcess;

class CQVTradeSpiImpl : public ITradeSpi {
public:
    explicit CQVTradeSpiImpl(CQVTradeApiProcess* session) : m_pSession(session) {}

    // True, with event 6025 carrying the info, for an info with a non-zero ErrorID.
    bool IsErrorRspInfo(const TradeRspInfoField* info);

    void OnFrontConnected() override;
    void OnRspUserLogin(const TradeRspUserLoginField* field, const TradeRspInfoField* info, int requestId,
                        bool isLast) override;
    void OnRspUserLogout(const TradeUserLogoutField* field, const TradeRspInfoField* info, int requestId,
                         bool isLast) override;
    void OnRspSettlementInfoConfirm(const TradeSettlementInfoConfirmField* field, const TradeRspInfoField* info,
                                    int requestId, bool isLast) override;
    void OnRspQryInvestorPosition(const TradeInvestorPositionField* field, const TradeRspInfoField* info,
                                  int requestId, bool isLast) override;
    void OnRspQryTradingAccount(const TradeTradingAccountField* field, const TradeRspInfoField* info, int requestId,
                                bool isLast) override;
    void OnRspQryInstrumentMarginRate(const TradeInstrumentMarginRateField* field, const TradeRspInfoField* info,
                                      int requestId, bool isLast) override;
    void OnRspQryInstrument(const TradeInstrumentField* field, const TradeRspInfoField* info, int requestId,
                            bool isLast) override;
    void OnRspQryNotice(const TradeNoticeField* field, const TradeRspInfoField* info, int requestId,
                        bool isLast) override;
    void OnRspQryOrder(const TradeOrderField* field, const TradeRspInfoField* info, int requestId,
                       bool isLast) override;
    void OnRspQryTrade(const TradeTradeField* field, const TradeRspInfoField* info, int requestId,
                       bool isLast) override;

    // The interface's thread only.
    int32_t m_nFrontId = 0;
    int32_t m_nSessionId = 0;

private:
    CQVTradeApiProcess* m_pSession; // not owned
};

class CQVTradeApiProcess {
public:
    // Makes the interface object (CreateTradeApi) and registers the
    // callbacks. Without a sink nothing is posted.
    CQVTradeApiProcess(std::string flowPath, std::shared_ptr<CTradeEventSink> sink);
    ~CQVTradeApiProcess();
    CQVTradeApiProcess(const CQVTradeApiProcess&) = delete;
    CQVTradeApiProcess& operator=(const CQVTradeApiProcess&) = delete;

    // Ends the interface's thread (no callback runs after) and drops the callbacks.
    void Release();

    // False, and the field left empty, for a text longer than its field
    // (broker id 10, user id 15, password 40 GBK bytes).
    bool SetBroker(const std::string& brokerId);
    bool SetUser(const std::string& userId, const std::string& password);
    void ClearFronts() { m_fronts.clear(); }
    void AddFront(const std::string& address);
    const std::vector<std::string>& Fronts() const { return m_fronts; }
    void RegisterFronts();
    void SubscribePublicTopic(TradeResumeType type);
    void SubscribePrivateTopic(TradeResumeType type);
    void Start(TradeResumeType publicType, TradeResumeType privateType);

    // Each sends its request and posts its "sent" event with the call's result.
    void Login();
    void ConfirmSettlement();
    void QueryInstruments(const std::string& instrumentId = {});
    void QueryTradingAccount();
    void QueryPositions(const std::string& instrumentId = {});
    void QueryNotice();
    // Every position and every instrument (the steps of the login sequence).
    void QueryPositionsAll() { QueryPositions(); }
    void QueryInstrumentsAll() { QueryInstruments(); }
    void QueryOrders(const std::string& instrumentId = {});
    void QueryTrades(const std::string& instrumentId = {});

    // Posts one event of this session (any thread).
    void PostEvent(uint32_t eventId, uint32_t status, TradeEventData data = {});

    uint64_t Serial() const { return m_nSerial; }
    uint32_t LastRequestId() const { return m_nRequestId.load(); }
    ITradeApi* Api() const { return m_api.get(); }

private:
    template <typename Call>
    int Request(Call call);

    const uint64_t m_nSerial;
    std::string m_strFlowPath;
    std::shared_ptr<CTradeEventSink> m_sink;
    std::unique_ptr<ITradeApi> m_api;
    std::unique_ptr<CQVTradeSpiImpl> m_spi;
    std::vector<std::string> m_fronts;
    char m_szBrokerId[11] = {};
    char m_szUserId[16] = {};
    char m_szPassword[41] = {};
    std::atomic<uint32_t> m_nRequestId{0};
    std::mutex m_requestLock;
};
