/*
 * Exchanges JSON messages with a trading front over TCP, each behind a four-byte length. Init
 * starts one worker thread that connects, reads frames and hands them to DispatchFrame, which
 * fills a record and calls the matching callback; after a lost link it waits and tries the next
 * front. The Req methods build their JSON and write it from the calling thread. Both sides share
 * m_fd under m_sendLock, while m_stop and m_wakeFd end the worker's waits. Fronts must be
 * registered before Init, and a released object cannot be started again.
 */
#include "platform/broker/PaperTradeApi.h"

#include "platform/broker/TradeFields.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The pause after a failed connection attempt and after a lost link.
constexpr int kRetryMs = 1000;
constexpr int kConnectWaitMs = 2000;
// The one reason given to OnFrontDisconnected, whether the peer closed the link, reading failed or
// a frame length was invalid.
constexpr int kDisconnectedByPeer = 0x1001;

// ---- JSON to records

template <size_t N>
void Text(const QJsonObject& o, const char* name, char (&field)[N])
{
    // A text too long for its field is refused: the field stays empty.
    SetTradeText(field, o.value(QLatin1String(name)).toString().toStdString());
}

// Takes a text of exactly one ASCII character: "1" gives '1', while a missing value, "" or "12"
// gives the fallback.
char Flag(const QJsonObject& o, const char* name, char fallback)
{
    const QString s = o.value(QLatin1String(name)).toString();
    return s.size() == 1 && s[0].unicode() < 128 ? char(s[0].unicode()) : fallback;
}

// JSON numbers arrive as doubles, and converting one outside the int32 range is undefined, so such
// a value becomes 0, as does a missing one. Fractions are cut: 3.7 gives 3.
int32_t Int(const QJsonObject& o, const char* name)
{
    const double v = o.value(QLatin1String(name)).toDouble();
    return v >= -2147483648.0 && v <= 2147483647.0 ? int32_t(v) : 0;
}

double Real(const QJsonObject& o, const char* name)
{
    return o.value(QLatin1String(name)).toDouble();
}

// ---- records to JSON

template <size_t N>
QJsonValue Json(const char (&field)[N])
{
    return QString::fromStdString(GetTradeText(field));
}

// The object is passed by value, so adding the kind and id leaves the caller's fields alone. Kind
// "notices" with id 7 yields {"broker":"...","id":7,"req":"notices"}.
std::string Request(const char* kind, int requestId, QJsonObject fields)
{
    fields.insert("req", QLatin1String(kind));
    fields.insert("id", requestId);
    return QJsonDocument(fields).toJson(QJsonDocument::Compact).toStdString();
}

bool ParseFront(const std::string& front, sockaddr_in& address)
{
    std::string rest = front;
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        if (rest.compare(0, scheme, "tcp") != 0)
            return false;
        rest = rest.substr(scheme + 3);
    }
    const size_t colon = rest.rfind(':');
    // Needs at least one character after the colon and at most five, which also keeps the port sum
    // below from overflowing.
    if (colon == std::string::npos || colon + 1 >= rest.size() || rest.size() - colon > 6)
        return false;
    std::string host = rest.substr(0, colon);
    if (host == "localhost")
        host = "127.0.0.1";
    unsigned port = 0;
    for (char c : rest.substr(colon + 1)) {
        if (c < '0' || c > '9')
            return false;
        port = port * 10 + unsigned(c - '0');
    }
    if (port == 0 || port > 65535)
        return false;
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    // inet_pton gives 1 only for a well-formed address; 0 means the text is not one.
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
}

} // namespace

