#pragma once
// The download of history and information for every security of the quote
// store, one request at a time: each request is queued with a completion, and
// its reply (delivered to the host like any other data) moves the download on
// to the next security, then to the next kind. The download window shows it
// through DownloadView.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FeedSession;

class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void ShowDownloadStatus(const std::string& text) = 0;
    virtual void SetDownloadProgress(size_t range, size_t position) = 0;
    // Running: the kind boxes and dates are locked and the button reads "停止".
    virtual void DownloadRunning(bool running) = 0;
};

// The kinds by their codes.
enum DownloadKind : uint32_t {
    kDownloadMin1 = 10,
    kDownloadMin5 = 20,
    kDownloadDay = 30,
    kDownloadExRights = 40,
    kDownloadFinance = 50,
    kDownloadF10 = 60,
    kDownloadBlocks = 70,
    kDownloadMinutes = 110,
    kDownloadTicks = 120,
};

// What the user ticked.
struct DownloadChoice {
    bool minutes = false; // "分时数据"
    bool ticks = false;   // "分笔数据"
    bool min1 = false;
    bool min5 = false;
    bool day = false;
    bool finance = false;
    bool exRights = false;
    bool blocks = false;
    bool f10 = false;
};

class DownloadRun {
public:
    static constexpr size_t kRequestLength = 42;

    DownloadRun(FeedSession& session, DownloadView& view);
    ~DownloadRun();
    DownloadRun(const DownloadRun&) = delete;
    DownloadRun& operator=(const DownloadRun&) = delete;

    // The kind list of the choice; ticks win over minutes, whose box is then
    // cleared in `choice`. The kind position goes back to the first.
    size_t BuildDownloadKinds(DownloadChoice& choice);
    // The start button while idle, with the dates in seconds since 1970; the
    // user is told (message box) when no kind is ticked.
    void Start(DownloadChoice& choice, uint32_t startDate, uint32_t endDate);
    // Only while running; the status line then shows `status` (a single
    // space when none is given).
    void StopDownload(const std::string& status = {});
    void SendNextDownloadRequest();
    void OnDownloadReply(uint32_t serial, uint32_t result);

    bool IsRunning() const { return m_running; }
    const std::vector<uint32_t>& Kinds() const { return m_kinds; }

    static const char* KindName(uint32_t kind);
    // The wire type of a kind for a security of `group`.
    static uint32_t TypeCode(uint32_t kind, uint32_t group);
    static bool WholeMarket(uint32_t kind) { return kind == kDownloadExRights || kind == kDownloadFinance || kind == kDownloadBlocks; }

private:
    void Send(uint32_t type, const char* code);
    bool MoveToNextKind();

    FeedSession& m_session;
    DownloadView& m_view;
    std::vector<uint32_t> m_kinds;
    size_t m_kindPosition = 0;
    uint32_t m_group = 0;
    size_t m_index = 0;
    size_t m_total = 0;
    uint32_t m_pendingSerial = 0;
    uint32_t m_startDate = 0;
    uint32_t m_endDate = 0;
    bool m_running = false;
    // Completions still queued in the session find out whether the run is gone.
    std::shared_ptr<DownloadRun*> m_self;
};
