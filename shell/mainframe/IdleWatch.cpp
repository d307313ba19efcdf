/*
 * Stamps m_sinceInput from an application-wide event filter and posts a notice to the target
 * window after a spell without input. The filter does not touch the running timer; OnTimer
 * compares the gap and waits again for the rest. Start installs the filter and Stop removes it,
 * and the destructor stops too.
 */
#include "shell/mainframe/IdleWatch.h"

#include <QCoreApplication>
#include <QEvent>

CIdleWatch::CIdleWatch(int limitMs) : m_limitMs(limitMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CIdleWatch::~CIdleWatch() { Stop(); }

void CIdleWatch::Start(CWndHandle target)
{
    Stop();
    m_target = target;
    m_bRunning = true;
    m_bNoticed = false;
    m_sinceInput.start();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    m_timer.start(m_limitMs);
}

void CIdleWatch::Stop()
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    m_timer.stop();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_target = CWndHandle();
}

bool CIdleWatch::eventFilter(QObject* obj, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
        m_sinceInput.start();
        if (m_bNoticed) {
            // A new spell begins: it is timed from now.
            m_bNoticed = false;
            m_timer.start(m_limitMs);
        }
        break;
    default: break;
    }
    return QObject::eventFilter(obj, e);
}

void CIdleWatch::OnTimer()
{
    if (!m_bRunning)
        return;
    const qint64 idle = m_sinceInput.elapsed();
    if (idle < m_limitMs) {
        // With a limit of 121000 ms and the last input 100000 ms after the start, the first firing
        // finds 21000 ms idle and waits 100000 more.
        m_timer.start(static_cast<int>(m_limitMs - idle));
        return;
    }
    m_bNoticed = true;
    m_target.PostMessage(WM_IDLE_NOTICE, static_cast<WPARAM>(idle / 1000), 0);
}