// The event descriptor is what lets Release interrupt a poll in the worker thread.
CPaperTradeApi::CPaperTradeApi() : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CPaperTradeApi::~CPaperTradeApi()
{
    // The thread must be joined before the descriptor it polls is closed.
    Release();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CPaperTradeApi::RegisterFront(const std::string& address)
{
    // Ignored once the thread runs, because the worker reads m_fronts without a lock.
    if (!m_thread.joinable() && !address.empty())
        m_fronts.push_back(address);
}

void CPaperTradeApi::Init()
{
    // Starts at most one thread. m_stop is not cleared again, so Init after Release does nothing.
    if (m_thread.joinable() || m_stop)
        return;
    m_thread = std::thread([this] { Run(); });
}

// Waits for the worker to finish, so it must not be called from a callback, which runs on that
// very thread. A second call finds nothing left to join.
void CPaperTradeApi::Release()
{
    // Set before the wake-up, so that the woken thread finds it true.
    m_stop = true;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        // The count is never read back, so the descriptor stays readable and later polls return at
        // once too.
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
}

// A pause that Release can cut short; true means the worker has to end.
bool CPaperTradeApi::WaitOrStop(int ms)
{
    pollfd p{m_wakeFd, POLLIN, 0};
    ::poll(&p, 1, ms);
    return m_stop;
}

// Returns a connected, blocking socket that the caller must close, or -1 with nothing left open.
int CPaperTradeApi::ConnectFront(const std::string& front)
{
    sockaddr_in address{};
    if (!ParseFront(front, address))
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // The socket does not block yet, so a connection under way reports EINPROGRESS, which is no
    // failure.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    pollfd p[2] = {{fd, POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
    int error = 0;
    socklen_t length = sizeof error;
    // A failed connection can make the socket writable as well, so SO_ERROR has to confirm
    // success. A timeout, a stop or any error closes the socket.
    if (::poll(p, 2, kConnectWaitMs) <= 0 || m_stop || !(p[0].revents & POLLOUT) ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        ::close(fd);
        return -1;
    }
    // Requests are written whole from the calling thread.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Sends small requests at once instead of holding them back to be merged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// The worker's loop: one pass per connection attempt, and within it one pass per wake-up of the
// link.
void CPaperTradeApi::Run()
{
    size_t next = 0;
    while (!m_stop) {
        int fd = -1;
        if (!m_fronts.empty())
            fd = ConnectFront(m_fronts[next++ % m_fronts.size()]);
        if (fd < 0) {
            if (WaitOrStop(kRetryMs))
                break;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_sendLock);
            // Stored before OnFrontConnected, and the lock released, so that the callback can
            // already send its login.
            m_fd = fd;
        }
        if (m_spi)
            m_spi->OnFrontConnected();
        // New for each connection, so half a frame from a lost link cannot run into the next one.
        std::string buffer;
        bool broken = false;
        while (!m_stop && !broken) {
            pollfd p[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            // Waits without limit; data, a closed link or Release ends it.
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (m_stop)
                break;
            if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[16384];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            // 0 means the peer has closed the link; a negative result other than an interruption
            // ends it as well.
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                broken = true;
                break;
            }
            buffer.append(chunk, size_t(n));
            size_t at = 0;
            // TCP keeps no message borders: a read may hold several frames or part of one. This
            // takes out the complete ones, lowest length byte first. Bytes 05 00 00 00 and five
            // more make one frame and move at on by 9.
            while (buffer.size() - at >= 4) {
                const auto* b = reinterpret_cast<const unsigned char*>(buffer.data() + at);
                const uint32_t length = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                        uint32_t(b[3]) << 24;
                if (length == 0 || length > kMaxFrame) {
                    broken = true; // out of step with the stream: drop the link
                    break;
                }
                // The rest of the frame is still to come; its bytes stay in the buffer for the
                // next read.
                if (buffer.size() - at - 4 < length)
                    break;
                if (m_spi)
                    DispatchFrame(buffer.substr(at + 4, length), *m_spi);
                at += 4 + length;
            }
            buffer.erase(0, at);
        }
        {
            std::lock_guard<std::mutex> lock(m_sendLock);
            // Cleared under the lock before the socket is closed, so that no Send writes to a
            // closed descriptor or to one whose number has been given out again.
            m_fd = -1;
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        // A link ended by Release is not reported as a disconnection.
        if (m_stop)
            break;
        if (m_spi)
            m_spi->OnFrontDisconnected(kDisconnectedByPeer);
        if (WaitOrStop(kRetryMs))
            break;
    }
}

// Returns 0 once the whole frame has been handed to the socket, -1 without a link or on a failed
// write, and -2 for a body above kMaxFrame. 0 says nothing about the reply, which arrives through
// the callbacks.
int CPaperTradeApi::Send(const std::string& json)
{
    // Held for the whole frame, so requests from several threads cannot mix their bytes.
    std::lock_guard<std::mutex> lock(m_sendLock);
    if (m_fd < 0)
        return -1;
    if (json.size() > kMaxFrame)
        return -2;
    std::string frame(4, '\0');
    const uint32_t length = uint32_t(json.size());
    // Lowest byte first, as the reader expects: a length of 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        frame[size_t(i)] = char((length >> (8 * i)) & 0xFF);
    frame += json;
    size_t sent = 0;
    while (sent < frame.size()) {
        // May take only part of the frame, hence the loop. The flag turns a write to a closed link
        // into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        sent += size_t(n);
    }
    return 0;
}

// Like the other requests, it returns the result of Send; its kind is the name under which
// DispatchFrame expects the reply.
int CPaperTradeApi::ReqUserLogin(const TradeReqUserLoginField& req, int requestId)
{
    return Send(Request("login", requestId,
                        {{"broker", Json(req.BrokerID)}, {"user", Json(req.UserID)}, {"password", Json(req.Password)}}));
}

int CPaperTradeApi::ReqSettlementInfoConfirm(const TradeSettlementInfoConfirmField& req, int requestId)
{
    return Send(Request("settlement", requestId, {{"broker", Json(req.BrokerID)}, {"investor", Json(req.InvestorID)}}));
}

int CPaperTradeApi::ReqQryInvestorPosition(const TradeQryInvestorPositionField& req, int requestId)
{
    return Send(Request("positions", requestId,
                        {{"broker", Json(req.BrokerID)}, {"investor", Json(req.InvestorID)},
                         {"instrument", Json(req.InstrumentID)}}));
}

int CPaperTradeApi::ReqQryTradingAccount(const TradeQryTradingAccountField& req, int requestId)
{
    return Send(Request("account", requestId, {{"broker", Json(req.BrokerID)}, {"investor", Json(req.InvestorID)}}));
}

int CPaperTradeApi::ReqQryInstrument(const TradeQryInstrumentField& req, int requestId)
{
    return Send(Request("instruments", requestId, {{"instrument", Json(req.InstrumentID)}}));
}

int CPaperTradeApi::ReqQryNotice(const TradeQryNoticeField& req, int requestId)
{
    return Send(Request("notices", requestId, {{"broker", Json(req.BrokerID)}}));
}

int CPaperTradeApi::ReqQryOrder(const TradeQryOrderField& req, int requestId)
{
    return Send(Request("orders", requestId,
                        {{"broker", Json(req.BrokerID)}, {"investor", Json(req.InvestorID)},
                         {"instrument", Json(req.InstrumentID)}}));
}

int CPaperTradeApi::ReqQryTrade(const TradeQryTradeField& req, int requestId)
{
    return Send(Request("trades", requestId,
                        {{"broker", Json(req.BrokerID)}, {"investor", Json(req.InvestorID)},
                         {"instrument", Json(req.InstrumentID)}}));
}

// Runs on the worker thread. False means the body was not a JSON object or had an unknown kind,
// and no callback was made. The records live on this stack, so a callback must copy what it wants
// to keep.
bool CPaperTradeApi::DispatchFrame(const std::string& body, ITradeSpi& spi)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QString kind = o.value("rsp").toString();
    const int id = Int(o, "id");
    // A reply without the field counts as the last one, so single answers need not carry it.
    const bool last = o.value("last").toBool(true);
    TradeRspInfoField info;
    // Stays null unless the reply has an error object; one whose id is 0 is still passed on.
    const TradeRspInfoField* infoPtr = nullptr;
    if (o.value("error").isObject()) {
        const QJsonObject e = o.value("error").toObject();
        info.ErrorID = Int(e, "id");
        Text(e, "msg", info.ErrorMsg);
        infoPtr = &info;
    }
    // Without data the callback gets a null record and not one of defaults, so it can tell an
    // empty answer from a row of zeros.
    const bool hasData = o.value("data").isObject();
    const QJsonObject d = o.value("data").toObject();
    if (kind == "login") {
        TradeRspUserLoginField r;
        Text(d, "tradingDay", r.TradingDay);
        Text(d, "loginTime", r.LoginTime);
        Text(d, "broker", r.BrokerID);
        Text(d, "user", r.UserID);
        Text(d, "systemName", r.SystemName);
        r.FrontID = Int(d, "frontId");
        r.SessionID = Int(d, "sessionId");
        Text(d, "maxOrderRef", r.MaxOrderRef);
        spi.OnRspUserLogin(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "settlement") {
        TradeSettlementInfoConfirmField r;
        Text(d, "broker", r.BrokerID);
        Text(d, "investor", r.InvestorID);
        Text(d, "confirmDate", r.ConfirmDate);
        Text(d, "confirmTime", r.ConfirmTime);
        spi.OnRspSettlementInfoConfirm(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "positions") {
        TradeInvestorPositionField r;
        Text(d, "instrument", r.InstrumentID);
        Text(d, "broker", r.BrokerID);
        Text(d, "investor", r.InvestorID);
        // A missing or malformed flag takes the fallback given here, and the orders and trades
        // below do the same with their own.
        r.PosiDirection = Flag(d, "direction", '2');
        r.YdPosition = Int(d, "ydPosition");
        r.Position = Int(d, "position");
        r.OpenCost = Real(d, "openCost");
        r.PositionCost = Real(d, "positionCost");
        r.UseMargin = Real(d, "useMargin");
        r.PositionProfit = Real(d, "positionProfit");
        r.SettlementPrice = Real(d, "settlementPrice");
        r.PreSettlementPrice = Real(d, "preSettlementPrice");
        spi.OnRspQryInvestorPosition(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "account") {
        TradeTradingAccountField r;
        Text(d, "broker", r.BrokerID);
        Text(d, "account", r.AccountID);
        r.PreBalance = Real(d, "preBalance");
        r.Deposit = Real(d, "deposit");
        r.Withdraw = Real(d, "withdraw");
        r.CurrMargin = Real(d, "currMargin");
        r.Commission = Real(d, "commission");
        r.CloseProfit = Real(d, "closeProfit");
        r.PositionProfit = Real(d, "positionProfit");
        r.Balance = Real(d, "balance");
        r.Available = Real(d, "available");
        Text(d, "tradingDay", r.TradingDay);
        spi.OnRspQryTradingAccount(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "instruments") {
        TradeInstrumentField r;
        Text(d, "instrument", r.InstrumentID);
        Text(d, "exchange", r.ExchangeID);
        Text(d, "name", r.InstrumentName);
        Text(d, "product", r.ProductID);
        r.VolumeMultiple = Int(d, "multiple");
        r.PriceTick = Real(d, "tick");
        spi.OnRspQryInstrument(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "notices") {
        TradeNoticeField r;
        Text(d, "broker", r.BrokerID);
        Text(d, "content", r.Content);
        Text(d, "label", r.SequenceLabel);
        spi.OnRspQryNotice(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "orders") {
        TradeOrderField r;
        Text(d, "broker", r.BrokerID);
        Text(d, "investor", r.InvestorID);
        Text(d, "instrument", r.InstrumentID);
        Text(d, "orderRef", r.OrderRef);
        r.Direction = Flag(d, "direction", '0');
        // Text for an order, whereas a trade reads the same JSON name as a single character.
        Text(d, "offset", r.CombOffsetFlag);
        r.LimitPrice = Real(d, "price");
        r.VolumeTotalOriginal = Int(d, "volume");
        r.VolumeTraded = Int(d, "traded");
        r.OrderStatus = Flag(d, "status", '3');
        Text(d, "time", r.InsertTime);
        Text(d, "sysId", r.OrderSysID);
        Text(d, "statusMsg", r.StatusMsg);
        spi.OnRspQryOrder(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "trades") {
        TradeTradeField r;
        Text(d, "broker", r.BrokerID);
        Text(d, "investor", r.InvestorID);
        Text(d, "instrument", r.InstrumentID);
        Text(d, "tradeId", r.TradeID);
        r.Direction = Flag(d, "direction", '0');
        r.OffsetFlag = Flag(d, "offset", '0');
        r.Price = Real(d, "price");
        r.Volume = Int(d, "volume");
        Text(d, "date", r.TradeDate);
        Text(d, "time", r.TradeTime);
        Text(d, "sysId", r.OrderSysID);
        spi.OnRspQryTrade(hasData ? &r : nullptr, infoPtr, id, last);
    } else if (kind == "error") {
        // Has no record of its own; the error information is null here too if the reply lacks an
        // error object.
        spi.OnRspError(infoPtr, id, last);
    } else {
        return false;
    }
    return true;
}
