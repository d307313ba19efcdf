#pragma once
// The binding of the program's own driver library, libfeedlink.so in the
// program's folder: its one export hands back the entry table, whose version
// word must match the interface this program was built with.

#include "acquisition/BaseDriver.h"

#include "feedlink/interface/DriverInterface.h"

class CQvDriver : public CBaseDriver {
public:
    explicit CQvDriver(std::string folder);
    ~CQvDriver() override;

    int32_t Show(uint32_t which) override;
    int32_t Reset(uint32_t market) override;
    void ResetPointers() override;
    int32_t Request(uint32_t command, void* block) override;
    int32_t LoadLibrary() override;
    void Quit() override;

    // The version word of the last table seen; 0 when none was.
    uint32_t TableVersion() const { return m_nTableVersion; }

protected:
    std::string FindLibraryPath() override;
    bool Initialise() override;

private:
    DriverInitializeFunction m_pfnInitialize = nullptr;
    int32_t (*m_pfnOpenDriver)(DriverDescriptor*) = nullptr;
    void (*m_pfnCloseDriver)(void) = nullptr;
    int32_t (*m_pfnRequestData)(uint32_t, void*) = nullptr;
    void (*m_pfnResetSubscriptions)(uint32_t) = nullptr;
    void (*m_pfnShowDriverWindow)(uint32_t) = nullptr;
    uint32_t m_nTableVersion = 0;
};
