/*
 * Goes through the pending lightning alerts once per quote batch, tells the user of those that
 * pass the test, deletes them and then refreshes the document's views.
 */
#include "alerts/ui/AlertLightningListener.h"

#include "alerts/AlertSys.h"
#include "alerts/ui/QVPopupControl.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "shell/document/MoraineDoc.h"

#include <QApplication>

namespace {

constexpr unsigned kLightningTitle = 62358;
constexpr unsigned kLightningText = 63625;

} // namespace

void CLightningListener::OnRealtimeBatch(const SRealtimeBatch&)
{
    // Reset first, so the count covers this batch alone.
    m_nLastFired = 0;
    // A copy of the list, so deleting an alert below leaves this iteration intact.
    const std::vector<CAlertCondition*> all = m_alerts.LightningAlerts();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        CAlertCondition* condition = *it;
        if (!CAlertCondition::TestLightning(condition))
            continue;
        CSecurities* security = condition->FirstSecurity();
        if (condition->HasFlags(ALERT_POPUP)) {
            const ChinaDateTime t = ToChinaTime(CurrentTimeSeconds());
            ShowPopupNotice(LoadResString(kLightningTitle),
                            {Format(LoadResString(kLightningText).c_str(), Format("%02d:%02d", t.hour, t.minute).c_str(),
                                    security->GetName().c_str())});
        }
        if (condition->HasFlags(ALERT_SOUND))
            QApplication::beep();
        // Deleted last, after its flags and security have been read.
        m_alerts.DeleteLightningAlert(condition);
        ++m_nLastFired;
    }
    // One refresh serves the whole batch, and none is sent when nothing fired.
    if (m_nLastFired > 0 && m_document)
        m_document->NotifyAllViews(true, false);
}
