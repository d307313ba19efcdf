/*
 * Opens the configured data driver, closes it again and brings what it delivers to one sink on the
 * host's thread. A driver calls in through the exported callback or through a window-like struct
 * with a send function; both paths meet in Receive. Calls on the host's thread go straight to the
 * sink, while those from other threads are copied, queued and announced by a posted message that
 * makes DrainDeliveries hand them on in order. Whether data is taken depends on the closing flag
 * and on an open driver, checked again when the queue is drained.
 */
#include "acquisition/DriverDataProcess.h"

#include "acquisition/DriverDataSink.h"
#include "acquisition/DriverDelivery.h"
#include "acquisition/DriverMessages.h"
#include "acquisition/QvDriver.h"
#include "acquisition/SCDriver.h"
#include "acquisition/TsDriver.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/net/SocketMessageWindow.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {

// Atomic because driver threads read it in Receive.
std::atomic<bool> g_appClosing{false};
std::atomic<uint32_t> g_driverVersionSeen{0};
// The process the program's own driver calls back into.
std::atomic<CDriverDataProcess*> g_callbackTarget{nullptr};

// The message that tells the host's thread deliveries are waiting.
constexpr unsigned kDeliveriesWaiting = WM_DRIVER_DATA;

// Stands in for a window's message procedure: context carries the process, and messages other than
// WM_DRIVER_DATA return 0.
intptr_t SendToDriverProcess(DriverWindowHandle* window, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (!window || msg != WM_DRIVER_DATA)
        return 0;
    auto* process = static_cast<CDriverDataProcess*>(window->context);
    return process->OnDriverMessage(static_cast<uint32_t>(wParam), reinterpret_cast<RCV_DATA*>(lParam));
}

} // namespace

bool IsAppClosing() { return g_appClosing.load(); }
void SetAppClosing(bool closing) { g_appClosing.store(closing); }
uint32_t GetDriverVersionSeen() { return g_driverVersionSeen.load(); }
void SetDriverVersionSeen(uint32_t version) { g_driverVersionSeen.store(version); }

// The callback has no context argument, so the process is found through g_callbackTarget, which
// the latest constructed process sets.
extern "C" int32_t DriverDataCallback(uint32_t message, void* data)
{
    CDriverDataProcess* process = g_callbackTarget.load();
    return process ? process->OnDriverCallback(message, data) : 0;
}

// Deliveries copied off other threads, waiting for the host's thread.
struct CDriverDataProcess::HostThreadQueue {
    explicit HostThreadQueue(CDriverDataProcess& process)
        : window([&process](unsigned msg, uintptr_t, intptr_t) {
              if (msg == kDeliveriesWaiting)
                  process.DrainDeliveries();
          })
    {
    }

    // Guards waiting and dropped. driverOpen is a separate atomic so that other threads can test
    // it without touching m_pDriver.
    mutable std::mutex lock;
    std::deque<std::unique_ptr<CDriverDelivery>> waiting;
    size_t dropped = 0;
    std::atomic<bool> driverOpen{false};
    CSocketMessageWindow window; // bound to the host's thread
};

CDriverDataProcess::CDriverDataProcess(const CSettingsManager* settings)
    : m_pSettings(settings), m_strDriverFolder(GetExecutableDirectory()),
      m_queue(std::make_unique<HostThreadQueue>(*this))
{
    m_window.size = sizeof m_window;
    m_window.SendMessage = SendToDriverProcess;
    m_window.context = this;
    ReadDriverMode();
    g_callbackTarget.store(this);
}

CDriverDataProcess::~CDriverDataProcess()
{
    // Closed while g_callbackTarget is still set, so calls made during closing find a live
    // process. The exchange then clears the target only if it is still this object, leaving a
    // newer process in place.
    CloseDriver();
    CDriverDataProcess* self = this;
    g_callbackTarget.compare_exchange_strong(self, nullptr);
}

int32_t CDriverDataProcess::ReadDriverMode()
{
    const int32_t value = m_pSettings ? m_pSettings->GetInt(SET_DATA_SOURCE) : 0;
    // A value other than 1 selects the program's own driver, yet the raw value is returned: a
    // setting of 2 gives mode 0 and returns 2.
    m_nMode = value == 1 ? 1 : 0;
    return value;
}

int32_t CDriverDataProcess::FindOutsideDriver()
{
    int32_t result = -1;
    if (!CBaseDriver::ReadDriverPath(DRIVER_KIND_STOCKDRV).empty())
        result = 1;
    // Tested last, so this kind wins when both paths are set; -1 means neither is.
    if (!CBaseDriver::ReadDriverPath(DRIVER_KIND_SC).empty())
        result = 2;
    return result;
}

