#pragma once
// The driver's own state between OpenDriver and CloseDriver: the host's
// descriptor copy, the session with the quote server and the login that
// connects it. Where a desktop runs (a QApplication), the login window shows
// the login and owns the download window and the tray icon; without one the
// login runs on its own from Server.ini.

#include "feedlink/core/DriverLogin.h"
#include "feedlink/core/FeedSession.h"
#include "feedlink/interface/DriverInterface.h"

#include <memory>

class LoginDialog;

class FeedLinkDriver {
public:
    // The one driver of the library.
    static FeedLinkDriver& Instance();

    int32_t Open(DriverDescriptor* descriptor);
    void Close();
    int32_t Request(uint32_t command, void* block);
    void ResetSubscriptions(uint32_t market);
    void ShowWindow(uint32_t which);

    bool IsOpen() const { return m_open; }
    bool IsConnected() const { return m_session && m_session->IsConnected(); }
    const DriverDescriptor& Descriptor() const { return m_descriptor; }
    // The session while open; null otherwise.
    FeedSession* Session() { return m_session.get(); }
    // The login while open; null otherwise.
    DriverLogin* Login() { return m_login.get(); }
    // The login window; null while closed or without a desktop.
    LoginDialog* Window() { return m_window.get(); }

private:
    FeedLinkDriver();
    ~FeedLinkDriver();

    DriverDescriptor m_descriptor{};
    std::unique_ptr<FeedSession> m_session;
    std::unique_ptr<DriverLogin> m_login;
    std::unique_ptr<LoginDialog> m_window;
    bool m_open = false;
};
