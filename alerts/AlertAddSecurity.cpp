#include "alerts/AlertAddSecurity.h"

#include "alerts/AlertSys.h"

AlertAddFollowUp AddSecurityToAlert(CAlertSys& alerts, CAlertCondition* condition, CSecurities* security,
                                    bool monitoring)
{
    // The list may be older than the system's conditions: only one still
    // held by the system takes the security.
    if (!condition || !security || !alerts.ContainsCondition(condition))
        return AlertAddFollowUp::Refused;
    condition->AddSecurity(security);
    alerts.SetModified();
    if (!monitoring)
        return AlertAddFollowUp::StartMonitoring;
    return condition->HasFlags(ALERT_DISABLED) ? AlertAddFollowUp::EnableCondition : AlertAddFollowUp::None;
}
