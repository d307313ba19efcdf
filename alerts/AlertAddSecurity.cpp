#include "alerts/AlertAddSecurity.h"

#include "alerts/AlertScheduler.h"
#include "alerts/AlertSys.h"

AlertAddFollowUp AddSecurityToAlert(CAlertSys& alerts, CAlertCondition* condition, CSecurities* security,
                                    bool monitoring, CAlertScheduler* scheduler)
{
    // The list may be older than the system's conditions: only one still
    // held by the system takes the security.
    if (!condition || !security || !alerts.ContainsCondition(condition))
        return AlertAddFollowUp::Refused;
    if (scheduler)
        scheduler->AddSecurity(condition, security);
    else
        condition->AddSecurity(security);
    alerts.SetModified();
    if (!monitoring)
        return AlertAddFollowUp::StartMonitoring;
    return condition->HasFlags(ALERT_DISABLED) ? AlertAddFollowUp::EnableCondition : AlertAddFollowUp::None;
}
