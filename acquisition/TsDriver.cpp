/*
 * Binds a stockdrv-style receiver library to the driver interface. LoadLibrary loads the file and
 * looks up its entries; Initialise then starts it through Stock_Init, so it relies on LoadLibrary
 * having returned 1. Quit passes back the window that Initialise stored and must therefore run
 * before ResetPointers clears that window and the entries.
 */
#include "acquisition/TsDriver.h"

#include "acquisition/DriverLibrary.h"

#include <utility>

CTsDriver::CTsDriver(std::string folder, DriverWindowHandle* window)
    : CBaseDriver(DRIVER_KIND_STOCKDRV, std::move(folder)), m_pMainWindow(window)
{
}

CTsDriver::~CTsDriver() = default;

std::string CTsDriver::FindLibraryPath()
{
    return DriverLibraryPath(m_strFolder, ReadDriverPath(DRIVER_KIND_STOCKDRV));
}

int32_t CTsDriver::LoadLibrary()
{
    if (!LoadFromPath())
        return 0;
    m_pfnStockInit = reinterpret_cast<StockInitFunction>(FindDriverEntry(m_hLibrary, "Stock_Init"));
    m_pfnStockQuit = reinterpret_cast<StockQuitFunction>(FindDriverEntry(m_hLibrary, "Stock_Quit"));
    m_pfnSetupReceiver = reinterpret_cast<SetupReceiverFunction>(FindDriverEntry(m_hLibrary, "SetupReceiver"));
    m_pfnReInitStockInfo =
        reinterpret_cast<ReInitStockInfoFunction>(FindDriverEntry(m_hLibrary, "ReInitStockInfo"));
    // Only the start and stop entries are required; the other two may stay null, and Show and
    // Reset then answer 0.
    if (!m_pfnStockInit || !m_pfnStockQuit) {
        m_strLoadError = m_strPath + " lacks Stock_Init or Stock_Quit";
        return 0;
    }
    return 1;
}

bool CTsDriver::Initialise()
{
    m_hWindow = m_pMainWindow;
    // Stock_Init answers 0 on failure, so the fallback mode is tried only after the preferred one
    // was refused.
    if (m_pfnStockInit(m_hWindow, WM_DRIVER_DATA, kStockWorkModePreferred) != 0)
        return true;
    if (m_pfnStockInit(m_hWindow, WM_DRIVER_DATA, kStockWorkModeFallback) != 0)
        return true;
    m_strLoadError = m_strPath + " refused to start";
    return false;
}

int32_t CTsDriver::Show(uint32_t which)
{
    return m_pfnSetupReceiver ? m_pfnSetupReceiver(which) : 0;
}

int32_t CTsDriver::Reset(uint32_t market)
{
    // The receiver re-sends everything; it takes no market.
    return m_pfnReInitStockInfo ? m_pfnReInitStockInfo() : 0;
}

void CTsDriver::Quit()
{
    if (m_pfnStockQuit)
        m_pfnStockQuit(m_hWindow);
}

void CTsDriver::ResetPointers()
{
    m_hWindow = nullptr;
    m_pfnStockInit = nullptr;
    m_pfnStockQuit = nullptr;
    m_pfnSetupReceiver = nullptr;
    m_pfnReInitStockInfo = nullptr;
}
