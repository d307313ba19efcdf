// One broker session: its requests and callbacks become posted events, copies
// of their records, on the GUI thread.

#include "tests/trading/core/FakeTradeApi.h"
#include "trading/QVTradeApiProcess.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The events a session posted, as they reached the GUI thread.
struct EventLog {
    // Stands before sink, which is made on its address; the callback holds this, so an EventLog
    // must stay where it was built.
    QObject owner;
    // Grows only while the Qt event loop is pumped, so a test has to process events before it
    // reads this.
    std::vector<STradeEvent> events;
    std::shared_ptr<CTradeEventSink> sink =
        CTradeEventSink::Make(&owner, [this](const STradeEvent& e) { events.push_back(e); });

    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const STradeEvent& e : events)
            ids.push_back(e.id);
        return ids;
    }
    size_t Count(uint32_t id) const
    {
        return size_t(std::count_if(events.begin(), events.end(), [&](const STradeEvent& e) { return e.id == id; }));
    }
};

TradeRspUserLoginField LoginAnswer(int front, int session)
{
    TradeRspUserLoginField f;
    f.FrontID = front;
    f.SessionID = session;
    SetTradeText(f.UserID, "1001");
    return f;
}

// Credentials and fronts come before Start, since the front's connection triggers the login
// request that uses them. A failed ASSERT leaves this helper only; the calling test goes on.
void StartSession(CQVTradeApiProcess& s)
{
    ASSERT_TRUE(s.SetBroker("9999"));
    ASSERT_TRUE(s.SetUser("1001", "pw"));
    s.AddFront("tcp://127.0.0.1:1");
    s.RegisterFronts();
    s.Start(TRADE_TERT_RESUME, TRADE_TERT_RESUME);
}

} // namespace

// Compares the complete list of event ids, so an extra event fails as well as a missing one.
// Status 2 on the login event means logged in and 1 means refused.
TEST(TradeSession, LoginAnswersGiveOneStateEventEach)
{
    TradeTestApp();
    struct Case {
        const char* what;
        FakeTradeApi::Script script;
        std::vector<uint32_t> ids;
        uint32_t lastStatus;
    };
    const std::vector<Case> cases = {
        {"a login in three parts", [](FakeTradeApi& api, const FakeRequest& r) {
             if (r.kind != "login")
                 return;
             // Three callbacks for one request; only part 2 carries the end flag, and only that
             // one becomes a TRADE_EV_LOGIN.
             for (int part = 0; part < 3; ++part)
                 api.Deliver([part, id = r.id](ITradeSpi& spi) {
                     const TradeRspUserLoginField f = LoginAnswer(7, 42);
                     spi.OnRspUserLogin(&f, nullptr, id, part == 2);
                 });
         },
         {TRADE_EV_LOGIN_SENT, TRADE_EV_LOGIN}, 2},
        {"a refused login", [](FakeTradeApi& api, const FakeRequest& r) {
             if (r.kind != "login")
                 return;
             api.Deliver([id = r.id](ITradeSpi& spi) {
                 const TradeRspInfoField info = ErrorInfo(3, "密码错误");
                 spi.OnRspUserLogin(nullptr, &info, id, true);
             });
         },
         {TRADE_EV_LOGIN_SENT, TRADE_EV_ERROR, TRADE_EV_LOGIN}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTradeApiFactory factory(c.script);
        EventLog log;
        CQVTradeApiProcess session("flow", log.sink);
        StartSession(session);
        ASSERT_TRUE(WaitFor([&] { return log.Count(TRADE_EV_LOGIN) == 1; }));
        // Ends the session and then empties the queue, so a surplus event already posted is in the
        // log before the comparison.
        session.Release();
        QCoreApplication::processEvents();
        EXPECT_EQ(log.Ids(), c.ids);
        EXPECT_EQ(log.events.back().status, c.lastStatus);
        EXPECT_EQ(log.events.back().session, session.Serial());
        // A refusal puts the broker's error at index 1, between the sent and the login event.
        if (c.lastStatus == 1) {
            ASSERT_NE(log.events[1].Data<TradeRspInfoField>(), nullptr);
            EXPECT_EQ(GetTradeText(log.events[1].Data<TradeRspInfoField>()->ErrorMsg), "密码错误");
        } else {
            ASSERT_NE(log.events.back().Data<TradeRspUserLoginField>(), nullptr);
            EXPECT_EQ(log.events.back().Data<TradeRspUserLoginField>()->SessionID, 42);
        }
    }
}

TEST(TradeSession, AReconnectedFrontLogsInAgain)
{
    TradeTestApp();
    std::atomic<int> logins{0};
    FakeTradeApiFactory factory([&](FakeTradeApi& api, const FakeRequest& r) {
        // Counts login requests only, as || stops at another kind. The first gives 1 and is
        // answered with a dropped and restored front; the second gives 2 and stays unanswered,
        // which ends the exchange at two requests.
        if (r.kind != "login" || ++logins > 1)
            return;
        api.Deliver([](ITradeSpi& spi) {
            spi.OnFrontDisconnected(0x1001);
            spi.OnFrontConnected();
        });
    });
    EventLog log;
    CQVTradeApiProcess session("flow", log.sink);
    StartSession(session);
    ASSERT_TRUE(WaitFor([&] { return log.Count(TRADE_EV_LOGIN_SENT) == 2; }));
    const std::vector<FakeRequest> requests = factory.Last()->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, 1);
    EXPECT_EQ(requests[1].id, 2); // every request carries the next id
    EXPECT_EQ(GetTradeText(requests[1].login.BrokerID), "9999");
    EXPECT_EQ(GetTradeText(requests[1].login.Password), "pw");
}

