/*
 * Downloads data from the quote server one request at a time. Start checks the session, lists the
 * chosen kinds and sends the first request; each matching reply moves the cursor on and sends the
 * next, until StopDownload ends the run, finished or failed. The cursor is m_kindPosition, m_index
 * and m_group: a whole-market kind takes one request, the others one for each security in the
 * quote store. m_running and m_pendingSerial keep late replies from moving it.
 */
#include "feedlink/core/DownloadRun.h"

#include "feedlink/core/FeedSession.h"
#include "feedlink/core/PacketHead.h"
#include "feedlink/core/WireBytes.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kRequestMarker = 50000;
// Results are unsigned, so -4 is compared as 4294967292.
constexpr uint32_t kReplyError = static_cast<uint32_t>(-4);

std::string Formatted(const char* format, const char* a, const char* b = nullptr)
{
    char text[256];
    // The format must have one %s without b and two with it.
    if (b)
        std::snprintf(text, sizeof text, format, a, b);
    else
        std::snprintf(text, sizeof text, format, a);
    return text;
}

} // namespace

// Reply callbacks hold m_self weakly, so they can tell whether this object still exists.
DownloadRun::DownloadRun(FeedSession& session, DownloadView& view)
    : m_session(session), m_view(view), m_self(std::make_shared<DownloadRun*>(this))
{
}

DownloadRun::~DownloadRun() = default;

const char* DownloadRun::KindName(uint32_t kind)
{
    switch (kind) {
    case kDownloadMin1: return "1分钟数据";
    case kDownloadMin5: return "5分钟数据";
    case kDownloadDay: return "日线数据";
    case kDownloadExRights: return "除权数据";
    case kDownloadFinance: return "财务数据";
    case kDownloadF10: return "F10数据";
    case kDownloadBlocks: return "板块数据";
    case kDownloadMinutes: return "分时数据";
    case kDownloadTicks: return "分笔数据";
    }
    return "";
}

// Minutes and ticks carry the market group in the code: group 3 gives 10114 and 10124. The other
// kinds ignore it, and an unknown kind gives 0.
uint32_t DownloadRun::TypeCode(uint32_t kind, uint32_t group)
{
    switch (kind) {
    case kDownloadMin1: return 10012;
    case kDownloadMin5: return 10022;
    case kDownloadDay: return 10032;
    case kDownloadExRights: return 50042;
    case kDownloadFinance: return 50052;
    case kDownloadF10: return 50062;
    case kDownloadBlocks: return 50072;
    case kDownloadMinutes: return group + 10111;
    case kDownloadTicks: return group + 10121;
    }
    return 0;
}

size_t DownloadRun::BuildDownloadKinds(DownloadChoice& choice)
{
    m_kinds.clear();
    // Ticks replace minutes, and the caller's choice is changed to match.
    if (choice.ticks) {
        m_kinds.push_back(kDownloadTicks);
        choice.minutes = false;
    }
    if (choice.minutes)
        m_kinds.push_back(kDownloadMinutes);
    // The order here is the order of the downloads, after ticks or minutes.
    const std::pair<bool, uint32_t> rest[] = {
        {choice.min1, kDownloadMin1},         {choice.min5, kDownloadMin5},     {choice.day, kDownloadDay},
        {choice.finance, kDownloadFinance},   {choice.exRights, kDownloadExRights},
        {choice.blocks, kDownloadBlocks},     {choice.f10, kDownloadF10},
    };
    for (const auto& [ticked, kind] : rest)
        if (ticked)
            m_kinds.push_back(kind);
    m_kindPosition = 0;
    return m_kinds.size();
}

void DownloadRun::Start(DownloadChoice& choice, uint32_t startDate, uint32_t endDate)
{
    // Starting during a run stops it, so one button can serve for both.
    if (m_running) {
        StopDownload("下载已停止");
        return;
    }
    // From the least to the most: no connection wanted, one not yet standing, one without a login.
    // Each has its own message.
    if (m_session.ConnectionState() == ConnectionSocket::kIdle) {
        m_view.ShowDownloadStatus("请先登陆服务器！");
        return;
    }
    if (!m_session.IsConnected()) {
        m_view.ShowDownloadStatus("服务器连接未成功！");
        return;
    }
    if (!m_session.IsLoggedIn()) {
        m_view.ShowDownloadStatus("登陆未成功！");
        return;
    }
    if (BuildDownloadKinds(choice) == 0) {
        QVMessageBox("请选择下载数据类型！");
        return;
    }
    // Group 0 means none chosen yet; SendNextDownloadRequest then takes the store's first.
    m_group = 0;
    m_index = 0;
    // Kept to notice when the store's count changes during the run.
    m_total = m_session.Quotes().TotalCount();
    m_running = true;
    m_startDate = startDate;
    m_endDate = endDate;
    m_view.DownloadRunning(true);
    SendNextDownloadRequest();
}

