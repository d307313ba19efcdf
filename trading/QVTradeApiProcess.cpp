/*
 * Runs a trading session against the broker interface and turns everything that happens into
 * events for a sink. Requests go out through the session under one lock, and each posts a "sent"
 * event with the result of the call. Answers arrive on the interface's thread in the callback
 * object, which copies them into events of the same session. After Start, a connected front
 * triggers the login by itself; this code sends no further request on its own, so the later steps
 * are up to the caller.
 */
#include "trading/QVTradeApiProcess.h"

#include "platform/broker/TradeFields.h"

#include <cstring>

namespace {

// Gives each session a number of its own, even if sessions are made on different threads. Events
// carry it, so a reader can tell which session they came from.
std::atomic<uint64_t> g_nextSerial{1};

} // namespace

// ---- callbacks (the interface's thread)

bool CQVTradeSpiImpl::IsErrorRspInfo(const TradeRspInfoField* info)
{
    // No info, or an error number of 0, means success.
    if (!info || info->ErrorID == 0)
        return false;
    // Posts the general error event itself, so callers only have to stop. Login and logout add an
    // event about their state.
    m_pSession->PostEvent(TRADE_EV_ERROR, 0, *info);
    return true;
}

void CQVTradeSpiImpl::OnFrontConnected()
{
    // Also after every reconnection of the front: the login is sent again.
    m_pSession->Login();
}

void CQVTradeSpiImpl::OnRspUserLogin(const TradeRspUserLoginField* field, const TradeRspInfoField* info, int,
                                     bool isLast)
{
    // Only the last part of an answer decides the login state.
    if (!isLast)
        return;
    if (IsErrorRspInfo(info)) {
        m_nFrontId = m_nSessionId = 0;
        // Status 1 stands for logged out and 2 for logged in. A failed login therefore posts two
        // events: the error, then TRADE_EV_LOGIN with 1.
        m_pSession->PostEvent(TRADE_EV_LOGIN, 1, *info);
        return;
    }
    TradeEventData data;
    // A success without a field still reports status 2, with empty data and the front and session
    // numbers left unchanged.
    if (field) {
        m_nFrontId = field->FrontID;
        m_nSessionId = field->SessionID;
        data = *field;
    }
    m_pSession->PostEvent(TRADE_EV_LOGIN, 2, data);
}

void CQVTradeSpiImpl::OnRspUserLogout(const TradeUserLogoutField* field, const TradeRspInfoField* info, int,
                                      bool isLast)
{
    if (!isLast)
        return;
    m_nFrontId = m_nSessionId = 0;
    if (IsErrorRspInfo(info)) {
        // A refused logout reports status 2 again, the logged-in state, while a successful one
        // reports 1.
        m_pSession->PostEvent(TRADE_EV_LOGIN, 2, *info);
        return;
    }
    TradeEventData data;
    if (field)
        data = *field;
    m_pSession->PostEvent(TRADE_EV_LOGIN, 1, data);
}

void CQVTradeSpiImpl::OnRspSettlementInfoConfirm(const TradeSettlementInfoConfirmField* field,
                                                 const TradeRspInfoField* info, int requestId, bool isLast)
{
    // The error test comes first, so an error in an earlier part is posted as well. Parts that are
    // neither an error nor the last are dropped.
    if (IsErrorRspInfo(info) || !isLast)
        return;
    TradeEventData data;
    if (field)
        data = *field;
    // The status carries the request number here; in the list answers below it marks the last part
    // instead.
    m_pSession->PostEvent(TRADE_EV_SETTLEMENT, uint32_t(requestId), data);
}

