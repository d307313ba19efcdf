#include "drawings/DrawingTreeActions.h"

#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"

namespace {

ITrendLineAlertMonitor* g_monitor = nullptr;

void ForgetAllTrendLineAlerts(CPaintObjList& list)
{
    if (ILineAlertRegistrar* alerts = GetLineAlertRegistrar())
        alerts->DetachTrendLineAlerts(nullptr);
    if (g_monitor)
        g_monitor->RemoveTrendLineAlerts();
    list.m_nLineAlertCount = 0;
}

} // namespace

void SetTrendLineAlertMonitor(ITrendLineAlertMonitor* monitor) { g_monitor = monitor; }
ITrendLineAlertMonitor* GetTrendLineAlertMonitor() { return g_monitor; }

std::string DrawingStatisticsText(const CPaintObjList& list, const CChartPaintObj* set)
{
    if (set)
        return set->ExportText();
    std::string text;
    for (const CChartPaintObj* chart : list.Charts())
        text += chart->GetKeyText() + "\r\n" + chart->ExportText() + "\r\n";
    return text;
}

bool RemoveDrawingSet(CPaintObjList& list, CChartPaintObj* set)
{
    // The set's own deletion detaches its drawings from the alerts (every
    // removal path, a pane's last drawing included, goes through it).
    if (!list.RemoveChart(set))
        return false;
    list.SetModified();
    return true;
}

void RemoveAllDrawingSets(CPaintObjList& list)
{
    ForgetAllTrendLineAlerts(list);
    list.Clear();
    list.SetModified();
}

bool ReleaseTrendLineAlertsForReplace(CPaintObjList& list)
{
    if (list.m_nLineAlertCount <= 0)
        return true;
    // Only a running monitor stops the user. One that is switched off but
    // holds none of them (the user removed them there, the count stayed)
    // lets the drawings go as well.
    if (g_monitor && g_monitor->IsMonitoring())
        return false;
    ForgetAllTrendLineAlerts(list);
    return true;
}
