#include "feedlink/FeedLinkDriver.h"

#include "feedlink/core/InstallationId.h"
#include "feedlink/ui/LoginDialog.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiMessageBox.h"
#include "platform/gui/Messages.h"

#include <QApplication>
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

// A desktop runs when the program made a widget application.
bool DesktopRuns()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The library has its own copy of the message-box layer: boxes are shown as
// real boxes unless someone already answers them (a test's script).
void ShowMessageBoxesOnTheDesktop()
{
    MessageBoxHandler previous = SetMessageBoxHandler({});
    if (previous)
        SetMessageBoxHandler(std::move(previous));
    else
        InstallGuiMessageBoxHandler();
}

FeedLinkDriver::FeedLinkDriver() = default;
FeedLinkDriver::~FeedLinkDriver() = default;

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
    if (!m_login) {
        EnsureDataRoot();
        m_login = std::make_unique<DriverLogin>(*m_session, GetDataRoot(), nullptr);
        if (DesktopRuns()) {
            ShowMessageBoxesOnTheDesktop();
            m_window = std::make_unique<LoginDialog>(*m_login, *m_session);
            m_window->Create(LoginDialog::IDD);
        } else {
            m_login->LoadServerIni();
        }
        if (m_login->Settings().autoConnect)
            m_login->ConnectToServer(m_login->StartSelection());
    }
    // Connecting by itself, the window only shows how it goes: the keyboard
    // stays with the program that opened the driver. Without it the user
    // logs in here and gets the keyboard.
    if (m_window && m_window->IsWindow())
        m_window->ShowWindow(m_login->Settings().autoConnect ? SW_SHOWNOACTIVATE : SW_SHOW);
    return 1;
}

void FeedLinkDriver::Close()
{
    // The window saves Server.ini as it goes; without one the login does.
    const bool hadWindow = m_window != nullptr;
    m_window.reset();
    if (m_login && !hadWindow)
        m_login->SaveServerIni();
    m_login.reset();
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
    if (!m_window || !m_window->IsWindow())
        return;
    switch (which) {
    case 1: m_window->ShowWindow(SW_SHOW); break;
    case 2: m_window->Download().ShowWindow(SW_SHOW); break;
    case 3: m_window->RunCommSettings(); break;
    default: break;
    }
}
