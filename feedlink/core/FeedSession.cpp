/*
 * Runs one connection to the feed server, from login to the delivery of its packets to the host. A
 * successful connect sends the login; its reply sets m_loginResult, and while that is not 0
 * QueuePacket and FlushSendQueue refuse to work. Requests are stamped with a serial, queued and
 * sent joined together; replies come in through OnSessionFrame and DispatchPacket, which hands
 * them to the quote or history side and then runs the completion kept under the serial. Sockets
 * are retired rather than destroyed at once, since a notice of theirs may still be running.
 */
#include "feedlink/core/FeedSession.h"

#include "feedlink/core/PacketHead.h"
#include "feedlink/core/SessionTexts.h"
#include "feedlink/core/WireBytes.h"
#include "platform/text/Gbk.h"

#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// The user field starts at byte 32 and the password at 32 + 21 = 53; it ends at 74, and the last
// two bytes stay zero.
constexpr size_t kLoginLength = 76;
constexpr size_t kLoginTextField = 21; // at most 20 bytes and a zero
constexpr size_t kRequestLength = 38;
// What a completion receives when the reply carries no result word of its own.
constexpr uint32_t kOtherReplyResult = 3;
constexpr uint32_t kDriverTooOld = 2;

// Request kinds of the host and the type each asks for.
struct RequestKind {
    uint16_t kind;
    uint32_t type; // per-market types are added to the group
    bool perMarket;
};
constexpr RequestKind kRequestKinds[] = {
    {1, 10032, false}, {2, 10022, false}, {3, 10012, false}, {4, kMinuteTypeBase, true},
    {5, kTickTypeBase, true}, {7, 10042, false}, {8, 10052, false}, {21, 50062, false},
    {22, 50082, false}, {23, 50092, false}, {24, 50102, false}, {25, 50112, false},
};
constexpr uint32_t kModeWithMinutes = 2;

// Text beyond 255 bytes is cut, as snprintf keeps room for the ending zero.
std::string FormatWithText(const char* format, const std::string& value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

// The serial stays 0 until StampPacket fills it in. The length written here is what SendPacket and
// QueuePacket later read back to know how many bytes to take, so it must match the caller's
// buffer.
void PutHead(uint8_t* packet, uint32_t length, uint32_t command)
{
    StoreU32(packet, length);
    StoreU32(packet + 4, kPacketFlags);
    StoreU32(packet + 8, command);
    StoreU32(packet + 12, 0);
}

} // namespace

// m_context is the context object of the posted timer calls: destroying it cancels those still
// waiting.
FeedSession::FeedSession()
    : m_context(std::make_unique<QObject>()), m_work(std::make_unique_for_overwrite<uint8_t[]>(kWorkCapacity))
{
    m_packet.reserve(kConnectionBuffer);
}

FeedSession::~FeedSession()
{
    m_context.reset(); // no posted call runs on a half-gone session
    if (m_socket)
        m_socket->Close(ConnectionSocket::kByOwner);
}

void FeedSession::SetDescriptor(const DriverDescriptor& descriptor)
{
    m_descriptor = descriptor;
    m_host.SetCallback(descriptor.callback);
}

// The observer gets the text as it is, the host gets it in GBK. The block starts zeroed and at
// most its size less one byte is copied, so the words end with a zero.
void FeedSession::Show(const std::string& text, uint32_t linkState)
{
    if (m_observer)
        m_observer->ShowStatus(text);
    // The program shows the link's state too (its status bar).
    DriverLinkBlock block{};
    block.state = linkState;
    const std::string words = Utf8ToGbk(text);
    std::memcpy(block.words, words.data(), std::min(words.size(), sizeof block.words - 1));
    m_host.LinkState(block);
}

