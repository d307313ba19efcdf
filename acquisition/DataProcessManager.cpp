/*
 * Connects the market data driver to its consumers. A dispatch object serves as the driver's data
 * sink and passes realtime batches to two small adapters, one for the radar and one for the custom
 * indexes. The manager owns the adapters and hands the dispatch plain pointers to them, so they
 * are deregistered before they are replaced or destroyed.
 */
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

// The custom indexes' place in the realtime road: every index one of whose
// members the batch changed gets its quote before the windows refresh.
class CDataProcessManager::CCustomIndexStage : public IRealtimeBatchListener {
public:
    explicit CCustomIndexStage(CCustomIndexList& indexes) : m_indexes(indexes) {}
    void OnRealtimeBatch(const SRealtimeBatch& batch) override
    {
        m_indexes.UpdateIndexQuotesOfBatch([&](const CSecurities& s) { return batch.Changed(s); });
    }

private:
    CCustomIndexList& m_indexes;
};

CDataProcessManager::CDataProcessManager(const CSettingsManager* settings) : m_driverProcess(settings)
{
    // The members are constructed before this body runs, so the list already exists when it is
    // made global.
    CCustomIndexList::SetGlobal(&m_customIndexes);
}

CDataProcessManager::~CDataProcessManager()
{
    // The driver stops delivering before the dispatch and the radar go.
    m_driverProcess.SetDataSink(nullptr);
    // The pointers are null if AttachMarketData was not called.
    if (m_pDispatch && m_pRadarStage)
        m_pDispatch->RemoveRealtimeListener(m_pRadarStage.get());
    if (m_pDispatch && m_pIndexStage)
        m_pDispatch->RemoveRealtimeListener(m_pIndexStage.get());
    if (CCustomIndexList::GetGlobal() == &m_customIndexes)
        CCustomIndexList::SetGlobal(nullptr);
}

void CDataProcessManager::AttachMarketData(CSecuritiesList& securities, CSecBlockManager* blocks,
                                           const CRadarParam& radar)
{
    // The driver is disconnected first, so that it holds no pointer to a dispatch about to be
    // replaced. The old stages then leave the old dispatch while both still exist; on a first call
    // there is nothing to remove.
    m_driverProcess.SetDataSink(nullptr);
    if (m_pDispatch && m_pRadarStage)
        m_pDispatch->RemoveRealtimeListener(m_pRadarStage.get());
    if (m_pDispatch && m_pIndexStage)
        m_pDispatch->RemoveRealtimeListener(m_pIndexStage.get());
    m_pDispatch = std::make_unique<CDriverDataDispatch>(securities, &m_driverProcess);
    m_pDispatch->SetBlockManager(blocks);
    m_pRadar = std::make_unique<CRadarDataProcess>(radar, blocks);
    m_pRadarStage = std::make_unique<CRadarStage>(*m_pRadar);
    m_pDispatch->AddRealtimeListener(ERealtimeStage::radar, m_pRadarStage.get());
    m_pIndexStage = std::make_unique<CCustomIndexStage>(m_customIndexes);
    m_pDispatch->AddRealtimeListener(ERealtimeStage::quoteLists, m_pIndexStage.get());
    // Connected last, when both listeners are registered, so the first batch through the new
    // dispatch already reaches them.
    m_driverProcess.SetDataSink(m_pDispatch.get());
}
