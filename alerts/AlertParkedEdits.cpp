#include "alerts/AlertParkedEdits.h"

#include "alerts/AlertCondition.h"
#include "alerts/AlertSys.h"

CAlertParkedEdits::CAlertParkedEdits() = default;
CAlertParkedEdits::~CAlertParkedEdits() = default;

void CAlertParkedEdits::ParkAddition(std::unique_ptr<CAlertCondition> condition)
{
    if (condition)
        m_additions.push_back(std::move(condition));
}

void CAlertParkedEdits::ParkEdit(CAlertCondition* condition, std::unique_ptr<CAlertCondition> edited)
{
    if (!condition || !edited)
        return;
    for (auto& [target, copy] : m_edits)
        if (target == condition) {
            copy = std::move(edited);
            return;
        }
    m_edits.emplace_back(condition, std::move(edited));
}

bool CAlertParkedEdits::ParkRemoval(CAlertCondition* condition, bool deleteResults)
{
    if (m_removal)
        return false;
    m_removal = condition;
    m_removalDeletesResults = deleteResults;
    return true;
}

void CAlertParkedEdits::ParkSecurity(CAlertCondition* condition, CSecurities* security)
{
    if (condition && security)
        m_securities.emplace_back(condition, security);
}

const CAlertCondition* CAlertParkedEdits::EditOf(const CAlertCondition* condition) const
{
    for (const auto& [target, copy] : m_edits)
        if (target == condition)
            return copy.get();
    return nullptr;
}

bool CAlertParkedEdits::ApplyTo(CAlertSys& alerts)
{
    const bool any = !Empty();
    for (std::unique_ptr<CAlertCondition>& condition : m_additions)
        if (alerts.AddCondition(condition.get()) >= 0)
            condition.release(); // the system owns it now
    m_additions.clear();
    if (m_removal) {
        // A one-shot condition may have gone with the pass's report already.
        alerts.RemoveCondition(m_removal, m_removalDeletesResults);
        m_removal = nullptr;
    }
    for (auto& [target, copy] : m_edits)
        if (alerts.ContainsCondition(target)) {
            target->CopyFrom(*copy);
            alerts.PlaceByName(target);
            alerts.SetModified();
        }
    m_edits.clear();
    for (auto& [target, security] : m_securities)
        if (alerts.ContainsCondition(target)) {
            target->AddSecurity(security);
            alerts.SetModified();
        }
    m_securities.clear();
    return any;
}
