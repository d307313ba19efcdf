#pragma once
// The paper broker's client: ITradeApi as a TCP client of the simulated
// broker (tests/support/quoteserver/paperbroker.py, started by
// scripts/paper-broker), speaking the framed protocol of docs/paper-broker.md.
// It keeps a simulated account and takes no orders.
//
// One thread of its own connects to the registered fronts in turn (tcp://
// and a numeric IPv4 address or "localhost"), calls OnFrontConnected, reads
// the answers and calls the callbacks; a dropped link is told by
// OnFrontDisconnected and tried again after a second. Requests are written
// from the calling thread under a lock.

#include "platform/broker/TradeApi.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPaperTradeApi : public ITradeApi {
public:
    // A frame longer than this is a protocol error: the link is dropped.
    static constexpr uint32_t kMaxFrame = 1u << 20;

    CPaperTradeApi();
    ~CPaperTradeApi() override;

    void RegisterSpi(ITradeSpi* spi) override { m_spi = spi; }
    void RegisterFront(const std::string& address) override;
    void SubscribePublicTopic(TradeResumeType) override {}
    void SubscribePrivateTopic(TradeResumeType) override {}
    void Init() override;
    void Release() override;

    int ReqUserLogin(const TradeReqUserLoginField& req, int requestId) override;
    int ReqSettlementInfoConfirm(const TradeSettlementInfoConfirmField& req, int requestId) override;
    int ReqQryInvestorPosition(const TradeQryInvestorPositionField& req, int requestId) override;
    int ReqQryTradingAccount(const TradeQryTradingAccountField& req, int requestId) override;
    int ReqQryInstrument(const TradeQryInstrumentField& req, int requestId) override;
    int ReqQryNotice(const TradeQryNoticeField& req, int requestId) override;
    int ReqQryOrder(const TradeQryOrderField& req, int requestId) override;
    int ReqQryTrade(const TradeQryTradeField& req, int requestId) override;

    // Hands one received frame's body to the callbacks (the thread's own
    // work; public for the fuzz target). False for a body that is no answer.
    static bool DispatchFrame(const std::string& body, ITradeSpi& spi);

private:
    void Run();
    int ConnectFront(const std::string& front);
    bool WaitOrStop(int ms);
    int Send(const std::string& json);

    ITradeSpi* m_spi = nullptr;
    std::vector<std::string> m_fronts;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;
    std::mutex m_sendLock;
    int m_fd = -1; // under m_sendLock
};
