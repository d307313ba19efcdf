#include "feedlink/FeedLinkDriver.h"

#include "feedlink/core/InstallationId.h"
#include "platform/core/DataRoot.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The library keeps its own copy of the data root: the one the program was
// started with, read from the process's own command line and environment.
void EnsureDataRoot()
{
    if (!GetDataRoot().empty())
        return;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? all.size() : end + 1;
    }
    SetDataRoot(ResolveDataRoot(args));
}

uint32_t InstallationIdOfThisProgram()
{
    EnsureDataRoot();
    return DriverInstallationId();
}

} // namespace

FeedLinkDriver& FeedLinkDriver::Instance()
{
    static FeedLinkDriver driver;
    return driver;
}

int32_t FeedLinkDriver::Open(DriverDescriptor* descriptor)
{
    if (descriptor) {
        // A descriptor of another size belongs to another interface; reading a
        // whole record out of a shorter one would read past the host's memory.
        if (descriptor->size != sizeof(DriverDescriptor))
            return 0;
        descriptor->driverVersion = kDriverVersion;
        std::memcpy(&m_descriptor, descriptor, sizeof m_descriptor);
    } else {
        // Opened without a host: no callback, nothing written.
        std::memset(&m_descriptor, 0, sizeof m_descriptor);
    }
    if (!m_session) {
        m_session = std::make_unique<FeedSession>();
        m_session->SetInstallationIdSource(InstallationIdOfThisProgram);
    }
    m_session->SetDescriptor(m_descriptor);
    m_open = true;
    return 1;
}

void FeedLinkDriver::Close()
{
    m_session.reset();
    std::memset(&m_descriptor, 0, sizeof m_descriptor);
    m_open = false;
}

int32_t FeedLinkDriver::Request(uint32_t command, void* block)
{
    // Requests made while not logged in are dropped by the session; the host asks again.
    if (command == kDriverRequestCommand && m_session && block)
        m_session->SendHostRequests(static_cast<const DriverRequestBlock*>(block));
    return 1;
}

void FeedLinkDriver::ResetSubscriptions(uint32_t market)
{
    if (m_session)
        m_session->ResetSubscriptions(market);
}

void FeedLinkDriver::ShowWindow(uint32_t which)
{
    // The login, download and communication windows come with the dialogs.
    (void)which;
}