void FeedSession::Connect(const std::string& host, uint16_t port, const std::string& user,
                          const std::string& password, bool autoReconnect)
{
    // An earlier connection is closed and retired first, which leaves m_socket free for the new
    // one.
    Disconnect();
    m_user = user;
    m_password = password;
    m_autoReconnect = autoReconnect;
    SessionSocketOwner& owner = *this;
    m_socket = std::make_unique<SessionSocket>(owner);
    // Buffers and proxy are set before Connect starts the attempt.
    m_socket->ReserveBuffers(kConnectionBuffer, kConnectionBuffer);
    m_socket->SetProxy(m_proxy);
    // Dropped connections are always tried again; the box decides how often.
    m_socket->Connect(host, port, true, m_timings.idleLimitSeconds, autoReconnect ? m_timings.maximumTries : 0,
                      m_timings.reconnectDelaySeconds);
}

void FeedSession::Disconnect()
{
    if (!m_socket)
        return;
    m_socket->Close(ConnectionSocket::kByOwner);
    Retire();
}

// The socket may be the one whose notice is running: it goes once no notice
// of it runs any more.
void FeedSession::Retire()
{
    // The move leaves m_socket null, so HasConnection-style checks and a second Disconnect see no
    // socket from here on.
    m_retired.push_back(std::move(m_socket));
    QTimer::singleShot(0, m_context.get(), [this] { ReapRetired(); });
}

void FeedSession::ReapRetired()
{
    // A socket still inside a notice is kept and looked at again every 10 ms until the notice has
    // returned.
    std::erase_if(m_retired, [](const std::unique_ptr<SessionSocket>& s) { return !s->InNotice(); });
    if (!m_retired.empty())
        QTimer::singleShot(10, m_context.get(), [this] { ReapRetired(); });
}

uint32_t FeedSession::StampPacket(uint8_t* packet, bool awaitsReply)
{
    // Incremented before use, so the first packet of a connection has serial 1; DispatchPacket
    // takes 0 to mean that no completion is waiting.
    const uint32_t serial = ++m_serial;
    StoreU32(packet + 4, kPacketFlags | (awaitsReply ? kFlagAwaitsReply : 0));
    StoreU32(packet + 12, serial);
    return serial;
}

// Goes past the queue and the check of the login result, which the login packet needs: it is sent
// while QueuePacket still refuses.
bool FeedSession::SendPacket(uint8_t* packet)
{
    if (!IsConnected())
        return false;
    StampPacket(packet, false);
    return m_socket->SendBytes(packet, LoadU32(packet));
}

bool FeedSession::SendLogin()
{
    uint8_t packet[kLoginLength] = {};
    PutHead(packet, kLoginLength, kCommandLogin);
    StoreU32(packet + 16, kDriverVersion);
    StoreU16(packet + 20, static_cast<uint16_t>(m_descriptor.hostKind));
    StoreU32(packet + 24, m_descriptor.hostVersion);
    // The source is asked at the first login and its answer kept for later ones; without a source
    // the id is 0.
    if (!m_installationIdKnown) {
        m_installationId = m_installationIdSource ? m_installationIdSource() : 0;
        m_installationIdKnown = true;
    }
    StoreU32(packet + 28, m_installationId);
    // Cut after the conversion, because the field's 20 bytes are counted in GBK. The packet starts
    // zeroed, so the byte after the text ends it.
    const std::string user = GbkTruncateBytes(Utf8ToGbk(m_user), kLoginTextField - 1);
    const std::string password = GbkTruncateBytes(Utf8ToGbk(m_password), kLoginTextField - 1);
    std::memcpy(packet + 32, user.data(), user.size());
    std::memcpy(packet + 53, password.data(), password.size());
    const bool sent = SendPacket(packet);
    Show(session_text::kLoggingIn, DRIVER_LINK_CONNECTING);
    return sent;
}

// Returns the serial, or 0 when refused, in which case the callback is not kept and will never
// run. The packet is copied, so the caller may change and queue the same buffer again; nothing is
// sent before FlushSendQueue.
uint32_t FeedSession::QueuePacket(uint8_t* packet, CompletionCallback callback)
{
    if (!IsConnected() || m_loginResult != 0)
        return 0;
    const uint32_t serial = StampPacket(packet, static_cast<bool>(callback));
    if (callback)
        m_completions[serial] = std::move(callback);
    m_sendQueue.emplace_back(packet, packet + LoadU32(packet));
    return serial;
}

