#pragma once
// The one program-wide owner of everything that receives market data. Its
// members are built in this order and taken down in the reverse order; the
// rest of the program reaches them through g_pDataProcessManager. The radar,
// the remote-alert link and the custom indexes join it with their own parts.

#include "acquisition/DriverDataProcess.h"

class CSettingsManager;

class CDataProcessManager {
public:
    explicit CDataProcessManager(const CSettingsManager* settings = nullptr);
    ~CDataProcessManager();
    CDataProcessManager(const CDataProcessManager&) = delete;
    CDataProcessManager& operator=(const CDataProcessManager&) = delete;

    CDriverDataProcess& DriverProcess() { return m_driverProcess; }

private:
    CDriverDataProcess m_driverProcess;
};

// Set by the start-up while the manager exists; null otherwise.
extern CDataProcessManager* g_pDataProcessManager;