void CQVTradeSpiImpl::OnRspQryInvestorPosition(const TradeInvestorPositionField* field,
                                               const TradeRspInfoField* info, int, bool isLast)
{
    if (IsErrorRspInfo(info))
        return;
    // An account without positions answers with one empty last part: it is
    // posted too, so the login sequence goes on to the account and notices.
    if (!field) {
        if (isLast)
            m_pSession->PostEvent(TRADE_EV_POSITION, 1);
        return;
    }
    // Each position is an event of its own and status 1 closes the list: three positions arrive
    // with 0, 0 and 1. After an error only the error event is posted, without a closing one.
    m_pSession->PostEvent(TRADE_EV_POSITION, isLast ? 1 : 0, *field);
}

void CQVTradeSpiImpl::OnRspQryTradingAccount(const TradeTradingAccountField* field, const TradeRspInfoField* info,
                                             int requestId, bool isLast)
{
    if (IsErrorRspInfo(info) || !isLast)
        return;
    TradeEventData data;
    if (field)
        data = *field;
    // The account is reported once, with the last part, and the data is empty if no field came
    // with it.
    m_pSession->PostEvent(TRADE_EV_ACCOUNT, uint32_t(requestId), data);
}

void CQVTradeSpiImpl::OnRspQryInstrumentMarginRate(const TradeInstrumentMarginRateField* field,
                                                   const TradeRspInfoField* info, int requestId, bool isLast)
{
    // An answer without a field posts nothing here, unlike the account answer, so a reader cannot
    // count on an event for each query.
    if (IsErrorRspInfo(info) || !isLast || !field)
        return;
    m_pSession->PostEvent(TRADE_EV_MARGIN_RATE, uint32_t(requestId), *field);
}

void CQVTradeSpiImpl::OnRspQryInstrument(const TradeInstrumentField* field, const TradeRspInfoField* info, int,
                                         bool isLast)
{
    if (IsErrorRspInfo(info))
        return;
    TradeEventData data;
    if (field)
        data = *field;
    // Posted even without a field, so an empty result still ends the list with status 1. Readers
    // must be ready for empty data; this also holds for notices, orders and trades.
    m_pSession->PostEvent(TRADE_EV_INSTRUMENT, isLast ? 1 : 0, data);
}

void CQVTradeSpiImpl::OnRspQryNotice(const TradeNoticeField* field, const TradeRspInfoField* info, int, bool isLast)
{
    if (IsErrorRspInfo(info))
        return;
    TradeEventData data;
    if (field)
        data = *field;
    m_pSession->PostEvent(TRADE_EV_NOTICE, isLast ? 1 : 0, data);
}

void CQVTradeSpiImpl::OnRspQryOrder(const TradeOrderField* field, const TradeRspInfoField* info, int, bool isLast)
{
    if (IsErrorRspInfo(info))
        return;
    TradeEventData data;
    if (field)
        data = *field;
    m_pSession->PostEvent(TRADE_EV_ORDER, isLast ? 1 : 0, data);
}

void CQVTradeSpiImpl::OnRspQryTrade(const TradeTradeField* field, const TradeRspInfoField* info, int, bool isLast)
{
    if (IsErrorRspInfo(info))
        return;
    TradeEventData data;
    if (field)
        data = *field;
    m_pSession->PostEvent(TRADE_EV_TRADE, isLast ? 1 : 0, data);
}

// ---- the session

CQVTradeApiProcess::CQVTradeApiProcess(std::string flowPath, std::shared_ptr<CTradeEventSink> sink)
    : m_nSerial(g_nextSerial++), m_strFlowPath(std::move(flowPath)), m_sink(std::move(sink))
{
    // If no interface can be created the session stays usable but idle: requests return -1 and the
    // set-up calls do nothing.
    m_api = CreateTradeApi(m_strFlowPath);
    m_spi = std::make_unique<CQVTradeSpiImpl>(this);
    if (m_api)
        m_api->RegisterSpi(m_spi.get());
}

CQVTradeApiProcess::~CQVTradeApiProcess()
{
    Release();
}

