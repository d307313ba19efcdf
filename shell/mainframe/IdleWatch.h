#pragma once
// Tells the main window when the user has left the program alone for a while:
// once no key, mouse or wheel input has reached any of the program's windows
// for the limit, WM_IDLE_NOTICE is posted with the idle seconds in wParam,
// once for each idle spell. Input is seen as it arrives (an application event
// filter that only notes the time) and one timer runs at most once per limit
// while the user works, so nothing polls.

#include "platform/gui/Wnd.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

constexpr UINT WM_IDLE_NOTICE = WM_USER + 1003;

class CIdleWatch : public QObject {
public:
    static constexpr int kIdleLimitMs = 121000;

    explicit CIdleWatch(int limitMs = kIdleLimitMs);
    ~CIdleWatch() override;

    void Start(CWndHandle target);
    // No notice is posted after this returns.
    void Stop();
    bool IsRunning() const { return m_bRunning; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void OnTimer();

    int m_limitMs;
    CWndHandle m_target;
    QTimer m_timer;
    QElapsedTimer m_sinceInput;
    bool m_bRunning = false;
    bool m_bNoticed = false; // this spell was told
};
