/*
 * Edits the engine's lists: conditions sorted by the GBK form of their names, the alerts that
 * fired, and the lightning alerts. A change to the condition list first takes the lock through
 * HoldAgainstPass, so it waits for a running check pass. That mutex is not recursive: code under
 * the hold must not call another method that takes it. Results point back at conditions, so a
 * removal settles them before the condition is freed. Lightning alerts sit in their own owning
 * vector, changed without the lock.
 */
#include "alerts/AlertSys.h"

#include "alerts/AlertTrendLine.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

constexpr unsigned kDuplicateNameMessage = 62599;

} // namespace

CAlertSys::CAlertSys() : m_pTrendLineSettings(std::make_unique<CAlertCondition>())
{
    m_wKindId = QVKIND_ALERTSYS;
    m_pTrendLineSettings->m_wKind = ALERT_KIND_TREND_LINE;
}

CAlertSys::~CAlertSys()
{
    RemoveAllLightningAlerts();
    DeleteAll();
}

std::unique_lock<std::mutex> CAlertSys::HoldAgainstPass() const
{
    // The first try tells whether a pass holds the lock. The hook must run before the blocking
    // call, because a pass left at idle priority could keep the GUI thread waiting on a busy
    // machine.
    std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
    if (!hold.owns_lock()) {
        if (m_passWaitHook)
            m_passWaitHook();
        hold.lock();
    }
    return hold;
}

int CAlertSys::AddCondition(CAlertCondition* condition)
{
    if (!condition)
        return -1;
    auto hold = HoldAgainstPass();
    int index = 0;
    // One walk finds both a duplicate and the place, since in a sorted list an equal name comes up
    // before a greater one. With A and C listed, adding B stops at C and inserts at 1.
    for (; index < GetCount(); ++index) {
        const std::string& name = GetCondition(index)->m_strName;
        if (name == condition->m_strName) {
            QVMessageBox(LoadResString(kDuplicateNameMessage), MB_OK | MB_ICONINFORMATION);
            return -1;
        }
        if (GbkCompare(name, condition->m_strName) > 0)
            break;
    }
    InsertAt(index, condition);
    SetModified();
    return index;
}

void CAlertSys::PlaceByName(CAlertCondition* condition)
{
    auto hold = HoldAgainstPass();
    if (!condition || IndexOf(condition) < 0)
        return;
    // Taken out first so the condition is not compared with itself; it lands after any equal
    // names.
    Remove(condition);
    int index = 0;
    while (index < GetCount() && GbkCompare(GetCondition(index)->m_strName, condition->m_strName) <= 0)
        ++index;
    InsertAt(index, condition);
}

void CAlertSys::AddTrendLineCondition(CAlertCondition* condition)
{
    if (!condition)
        return;
    auto hold = HoldAgainstPass();
    InsertLoaded(condition);
    SetModified();
}

void CAlertSys::InsertLoaded(CAlertCondition* condition)
{
    // A second condition of the same name (a file written elsewhere) is kept
    // after the first rather than lost.
    int index = 0;
    while (index < GetCount() && GbkCompare(GetCondition(index)->m_strName, condition->m_strName) <= 0)
        ++index;
    InsertAt(index, condition);
}

CAlertCondition* CAlertSys::FindCondition(const std::string& name) const
{
    // Trend-line conditions may share a name; the first in list order is returned.
    for (int i = 0; i < GetCount(); ++i)
        if (GetCondition(i)->m_strName == name)
            return GetCondition(i);
    return nullptr;
}

bool CAlertSys::ContainsCondition(const CAlertCondition* condition) const
{
    return condition && IndexOf(condition) >= 0;
}

