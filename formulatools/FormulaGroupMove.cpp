/*
 * Lists the groups a formula can move to and moves it by changing its group name.
 */
#include "formulatools/FormulaGroupMove.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"
#include "formulatools/FormulaTreeBuild.h"

std::vector<std::string> FormulaMoveTargets(const CFormulaTree& tree, const CFormulaObject& formula)
{
    std::vector<std::string> names;
    const CFormulaClass* cls = tree.GetClass(static_cast<int>(formula.GetKind()));
    if (!cls)
        return names;
    // Compared through FormulaGroupName, so a formula with no group is not offered the default
    // group it is already shown in.
    for (const std::string& name : cls->m_arrGroups)
        if (name != FormulaGroupName(formula))
            names.push_back(name);
    return names;
}

bool MoveFormulaToGroup(CFormulaTree& tree, CFormulaObject& formula, const std::string& group)
{
    if (group.empty())
        return false;
    formula.m_strGroup = group;
    // 1 marks the system file, 2 the user's.
    tree.SetModified(formula.IsSystem() ? 1 : 2);
    return true;
}