// The interface is released before the callback object is destroyed, because callbacks may still
// run until then. The request lock is not held here: a callback inside Login would wait for it
// while the release waits for that callback. A second call finds null pointers and does nothing,
// so the destructor may follow an explicit Release.
void CQVTradeApiProcess::Release()
{
    // Callbacks only post, never wait for the GUI thread: this join ends.
    if (m_api)
        m_api->Release();
    m_api.reset();
    m_spi.reset();
}

bool CQVTradeApiProcess::SetBroker(const std::string& brokerId)
{
    // The interface's thread reads the texts for the login after each connection.
    std::lock_guard<std::mutex> lock(m_requestLock);
    return SetTradeText(m_szBrokerId, brokerId);
}

bool CQVTradeApiProcess::SetUser(const std::string& userId, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    // Both texts are stored before the results are combined, so a failure of the first does not
    // skip the second.
    const bool user = SetTradeText(m_szUserId, userId);
    const bool secret = SetTradeText(m_szPassword, password);
    return user && secret;
}

// Only collects the address, leaving out empty ones; RegisterFronts hands the list to the
// interface.
void CQVTradeApiProcess::AddFront(const std::string& address)
{
    if (!address.empty())
        m_fronts.push_back(address);
}

void CQVTradeApiProcess::RegisterFronts()
{
    if (!m_api)
        return;
    for (const std::string& front : m_fronts)
        m_api->RegisterFront(front);
}

void CQVTradeApiProcess::SubscribePublicTopic(TradeResumeType type)
{
    if (m_api)
        m_api->SubscribePublicTopic(type);
}

void CQVTradeApiProcess::SubscribePrivateTopic(TradeResumeType type)
{
    if (m_api)
        m_api->SubscribePrivateTopic(type);
}

// The topics are subscribed before Init, which starts the connection. The fronts are not
// registered here, so RegisterFronts has to be called beforehand.
void CQVTradeApiProcess::Start(TradeResumeType publicType, TradeResumeType privateType)
{
    SubscribePublicTopic(publicType);
    SubscribePrivateTopic(privateType);
    if (m_api)
        m_api->Init();
}

// All requests pass through here. The lock keeps request numbers unique and protects the account
// texts that the callers' lambdas copy. Without an interface the result is -1 and no number is
// used up. The lambda runs with the lock held, so it must not call Request or the setters again.
template <typename Call>
int CQVTradeApiProcess::Request(Call call)
{
    std::lock_guard<std::mutex> lock(m_requestLock);
    if (!m_api)
        return -1;
    return call(*m_api, int(++m_nRequestId));
}

// Runs on the interface's thread when called from OnFrontConnected, which is why the account texts
// are read under the request lock.
void CQVTradeApiProcess::Login()
{
    const int result = Request([&](ITradeApi& api, int id) {
        TradeReqUserLoginField req;
        std::memcpy(req.BrokerID, m_szBrokerId, sizeof req.BrokerID);
        std::memcpy(req.UserID, m_szUserId, sizeof req.UserID);
        std::memcpy(req.Password, m_szPassword, sizeof req.Password);
        const int sent = api.ReqUserLogin(req, id);
        // Wipes the password from the local request once it was sent. The session keeps its own
        // copy, as a reconnection logs in again.
        std::memset(req.Password, 0, sizeof req.Password);
        return sent;
    });
    // Posted after the lock has been given back. The result is cast to unsigned, so -1 arrives as
    // 4294967295 and the reader has to cast it back.
    PostEvent(TRADE_EV_LOGIN_SENT, uint32_t(result));
}

void CQVTradeApiProcess::ConfirmSettlement()
{
    const int result = Request([&](ITradeApi& api, int id) {
        TradeSettlementInfoConfirmField req;
        // The user name of the login also serves as the investor number, here and in the queries
        // below.
        std::memcpy(req.BrokerID, m_szBrokerId, sizeof req.BrokerID);
        std::memcpy(req.InvestorID, m_szUserId, sizeof req.InvestorID);
        return api.ReqSettlementInfoConfirm(req, id);
    });
    PostEvent(TRADE_EV_SETTLEMENT_SENT, uint32_t(result));
}

