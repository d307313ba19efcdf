#pragma once
// The changes to the condition list that the user makes while a check pass
// reads it: they wait here and are applied on the GUI thread once the pass
// has ended and its report was taken in. Additions, edits and securities
// added to a condition queue up (any number); one deletion waits at a time,
// as the monitor window refuses a second with "预警正在运行中，请稍后删除".

#include <memory>
#include <utility>
#include <vector>

class CAlertCondition;
class CAlertSys;
class CSecurities;

class CAlertParkedEdits {
public:
    CAlertParkedEdits();
    ~CAlertParkedEdits();
    CAlertParkedEdits(const CAlertParkedEdits&) = delete;
    CAlertParkedEdits& operator=(const CAlertParkedEdits&) = delete;

    void ParkAddition(std::unique_ptr<CAlertCondition> condition);
    // The edited copy replaces the condition's contents; a later edit of the
    // same condition replaces an earlier one still waiting.
    void ParkEdit(CAlertCondition* condition, std::unique_ptr<CAlertCondition> edited);
    // False when a deletion waits already.
    bool ParkRemoval(CAlertCondition* condition, bool deleteResults);
    // The security joins the condition's watched securities once the pass is over.
    void ParkSecurity(CAlertCondition* condition, CSecurities* security);

    bool Empty() const { return m_additions.empty() && m_edits.empty() && !m_removal && m_securities.empty(); }
    const std::vector<std::unique_ptr<CAlertCondition>>& Additions() const { return m_additions; }
    CAlertCondition* Removal() const { return m_removal; }
    // The copy waiting for the condition, or null.
    const CAlertCondition* EditOf(const CAlertCondition* condition) const;

    // Additions (sorted in by name; one whose name was taken meanwhile is
    // dropped with the system's message), the deletion, the edits of
    // conditions still there, then the securities added to conditions still
    // there. Returns whether anything changed.
    bool ApplyTo(CAlertSys& alerts);

private:
    std::vector<std::unique_ptr<CAlertCondition>> m_additions;
    std::vector<std::pair<CAlertCondition*, std::unique_ptr<CAlertCondition>>> m_edits;
    std::vector<std::pair<CAlertCondition*, CSecurities*>> m_securities;
    CAlertCondition* m_removal = nullptr;
    bool m_removalDeletesResults = false;
};
