#pragma once
// "公式管理器" (dialog 294): an editable formula tree with buttons that hand
// their action to the tree: new, edit, delete, import, export. "常用" is
// enabled only while a formula is selected (the tree's menu sets the common
// lists); "导入ALG文件" is hidden.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "formulatools/ui/FormulaTreeCtrl.h"

enum : UINT {
    IDD_FML_MANAGER = 294,
    IDC_FMLMAN_NEW = 1006,
    IDC_FMLMAN_EDIT = 1007,
    IDC_FMLMAN_DELETE = 1008,
    IDC_FMLMAN_COMMON = 1009,
    IDC_FMLMAN_EXPORT = 1010,
    IDC_FMLMAN_IMPORT = 1011,
    IDC_FMLMAN_IMPORT_ALG = 1012,
};

class CFmlManagerDlg : public CQVBaseDialog {
public:
    explicit CFmlManagerDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void UpdateButtons();
    CFormulaTreeCtrl& Tree() { return m_tree; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CQVButton m_btnImportAlg, m_btnCommon, m_btnDelete, m_btnEdit, m_btnNew, m_btnImport, m_btnExport, m_btnClose;
    CFormulaTreeCtrl m_tree;
};
