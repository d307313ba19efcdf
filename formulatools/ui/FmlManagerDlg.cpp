/*
 * Drives a formula tree from push buttons and does no formula work itself. A click arrives in
 * OnCommand, TreeCommandOf turns the button's id into the tree's own command number, and
 * RunCommand carries it out in the tree. Control comes back through WM_FORMULA_TREE_SELCHANGED,
 * which makes UpdateButtons follow the new selection. The base class needs a registered template,
 * so ManagerTemplate runs as the constructor's argument.
 */
#include "formulatools/ui/FmlManagerDlg.h"

#include "controls/ui/DialogControls.h"

namespace {

UINT ManagerTemplate()
{
    // The dialog may be constructed many times, so the template is registered only when it is not
    // found yet.
    if (!FindDialogTemplate(IDD_FML_MANAGER))
        RegisterDialogTemplate({IDD_FML_MANAGER, "公式管理器", 300, 260,
                                {{DlgCtl::Custom, IDC_FORMULA_TREE, ""},
                                 {DlgCtl::Button, IDC_FMLMAN_NEW, "新建"},
                                 {DlgCtl::Button, IDC_FMLMAN_EDIT, "修改"},
                                 {DlgCtl::Button, IDC_FMLMAN_DELETE, "删除"},
                                 {DlgCtl::Button, IDC_FMLMAN_COMMON, "常用"},
                                 {DlgCtl::Button, IDC_FMLMAN_IMPORT, "导入"},
                                 {DlgCtl::Button, IDC_FMLMAN_EXPORT, "导出"},
                                 {DlgCtl::Button, IDC_FMLMAN_IMPORT_ALG, "导入ALG文件"},
                                 {DlgCtl::DefButton, IDOK, "关闭"}}});
    return IDD_FML_MANAGER;
}

// The tree's commands the buttons stand for.
UINT TreeCommandOf(UINT button)
{
    switch (button) {
    case IDC_FMLMAN_NEW: return 32808;
    case IDC_FMLMAN_EDIT: return 32809;
    case IDC_FMLMAN_DELETE: return 32810;
    case IDC_FMLMAN_IMPORT: return 32805;
    case IDC_FMLMAN_EXPORT: return 32806;
    // Zero means the button stands for no tree command. OnCommand tests for it, so no real command
    // may have the number 0.
    default: return 0;
    }
}

} // namespace

CFmlManagerDlg::CFmlManagerDlg(CWnd* parent) : CQVBaseDialog(ManagerTemplate(), parent) {}

BOOL CFmlManagerDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnNew, IDC_FMLMAN_NEW);
    BindDialogButton(*this, m_btnEdit, IDC_FMLMAN_EDIT);
    BindDialogButton(*this, m_btnDelete, IDC_FMLMAN_DELETE);
    BindDialogButton(*this, m_btnCommon, IDC_FMLMAN_COMMON);
    BindDialogButton(*this, m_btnImport, IDC_FMLMAN_IMPORT);
    BindDialogButton(*this, m_btnExport, IDC_FMLMAN_EXPORT);
    BindDialogButton(*this, m_btnImportAlg, IDC_FMLMAN_IMPORT_ALG);
    BindDialogButton(*this, m_btnClose, IDOK);
    // The tree takes the id of the template's Custom control and then replaces it; if Create
    // fails, the placeholder stays.
    if (m_tree.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 200, 300), this, IDC_FORMULA_TREE))
        ReplaceDialogControl(*this, IDC_FORMULA_TREE, m_tree);
    m_tree.SetTreeMode(kEditableTreeMode);
    // 新建 and 修改 here open the formula editor window of the main frame
    // (with the parameter grid, axis lines and texts); the other trees keep
    // the editor dialog.
    m_tree.SetModelessEditor(false);
    m_tree.SetOwner(this);
    m_tree.CollapseKinds();
    // Sets the first state by hand, without waiting for a selection message.
    UpdateButtons();
    m_btnImportAlg.ShowWindow(SW_HIDE);
    return TRUE;
}

void CFmlManagerDlg::UpdateButtons()
{
    m_btnCommon.EnableWindow(m_tree.CurrentItemKind() == FTI_FORMULA);
}

LRESULT CFmlManagerDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_FORMULA_TREE_SELCHANGED) {
        UpdateButtons();
        return 0;
    }
    return CQVBaseDialog::WindowProc(msg, wParam, lParam);
}

BOOL CFmlManagerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        // A click on 新建 sends id 1006, which becomes 32808 for the tree. IDOK maps to 0 and falls
        // through to the base class.
        if (const UINT command = TreeCommandOf(id)) {
            m_tree.RunCommand(command);
            return TRUE;
        }
        if (id == IDC_FMLMAN_COMMON || id == IDC_FMLMAN_IMPORT_ALG)
            return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
