// The trading process object: connections, the login sequence after a login,
// the notices and the instrument list, against a scripted broker.

#include "tests/support/TempDir.h"
#include "tests/trading/core/FakeTradeApi.h"
#include "trading/TradeBook.h"
#include "trading/TradeQuoteProcess.h"

#include <gtest/gtest.h>

namespace {

// Runs the trading process object through logins, refusals and stored answers with a scripted
// broker in place of a real one. A request reaches the script, which queues a callback with
// Deliver; the session turns it into an event, and the sink hands that to OnTradeEvent, which
// moves the login sequence on. The fixture swaps the popup, text and schedule services for
// recorders, so a step behind a pause runs only when Until takes it from pending. Tests that
// connect build their FakeTradeApiFactory first and read the requests back from its last api.
TradeInstrumentField Instrument(const char* id, const char* exchange, int multiple)
{
    TradeInstrumentField f;
    SetTradeText(f.InstrumentID, id);
    SetTradeText(f.ExchangeID, exchange);
    f.VolumeMultiple = multiple;
    return f;
}

// A broker that answers as a real one would: the password "pw" logs in.
struct ScriptedBroker {
    std::vector<std::string> notices = {"第一段", "第二段"};
    int positions = 2;

    // The lambda holds copies of the two settings, so it may outlive the broker; tests call this
    // on a temporary. Changes made to the broker afterwards don't reach a script already taken. A
    // kind without a branch gets no answer.
    FakeTradeApi::Script Script() const
    {
        return [notices = notices, positions = positions](FakeTradeApi& api, const FakeRequest& r) {
            const int id = r.id;
            if (r.kind == "login") {
                const bool ok = GetTradeText(r.login.Password) == "pw";
                api.Deliver([ok, id](ITradeSpi& spi) {
                    TradeRspUserLoginField f;
                    f.SessionID = 5;
                    const TradeRspInfoField bad = ErrorInfo(3, "密码错误");
                    // Exactly one of the two pointers is set: the record on success, the error on
                    // refusal.
                    spi.OnRspUserLogin(ok ? &f : nullptr, ok ? nullptr : &bad, id, true);
                });
            } else if (r.kind == "settlement") {
                api.Deliver([id](ITradeSpi& spi) {
                    TradeSettlementInfoConfirmField f;
                    spi.OnRspSettlementInfoConfirm(&f, nullptr, id, true);
                });
            } else if (r.kind == "positions") {
                api.Deliver([id, positions](ITradeSpi& spi) {
                    TradeInvestorPositionField p;
                    // With no positions the loop below sends nothing, so this single callback with
                    // a null record and the end flag is what finishes the query. The notices do
                    // the same when their list is empty.
                    if (positions == 0)
                        spi.OnRspQryInvestorPosition(nullptr, nullptr, id, true);
                    for (int i = 0; i < positions; ++i)
                        spi.OnRspQryInvestorPosition(&p, nullptr, id, i + 1 == positions);
                });
            } else if (r.kind == "account") {
                api.Deliver([id](ITradeSpi& spi) {
                    TradeTradingAccountField a;
                    spi.OnRspQryTradingAccount(&a, nullptr, id, true);
                });
            } else if (r.kind == "notices") {
                api.Deliver([notices, id](ITradeSpi& spi) {
                    if (notices.empty())
                        spi.OnRspQryNotice(nullptr, nullptr, id, true);
                    for (size_t i = 0; i < notices.size(); ++i) {
                        TradeNoticeField n;
                        SetTradeText(n.Content, notices[i]);
                        spi.OnRspQryNotice(&n, nullptr, id, i + 1 == notices.size());
                    }
                });
            } else if (r.kind == "orders") {
                api.Deliver([id](ITradeSpi& spi) {
                    TradeOrderField queued;
                    // One status of each sort: CTradeBook counts '3' as unfilled and '0' as not,
                    // so two orders give one unfilled.
                    queued.OrderStatus = '3';
                    TradeOrderField traded;
                    traded.OrderStatus = '0';
                    spi.OnRspQryOrder(&queued, nullptr, id, false);
                    spi.OnRspQryOrder(&traded, nullptr, id, true);
                });
            } else if (r.kind == "trades") {
                api.Deliver([id](ITradeSpi& spi) {
                    TradeTradeField t;
                    spi.OnRspQryTrade(&t, nullptr, id, true);
                });
            } else if (r.kind == "instruments") {
                api.Deliver([id](ITradeSpi& spi) {
                    const TradeInstrumentField a = Instrument("SH600000", "SH", 100);
                    const TradeInstrumentField b = Instrument("SZ000001", "SZ", 100);
                    spi.OnRspQryInstrument(&a, nullptr, id, false);
                    spi.OnRspQryInstrument(&b, nullptr, id, true);
                });
            }
        };
    }
};

} // namespace

