/*
 * Loads an outside receiver's library, finds its entry points by name, starts it with a block
 * carrying a window and a message number, and stops it again; LoadLibrary has to come before
 * Initialise, which succeeds only through the SCInit pointer found there.
 */
#include "acquisition/SCDriver.h"

#include "acquisition/DriverLibrary.h"
#include "platform/core/MessageBox.h"

#include <utility>

CSCDriver::CSCDriver(std::string folder, DriverWindowHandle* window)
    : CBaseDriver(DRIVER_KIND_SC, std::move(folder)), m_pMainWindow(window)
{
}

CSCDriver::~CSCDriver() = default;

std::string CSCDriver::FindLibraryPath()
{
    return DriverLibraryPath(m_strFolder, ReadDriverPath(DRIVER_KIND_SC));
}

int32_t CSCDriver::LoadLibrary()
{
    if (!LoadFromPath()) {
        const size_t slash = m_strPath.find_last_of('/');
        QVMessageBox("cannot load library: " + m_strPath.substr(slash == std::string::npos ? 0 : slash + 1), MB_OK);
        return 0;
    }
    // Whatever is missing, the library counts as loaded; a missing SCInit
    // makes the start fail.
    m_pfnSCInit = reinterpret_cast<SCInitFunction>(FindDriverEntry(m_hLibrary, "SCInit"));
    m_pfnSCAskData = reinterpret_cast<SCAskDataFunction>(FindDriverEntry(m_hLibrary, "SCAskData"));
    m_pfnSCQuit = reinterpret_cast<SCQuitFunction>(FindDriverEntry(m_hLibrary, "SCQuit"));
    m_pfnSCGetInfo = reinterpret_cast<SCGetInfoFunction>(FindDriverEntry(m_hLibrary, "SCGetInfo"));
    return 1;
}

// A nonzero answer from SCInit means started; zero and a missing entry both end in the load error.
// The block is zeroed first, so fields not set here reach the library as 0.
bool CSCDriver::Initialise()
{
    m_hWindow = m_pMainWindow;
    SCInitBlock block{};
    block.version = 1;
    block.flags = 0x20;
    block.tag = kSCInitTag;
    block.window = m_hWindow;
    block.message = WM_DRIVER_DATA;
    if (m_pfnSCInit && m_pfnSCInit(&block, sizeof block) != 0)
        return true;
    m_strLoadError = m_strPath + " refused to start";
    return false;
}

void CSCDriver::Quit()
{
    if (m_pfnSCQuit)
        m_pfnSCQuit();
}

// The main window is kept, so a later Initialise can hand it out again.
void CSCDriver::ResetPointers()
{
    m_pfnSCInit = nullptr;
    m_pfnSCAskData = nullptr;
    m_pfnSCQuit = nullptr;
    m_pfnSCGetInfo = nullptr;
    m_hWindow = nullptr;
}
