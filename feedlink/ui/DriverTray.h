#pragma once
// The driver's icon in the desktop's notification area, through which the
// hidden login window comes back: a right-button release or a left
// double-click sends the target message to the target window; other clicks do
// nothing and no menu is shown. Where the desktop has no notification area
// (or no desktop runs) there is no icon, and the login window comes back only
// through the program's receiver command.

#include "platform/gui/Wnd.h"

#include <memory>
#include <string>

class QSystemTrayIcon;

class DriverTray {
public:
    static constexpr UINT kMouseDoubleClick = 0x203; // WM_LBUTTONDBLCLK
    static constexpr UINT kMouseRightUp = 0x205;     // WM_RBUTTONUP

    DriverTray();
    ~DriverTray();
    DriverTray(const DriverTray&) = delete;
    DriverTray& operator=(const DriverTray&) = delete;

    // Adds the icon with its tip (at most 63 bytes); false where there is no
    // notification area.
    bool Create(CWnd* target, UINT targetMessage, const std::string& tip);
    bool HasIcon() const { return m_icon != nullptr; }
    const std::string& Tip() const { return m_tip; }
    // A mouse message on the icon.
    void OnTrayNotification(UINT mouseMessage);

private:
    CWnd* m_target = nullptr;
    UINT m_message = 0;
    std::string m_tip;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};
