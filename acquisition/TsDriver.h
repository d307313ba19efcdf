#pragma once
// The binding of an outside stockdrv-style receiver, registered by its
// library's file name under the receivers' key and loaded from the program's
// folder. It sends its data as WM_DRIVER_DATA to the window it is given.

#include "acquisition/BaseDriver.h"
#include "acquisition/OutsideDriverInterface.h"

class CTsDriver : public CBaseDriver {
public:
    // `window` is where the receiver sends its data; null when there is none.
    CTsDriver(std::string folder, DriverWindowHandle* window);
    ~CTsDriver() override;

    int32_t Show(uint32_t which) override;
    int32_t Reset(uint32_t market) override;
    void ResetPointers() override;
    int32_t LoadLibrary() override;
    void Quit() override;

protected:
    std::string FindLibraryPath() override;
    bool Initialise() override;

private:
    DriverWindowHandle* m_pMainWindow;
    DriverWindowHandle* m_hWindow = nullptr; // the handle given to Stock_Init
    StockInitFunction m_pfnStockInit = nullptr;
    StockQuitFunction m_pfnStockQuit = nullptr;
    SetupReceiverFunction m_pfnSetupReceiver = nullptr;
    ReInitStockInfoFunction m_pfnReInitStockInfo = nullptr;
};