bool CAlertSys::RemoveCondition(CAlertCondition* condition, bool deleteResults)
{
    auto hold = HoldAgainstPass();
    if (!condition || IndexOf(condition) < 0)
        return false;
    // Backwards, because deleting shifts the later results down.
    for (int i = m_Results.GetCount() - 1; i >= 0; --i) {
        CAlertResultItem* result = m_Results.GetResult(i);
        if (result->m_pCondition != condition)
            continue;
        if (deleteResults)
            m_Results.DeleteAt(i);
        else
            result->m_pCondition = nullptr; // keeps the condition's name
    }
    RemoveAndDelete(condition);
    SetModified();
    return true;
}

void CAlertSys::SetTrendLine(CAlertCondition* condition, IAlertTrendLine* drawing)
{
    auto hold = HoldAgainstPass();
    if (!condition || condition->m_wKind != ALERT_KIND_TREND_LINE)
        return;
    condition->m_pDrawing = drawing;
    condition->m_bUnresolved = drawing == nullptr;
}

int CAlertSys::DetachTrendLineAlerts(const void* owner)
{
    auto hold = HoldAgainstPass();
    for (int i = 0; i < GetCount(); ++i) {
        CAlertCondition* condition = GetCondition(i);
        if (condition->m_wKind != ALERT_KIND_TREND_LINE || !condition->m_pDrawing)
            continue;
        if (owner && condition->m_pDrawing->Owner() != owner)
            continue;
        // Set directly, since SetTrendLine would lock the held mutex again.
        condition->m_pDrawing = nullptr;
        condition->m_dwFlags |= ALERT_DISABLED;
        SetModified();
    }
    return 1;
}

CAlertResultItem* CAlertSys::AddResult(CAlertCondition* condition, CSecurities* security, float price, uint32_t time)
{
    auto* result = new CAlertResultItem;
    result->m_pCondition = condition;
    result->m_pSecurity = security;
    // The name is copied, so the result still has it after RemoveCondition clears the link.
    result->m_strConditionName = condition ? condition->m_strName : std::string();
    result->m_fPrice = price;
    result->m_tTime = time;
    m_Results.Add(result);
    SetModified();
    if (m_publisher)
        m_publisher(*result);
    return result;
}

bool CAlertSys::AddLightningAlert(CAlertCondition* condition)
{
    if (!condition)
        return false;
    condition->m_wKind = ALERT_KIND_LIGHTNING;
    // The vector owns the condition from here, so one pointer must not be added twice.
    m_arrLightning.push_back(condition);
    SetModified();
    return true;
}

bool CAlertSys::DeleteLightningAlert(CAlertCondition* condition)
{
    auto it = std::find(m_arrLightning.begin(), m_arrLightning.end(), condition);
    if (!condition || it == m_arrLightning.end())
        return false;
    m_arrLightning.erase(it);
    delete condition;
    return true;
}

bool CAlertSys::RemoveLightningAlert(CSecurities* security)
{
    bool removed = false;
    // The index is tested and then lowered: three entries are visited as 2, 1, 0 and an empty list
    // not at all. Erasing at i leaves the entries still to visit in place.
    for (size_t i = m_arrLightning.size(); i-- > 0;) {
        if (m_arrLightning[i]->FirstSecurity() != security)
            continue;
        delete m_arrLightning[i];
        m_arrLightning.erase(m_arrLightning.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    return removed;
}

void CAlertSys::RemoveAllLightningAlerts()
{
    for (CAlertCondition* condition : m_arrLightning)
        delete condition;
    m_arrLightning.clear();
}

// A negative lightningKind matches every kind. The pointers stay owned by the engine and are good
// only until their alert is deleted.
bool CAlertSys::GetLightningAlerts(CSecurities* security, int lightningKind, std::vector<CAlertCondition*>& out) const
{
    out.clear();
    if (!security)
        return false;
    for (CAlertCondition* condition : m_arrLightning)
        if (condition->FirstSecurity() == security &&
            (lightningKind < 0 || condition->m_Blot.m_dwKind == static_cast<uint32_t>(lightningKind)))
            out.push_back(condition);
    return !out.empty();
}
