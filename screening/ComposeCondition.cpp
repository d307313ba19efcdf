/*
 * Builds, copies, stores and describes a condition made of groups, each group holding single
 * conditions. A formula becomes a composite through SetFromFormula, which makes one CCondition and
 * passes it to AddCondition, where the group is created on demand. Copy and loading both discard
 * the present groups before new ones go in. The title and description are put together from the
 * texts of the groups and conditions.
 */
#include "screening/ComposeCondition.h"

#include "formula/FormulaObject.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <memory>

QV_IMPLEMENT_DYNCREATE(CComposeCondition, CScreenCondition)

CComposeCondition::CComposeCondition()
{
    m_wKindId = QVKIND_CONDITIONTREE;
    m_wScreenKind = SCREEN_CONDITION_COMPOSITE;
    m_strName = LoadResString(62315);
    m_dwCreateTime = uint32_t(CurrentTimeSeconds());
}

void CComposeCondition::Serialize(CArchive& ar)
{
    CScreenCondition::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_strName << m_bAllGroupsMustHold << m_dwConditionKind << m_bScript << m_dwCreateTime;
        SerializeChildren(ar, [] { return nullptr; });
        return;
    }
    SerializeFileHeader(ar, false);
    ar >> m_strName >> m_bAllGroupsMustHold >> m_dwConditionKind >> m_bScript >> m_dwCreateTime;
    DeleteAll();
    SerializeChildren(ar, [] { return new CConditionGroup; });
    // Runs from the end because DeleteAt shifts the later groups down: going forward, the second
    // of two neighbouring empty groups would be stepped over.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetGroup(i) && GetGroup(i)->GetCount() == 0)
            DeleteAt(i);
}

CComposeCondition& CComposeCondition::Copy(const CComposeCondition* other)
{
    // The self-copy test must come before DeleteAll, which would otherwise empty the source as
    // well.
    if (!other || other == this)
        return *this;
    m_bAllGroupsMustHold = other->m_bAllGroupsMustHold;
    m_strName = other->m_strName;
    m_dwConditionKind = other->m_dwConditionKind;
    m_bScript = other->m_bScript;
    m_dwCreateTime = other->m_dwCreateTime;
    DeleteAll();
    for (int i = 0; i < other->GetCount(); ++i)
        if (const CConditionGroup* g = other->GetGroup(i)) {
            // Held by the unique_ptr until Add takes it over, so an exception while copying leaks
            // nothing.
            auto copy = std::make_unique<CConditionGroup>();
            copy->Copy(g);
            Add(copy.release());
        }
    return *this;
}

void CComposeCondition::SetFromFormula(const CFormulaObject* formula, uint16_t period)
{
    DeleteAll();
    // A null formula leaves the composite without groups and its kind unchanged; GetFirstCondition
    // then returns null.
    if (!formula)
        return;
    // The formula's kind number is stored unchanged as the condition kind, here and in
    // CCondition::SetFormula, so the FML_KIND and COND_KIND numberings must stay in step.
    m_dwConditionKind = formula->GetKind();
    auto condition = std::make_unique<CCondition>();
    condition->SetFormula(formula, period);
    // Kinds not listed keep the test that a new CCondition starts with, since SetFormula does not
    // touch m_test.
    switch (formula->GetKind()) {
    case FML_KIND_TRADESYS:
        condition->m_test.m_wLineIndex = 0;
        condition->m_test.m_wOperator = COND_OP_SIGNAL;
        break;
    case FML_KIND_SCREENING:
    case FML_KIND_COLORCANDLE:
        condition->m_test.m_wOperator = COND_OP_SIGNAL;
        break;
    default: break;
    }
    AddCondition(condition.release(), 0);
}

void CComposeCondition::AddCondition(CCondition* condition, int groupIndex)
{
    if (!condition)
        return;
    // With two groups, index 1 appends to the second, while 7 or -1 opens a third; no gap is left
    // for the skipped numbers.
    CConditionGroup* group = groupIndex >= 0 && groupIndex < GetCount() ? GetGroup(groupIndex) : nullptr;
    if (!group) {
        group = new CConditionGroup;
        Add(group);
    }
    group->Add(condition);
    SetModified();
}

CCondition* CComposeCondition::GetFirstCondition() const
{
    // Looks no further than the first group: if that one is empty the result is null, even when a
    // later group holds conditions.
    const CConditionGroup* group = GetCount() > 0 ? GetGroup(0) : nullptr;
    return group && group->GetCount() > 0 ? group->GetCondition(0) : nullptr;
}

// Picks the most specific text available: the composite's own name for two or more groups, the
// group's name for one group of several conditions, and the condition's description when there is
// just one.
std::string& CComposeCondition::GetTitle(std::string& out, const CFormulaTree* tree) const
{
    out.clear();
    if (GetCount() >= 2) {
        out = m_strName;
    } else if (GetCount() == 1) {
        const CConditionGroup* group = GetGroup(0);
        if (group->GetCount() >= 2)
            out = group->m_strName;
        else if (group->GetCount() == 1)
            group->GetCondition(0)->GetDescription(out, false, false, tree);
    }
    return out;
}

std::string& CComposeCondition::GetDescription(std::string& out, const CFormulaTree* tree) const
{
    out.clear();
    // Scratch space reused by each call below; Format copies its content into out before the next
    // call overwrites it.
    std::string text;
    for (int g = 0; g < GetCount(); ++g) {
        const CConditionGroup* group = GetGroup(g);
        out += Format("%d, %s \r\n", g + 1, group->GetDescription(text).c_str());
        for (int c = 0; c < group->GetCount(); ++c)
            out += Format("%d,%d %s \r\n", g + 1, c + 1,
                          group->GetCondition(c)->GetDescription(text, true, true, tree).c_str());
    }
    return out;
}