void FeedSession::FlushSendQueue()
{
    if (!IsConnected() || m_loginResult != 0 || m_sendQueue.empty())
        return;
    std::vector<uint8_t> joined;
    for (const std::vector<uint8_t>& p : m_sendQueue)
        joined.insert(joined.end(), p.begin(), p.end());
    // Emptied before sending, so a packet queued during the send would wait for the next flush
    // instead of being cleared with these.
    m_sendQueue.clear();
    m_socket->SendBytes(joined.data(), joined.size());
}

// Turns each entry of the host's block into one or two request packets and sends them together at
// the end. Entries of a kind not in the table are passed over, as are types already marked as
// delivered for the code.
void FeedSession::SendHostRequests(const DriverRequestBlock* block)
{
    if (!block || block->count == 0)
        return;
    // The host's buffer holds no more entries than this.
    const size_t count = std::min<size_t>(block->count, kDriverRequestMaxEntries);
    const bool withMinutes = block->mode == kModeWithMinutes;
    for (size_t i = 0; i < count; ++i) {
        DriverRequestEntry entry;
        // The size of a block with i entries is the offset of entry i. Copying it out avoids
        // reading the host's memory through a pointer that may not be aligned.
        std::memcpy(&entry, reinterpret_cast<const uint8_t*>(block) + DriverRequestBlockSize(i), sizeof entry);
        const RequestKind* kind = nullptr;
        for (const RequestKind& k : kRequestKinds)
            if (k.kind == entry.kind)
                kind = &k;
        if (!kind)
            continue;
        // The code may fill its field without an ending zero, so at most 9 bytes are taken.
        // Written at byte 18 they end before byte 28, where the kind begins.
        const std::string code(entry.code, strnlen(entry.code, 9));
        const uint32_t group = MarketGroupOf(MarketWord(entry.code[0], entry.code[1]));
        // The second slot is used only in the mode with minutes, and 0 marks it unused. In that
        // mode kind 1 asks for 10032 and the market's minute type, kind 4 for the market's minute
        // and tick types.
        uint32_t types[2] = {kind->perMarket ? group + kind->type : kind->type, 0};
        if (withMinutes && entry.kind == 4)
            types[1] = group + kTickTypeBase;
        if (withMinutes && entry.kind >= 1 && entry.kind <= 3)
            types[1] = group + kMinuteTypeBase;
        uint8_t request[kRequestLength] = {};
        PutHead(request, kRequestLength, kCommandRequest);
        std::memcpy(request + 18, entry.code, code.size());
        StoreU16(request + 28, entry.kind);
        StoreU32(request + 30, entry.value1);
        StoreU32(request + 34, entry.value2);
        for (uint32_t type : types) {
            if (type == 0 || m_subscriptions.IsDelivered(code, static_cast<uint16_t>(type)))
                continue;
            // Only the type differs between the two packets of an entry; QueuePacket has copied
            // the first by the time the second is written.
            StoreU16(request + 16, static_cast<uint16_t>(type));
            QueuePacket(request);
        }
    }
    FlushSendQueue();
}

void FeedSession::ResetSubscriptions(uint32_t market)
{
    m_subscriptions.ClearSubscriptions();
    // The market is the low 16 bits; when they are 0 the subscriptions are cleared and nothing is
    // replayed.
    const uint16_t word = static_cast<uint16_t>(market & 0xFFFF);
    if (!word)
        return;
    if (m_host.InCall()) {
        // Asked from inside a delivery: the output buffer is in use until it returns.
        QTimer::singleShot(0, m_context.get(), [this, word] { Replay(word); });
        return;
    }
    Replay(word);
}

void FeedSession::Replay(uint16_t market)
{
    // The market word holds its first character in the low byte. The refusal goes to the log alone
    // and does not count towards the run of dropped packets, since no received packet was at
    // fault.
    if (!Quote().ReplayQuotes(market))
        m_drops.Log("feedlink: replay of market " + std::string{char(market & 0xFF), char(market >> 8)} +
                    " refused: more records than one block holds");
}

