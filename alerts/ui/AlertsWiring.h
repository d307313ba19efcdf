#pragma once
// Puts the alerts into the running program: the alert system is made and
// alert.dat loaded (after the formulas and blocks it names), the check pass
// runs on its timer (started at once when "自动启动预警" is on), its notices
// pop up in the corner, lightning alerts are tested after every realtime
// batch, the chart draws the alert lines of its security and the "预警结果"
// sheet lists the results. Removing stops the pass and saves alert.dat when
// it changed.

#include <functional>
#include <string>

struct SMoraineGlobals;
class CAlertCondition;
class CAlertScheduler;
class CSecurities;

void InstallAlerts(SMoraineGlobals& globals);
void RemoveAlerts();
// The running program's pass scheduler; null when alerts are not installed.
CAlertScheduler* GetAlertScheduler();
// The screening conditions tell whether a composite condition of that name
// exists and give, before each pass (on the GUI thread), the test of one as
// the pass's worker runs it: it owns copies of everything it reads. Until
// they do, composite alerts are kept but never evaluated. Empty functions
// take them out.
void SetAlertCompositeConditions(
    std::function<bool(const std::string& name)> exists,
    std::function<std::function<bool(CSecurities&)>(const std::string& name)> testForPass);
