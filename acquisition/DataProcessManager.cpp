#include "acquisition/DataProcessManager.h"

#include "acquisition/DriverDataDispatch.h"
#include "acquisition/RadarDataProcess.h"
#include "acquisition/RealtimeBatchListener.h"

CDataProcessManager* g_pDataProcessManager = nullptr;

// The radar's place in the realtime road: each market of the batch in turn.
class CDataProcessManager::CRadarStage : public IRealtimeBatchListener {
public:
    explicit CRadarStage(CRadarDataProcess& radar) : m_radar(radar) {}
    void OnRealtimeBatch(const SRealtimeBatch& batch) override
    {
        for (CSecMarket* market : batch.markets)
            if (market)
                m_radar.ProcessMarket(*market, batch.batchTime);
    }

private:
    CRadarDataProcess& m_radar;
};

CDataProcessManager::CDataProcessManager(const CSettingsManager* settings) : m_driverProcess(settings) {}

CDataProcessManager::~CDataProcessManager()
{
    // The driver stops delivering before the dispatch and the radar go.
    m_driverProcess.SetDataSink(nullptr);
    if (m_pDispatch && m_pRadarStage)
        m_pDispatch->RemoveRealtimeListener(m_pRadarStage.get());
}

void CDataProcessManager::AttachMarketData(CSecuritiesList& securities, CSecBlockManager* blocks,
                                           const CRadarParam& radar)
{
    m_driverProcess.SetDataSink(nullptr);
    if (m_pDispatch && m_pRadarStage)
        m_pDispatch->RemoveRealtimeListener(m_pRadarStage.get());
    m_pDispatch = std::make_unique<CDriverDataDispatch>(securities, &m_driverProcess);
    m_pDispatch->SetBlockManager(blocks);
    m_pRadar = std::make_unique<CRadarDataProcess>(radar, blocks);
    m_pRadarStage = std::make_unique<CRadarStage>(*m_pRadar);
    m_pDispatch->AddRealtimeListener(ERealtimeStage::radar, m_pRadarStage.get());
    m_driverProcess.SetDataSink(m_pDispatch.get());
}
