/*
 * Ties trend lines drawn on charts to kind-7 alert conditions. A line with an alert has an entry
 * in m_lines, a CLine that exposes its security and anchors; the map owns the CLine, the engine
 * owns the condition, and they point at each other. The condition may be deleted elsewhere, so its
 * stored pointer is used only after ContainsCondition confirms it. The drawing's m_fParam[0] is
 * the alert switch, set by AddAlertForLine and cleared on removal. Adding and removing stop a
 * running pass before the links change.
 */
#include "alerts/AlertTrendLines.h"

#include "alerts/AlertCondition.h"
#include "alerts/AlertScheduler.h"
#include "alerts/AlertSys.h"
#include "alerts/AlertTrendLine.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"

#include <cmath>
#include <vector>

namespace {

constexpr unsigned kIdsTrendLine = 63390; // "趋势线"

bool AlertSwitchOn(const CPaintObject& object)
{
    // NaN and infinity count as off, and so does a fraction below one: 0.5 truncates to 0, while
    // 1.0 is on.
    return std::isfinite(object.m_fParam[0]) && std::trunc(object.m_fParam[0]) != 0;
}

// Built from security and period alone, so two lines on one chart get the same name. The security
// must not be null.
std::string ConditionName(CSecurities* security, uint16_t period)
{
    std::string caption = LoadResString(kIdsTrendLine);
    if (caption.empty())
        caption = "趋势线";
    return Format("%s-(%s:%s)", caption.c_str(), security->GetName().c_str(), DrawingCycleName(period).c_str());
}

} // namespace

// What the check pass reads of the line: its security and two anchors.
class CAlertTrendLines::CLine : public IAlertTrendLine {
public:
    CLine(CPaintObject* object, CSecurities* security) : m_object(object), m_security(security) {}
    CSecurities* Security() const override { return m_security; }
    uint32_t AnchorTime(int anchor) const override { return m_object->m_dwTime[anchor == 0 ? 0 : 1]; }
    float AnchorPrice(int anchor) const override { return m_object->m_fValue[anchor == 0 ? 0 : 1]; }
    // The drawing is its own owner, so passing it to CAlertSys::DetachTrendLineAlerts reaches only
    // this line.
    const void* Owner() const override { return m_object; }

    CPaintObject* m_object;
    CSecurities* m_security;
    CAlertCondition* m_condition = nullptr;
};

CAlertTrendLines::CAlertTrendLines(CAlertSys& alerts, CAlertScheduler* scheduler)
    : m_alerts(alerts), m_scheduler(scheduler)
{
}

CAlertTrendLines::~CAlertTrendLines()
{
    // The conditions stay (alert.dat keeps them for the next run); only the
    // links to the lines go.
    for (auto& [object, line] : m_lines)
        if (m_alerts.ContainsCondition(line->m_condition))
            m_alerts.SetTrendLine(line->m_condition, nullptr);
}

void CAlertTrendLines::StopPass()
{
    // The pass reads the lines; it ends before one changes.
    if (m_scheduler)
        m_scheduler->Stop();
}

void CAlertTrendLines::Changed()
{
    if (m_changed)
        m_changed();
}

CAlertCondition* CAlertTrendLines::ConditionOf(const CPaintObject* object) const
{
    auto it = m_lines.find(object);
    if (it == m_lines.end() || !m_alerts.ContainsCondition(it->second->m_condition))
        return nullptr;
    return it->second->m_condition;
}

