// The paper broker's client (CPaperTradeApi) against the simulated broker the
// loopback quote server runs: logins, the queries' answers against the seeded
// book, and the positions' profit against pandas over the same quotes.

#include "platform/broker/PaperTradeApi.h"
#include "platform/broker/TradeFields.h"
#include "platform/core/File.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/quoteserver/QuoteServerProcess.h"
#include "trading/QVTradeApiProcess.h"
#include "trading/TradeQuoteProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <thread>

namespace {

// Checks the paper client over real loopback connections to a broker that runs in a separate
// process. The fixture writes a seeded book, starts the server on it and reads back the port;
// LogIn then opens a session whose events reach the events list while Until pumps the Qt loop, and
// Records and Has search that list. The Qt application has to exist before the loop is pumped, so
// SetUp calls App, which builds it once. The last test needs no server: it hands message bodies
// straight to DispatchFrame.
QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test_trading_paper";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Pumps Qt events on this thread until the condition holds; a plain sleep would leave the posted
// events undelivered. The condition is tested before the deadline, so one that already holds
// returns true at once, and a timeout returns false.
bool Until(const std::function<bool()>& done, int seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // polling the condition
    }
    return true;
}

// The tests rely on the counts and the order here: three positions with the short one at index 1,
// one order, and two trades.
const char kBook[] = R"({"positions": [
  {"instrument": "SH600000", "direction": "long", "volume": 3, "openPrice": 10.0},
  {"instrument": "SZ000002", "direction": "short", "volume": 2, "openPrice": 20.5},
  {"instrument": "SH600002", "direction": "long", "volume": 1, "openPrice": 7.25}],
 "orders": [{"instrument": "SH600000", "orderRef": "1", "direction": "0", "offset": "0", "price": 10.0,
             "volume": 3, "traded": 3, "status": "0", "time": "09:31:00", "sysId": "100001"}],
 "trades": [{"instrument": "SH600000", "tradeId": "200001", "direction": "0", "offset": "0", "price": 10.0,
             "volume": 3, "time": "09:31:00", "sysId": "100001"},
            {"instrument": "SZ000002", "tradeId": "200002", "direction": "1", "offset": "0", "price": 20.5,
             "volume": 2, "time": "09:35:00", "sysId": "100002"}]})";

} // namespace

// The quote server with the broker beside it, a book and a dump of its marks.
struct PaperBrokerFixture : ::testing::Test {
    TempDir dir;
    std::string book = dir.Path() + "/book.json";
    std::string dump = dir.Path() + "/dump.jsonl";
    uint16_t port = 0; // the broker's own, once it listens
    std::unique_ptr<QuoteServerProcess> server;
    QObject owner;
    std::vector<STradeEvent> events;
    std::shared_ptr<CTradeEventSink> sink =
        CTradeEventSink::Make(&owner, [this](const STradeEvent& e) { events.push_back(e); });

    void SetUp() override
    {
        App();
        // Written before the server starts, which gets the path on its command line.
        ASSERT_TRUE(WriteFileAtomically(book, kBook));
        // Broker port 0 leaves the choice to the system; the real number comes from ReadBrokerPort
        // below.
        server = std::make_unique<QuoteServerProcess>(
            std::string(MORAINE_SOURCE_DIR) + "/tests/support/quoteserver/quoteserver.py",
            std::vector<std::string>{"--markets", "1000", "--securities", "6", "--broker-port", "0",
                                     "--broker-user", "test:test", "--broker-book", book, "--dump", dump});
        ASSERT_NE(server->Port(), 0);
        port = server->ReadBrokerPort();
        ASSERT_NE(port, 0);
    }
    // Copies the payloads of the events with this id, in arrival order. Events without a T inside
    // are skipped, so an answer that carries no record adds nothing.
    template <typename T>
    std::vector<T> Records(uint32_t id) const
    {
        std::vector<T> out;
        for (const STradeEvent& e : events)
            if (e.id == id && e.Data<T>())
                out.push_back(*e.Data<T>());
        return out;
    }
    // What a status means depends on the id: for a login 2 is success and 1 refusal, for the
    // queries waited on here 1 marks the last part.
    bool Has(uint32_t id, uint32_t status) const
    {
        for (const STradeEvent& e : events)
            if (e.id == id && e.status == status)
                return true;
        return false;
    }
    // Returns as soon as the session is started; the caller waits for the login event and keeps
    // the session while answers are due.
    std::unique_ptr<CQVTradeApiProcess> LogIn(const std::string& password)
    {
        auto s = std::make_unique<CQVTradeApiProcess>("flow", sink);
        EXPECT_TRUE(s->SetBroker("9999"));
        EXPECT_TRUE(s->SetUser("test", password));
        s->AddFront("tcp://127.0.0.1:" + std::to_string(port));
        s->RegisterFronts();
        s->Start(TRADE_TERT_RESUME, TRADE_TERT_RESUME);
        return s;
    }
};

TEST_F(PaperBrokerFixture, AWrongPasswordIsRefusedWithItsError)
{
    auto session = LogIn("wrong");
    ASSERT_TRUE(Until([&] { return Has(TRADE_EV_LOGIN, 1); }));
    const auto errors = Records<TradeRspInfoField>(TRADE_EV_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ErrorID, 3);
    EXPECT_EQ(GetTradeText(errors[0].ErrorMsg), "密码错误");
}

