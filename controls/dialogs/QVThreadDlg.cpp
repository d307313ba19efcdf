#include "controls/dialogs/QVThreadDlg.h"

#include <QCoreApplication>
#include <QThread>

CQVWorkerThread::CQVWorkerThread(std::function<void()> body)
    : m_thread([this, body = std::move(body)] {
          body();
          m_finished.store(true);
      })
{
}

CQVWorkerThread::~CQVWorkerThread() { Join(); }

void CQVWorkerThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

CQVThreadDlg::CQVThreadDlg(UINT templateId, UINT notifyMessage, CWnd* parent)
    : CQVModelessDlg(templateId, notifyMessage, parent)
{
}

CQVThreadDlg::~CQVThreadDlg() { StopWorker(); }

void CQVThreadDlg::StartWork() { m_bRunning.store(1); }
void CQVThreadDlg::EndWork() { m_bRunning.store(0); }

BOOL CQVThreadDlg::StartThread(std::function<void(const std::atomic<int>& running)> body)
{
    if (IsWorkerRunning())
        return FALSE;
    if (m_pWorkThread)
        m_pWorkThread->Join();
    m_bRunning.store(1);
    m_pWorkThread = std::make_unique<CQVWorkerThread>([this, body = std::move(body)] { body(m_bRunning); });
    return TRUE;
}

void CQVThreadDlg::StopWorker()
{
    m_bRunning.store(0);
    if (!m_pWorkThread || m_stopping)
        return;
    m_stopping = true;
    // While the window takes messages, the worker may wait on one it sent to
    // this dialog: deliver this dialog's queued messages (and nothing else)
    // until it has ended. A window being destroyed takes none and releases
    // its senders, so there the worker is simply joined.
    const bool guiThread = QCoreApplication::instance() &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    while (guiThread && m_pWorkThread->IsRunning() && GetHandle().IsWindow()) {
        DeliverQueuedMessages();
        QThread::msleep(1);
    }
    m_pWorkThread->Join();
    m_stopping = false;
}

void CQVThreadDlg::OnCancel()
{
    StopWorker();
    CQVModelessDlg::OnCancel();
}

void CQVThreadDlg::OnDestroy()
{
    StopWorker();
    CQVModelessDlg::OnDestroy();
}
