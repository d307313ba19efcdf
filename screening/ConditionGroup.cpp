/*
 * Owns a set of conditions and copies, stores and describes it. Copying and reading both replace
 * the set: the old conditions are deleted and new objects take their place, so a pointer got from
 * GetCondition must not be kept across either call. Storing and reading go through the same fields
 * in the same order, and the two halves have to change together.
 */
#include "screening/ConditionGroup.h"

#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

QV_IMPLEMENT_DYNCREATE(CConditionGroup, CQVObjGroup)

CConditionGroup::CConditionGroup()
{
    m_wKindId = QVKIND_CONDITIONGROUP;
}

CConditionGroup::CConditionGroup(const CCondition& condition) : CConditionGroup()
{
    Add(new CCondition(condition));
}

CConditionGroup::~CConditionGroup()
{
    DeleteAll();
}

CConditionGroup& CConditionGroup::Copy(const CConditionGroup* other)
{
    // Copying a group onto itself has to stop here: DeleteAll below would destroy the conditions
    // the loop then reads.
    if (!other || other == this)
        return *this;
    m_strName = other->m_strName;
    m_bAllMustHold = other->m_bAllMustHold;
    m_dwNearBack = other->m_dwNearBack;
    m_dwFarBack = other->m_dwFarBack;
    DeleteAll();
    for (int i = 0; i < other->GetCount(); ++i)
        if (const CCondition* c = other->GetCondition(i))
            Add(new CCondition(*c));
    return *this;
}

void CConditionGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_bAllMustHold << m_dwNearBack << m_dwFarBack << m_strName;
        SerializeChildren(ar, [] { return nullptr; });
        return;
    }
    // What follows a group of another kind cannot be told apart from the
    // next record: the file is damaged from here on.
    if (!SerializeFileHeader(ar, true))
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    ar >> m_bAllMustHold >> m_dwNearBack >> m_dwFarBack >> m_strName;
    DeleteAll();
    SerializeChildren(ar, [] { return new CCondition; });
}

std::string& CConditionGroup::GetDescription(std::string& out) const
{
    out = LoadResString(m_bAllMustHold ? 62517 : 62518);
    // The window is worded only when both ends are above 0: 3 and 5 add "向前3 - 5周期之间", 0 and 5 add
    // nothing.
    if (m_dwNearBack > 0 && m_dwFarBack > 0)
        out += Format("向前%u - %u周期之间", m_dwNearBack, m_dwFarBack);
    return out;
}