// Members initialise in declaration order, so dir has to stand before process, which takes its
// path.
struct TradeProcessFixture : ::testing::Test {
    TempDir dir;
    QObject owner;
    CTradeQuoteProcess process{dir.Path() + "/"};
    std::vector<std::pair<std::string, std::string>> popups, texts;
    std::vector<int> pauses;
    std::vector<std::function<void()>> pending;

    void SetUp() override
    {
        TradeTestApp();
        process.SetEventSink(CTradeEventSink::Make(&owner, [this](const STradeEvent& e) { process.OnTradeEvent(e); }));
        auto& s = process.GetServices();
        s.showPopup = [this](const std::string& t, const std::string& x) { popups.emplace_back(t, x); };
        s.showText = [this](const std::string& t, const std::string& x) { texts.emplace_back(t, x); };
        // The pauses are recorded and end at once.
        s.schedule = [this](int ms, std::function<void()> work) {
            pauses.push_back(ms);
            // Kept instead of called here, so the code that scheduled it returns before the next
            // step starts.
            pending.push_back(std::move(work));
        };
        CBrokerGroup& brokers = process.ServerData().Brokers();
        ASSERT_TRUE(brokers.AddBroker("模拟经纪", "9999"));
        ASSERT_TRUE(brokers.GetAt(0)->AddServerGroup("本机"));
        // The three trade servers become the session's fronts, in this order; the quote server
        // added below must not appear among them.
        for (const char* port : {"41205", "41206", "41207"})
            ASSERT_TRUE(group()->AddServer("127.0.0.1", port, CTradeServer::kTrade));
        ASSERT_TRUE(group()->AddServer("127.0.0.1", "41213", CTradeServer::kQuote));
    }
    CTradeServerGroup* group() { return process.ServerData().Brokers().GetAt(0)->GetAt(0); }
    // Adds an account and starts its login without waiting for it; the answers arrive while Until
    // runs. The process owns the object, so the returned pointer must not be used after
    // RemoveAllConnections. A failed add is an EXPECT because ASSERT needs a function that returns
    // void.
    CTradeConnectObj* Connect(const std::string& password)
    {
        auto c = std::make_unique<CTradeConnectObj>();
        c->m_strUserId = "1001";
        c->m_strPassword = password;
        c->m_pServerGroup = group();
        CTradeConnectObj* raw = c.get();
        EXPECT_TRUE(process.AddConnection(std::move(c)));
        process.ConnectAll();
        return raw;
    }
    // Each poll runs the stored work first and then tests the condition, so a step scheduled by
    // one answer goes out before the next look.
    bool Until(const std::function<bool()>& done)
    {
        return WaitFor([&] {
            while (!pending.empty()) {
                // Taken out before it runs: the work may schedule more, and a push into pending
                // could move the element being called.
                auto work = std::move(pending.front());
                pending.erase(pending.begin());
                work();
            }
            return done();
        });
    }
};

