#pragma once
// The one program-wide owner of everything that receives market data. Its
// members are built in this order and taken down in the reverse order; the
// rest of the program reaches them through g_pDataProcessManager. The
// remote-alert link joins it with its own part; the custom indexes are its
// CustomIndexes(), updated after every realtime batch that changed a member.

#include "acquisition/CustomIndexList.h"
#include "acquisition/DriverDataProcess.h"

#include <memory>

class CDriverDataDispatch;
class CRadarDataProcess;
class CRadarParam;
class CSecBlockManager;
class CSecuritiesList;
class CSettingsManager;

class CDataProcessManager {
public:
    explicit CDataProcessManager(const CSettingsManager* settings = nullptr);
    ~CDataProcessManager();
    CDataProcessManager(const CDataProcessManager&) = delete;
    CDataProcessManager& operator=(const CDataProcessManager&) = delete;

    CDriverDataProcess& DriverProcess() { return m_driverProcess; }
    CCustomIndexList& CustomIndexes() { return m_customIndexes; }

    // Routes what the driver delivers into the master list's stores, and
    // runs the short-line radar after every realtime batch. Called once at
    // start-up, when the master list and its block tree exist.
    void AttachMarketData(CSecuritiesList& securities, CSecBlockManager* blocks, const CRadarParam& radar);
    // Null before AttachMarketData.
    CDriverDataDispatch* Dispatch() const { return m_pDispatch.get(); }
    CRadarDataProcess* Radar() const { return m_pRadar.get(); }

private:
    class CRadarStage;
    class CCustomIndexStage;

    CDriverDataProcess m_driverProcess;
    CCustomIndexList m_customIndexes;
    std::unique_ptr<CCustomIndexStage> m_pIndexStage;
    std::unique_ptr<CDriverDataDispatch> m_pDispatch;
    std::unique_ptr<CRadarDataProcess> m_pRadar;
    std::unique_ptr<CRadarStage> m_pRadarStage;
};

// Set by the start-up while the manager exists; null otherwise.
extern CDataProcessManager* g_pDataProcessManager;
