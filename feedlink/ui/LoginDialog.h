#pragma once
// The driver's main window: the quote server, user name and password, connect
// and disconnect, the server list's update and the communication settings. It
// shows the driver's login (DriverLogin) and owns the download window and the
// tray icon. It hides after a successful login; the tray icon or the
// program's receiver command brings it back.

#include "feedlink/core/DriverLogin.h"
#include "feedlink/ui/DownloadDialog.h"
#include "feedlink/ui/DriverTray.h"
#include "platform/gui/Dialog.h"

#include <memory>

class LoginDialog : public CDialog, private LoginView {
public:
    enum : UINT { IDD = 1000, IDC_CONNECT = 1000, IDC_SERVER = 1001, IDC_USER = 1002, IDC_PASSWORD = 1003,
                  IDC_SAVE_PASSWORD = 1004, IDC_STATUS = 1005, IDC_UPDATE = 1006, IDC_RECONNECT = 1007,
                  IDC_OFFLINE = 1008, IDC_SETTINGS = 1009 };
    // Sent by the tray icon: show the window.
    static constexpr UINT kShowMessage = 2025;
    static constexpr UINT_PTR kUpdateTimer = 1;

    LoginDialog(DriverLogin& login, FeedSession& session);
    ~LoginDialog() override;

    DownloadDialog& Download() { return *m_download; }
    const DriverTray& Tray() const { return m_tray; }
    // The communication settings, modal; IDOK when they were changed and saved.
    int RunCommSettings();

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void ShowLoginStatus(const std::string& text) override;
    void ConnectionChanged(bool connected) override;
    void ServersChanged() override;
    void LoginAccepted() override;
    void StopDownload(const std::string& status) override;

    DriverLogin& m_login;
    std::unique_ptr<DownloadDialog> m_download;
    DriverTray m_tray;
    int m_selected = -1;
    int m_savePassword = 1;
    int m_autoReconnect = 1;
};