void CDriverDataProcess::OpenDriver()
{
    // Replacing an open binding would free its library under a running driver.
    if (m_pDriver)
        return;
    if (m_nMode == 1) {
        switch (FindOutsideDriver()) {
        case 1:
            m_pDriver = std::make_unique<CTsDriver>(m_strDriverFolder, &m_window);
            break;
        case 2:
            m_pDriver = std::make_unique<CSCDriver>(m_strDriverFolder, &m_window);
            break;
        default:
            QVMessageBox(kNoDataDriverText, MB_OK);
            return;
        }
    } else {
        m_pDriver = std::make_unique<CQvDriver>(m_strDriverFolder);
    }
    // Open before the process counts as open: a driver may call back while it starts.
    m_queue->driverOpen.store(true);
    // Open() may lead back into CloseDriver. Destroying the driver then would pull it from under
    // its own running call, so CloseDriver only notes the wish and it is carried out after Open()
    // returns.
    m_bOpening = true;
    m_bCloseAfterOpen = false;
    const bool opened = m_pDriver->Open() != 0;
    m_bOpening = false;
    if (opened) {
        if (m_bCloseAfterOpen)
            CloseDriver();
        return;
    }
    m_queue->driverOpen.store(false);
    m_pDriver.reset();
    // No error box when closing was asked for during the start.
    if (!m_bCloseAfterOpen)
        QVMessageBox(kDriverInitFailedText, MB_OK);
}

void CDriverDataProcess::CloseDriver()
{
    if (!m_pDriver)
        return;
    if (m_bOpening) {
        m_bCloseAfterOpen = true;
        return;
    }
    // The driver object and the flag stay until Close() returns, so other threads may still queue
    // meanwhile; those deliveries reach the sink only if a driver is open when they are drained.
    m_pDriver->Close();
    m_queue->driverOpen.store(false);
    m_pDriver.reset();
}

bool CDriverDataProcess::IsDriverOpen() const
{
    return m_pDriver && m_pDriver->IsLoaded();
}

int32_t CDriverDataProcess::ShowDriverWindow(uint32_t which)
{
    if (!m_pDriver) {
        QVMessageBox(kOpenReceiverFirstText, MB_OK);
        return 0;
    }
    return m_pDriver->Show(which);
}

// For the host's thread only, since it reads m_pDriver without a lock.
bool CDriverDataProcess::TakesData() const
{
    return !IsAppClosing() && IsDriverOpen();
}

int32_t CDriverDataProcess::OnDriverCallback(uint32_t message, void* data)
{
    return Receive(false, message, data);
}

int32_t CDriverDataProcess::OnDriverMessage(uint32_t wParam, RCV_DATA* head)
{
    return Receive(true, wParam, head);
}

// Returns 1 when the delivery was accepted and 0 when closing or without an open driver. An
// accepted delivery may still not reach the sink: none may be set, the copy may have failed, or
// the driver may close before the drain.
int32_t CDriverDataProcess::Receive(bool windowMessage, uint32_t message, void* data)
{
    if (m_queue->window.IsOwnerThread()) {
        if (!TakesData())
            return 0;
        HandOn(windowMessage, message, data);
        return 1;
    }
    // Another thread: only the flags may be read here, the rest waits for the
    // host's thread.
    if (IsAppClosing() || !m_queue->driverOpen.load())
        return 0;
    // The copy is made during the driver's call, so the later hand-over does not use the driver's
    // pointer.
    Queue(windowMessage ? CDriverDelivery::FromWindowMessage(message, static_cast<const RCV_DATA*>(data))
                        : CDriverDelivery::FromCallback(message, data));
    return 1;
}

void CDriverDataProcess::Queue(std::unique_ptr<CDriverDelivery> delivery)
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    // A null delivery is counted instead of queued, and no message is posted for it.
    if (!delivery) {
        ++m_queue->dropped;
        return;
    }
    m_queue->waiting.push_back(std::move(delivery));
    // One message is posted per delivery, but one drain empties the queue. After three quick
    // deliveries the first message can hand on all three, and the other two find nothing.
    m_queue->window.PostMessage(kDeliveriesWaiting, 0, 0);
}

void CDriverDataProcess::DrainDeliveries()
{
    for (;;) {
        std::unique_ptr<CDriverDelivery> delivery;
        {
            // The lock covers only the removal. Holding it during HandOn would block driver
            // threads while the sink works, and a sink that asks for PendingDeliveries would lock
            // the same mutex twice.
            std::lock_guard<std::mutex> guard(m_queue->lock);
            if (m_queue->waiting.empty())
                return;
            delivery = std::move(m_queue->waiting.front());
            m_queue->waiting.pop_front();
        }
        // The program may have started closing, or the driver closed, since
        // the delivery was queued.
        if (TakesData())
            HandOn(delivery->IsWindowMessage(), delivery->Message(), delivery->Data());
    }
}

void CDriverDataProcess::HandOn(bool windowMessage, uint32_t message, void* data)
{
    // Without a sink the data is discarded, not kept for one set later.
    if (!m_pSink)
        return;
    if (windowMessage)
        m_pSink->OnDriverWindowMessage(message, static_cast<RCV_DATA*>(data));
    else
        m_pSink->OnDriverCallback(message, data);
}

size_t CDriverDataProcess::PendingDeliveries() const
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    return m_queue->waiting.size();
}

// Counts failed copies only, not deliveries refused by Receive or discarded while draining.
size_t CDriverDataProcess::DroppedDeliveries() const
{
    std::lock_guard<std::mutex> guard(m_queue->lock);
    return m_queue->dropped;
}
