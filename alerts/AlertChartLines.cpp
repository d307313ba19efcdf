/*
 * Collects the alert levels of one security into one vector, lightning alerts first and price
 * alerts after them; a null security gives an empty one.
 */
#include "alerts/AlertChartLines.h"

#include "alerts/AlertSys.h"

std::vector<SChartAlertCondition> AlertLinesOf(const CAlertSys& alerts, CSecurities* security)
{
    std::vector<SChartAlertCondition> lines;
    if (!security)
        return lines;
    std::vector<CAlertCondition*> bolts;
    alerts.GetLightningAlerts(security, -1, bolts);
    for (const CAlertCondition* bolt : bolts)
        lines.push_back({static_cast<int>(bolt->m_Blot.m_dwKind), bolt->m_Blot.m_fThreshold, bolt->m_Blot.m_fBasePrice});
    for (int i = 0; i < alerts.GetCount(); ++i) {
        const CAlertCondition* condition = alerts.GetCondition(i);
        if (condition->m_wKind != ALERT_KIND_PRICE || condition->IsInert())
            continue;
        bool watches = false;
        // Stops at the first match, so a condition adds its lines once.
        for (int k = 0; k < condition->GetCount() && !watches; ++k)
            watches = condition->GetItem(k)->m_pSecurity == security;
        if (!watches)
            continue;
        // Each positive limit becomes its own line without a base price: 12.5 and 0 give one line,
        // at 12.5.
        for (int p = 0; p < 2; ++p)
            if (condition->Param(p) > 0)
                lines.push_back({0, condition->Param(p), 0});
    }
    return lines;
}