void CQVTradeApiProcess::QueryInstruments(const std::string& instrumentId)
{
    TradeQryInstrumentField req;
    // Filled outside the lock, since this request uses none of the session's texts.
    SetTradeText(req.InstrumentID, instrumentId);
    const int result = Request([&](ITradeApi& api, int id) { return api.ReqQryInstrument(req, id); });
    PostEvent(TRADE_EV_INSTRUMENT_SENT, uint32_t(result));
}

void CQVTradeApiProcess::QueryTradingAccount()
{
    const int result = Request([&](ITradeApi& api, int id) {
        TradeQryTradingAccountField req;
        std::memcpy(req.BrokerID, m_szBrokerId, sizeof req.BrokerID);
        std::memcpy(req.InvestorID, m_szUserId, sizeof req.InvestorID);
        return api.ReqQryTradingAccount(req, id);
    });
    PostEvent(TRADE_EV_ACCOUNT_SENT, uint32_t(result));
}

// The "sent" event tells only that the request was handed over; the positions follow through
// OnRspQryInvestorPosition.
void CQVTradeApiProcess::QueryPositions(const std::string& instrumentId)
{
    const int result = Request([&](ITradeApi& api, int id) {
        TradeQryInvestorPositionField req;
        std::memcpy(req.BrokerID, m_szBrokerId, sizeof req.BrokerID);
        std::memcpy(req.InvestorID, m_szUserId, sizeof req.InvestorID);
        SetTradeText(req.InstrumentID, instrumentId);
        return api.ReqQryInvestorPosition(req, id);
    });
    PostEvent(TRADE_EV_POSITION_SENT, uint32_t(result));
}

// Notices belong to the broker, so no investor is filled in.
void CQVTradeApiProcess::QueryNotice()
{
    const int result = Request([&](ITradeApi& api, int id) {
        TradeQryNoticeField req;
        std::memcpy(req.BrokerID, m_szBrokerId, sizeof req.BrokerID);
        return api.ReqQryNotice(req, id);
    });
    PostEvent(TRADE_EV_NOTICE_SENT, uint32_t(result));
}

// The orders come back one event at a time through OnRspQryOrder, with status 1 on the last.
void CQVTradeApiProcess::QueryOrders(const std::string& instrumentId)
{
    const int result = Request([&](ITradeApi& api, int id) {
        TradeQryOrderField req;
        std::memcpy(req.BrokerID, m_szBrokerId, sizeof req.BrokerID);
        std::memcpy(req.InvestorID, m_szUserId, sizeof req.InvestorID);
        SetTradeText(req.InstrumentID, instrumentId);
        return api.ReqQryOrder(req, id);
    });
    PostEvent(TRADE_EV_ORDER_SENT, uint32_t(result));
}

void CQVTradeApiProcess::QueryTrades(const std::string& instrumentId)
{
    const int result = Request([&](ITradeApi& api, int id) {
        TradeQryTradeField req;
        std::memcpy(req.BrokerID, m_szBrokerId, sizeof req.BrokerID);
        std::memcpy(req.InvestorID, m_szUserId, sizeof req.InvestorID);
        SetTradeText(req.InstrumentID, instrumentId);
        return api.ReqQryTrade(req, id);
    });
    PostEvent(TRADE_EV_TRADE_SENT, uint32_t(result));
}

// Called from the interface's thread as well as from the thread that makes the requests. Without a
// sink the event is dropped; otherwise ownership passes to the sink.
void CQVTradeApiProcess::PostEvent(uint32_t eventId, uint32_t status, TradeEventData data)
{
    if (!m_sink)
        return;
    auto event = std::make_unique<STradeEvent>();
    event->id = eventId;
    event->status = status;
    event->sourceKind = kTradeSourceTrading;
    event->session = m_nSerial;
    event->data = std::move(data);
    m_sink->Post(std::move(event));
}
