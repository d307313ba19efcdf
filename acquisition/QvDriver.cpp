/*
 * Binds a driver library to the base class's operations through function pointers. LoadLibrary
 * fetches one export, checks the table it returns and copies its entries; Initialise then opens
 * the driver, and Show, Reset and Request forward to it. A null pointer means the entry is not
 * bound, and those calls then return 0.
 */
#include "acquisition/QvDriver.h"

#include "acquisition/DriverDataProcess.h"
#include "acquisition/DriverLibrary.h"
#include "platform/text/Format.h"

#include <utility>

CQvDriver::CQvDriver(std::string folder) : CBaseDriver(DRIVER_KIND_FEEDLINK, std::move(folder)) {}

CQvDriver::~CQvDriver() = default;

std::string CQvDriver::FindLibraryPath()
{
    return DriverLibraryPath(m_strFolder, kDriverLibraryFileName);
}

int32_t CQvDriver::LoadLibrary()
{
    if (!LoadFromPath())
        return 0;
    m_pfnInitialize =
        reinterpret_cast<DriverInitializeFunction>(FindDriverEntry(m_hLibrary, kDriverInitializeExport));
    if (!m_pfnInitialize) {
        m_strLoadError = m_strPath + " has no entry " + kDriverInitializeExport;
        return 0;
    }
    const DriverEntryTable* table = m_pfnInitialize();
    if (!table) {
        m_strLoadError = m_strPath + " gave no entry table";
        return 0;
    }
    // Nothing of a table of another interface version can be trusted, not
    // even where its entries sit.
    m_nTableVersion = table->interfaceVersion;
    if (m_nTableVersion != kDriverInterfaceVersion) {
        m_strLoadError = Format("%s has interface version %u, this program needs version %u", m_strPath.c_str(),
                                m_nTableVersion, kDriverInterfaceVersion);
        return 0;
    }
    // Copied only once the version matches, since the table's layout is known only then. Later
    // calls use these copies and do not touch the table again.
    m_pfnOpenDriver = table->OpenDriver;
    m_pfnCloseDriver = table->CloseDriver;
    m_pfnRequestData = table->RequestData;
    m_pfnResetSubscriptions = table->ResetSubscriptions;
    m_pfnShowDriverWindow = table->ShowDriverWindow;
    if (!m_pfnOpenDriver || !m_pfnCloseDriver || !m_pfnRequestData || !m_pfnResetSubscriptions ||
        !m_pfnShowDriverWindow) {
        m_strLoadError = m_strPath + " has an incomplete entry table";
        return 0;
    }
    // Removes the text an earlier failed attempt may have left.
    m_strLoadError.clear();
    return 1;
}

bool CQvDriver::Initialise()
{
    // Zeroed first, so driverVersion reads 0 unless the driver fills it in during the open call.
    DriverDescriptor descriptor{};
    descriptor.size = sizeof descriptor;
    descriptor.hostKind = kDriverHostKind;
    descriptor.hostVersion = kDriverHostVersion;
    descriptor.callback = DriverDataCallback;
    if (!m_pfnOpenDriver || m_pfnOpenDriver(&descriptor) == 0) {
        m_strLoadError = m_strPath + " refused to open";
        return false;
    }
    // The driver keeps its own copy of the descriptor.
    SetDriverVersionSeen(descriptor.driverVersion);
    return true;
}

int32_t CQvDriver::Show(uint32_t which)
{
    // The entry returns nothing, so 1 only means that the call was passed on.
    if (!m_pfnShowDriverWindow)
        return 0;
    m_pfnShowDriverWindow(which);
    return 1;
}

int32_t CQvDriver::Reset(uint32_t market)
{
    if (!m_pfnResetSubscriptions)
        return 0;
    m_pfnResetSubscriptions(market);
    return 1;
}

int32_t CQvDriver::Request(uint32_t command, void* block)
{
    return m_pfnRequestData ? m_pfnRequestData(command, block) : 0;
}

void CQvDriver::Quit()
{
    if (m_pfnCloseDriver)
        m_pfnCloseDriver();
}

// Must accompany the unloading of the library: a stale pointer would pass the null checks and jump
// into unmapped code. m_nTableVersion is kept, so TableVersion still answers afterwards.
void CQvDriver::ResetPointers()
{
    m_pfnInitialize = nullptr;
    m_pfnOpenDriver = nullptr;
    m_pfnCloseDriver = nullptr;
    m_pfnRequestData = nullptr;
    m_pfnResetSubscriptions = nullptr;
    m_pfnShowDriverWindow = nullptr;
}
