/*
 * Holds the life cycle that the driver bindings share. Open finds the path, has the derived class
 * load and start the library, and undoes the load when either step fails; Close quits, frees and
 * clears in that order. A non-null m_hLibrary is what counts as open.
 */
#include "acquisition/BaseDriver.h"

#include "acquisition/DriverLibrary.h"
#include "platform/core/Registry.h"

#include <utility>

CBaseDriver::CBaseDriver(DriverKind kind, std::string folder) : m_kind(kind), m_strFolder(std::move(folder)) {}

CBaseDriver::~CBaseDriver()
{
    // Quit is not called here, since the derived part is already gone; a driver that needs its
    // quit entry must be closed before it is destroyed.
    FreeDriverLibrary();
}

int32_t CBaseDriver::Open()
{
    if (IsLoaded())
        return 1;
    if (m_strPath.empty())
        m_strPath = FindLibraryPath();
    if (m_strPath.empty()) {
        m_strLoadError = "no driver library";
        return 0;
    }
    if (!LoadLibrary()) {
        // The library may have loaded and only an entry be missing, so the handle is freed on this
        // path too.
        FreeDriverLibrary();
        ResetPointers();
        return 0;
    }
    if (Initialise())
        return 1;
    FreeDriverLibrary();
    ResetPointers();
    return 0;
}

void CBaseDriver::Close()
{
    if (!IsLoaded())
        return;
    Quit();
    FreeDriverLibrary();
    ResetPointers();
}

void CBaseDriver::FreeDriverLibrary()
{
    FreeDriverLibraryHandle(m_hLibrary);
    m_hLibrary = nullptr;
}

std::string CBaseDriver::ReadDriverPath(DriverKind kind)
{
    const char* valueName = kind == DRIVER_KIND_STOCKDRV ? kStockDriverValue
                            : kind == DRIVER_KIND_SC     ? kSCDriverValue
                                                         : nullptr;
    std::string value;
    if (!valueName || !RegGetString(kStockDriverKey, valueName, value))
        return {};
    // The value is read into a 260-byte buffer.
    constexpr size_t kMaxPath = 259;
    if (value.size() > kMaxPath)
        value.resize(kMaxPath);
    if (size_t nul = value.find('\0'); nul != std::string::npos)
        value.resize(nul);
    return value;
}

bool CBaseDriver::LoadFromPath()
{
    if (m_strPath.empty())
        m_strPath = FindLibraryPath();
    if (m_strPath.empty()) {
        m_strLoadError = "no driver library";
        return false;
    }
    m_hLibrary = LoadDriverLibrary(m_strPath, m_strLoadError);
    return m_hLibrary != nullptr;
}
