#pragma once
// What the drawing tree does to the program's drawing list, apart from its
// window: the statistics text, removing one set or every set, and the rule
// that guards replacing the drawings (another file, line.dat again) while
// trend-line alerts watch them.
//
// The alert monitor reads the drawings its trend-line alerts are bound to
// from its worker thread, so the drawings are never replaced under a
// running monitor; when it is not running its trend-line alerts go first.

#include <string>

class CChartPaintObj;
class CPaintObjList;

// The alert monitor's side, filled in by the alerts when they start; none
// registered means no monitor runs.
class ITrendLineAlertMonitor {
public:
    virtual ~ITrendLineAlertMonitor() = default;
    virtual bool IsMonitoring() const = 0;
    // Takes every trend-line alert out of the monitor.
    virtual void RemoveTrendLineAlerts() = 0;
};
void SetTrendLineAlertMonitor(ITrendLineAlertMonitor* monitor);
ITrendLineAlertMonitor* GetTrendLineAlertMonitor();

// The listing of "画线统计": one set's drawings, or (set null) every set's
// key text followed by its drawings. Empty when there is nothing to list.
std::string DrawingStatisticsText(const CPaintObjList& list, const CChartPaintObj* set);

// Removes and deletes the set; its drawings' trend-line alerts let go first.
bool RemoveDrawingSet(CPaintObjList& list, CChartPaintObj* set);
// Every set: the trend-line alerts let go and leave the monitor, then the
// list is cleared.
void RemoveAllDrawingSets(CPaintObjList& list);

// Before the list takes other drawings: false, and nothing changes, while
// the monitor runs with trend-line alerts of this list; otherwise those
// alerts are removed and true.
bool ReleaseTrendLineAlertsForReplace(CPaintObjList& list);
