#pragma once
// A modeless dialog that runs a long calculation on a worker thread. The
// worker polls the running flag and stops when it reads 0; a worker is never
// killed, so it cannot leave a lock or a busy flag held.
//
// Cancelling clears the flag and waits for the worker while delivering only
// this dialog's own queued messages, so a worker posting or sending to it is
// not stuck. Destroying the window stops the worker in OnDestroy, before any
// destructor runs, and pumps nothing: by then the window no longer takes
// messages, and a worker sending to it is released at once with 0. A derived
// dialog deleted while its window still exists stops the worker in its own
// destructor (StopWorker), since the worker may use the derived members.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "controls/dialogs/QVModelessDlg.h"

// One worker thread with a finished mark.
class CQVWorkerThread {
public:
    explicit CQVWorkerThread(std::function<void()> body);
    ~CQVWorkerThread(); // joins
    CQVWorkerThread(const CQVWorkerThread&) = delete;
    CQVWorkerThread& operator=(const CQVWorkerThread&) = delete;
    bool IsRunning() const { return !m_finished.load(); }
    void Join();

private:
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

class CQVThreadDlg : public CQVModelessDlg {
public:
    CQVThreadDlg(UINT templateId, UINT notifyMessage, CWnd* parent);
    ~CQVThreadDlg() override;

    // Derived dialogs check their input, start the worker (StartThread) and
    // then call the base to set the running flag.
    virtual void StartWork();
    // Derived dialogs handle the worker's done message here.
    virtual void EndWork();
    void OnCancel() override;

    // Starts body on a worker; it gets the running flag to poll. FALSE while a worker still runs.
    BOOL StartThread(std::function<void(const std::atomic<int>& running)> body);
    // Clears the flag and waits for the worker (this dialog's messages keep flowing).
    void StopWorker();
    bool IsWorkerRunning() const { return m_pWorkThread && m_pWorkThread->IsRunning(); }

    std::unique_ptr<CQVWorkerThread> m_pWorkThread;
    std::atomic<int> m_bRunning{0};

protected:
    void OnDestroy() override;

private:
    bool m_stopping = false;
};