// Handles one whole packet, whose first word must equal the length received. The handler for its
// command runs first, then the completion waiting for its serial, so a callback finds the reply's
// data already processed.
PacketResult FeedSession::DispatchPacket(uint8_t* packet, size_t length)
{
    if (length < kPacketHeadSize || LoadU32(packet) != length)
        return PacketResult::malformed;
    const uint32_t flags = LoadU32(packet + 4);
    const uint32_t command = LoadU32(packet + 8);
    const uint32_t serial = LoadU32(packet + 12);
    // A packet too short for its command is dropped; its head is whole, so a
    // completion waiting for its serial still learns that the reply came.
    PacketResult result = PacketResult::handled;
    bool withResult = false;
    switch (command) {
    case kCommandLoginReply:
        if (length < 24)
            result = PacketResult::malformed;
        else
            OnLoginReply(packet, length);
        break;
    case kCommandData: {
        if (length < 18) {
            result = PacketResult::malformed;
            break;
        }
        const uint16_t type = LoadU16(packet + 16);
        if (TypeHandlerDigit(type) == 1)
            result = History().DeliverTickBlock(packet, length);
        else if (TypeHandlerDigit(type) == 2)
            result = History().OnHistoryPush(packet, length);
        break;
    }
    case kCommandPush: {
        if (length < 18) {
            result = PacketResult::malformed;
            break;
        }
        const uint16_t type = LoadU16(packet + 16);
        if (TypeHandlerDigit(type) == 1)
            result = Quote().StoreQuotePacket(packet, length);
        else if (TypeHandlerDigit(type) == 7)
            result = History().NoticeHandler(packet, length);
        break;
    }
    case kCommandResult:
        // The result word lies at bytes 16 to 19, hence the 20 bytes.
        withResult = length >= 20;
        if (!withResult)
            result = PacketResult::malformed;
        break;
    // A command not listed, like a type digit without a handler above, counts as handled: it is
    // ignored and ends a run of drops.
    default:
        break;
    }
    if (serial != 0 && !(flags & kFlagNoCompletion)) {
        auto it = m_completions.find(serial);
        if (it != m_completions.end()) {
            // Taken out of the map before the call, because the callback may queue the next
            // request and so add to the map. A completion therefore runs at most once.
            CompletionCallback callback = std::move(it->second);
            m_completions.erase(it);
            callback(serial, withResult ? LoadU32(packet + 16) : kOtherReplyResult);
        }
    }
    return result;
}

// Relies on DispatchPacket having checked for 24 bytes. A result of 0 opens the send queue; the
// status, the host and the observer are then told before the ready packet goes out.
void FeedSession::OnLoginReply(const uint8_t* packet, size_t length)
{
    m_loginResult = LoadU32(packet + 16);
    m_secondWord = LoadU32(packet + 20);
    if (m_loginResult != 0) {
        // The connection goes at the end of the batch.
        m_loginRefused = true;
        // This one refusal is also reported to the host separately; the user's text follows in
        // OnSessionBatchEnd as for other refusals.
        if (m_loginResult == kDriverTooOld)
            m_host.DriverTooOld();
        return;
    }
    Show(session_text::kLoggedIn, DRIVER_LINK_UP);
    // With an empty user name the host gets no LoggedIn call. Otherwise the name is cut to leave
    // room for the ending zero.
    if (!m_user.empty()) {
        const std::string name = GbkTruncateBytes(Utf8ToGbk(m_user), sizeof m_loginName - 1);
        std::memset(m_loginName, 0, sizeof m_loginName);
        std::memcpy(m_loginName, name.data(), name.size());
        m_host.LoggedIn(m_loginName);
    }
    if (m_observer)
        m_observer->LoginAccepted();
    uint8_t ready[kPacketHeadSize];
    PutHead(ready, kPacketHeadSize, kCommandLoggedIn);
    SendPacket(ready);
}

