#include "formulatools/FmlEnterRule.h"

#include "platform/core/Archive.h"
#include "resources/StringTable.h"

void CFmlEnterRule::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring())
        ar << m_wLineIndex << m_wOperator << m_fValue1 << m_fValue2 << m_bValue1IsLine << m_bValue2IsLine;
    else
        ar >> m_wLineIndex >> m_wOperator >> m_fValue1 >> m_fValue2 >> m_bValue1IsLine >> m_bValue2IsLine;
}

IFormulaConditionRule* NewFmlEnterRule() { return new CFmlEnterRule; }

CFmlEnterRule* FmlEnterRuleOf(IFormulaConditionRule* rule) { return dynamic_cast<CFmlEnterRule*>(rule); }

std::string FmlRuleOperatorText(int op)
{
    if (op < 0 || op >= kFmlRuleOperatorCount)
        return {};
    return LoadResString(62317u + static_cast<unsigned>(op));
}
