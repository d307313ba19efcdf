/*
 * Answers a reference lookup from the formula tree, copying the found formula's name and parameter
 * count. Without a tree or a match, the target is left untouched.
 */
#include "formula/compiler/FormulaTreeDirectory.h"

#include "formula/FormulaTree.h"

bool CFormulaTreeDirectory::FindReferencedFormula(std::string_view upperName, int classIndex,
                                                  SFormulaReferenceTarget* target) const
{
    if (!m_pTree)
        return false;
    const CFormulaObject* f = m_pTree->FindFormula(std::string(upperName), classIndex);
    if (!f)
        return false;
    target->name = f->m_strName;
    target->parameterCount = f->GetParamCount();
    return true;
}
