#pragma once
// The alerts' two sides for drawing tests: the registrar of trend-line
// alerts and the alert monitor, recording what the drawings ask of them.

#include "drawings/DrawingTreeActions.h"
#include "drawings/PaintObjList.h"

#include <vector>

class CRecordingLineAlerts : public ILineAlertRegistrar, public ITrendLineAlertMonitor {
public:
    bool AddTrendLineAlert(CPaintObject* o, uint16_t, CSecurities*) override
    {
        added.push_back(o);
        return true;
    }
    void DetachTrendLineAlerts(const CChartPaintObj* set) override { detached.push_back(set); }
    void DetachTrendLineAlert(const CPaintObject*) override {}
    bool IsMonitoring() const override { return monitoring; }
    void RemoveTrendLineAlerts() override { ++removedFromMonitor; }

    bool monitoring = false;
    int removedFromMonitor = 0;
    std::vector<CPaintObject*> added;
    std::vector<const CChartPaintObj*> detached; // null: all of them
};
