#pragma once
// The driver process: which data driver the program uses, opening and closing
// it, showing its windows, and the two roads by which its data arrives (the
// callback of the program's own driver, the window message of an outside
// receiver). Everything here runs on the host's thread, the thread that made
// the process; a driver that calls from a thread of its own has its delivery
// copied and carried to the host's thread, and host state is touched only there.

#include "acquisition/BaseDriver.h"
#include "acquisition/DataRequest.h"
#include "acquisition/OutsideDriverInterface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDriverDataSink;
class CDriverDelivery;
class CSettingsManager;

// Set when the main window goes away, never cleared: from then on every data
// entry point returns at once. Any thread may read it.
bool IsAppClosing();
void SetAppClosing(bool closing);

// The driver version the program's own driver wrote at the last successful open.
uint32_t GetDriverVersionSeen();
void SetDriverVersionSeen(uint32_t version);

// The callback placed in the descriptor handed to the program's own driver.
// 0 while closing or with no driver open, else 1.
extern "C" int32_t DriverDataCallback(uint32_t message, void* data);

class CDriverDataProcess {
public:
    // Reads the choice of driver from the settings (null: the program's own driver).
    explicit CDriverDataProcess(const CSettingsManager* settings = nullptr);
    virtual ~CDriverDataProcess();
    CDriverDataProcess(const CDriverDataProcess&) = delete;
    CDriverDataProcess& operator=(const CDriverDataProcess&) = delete;

    // Reads the data-source setting: mode 1 (an outside receiver) when it is
    // 1, else 0. Returns the value read. An open driver stays as it is.
    int32_t ReadDriverMode();
    // 1 when a stockdrv-style receiver is registered, 2 when an SC receiver is
    // (2 wins when both are), -1 otherwise.
    static int32_t FindOutsideDriver();

    // Creates the binding of the configured kind and opens it; tells the user
    // when that fails. Does nothing while a driver is open.
    void OpenDriver();
    // Closes and frees the driver. Asked while the driver's own open is still
    // running (the open waits in loops of its own, where a command or a
    // delivery may ask for it), the close follows as soon as that open has
    // returned: the binding and its library stay until their code has left
    // the stack.
    void CloseDriver();
    bool IsDriverOpen() const;
    // Asks the driver for one of its windows (1 login, 2 download, 3
    // communication settings); tells the user when no driver is open.
    int32_t ShowDriverWindow(uint32_t which);

    // The two roads in. Both may be called from any thread; off the host's
    // thread they copy the delivery, queue it and return 1.
    int32_t OnDriverCallback(uint32_t message, void* data);
    int32_t OnDriverMessage(uint32_t wParam, RCV_DATA* head);

    // Asks the open driver for what a window lacks (DataRequest.h). Nothing
    // without a driver or in mode 1; mode 4 first drops the caller's entries
    // of cycles other than 2, 3, 4 and 8. Mode 2 asks for the extras of day entries.
    void RequestData(SDataRequest& request);
    // The request blocks of the entries, each handed to the driver in turn.
    void SendRequestList(uint32_t mode, const std::vector<SDataRequest::SEntry>& entries, bool withExtras);

    int32_t Mode() const { return m_nMode; }
    CBaseDriver* Driver() const { return m_pDriver.get(); }
    // The window handle outside receivers send their data to.
    DriverWindowHandle* MainWindowHandle() { return &m_window; }
    // Where deliveries go once on the host's thread; null drops them.
    void SetDataSink(CDriverDataSink* sink) { m_pSink = sink; }
    // The folder driver libraries are loaded from (default: the program's own).
    void SetDriverFolder(const std::string& folder) { m_strDriverFolder = folder; }
    const std::string& DriverFolder() const { return m_strDriverFolder; }
    // Deliveries copied off other threads and not yet handed on.
    size_t PendingDeliveries() const;
    // Deliveries refused off other threads because their size could not be checked.
    size_t DroppedDeliveries() const;

    struct HostThreadQueue;

private:
    bool TakesData() const;
    int32_t Receive(bool windowMessage, uint32_t message, void* data);
    void HandOn(bool windowMessage, uint32_t message, void* data);
    void Queue(std::unique_ptr<CDriverDelivery> delivery);
    void DrainDeliveries();

    int32_t m_nMode = 0;
    std::unique_ptr<CBaseDriver> m_pDriver;
    bool m_bOpening = false;         // inside m_pDriver->Open()
    bool m_bCloseAfterOpen = false;  // a close asked for meanwhile
    const CSettingsManager* m_pSettings;
    CDriverDataSink* m_pSink = nullptr;
    std::string m_strDriverFolder;
    DriverWindowHandle m_window{};
    std::unique_ptr<HostThreadQueue> m_queue;
};
