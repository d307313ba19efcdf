/*
 * Supplies the trees of two center panel tabs as factory functions. Installing only hands over the
 * function pointers; a window is created when a factory is called, as a child of the tab control
 * passed in. The caller owns the tree returned, or gets null when its window cannot be created.
 */
#include "formulatools/ui/FormulaPanelTrees.h"

#include "formulatools/FormulaTreeModes.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "formulatools/ui/FuncTree.h"
#include "shell/mainframe/CenterPanel.h"

#include <memory>

namespace {

constexpr int kTreeWidth = 235, kTreeHeight = 120;

std::unique_ptr<CWnd> MakeFormulaTree(CWnd* tabControl, UINT id)
{
    auto tree = std::make_unique<CFormulaTreeCtrl>();
    if (!tree->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, kTreeWidth, kTreeHeight), tabControl, id))
        return nullptr;
    tree->SetLightStyle(false);
    tree->SetTreeMode(kEditableTreeMode);
    // A plain pointer without ownership, set only after Create succeeded, so a tree destroyed by
    // the early return is never left in it.
    FormulaToolServices().mainTree = tree.get(); // the tree lets go of it when it goes
    return tree;
}

std::unique_ptr<CWnd> MakeFunctionTree(CWnd* tabControl, UINT id)
{
    auto tree = std::make_unique<CFuncTree>();
    if (!tree->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, kTreeWidth, kTreeHeight), tabControl, id))
        return nullptr;
    tree->Setup();
    return tree;
}

} // namespace

void InstallFormulaPanelTrees()
{
    SetCenterPanelTree(CENTER_TAB_FORMULA, {&MakeFormulaTree, nullptr});
    SetCenterPanelTree(CENTER_TAB_TOOLS, {&MakeFunctionTree, nullptr});
}

void RemoveFormulaPanelTrees()
{
    SetCenterPanelTree(CENTER_TAB_FORMULA, {});
    SetCenterPanelTree(CENTER_TAB_TOOLS, {});
}