TEST_F(PaperBrokerFixture, TheQueriesAnswerTheSeededBook)
{
    auto session = LogIn("test");
    ASSERT_TRUE(Until([&] { return Has(TRADE_EV_LOGIN, 2); }));
    session->QueryPositions();
    session->QueryOrders();
    session->QueryTrades();
    session->QueryTradingAccount();
    session->QueryInstruments();
    session->QueryNotice();
    // Five queries are finished when their last part has come; the account counts as answered with
    // its first record, which also makes accounts[0] below valid.
    ASSERT_TRUE(Until([&] {
        return Has(TRADE_EV_POSITION, 1) && Has(TRADE_EV_ORDER, 1) && Has(TRADE_EV_TRADE, 1) &&
               Has(TRADE_EV_INSTRUMENT, 1) && Has(TRADE_EV_NOTICE, 1) &&
               !Records<TradeTradingAccountField>(TRADE_EV_ACCOUNT).empty();
    }));

    const auto positions = Records<TradeInvestorPositionField>(TRADE_EV_POSITION);
    ASSERT_EQ(positions.size(), 3u);
    QJsonArray received;
    double profit = 0;
    for (const TradeInvestorPositionField& p : positions) {
        received.append(QJsonObject{{"instrument", QString::fromStdString(GetTradeText(p.InstrumentID))},
                                    {"position", p.Position},
                                    {"positionProfit", p.PositionProfit}});
        profit += p.PositionProfit;
    }
    // The short position in SZ000002 from the seeded book.
    EXPECT_EQ(positions[1].PosiDirection, '3');
    const std::string receivedPath = dir.Path() + "/received.json";
    ASSERT_TRUE(WriteFileAtomically(receivedPath, QJsonDocument(received).toJson().toStdString()));
    // The script gets the received positions, the book and the server's dump of its marks, and
    // works out the profits separately; exit code 0 means they agree.
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/trading/paper/check_paper_positions.py", receivedPath,
        "{\"book\": \"" + book + "\", \"dump\": \"" + dump + "\"}");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto accounts = Records<TradeTradingAccountField>(TRADE_EV_ACCOUNT);
    EXPECT_DOUBLE_EQ(accounts[0].PreBalance, 1000000.0);
    // A tolerance, as two sums of doubles may differ in the last digits.
    EXPECT_NEAR(accounts[0].Balance, 1000000.0 + profit, 1e-6);
    EXPECT_NEAR(accounts[0].Available, accounts[0].Balance - accounts[0].CurrMargin, 1e-6);

    const auto orders = Records<TradeOrderField>(TRADE_EV_ORDER);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(GetTradeText(orders[0].OrderSysID), "100001");
    EXPECT_EQ(orders[0].VolumeTraded, 3);
    const auto trades = Records<TradeTradeField>(TRADE_EV_TRADE);
    ASSERT_EQ(trades.size(), 2u);
    EXPECT_EQ(GetTradeText(trades[1].TradeID), "200002");
    EXPECT_EQ(trades[1].Direction, '1');
    EXPECT_DOUBLE_EQ(trades[1].Price, 20.5);

    // The server's six securities are the instruments, multiple 100 and tick 0.01.
    const auto instruments = Records<TradeInstrumentField>(TRADE_EV_INSTRUMENT);
    ASSERT_EQ(instruments.size(), 6u);
    EXPECT_EQ(GetTradeText(instruments[0].InstrumentID), "SH600000");
    EXPECT_EQ(GetTradeText(instruments[0].InstrumentName), "浦发银行");
    for (const TradeInstrumentField& f : instruments) {
        EXPECT_EQ(f.VolumeMultiple, 100);
        EXPECT_DOUBLE_EQ(f.PriceTick, 0.01);
    }
    EXPECT_EQ(Records<TradeNoticeField>(TRADE_EV_NOTICE).size(), 1u);
}

TEST(PaperBrokerFrames, HostileBodiesAreRefusedAndLongTextsNeverOverrun)
{
    // Records the logins that carry data. Only this callback is overridden, so the other ones do
    // what ITradeSpi gives them.
    struct Spi : ITradeSpi {
        std::vector<TradeRspUserLoginField> logins;
        void OnRspUserLogin(const TradeRspUserLoginField* f, const TradeRspInfoField*, int, bool) override
        {
            if (f)
                logins.push_back(*f);
        }
    } spi;
    // An empty body, an array and an unknown rsp name are refused. The login is taken although its
    // id, 1e300, lies far outside an int and its user has 16 bytes.
    struct {
        const char* body;
        bool taken;
    } const cases[] = {
        {"", false},
        {"[1,2]", false},
        {"{\"rsp\": \"order-insert\"}", false},
        {"{\"rsp\": \"login\", \"id\": 1e300, \"data\": {\"user\": \"1234567890123456\", \"sessionId\": 7}}", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPaperTradeApi::DispatchFrame(c.body, spi), c.taken) << c.body;
    ASSERT_EQ(spi.logins.size(), 1u);
    // A text that doesn't fit leaves the field empty instead of being cut, and the rest of the
    // record still arrives.
    EXPECT_EQ(GetTradeText(spi.logins[0].UserID), ""); // 16 bytes do not fit the 15 of the field
    EXPECT_EQ(spi.logins[0].SessionID, 7);
}
