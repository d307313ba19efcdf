#pragma once
// The trend-line alerts (kind 7) of the user's drawings. A trend line whose
// alert switch (its first parameter) is on has one condition, named
// "趋势线-(security:cycle)", watching its security and bound to the line;
// the drawing list asks for it when the lines are read and when the user
// chooses "趋势线预警", and lets it go before the line is deleted. A
// condition kept in alert.dat from the last run is linked to its line
// again instead of being made twice. Changes wait for a running pass to stop.

#include "drawings/PaintObjList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CAlertCondition;
class CAlertScheduler;
class CAlertSys;

class CAlertTrendLines : public ILineAlertRegistrar {
public:
    // scheduler may be null: nothing runs a pass.
    CAlertTrendLines(CAlertSys& alerts, CAlertScheduler* scheduler);
    ~CAlertTrendLines() override;
    CAlertTrendLines(const CAlertTrendLines&) = delete;
    CAlertTrendLines& operator=(const CAlertTrendLines&) = delete;

    // ILineAlertRegistrar: false without a security or for an object that
    // is not a trend line.
    bool AddTrendLineAlert(CPaintObject* object, uint16_t period, CSecurities* security) override;
    void DetachTrendLineAlerts(const CChartPaintObj* set) override;
    void DetachTrendLineAlert(const CPaintObject* object) override;

    // "趋势线预警" on a chosen trend line: its alert switch goes on and its
    // condition is made.
    enum class EAdd { Added, AlreadyAdded, Refused };
    EAdd AddAlertForLine(CPaintObject* object, uint16_t period, CSecurities* security);
    // The line's condition and its results go, its switch goes off; false
    // when it had none.
    bool RemoveTrendLineAlertOf(const CPaintObject* object);
    // Every trend-line condition with its results; 0 while monitoring is on.
    int RemoveTrendLineAlerts();
    // The condition bound to the line, or null.
    CAlertCondition* ConditionOf(const CPaintObject* object) const;
    // Told after every change to the conditions (the monitor refills).
    void SetChangedListener(std::function<void()> listener) { m_changed = std::move(listener); }

private:
    class CLine;
    void StopPass();
    void Changed();

    CAlertSys& m_alerts;
    CAlertScheduler* m_scheduler;
    std::map<const CPaintObject*, std::unique_ptr<CLine>> m_lines;
    std::function<void()> m_changed;
};