// False tells the caller that the connection was closed here. Closing as dropped, not as by the
// owner, is what sets this apart from Disconnect: the socket stays in m_socket.
bool FeedSession::OnSessionFrame(const uint8_t* frame, size_t length)
{
    // The session's own copy: the decoders write into it, and it stays put
    // whatever happens to the connection's buffer during the host's calls.
    std::vector<uint8_t> nested;
    // A host call made while a packet is handled can bring in another frame. The inner one then
    // uses a buffer of its own, since overwriting m_packet would change the data under the outer
    // handler.
    std::vector<uint8_t>& packet = m_dispatchDepth == 0 ? m_packet : nested;
    packet.assign(frame, frame + length);
    ++m_dispatchDepth;
    const PacketResult result = DispatchPacket(packet.data(), length);
    --m_dispatchDepth;
    // The frame was whole, so the stream is in step whatever its packet held:
    // only a long run of packets that cannot be taken makes the connection
    // anew, or a login reply that cannot be read, without which the session
    // can't go on.
    const bool lost = m_drops.Count(result, packet.data(), length);
    // For example a login reply of 20 bytes: its head can be read, but it is short of the 24 that
    // OnLoginReply needs.
    const bool loginUnread =
        IsDropped(result) && length >= kPacketHeadSize && LoadU32(packet.data() + 8) == kCommandLoginReply;
    if ((lost || loginUnread) && m_socket) {
        m_socket->Close(ConnectionSocket::kDropped);
        return false;
    }
    return true;
}

// Completes a refusal noted by OnLoginReply. Waiting for the end of the batch keeps the socket in
// place while the frames received with the refusal are still being handled.
void FeedSession::OnSessionBatchEnd()
{
    if (!m_loginRefused)
        return;
    // Cleared first, so a further batch end does not report the same refusal again.
    m_loginRefused = false;
    Disconnect();
    char text[256];
    std::snprintf(text, sizeof text, session_text::kLoginRefused, LoginErrorText(m_loginResult).c_str());
    if (m_observer)
        m_observer->ConnectionEnded();
    Show(text, DRIVER_LINK_DOWN);
}

// Called with the outcome of each connection attempt. Error 0 starts a fresh login; otherwise the
// socket is kept while it will retry, and retired once it has given up.
void FeedSession::OnSessionConnectResult(int error, bool willRetry)
{
    if (error == 0) {
        Show(session_text::kConnected, DRIVER_LINK_CONNECTING);
        // State of the previous connection goes before the login is sent: requests are held back
        // until the new reply, and the login itself gets serial 1.
        m_loginResult = kLoginPending;
        m_secondWord = 0;
        m_serial = 0;
        m_loginRefused = false;
        m_drops.NewConnection();
        SendLogin();
        // Nothing has been delivered on this connection yet; marks left from the last one would
        // make SendHostRequests skip types the host needs again.
        m_subscriptions.ClearSubscriptions();
        return;
    }
    // The log says it in the words the user reads.
    const std::string words = FormatWithText(session_text::kConnectError, SocketErrorText(error));
    std::fprintf(stderr, "feedlink: %s%s\n", words.c_str(),
                 willRetry ? session_text::kWillReconnect : session_text::kConnectStopped);
    if (willRetry) {
        Show(words + session_text::kWillReconnect, DRIVER_LINK_DOWN);
        return;
    }
    Disconnect();
    // The observer hears of the end before the text is shown, so the reason is the last status
    // this method sets.
    if (m_observer)
        m_observer->ConnectionEnded();
    Show(words + session_text::kConnectStopped, DRIVER_LINK_DOWN);
}

// The socket is not retired here, which leaves it able to reconnect; the observer is told of a
// loss, not of an end. The text promises a new attempt only for a dropped connection that will be
// retried.
void FeedSession::OnSessionClosed(int kind, bool willRetry)
{
    if (kind == ConnectionSocket::kFailed)
        Show(session_text::kClosedAfterFailure, DRIVER_LINK_DOWN);
    else
        Show(std::string(session_text::kDropped) + (willRetry ? session_text::kWillReconnect : ""), DRIVER_LINK_DOWN);
    if (m_observer)
        m_observer->ConnectionLost();
}

void FeedSession::OnSessionConnecting()
{
    Show(session_text::kConnecting, DRIVER_LINK_CONNECTING);
}