TEST_F(TradeProcessFixture, ALoginRunsTheWholeSequenceOnce)
{
    FakeTradeApiFactory factory(ScriptedBroker{}.Script());
    CTradeConnectObj* c = Connect("pw");
    ASSERT_TRUE(Until([&] { return process.GetInstrumentCount() == 2; }));
    FakeTradeApi* api = factory.Last();
    EXPECT_EQ(api->fronts, (std::vector<std::string>{"tcp://127.0.0.1:41205", "tcp://127.0.0.1:41206",
                                                     "tcp://127.0.0.1:41207"}));
    EXPECT_EQ(api->inits, 1);
    EXPECT_EQ(api->RequestKinds(),
              (std::vector<std::string>{"login", "settlement", "positions", "account", "notices", "instruments"}));
    EXPECT_EQ(c->m_nState, CTradeConnectObj::kLoggedIn);
    EXPECT_EQ(pauses, (std::vector<int>{1000, 1000, 1000, 1000}));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, "客户通知");
    // Both parts joined in order without a separator, in a single showText call.
    EXPECT_EQ(texts[0].second, "第一段第二段");
    EXPECT_TRUE(popups.empty());
}

// The trading window's lists ask one request at a time after the login's
// sequence, and their answers start no step of that sequence again (no
// second notice window, no second instrument query).
TEST_F(TradeProcessFixture, TheWindowsRefreshAsksOneAtATimeAndRestartsNothing)
{
    FakeTradeApiFactory factory(ScriptedBroker{}.Script());
    CTradeBook book;
    // The window's callback gets the events besides the process itself. It refers to the local
    // book, so it has to be removed before book ends; process lives on in the fixture.
    const int token = process.AddTradeWindow([&book](const STradeEvent& e) { book.OnTradeEvent(e); });
    Connect("pw");
    ASSERT_TRUE(Until([&] { return process.GetInstrumentCount() == 2; }));
    EXPECT_EQ(book.Positions().size(), 2u);
    EXPECT_EQ(book.Accounts().size(), 1u);
    book.Refresh(process);
    ASSERT_TRUE(Until([&] { return !book.IsRefreshing(); }));
    // Six requests from the login and then four from the refresh; the second positions and account
    // answers lead to no further request.
    EXPECT_EQ(factory.Last()->RequestKinds(),
              (std::vector<std::string>{"login", "settlement", "positions", "account", "notices", "instruments",
                                        "orders", "trades", "positions", "account"}));
    EXPECT_EQ(book.Orders().size(), 2u);
    EXPECT_EQ(book.UnfilledOrders().size(), 1u);
    EXPECT_EQ(book.Trades().size(), 1u);
    EXPECT_EQ(texts.size(), 1u);
    process.RemoveTradeWindow(token);
}

TEST_F(TradeProcessFixture, AWrongPasswordShowsThePopupAndStops)
{
    FakeTradeApiFactory factory(ScriptedBroker{}.Script());
    CTradeConnectObj* c = Connect("wrong");
    ASSERT_TRUE(Until([&] { return c->m_nState == CTradeConnectObj::kNotLoggedIn; }));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], (std::pair<std::string, std::string>{"交易平台", "密码错误"}));
    EXPECT_EQ(factory.Last()->RequestKinds(), (std::vector<std::string>{"login"}));
    EXPECT_TRUE(pending.empty());
}

TEST_F(TradeProcessFixture, EmptyAnswersDoNotStopTheSequence)
{
    // An empty notices list comes as a null record and still has to show a text, the empty one;
    // zero positions must lead on to the account query.
    struct {
        const char* what;
        int positions;
        std::vector<std::string> notices;
        const char* shown;
    } const cases[] = {
        {"an empty last notice shows an empty panel", 2, {}, ""},
        {"an account without positions", 0, {"通知"}, "通知"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        texts.clear();
        process.RemoveAllConnections();
        ScriptedBroker broker;
        broker.notices = c.notices;
        broker.positions = c.positions;
        FakeTradeApiFactory factory(broker.Script());
        Connect("pw");
        // Waits on the requests of this pass's own factory; the instrument count belongs to the
        // process both passes share and might already be 2.
        ASSERT_TRUE(Until([&] { return factory.Last()->RequestKinds().size() == 6 && pending.empty(); }));
        EXPECT_EQ(factory.Last()->RequestKinds().back(), "instruments");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].second, c.shown);
    }
}