bool CAlertTrendLines::AddTrendLineAlert(CPaintObject* object, uint16_t period, CSecurities* security)
{
    if (!object || !security || object->m_nKind != PAINT_TREND)
        return false;
    if (ConditionOf(object))
        return true;
    StopPass();
    auto line = std::make_unique<CLine>(object, security);
    const std::string name = ConditionName(security, period);
    // A condition of the last run waiting for its line takes it back.
    CAlertCondition* condition = nullptr;
    // Lines of one chart share a name, so the first match still without a drawing is taken, and a
    // second line then gets the next such condition.
    for (int i = 0; i < m_alerts.GetCount() && !condition; ++i) {
        CAlertCondition* c = m_alerts.GetCondition(i);
        if (c->m_wKind == ALERT_KIND_TREND_LINE && !c->m_pDrawing && c->m_strName == name &&
            c->m_wPeriod == period && c->FirstSecurity() == security)
            condition = c;
    }
    if (condition) {
        m_alerts.SetTrendLine(condition, line.get());
    } else {
        auto made = std::make_unique<CAlertCondition>();
        made->m_wKind = ALERT_KIND_TREND_LINE;
        made->m_wPeriod = period;
        made->m_strName = name;
        made->AddSecurity(security);
        made->m_pDrawing = line.get();
        condition = made.release();
        m_alerts.AddTrendLineCondition(condition);
    }
    line->m_condition = condition;
    // Moving the unique_ptr leaves the CLine at its address, so the pointer the condition holds
    // stays valid. An old entry whose condition was deleted elsewhere is replaced.
    m_lines[object] = std::move(line);
    Changed();
    return true;
}

CAlertTrendLines::EAdd CAlertTrendLines::AddAlertForLine(CPaintObject* object, uint16_t period,
                                                         CSecurities* security)
{
    if (!object || object->m_nKind != PAINT_TREND || !security)
        return EAdd::Refused;
    if (AlertSwitchOn(*object) || ConditionOf(object))
        return EAdd::AlreadyAdded;
    const float was = object->m_fParam[0];
    // Set before the call, because AddTrendLineAlert ends by reporting the change and the switch
    // has to be on by then.
    object->m_fParam[0] = 1.0f;
    if (object->m_nParamCount < 1)
        object->m_nParamCount = 1;
    if (!AddTrendLineAlert(object, period, security)) {
        object->m_fParam[0] = was;
        return EAdd::Refused;
    }
    return EAdd::Added;
}

bool CAlertTrendLines::RemoveTrendLineAlertOf(const CPaintObject* object)
{
    auto it = m_lines.find(object);
    if (it == m_lines.end())
        return false;
    StopPass();
    // If the condition is already gone, the switch and the entry are still cleared. The entry is
    // erased last, since the condition and the drawing are reached through it.
    if (m_alerts.ContainsCondition(it->second->m_condition)) {
        m_alerts.SetTrendLine(it->second->m_condition, nullptr);
        m_alerts.RemoveCondition(it->second->m_condition, true);
    }
    it->second->m_object->m_fParam[0] = 0;
    m_lines.erase(it);
    Changed();
    return true;
}

int CAlertTrendLines::RemoveTrendLineAlerts()
{
    if (m_scheduler && m_scheduler->IsMonitoring())
        return 0;
    StopPass();
    int removed = 0;
    // Walks the engine's list rather than m_lines, so conditions still waiting for their line go
    // too; backwards, as each removal shifts the later ones.
    for (int i = m_alerts.GetCount() - 1; i >= 0; --i) {
        CAlertCondition* c = m_alerts.GetCondition(i);
        if (c->m_wKind != ALERT_KIND_TREND_LINE)
            continue;
        m_alerts.SetTrendLine(c, nullptr);
        m_alerts.RemoveCondition(c, true);
        ++removed;
    }
    for (auto& [object, line] : m_lines)
        line->m_object->m_fParam[0] = 0;
    m_lines.clear();
    if (removed > 0)
        Changed();
    return removed;
}

void CAlertTrendLines::DetachTrendLineAlerts(const CChartPaintObj* set)
{
    // Collected first, because RemoveTrendLineAlertOf erases from m_lines and would invalidate the
    // loop's iterator. Unlike the method of this name in CAlertSys, this deletes the conditions
    // instead of disabling them.
    std::vector<const CPaintObject*> going;
    for (const auto& [object, line] : m_lines)
        if (!set || set->ContainsObject(object))
            going.push_back(object);
    for (const CPaintObject* object : going)
        RemoveTrendLineAlertOf(object);
}

void CAlertTrendLines::DetachTrendLineAlert(const CPaintObject* object)
{
    RemoveTrendLineAlertOf(object);
}
