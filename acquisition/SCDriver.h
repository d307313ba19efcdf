#pragma once
// The binding of an outside SC receiver, registered by its library's file
// name under the receivers' key and loaded from the program's folder. Only
// its start and quit entries are called.

#include "acquisition/BaseDriver.h"
#include "acquisition/OutsideDriverInterface.h"

class CSCDriver : public CBaseDriver {
public:
    CSCDriver(std::string folder, DriverWindowHandle* window);
    ~CSCDriver() override;

    int32_t Show(uint32_t which) override { return 0; }
    int32_t Reset(uint32_t market) override { return 0; }
    void ResetPointers() override;
    // Tells the user when the library itself cannot be loaded.
    int32_t LoadLibrary() override;
    void Quit() override;

protected:
    std::string FindLibraryPath() override;
    bool Initialise() override;

private:
    DriverWindowHandle* m_pMainWindow;
    SCInitFunction m_pfnSCInit = nullptr;
    SCAskDataFunction m_pfnSCAskData = nullptr;
    SCQuitFunction m_pfnSCQuit = nullptr;
    SCGetInfoFunction m_pfnSCGetInfo = nullptr;
    DriverWindowHandle* m_hWindow = nullptr;
};