void DownloadRun::StopDownload(const std::string& status)
{
    // Only a run is wound up, but the status is shown either way. It comes last, or the blank text
    // would replace it.
    if (m_running) {
        m_running = false;
        m_session.ClearInfoReassembly();
        m_view.DownloadRunning(false);
        m_view.ShowDownloadStatus(" ");
        m_view.SetDownloadProgress(0, 0);
    }
    if (!status.empty())
        m_view.ShowDownloadStatus(status);
}

bool DownloadRun::MoveToNextKind()
{
    // Adding on the left also holds for an empty list, where size() - 1 would wrap.
    if (m_kindPosition + 1 >= m_kinds.size())
        return false;
    ++m_kindPosition;
    m_index = 0;
    return true;
}

void DownloadRun::SendNextDownloadRequest()
{
    if (!m_running || m_kindPosition >= m_kinds.size())
        return;
    const QuoteStore& store = m_session.Quotes();
    if (store.TotalCount() != m_total) {
        // New securities: the kind starts again from the first.
        m_group = 0;
        m_index = 0;
        m_total = store.TotalCount();
    }
    if (m_group == 0) {
        m_group = store.NextGroup(0);
        m_index = 0;
    }
    if (m_index == 0)
        m_view.SetDownloadProgress(m_total, 0);
    const uint32_t kind = m_kinds[m_kindPosition];
    // One request covers all securities, so no code is sent.
    if (WholeMarket(kind)) {
        m_view.ShowDownloadStatus(Formatted("正在下载[%s]数据", KindName(kind)));
        Send(TypeCode(kind, m_group), "");
        return;
    }
    QuoteListEntry entry;
    bool found = store.RecordAt(m_index, entry);
    // Steps over records without a code. For a record of another group only m_group changes and
    // the same record is read again: at group 1, a security of group 2 sets 2 and the second pass
    // accepts it. A record with group 0 keeps the current group.
    while (found && (entry.code[0] == 0 || (entry.group != 0 && entry.group != m_group))) {
        if (entry.code[0] == 0)
            ++m_index;
        else
            m_group = entry.group; // minutes and ticks are asked by the security's group
        found = store.RecordAt(m_index, entry);
    }
    if (!found) {
        if (m_index == 0 || m_total == 0) {
            // Nothing to ask for is no completed download.
            StopDownload("没有码表！");
            return;
        }
        // The call nests at most once for each kind left, since the position has moved on before
        // it.
        if (MoveToNextKind())
            SendNextDownloadRequest();
        else
            StopDownload("下载完成！");
        return;
    }
    // The name may fill its array with no ending zero, so its length is bounded by the field.
    const std::string name = GbkToUtf8(std::string(entry.name, strnlen(entry.name, sizeof entry.name)));
    m_view.ShowDownloadStatus(Formatted("请求 %s [%s]数据", name.c_str(), KindName(kind)));
    Send(TypeCode(kind, m_group), entry.code);
}

void DownloadRun::Send(uint32_t type, const char* code)
{
    uint8_t request[kRequestLength] = {};
    StoreU32(request, kRequestLength);
    StoreU32(request + 4, kPacketFlags);
    StoreU32(request + 8, kCommandRequest);
    StoreU16(request + 16, static_cast<uint16_t>(type));
    // At most 8 bytes, offsets 18 to 25; a shorter code, or the empty one of a whole-market kind,
    // leaves zeros from the initialised buffer.
    std::memcpy(request + 18, code, strnlen(code, 8));
    StoreU16(request + 28, kRequestMarker);
    StoreU32(request + 30, m_startDate);
    StoreU32(request + 34, m_endDate);
    // The session may answer after this object is gone; the weak pointer then makes the callback
    // do nothing.
    std::weak_ptr<DownloadRun*> self = m_self;
    const uint32_t serial = m_session.QueuePacket(request, [self](uint32_t s, uint32_t result) {
        if (auto run = self.lock())
            (*run)->OnDownloadReply(s, result);
    });
    // Stored before the flush, so the reply is compared with this request. Serial 0 means the
    // packet was not queued.
    m_pendingSerial = serial;
    if (serial == 0) {
        StopDownload("下载失败,请稍后重试！");
        return;
    }
    m_session.FlushSendQueue();
}

void DownloadRun::OnDownloadReply(uint32_t serial, uint32_t result)
{
    if (result == kReplyError) {
        StopDownload("请求回复错误");
        return;
    }
    // A reply to a request of an earlier, stopped run has another serial and must not advance this
    // one.
    if (serial != m_pendingSerial || !m_running)
        return;
    const uint32_t kind = m_kinds[m_kindPosition];
    // The single reply completes the kind.
    if (WholeMarket(kind)) {
        if (MoveToNextKind())
            SendNextDownloadRequest();
        else
            StopDownload("下载完成");
        return;
    }
    // Counted after the reply, so the progress shows securities answered: the first reply gives 1
    // of m_total.
    ++m_index;
    m_view.SetDownloadProgress(m_total, m_index);
    SendNextDownloadRequest();
}
