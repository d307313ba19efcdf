#pragma once
// Adding one security to an existing condition from a quote list: the
// security joins the condition's watched securities (once) and the alert
// file is marked changed; the answer tells which question the dialog asks
// next, so that a user who adds to a condition that cannot alert learns it.

class CAlertCondition;
class CAlertScheduler;
class CAlertSys;
class CSecurities;

enum class AlertAddFollowUp {
    None,            // the condition will be checked as it is
    StartMonitoring, // the check pass is not running (63041)
    EnableCondition, // the condition is disabled (63042)
    Refused,         // no condition of the system, or no security: nothing changed
};

// With the scheduler, a security added while a check pass walks the
// condition's items joins them once the pass has reported.
AlertAddFollowUp AddSecurityToAlert(CAlertSys& alerts, CAlertCondition* condition, CSecurities* security,
                                    bool monitoring, CAlertScheduler* scheduler = nullptr);