TEST_F(TradeProcessFixture, InstrumentsAreReplacedInPlace)
{
    // The key is id plus exchange. a and b differ in the exchange and make two entries; a2 matches
    // a and overwrites entry 0, so its multiple goes from 100 to 200.
    const TradeInstrumentField a = Instrument("SH600000", "SH", 100), b = Instrument("SH600000", "SZ", 10);
    const TradeInstrumentField a2 = Instrument("SH600000", "SH", 200);
    EXPECT_FALSE(process.StoreInstrument(nullptr, true));
    for (const TradeInstrumentField* f : std::initializer_list<const TradeInstrumentField*>{&a, &b, &a2})
        EXPECT_TRUE(process.StoreInstrument(f, false));
    ASSERT_EQ(process.GetInstrumentCount(), 2); // same id on another exchange is another instrument
    EXPECT_EQ(process.Instruments()[0].VolumeMultiple, 200);

    // A second query over the events: the count stays.
    FakeTradeApiFactory factory(ScriptedBroker{}.Script());
    CTradeConnectObj* c = Connect("pw");
    // The broker sends SH600000 on SH, which replaces an entry, and SZ000001 on SZ, which is new:
    // 2 + 1 = 3.
    ASSERT_TRUE(Until([&] { return process.GetInstrumentCount() == 3; }));
    c->m_pTradeSession->QueryInstruments();
    ASSERT_TRUE(Until([&] { return factory.Last()->RequestKinds().size() == 7; }));
    ASSERT_TRUE(Until([&] { return process.GetInstrumentCount() == 3 && pending.empty(); }));
    EXPECT_EQ(process.GetInstrumentCount(), 3);
}

TEST_F(TradeProcessFixture, ConnectionsWithoutAUsableConfigurationAreRefused)
{
    FakeTradeApiFactory factory(ScriptedBroker{}.Script());
    auto incomplete = std::make_unique<CTradeConnectObj>();
    incomplete->m_strUserId = "1001";
    incomplete->m_pServerGroup = group();
    EXPECT_FALSE(process.AddConnection(std::move(incomplete))); // no password
    EXPECT_FALSE(process.AddConnection(nullptr));

    auto tooLong = std::make_unique<CTradeConnectObj>();
    // One byte over the 15 a user id may have. Adding the account succeeds; the refusal comes when
    // it connects.
    tooLong->m_strUserId = std::string(16, '1');
    tooLong->m_strPassword = "pw";
    tooLong->m_pServerGroup = group();
    CTradeConnectObj* raw = tooLong.get();
    ASSERT_TRUE(process.AddConnection(std::move(tooLong)));
    EXPECT_FALSE(process.ConnectAccount(raw)); // refused, never cut
    EXPECT_EQ(factory.Last()->inits, 0);

    // A removed connection's events change nothing.
    STradeEvent late;
    late.id = TRADE_EV_LOGIN;
    late.status = 2;
    // Read while raw is still valid; after RemoveAllConnections the event names a session the
    // process no longer has.
    late.session = raw->m_pTradeSession->Serial();
    process.RemoveAllConnections();
    EXPECT_EQ(process.OnTradeEvent(late), 1);
    EXPECT_EQ(process.GetConnectionCount(), 0);
}

TEST_F(TradeProcessFixture, TwoAccountsNoticesAreNotMixed)
{
    // Builds one part of a notice as a session would post it: status 1 marks the last part, 0 says
    // more follow.
    auto notice = [](uint64_t session, const char* text, bool last) {
        STradeEvent e;
        e.id = TRADE_EV_NOTICE;
        e.status = last ? 1 : 0;
        e.session = session;
        TradeNoticeField n;
        SetTradeText(n.Content, text);
        e.data = n;
        return e;
    };
    // The parts alternate between sessions 11 and 12. Joining them by arrival would mix 甲一 with
    // 乙一; each text is gathered by session and shown at that session's last part, 11 first.
    for (const STradeEvent& e : {notice(11, "甲一", false), notice(12, "乙一", false), notice(11, "甲二", true),
                                 notice(12, "乙二", true)})
        process.OnTradeEvent(e);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].second, "甲一甲二");
    EXPECT_EQ(texts[1].second, "乙一乙二");
}