TEST(TradeSession, WithoutAReceiverNothingIsPosted)
{
    TradeTestApp();
    FakeTradeApiFactory factory([](FakeTradeApi& api, const FakeRequest& r) {
        api.Deliver([id = r.id](ITradeSpi& spi) {
            const TradeRspUserLoginField f = LoginAnswer(1, 1);
            spi.OnRspUserLogin(&f, nullptr, id, true);
        });
    });
    EventLog log;
    CQVTradeApiProcess session("flow", nullptr);
    StartSession(session);
    // With no sink there is no event to wait for, so the fake's request list tells that the login
    // went out.
    ASSERT_TRUE(WaitFor([&] { return factory.Last() && factory.Last()->Requests().size() == 1; }));
    session.QueryNotice();
    session.Release();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.events.empty());

    // A receiver that is gone: the sink drops what is posted to it.
    std::shared_ptr<CTradeEventSink> sink;
    {
        // Dies at the end of the block while sink lives on, so Post below meets a sink without a
        // receiver.
        QObject owner;
        sink = CTradeEventSink::Make(&owner, [&](const STradeEvent& e) { log.events.push_back(e); });
    }
    sink->Post(std::make_unique<STradeEvent>());
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.events.empty());
}

// One session takes each row in turn, so a refused value must not block the next. Limits are 10
// bytes for the broker, 15 for the user and 40 for the password, counted in GBK: seven Chinese
// characters are 21 bytes in UTF-8 but 14 in GBK, and pass.
TEST(TradeSession, OverLongFieldsAreRefused)
{
    TradeTestApp();
    FakeTradeApiFactory factory({});
    CQVTradeApiProcess session("flow", nullptr);
    struct {
        const char* what;
        std::string broker, user, password;
        bool ok;
    } const cases[] = {
        {"at the bounds", std::string(10, '9'), std::string(15, '1'), std::string(40, 'p'), true},
        {"a broker id of 11", std::string(11, '9'), "1", "p", false},
        {"a user id of 16", "9", std::string(16, '1'), "p", false},
        {"a password of 41", "9", "1", std::string(41, 'p'), false},
        {"eight Chinese characters are 16 GBK bytes", "9", "用户用户用户用户", "p", false},
        {"seven are 14", "9", "用户用户用户用", "p", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(session.SetBroker(c.broker) && session.SetUser(c.user, c.password), c.ok);
    }
}

TEST(TradeSession, ReleaseEndsWhileCallbacksAreInFlight)
{
    TradeTestApp();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Every answer asks for another: the interface's thread never rests.
        FakeTradeApiFactory factory([](FakeTradeApi& api, const FakeRequest& r) {
            // Each login request queues a callback that reports a connected front again, which
            // sends the next login; the chain keeps going until the session ends.
            api.Deliver([id = r.id](ITradeSpi& spi) {
                spi.OnRspQryNotice(nullptr, nullptr, id, false);
                spi.OnFrontConnected(); // a login request from the interface's thread
            });
        });
        EventLog log;
        auto session = std::make_unique<CQVTradeApiProcess>("flow", log.sink);
        StartSession(*session);
        // More than 20 events show the chain is running before the session is ended.
        ASSERT_TRUE(WaitFor([&] { return log.events.size() > 20; }));
        session->QueryNotice(); // a request from this thread meanwhile
        session.reset();        // ends: no callback waits for this thread
        // Events already posted may still arrive after the session is gone; they hold copies of
        // their records, so the log can take them.
        const size_t seen = log.events.size();
        QCoreApplication::processEvents();
        EXPECT_GE(log.events.size(), seen);
    }
}
