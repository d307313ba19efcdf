#include "formulatools/FmlEnterRule.h"

#include "platform/core/Archive.h"
#include "resources/StringTable.h"

#include <cstdlib>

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

FmlRuleProblem CheckFmlRuleRow(const SFmlRuleRow& row)
{
    if (row.line < 0)
        return FmlRuleProblem::noLine;
    if (row.op < 0 || row.op >= kFmlRuleOperatorCount)
        return FmlRuleProblem::noOperator;
    if (row.value1Line == row.line)
        return FmlRuleProblem::value1IsTestedLine;
    if (row.value2Line == row.line)
        return FmlRuleProblem::value2IsTestedLine;
    return FmlRuleProblem::none;
}

void StoreFmlRuleRow(const SFmlRuleRow& row, CFmlEnterRule& rule)
{
    rule.m_wLineIndex = static_cast<uint16_t>(row.line);
    rule.m_wOperator = static_cast<uint16_t>(row.op);
    auto value = [](int line, const std::string& text, float& v, uint32_t& isLine) {
        isLine = line >= 0 ? 1 : 0;
        v = line >= 0 ? static_cast<float>(line) : static_cast<float>(std::atof(text.c_str()));
    };
    value(row.value1Line, row.value1Text, rule.m_fValue1, rule.m_bValue1IsLine);
    value(row.value2Line, row.value2Text, rule.m_fValue2, rule.m_bValue2IsLine);
}
