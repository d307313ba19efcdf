#pragma once
// The program's icon in the desktop's notification area. Adding and deleting
// it are remembered even where the desktop shows no such icons (then nothing
// appears), so the program's state does not depend on the desktop.

#include <QIcon>
#include <functional>
#include <memory>
#include <string>

class QSystemTrayIcon;

class CNotifyIcon {
public:
    CNotifyIcon();
    ~CNotifyIcon();
    CNotifyIcon(const CNotifyIcon&) = delete;
    CNotifyIcon& operator=(const CNotifyIcon&) = delete;

    void Add(const QIcon& icon, const std::string& tip);
    void Delete();
    bool IsAdded() const { return m_bAdded; }
    // True when the desktop shows notification-area icons.
    static bool IsAvailable();

    // A click or double click on the icon.
    std::function<void()> onActivated;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
    bool m_bAdded = false;
};
