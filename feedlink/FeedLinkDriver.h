#pragma once
// The driver's own state between OpenDriver and CloseDriver: the host's
// descriptor copy and the session with the quote server, which the login
// window connects.

#include "feedlink/core/FeedSession.h"
#include "feedlink/interface/DriverInterface.h"

#include <memory>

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

private:
    FeedLinkDriver() = default;

    DriverDescriptor m_descriptor{};
    std::unique_ptr<FeedSession> m_session;
    bool m_open = false;
};
