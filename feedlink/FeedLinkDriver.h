#pragma once
// The driver's own state between OpenDriver and CloseDriver: the host's
// descriptor copy and the session. The connection to a quote server and the
// driver's windows are not built yet: the driver stays "not connected", drops
// every request and has nothing to replay.

#include "feedlink/interface/DriverInterface.h"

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
    bool IsConnected() const { return false; }
    const DriverDescriptor& Descriptor() const { return m_descriptor; }

private:
    FeedLinkDriver() = default;

    DriverDescriptor m_descriptor{};
    bool m_open = false;
};
