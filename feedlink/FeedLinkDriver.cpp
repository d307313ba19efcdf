#include "feedlink/FeedLinkDriver.h"

#include <cstring>

FeedLinkDriver& FeedLinkDriver::Instance()
{
    static FeedLinkDriver driver;
    return driver;
}

int32_t FeedLinkDriver::Open(DriverDescriptor* descriptor)
{
    if (!descriptor) {
        // Opened without a host: no callback, nothing written.
        std::memset(&m_descriptor, 0, sizeof m_descriptor);
        m_open = true;
        return 1;
    }
    // A descriptor of another size belongs to another interface; reading a
    // whole record out of a shorter one would read past the host's memory.
    if (descriptor->size != sizeof(DriverDescriptor))
        return 0;
    descriptor->driverVersion = kDriverVersion;
    std::memcpy(&m_descriptor, descriptor, sizeof m_descriptor);
    m_open = true;
    return 1;
}

void FeedLinkDriver::Close()
{
    std::memset(&m_descriptor, 0, sizeof m_descriptor);
    m_open = false;
}

int32_t FeedLinkDriver::Request(uint32_t command, void* block)
{
    // Requests made while not logged in are dropped; the host asks again.
    (void)command;
    (void)block;
    return 1;
}

void FeedLinkDriver::ResetSubscriptions(uint32_t market)
{
    // Nothing has been delivered while not connected: no set to clear, no
    // stored quotes to replay.
    (void)market;
}

void FeedLinkDriver::ShowWindow(uint32_t which)
{
    // The login, download and communication windows come with the connection.
    (void)which;
}
