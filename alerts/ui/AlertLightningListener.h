#pragma once
// Lightning alerts are tested after every batch of realtime quotes, newest
// first: one that reached its threshold is told (the corner notice
// "闪电预警" with its POPUP flag, a beep with its SOUND flag) and removed,
// and every view is refreshed so the charts drop its line.

#include "acquisition/RealtimeBatchListener.h"

class CAlertSys;
class CMoraineDoc;

class CLightningListener : public IRealtimeBatchListener {
public:
    CLightningListener(CAlertSys& alerts, CMoraineDoc* document) : m_alerts(alerts), m_document(document) {}
    void OnRealtimeBatch(const SRealtimeBatch& batch) override;
    // The alerts that fired in the last batch.
    int LastFired() const { return m_nLastFired; }

private:
    CAlertSys& m_alerts;
    CMoraineDoc* m_document;
    int m_nLastFired = 0;
};
