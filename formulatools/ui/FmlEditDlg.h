#pragma once
// "公式编辑器" as a modeless dialog (template 131), one per formula: a
// working copy of the formula with its name, short code, description,
// checks, parameters (the grid of the editor window, in the kind's shape),
// code and edit password; "应用于图" puts the working copy into the
// formula before confirming, and Cancel (after a code change and Yes) gives
// the formula back what it held when the dialog got it. The insert-function
// panel docks at the dialog's left edge. Errors show in red, success in blue.
//
// The edit password is never shown: the box starts empty; typing one sets a
// new password, an empty box keeps the formula's own, clearing "密码加密"
// removes it (formula_password::ApplyEditPassword).
//
// The formula (the target) belongs to the opener; a formula deleted from the
// tree while it is edited is no longer written to.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVModelessDlg.h"
#include "controls/paramgrid/DBCParamGrid.h"

#include <memory>
#include <string>

class CFormulaEditCtrl;
class CFormulaObject;
class CFormulaTree;
class CFormulaTreeCtrl;
class CInsertFncDlg;
class QLabel;

enum : UINT {
    IDD_FML_EDIT = 131,
    IDC_FMLEDIT_NAME = 1001,
    IDC_FMLEDIT_SHORTCUT = 1002,
    IDC_FMLEDIT_DESCRIPTION = 1003,
    IDC_FMLEDIT_PASSWORD = 1005,
    IDC_FMLEDIT_RULE = 1032,
    IDC_FMLEDIT_PASTE = 1033,
    IDC_FMLEDIT_COPY = 1034,
    IDC_FMLEDIT_APPLY = 1035,
    IDC_FMLEDIT_LOCK = 1082,
    IDC_FMLEDIT_RECALC = 1083,
    IDC_FMLEDIT_HIDE_AXIS = 1084,
    IDC_FMLEDIT_OTHER = 1179,
    IDC_FMLEDIT_OVERLAY = 1220,
    IDC_FMLEDIT_MAIN = 1221,
    IDC_FMLEDIT_PARAMS = 1225,
    IDC_FMLEDIT_INSERT = 1257,
    IDC_FMLEDIT_COMPILE = 1265,
    IDC_FMLEDIT_FORBID = 1266,
    IDC_FMLEDIT_WIZARD = 1279,
    IDC_FMLEDIT_USAGE = 1289,
    IDC_FMLEDIT_EDITOR = 1292,
    IDC_FMLEDIT_MESSAGE = 1297,
};

class CFmlEditDlg : public CQVModelessDlg {
public:
    explicit CFmlEditDlg(CWnd* parent = nullptr);
    ~CFmlEditDlg() override;

    // The formula to edit (isNew: not in the tree yet; the dialog edits a copy
    // of its own and adds it to the tree on OK) and the tree control to tell
    // (may be null). A backup of the formula is made now.
    void SetFormula(CFormulaObject* formula, CFormulaTreeCtrl* tree, BOOL isNew);
    // The formula import's use: no check for a name clash with the stored formulas.
    void SetSkipNameCheck(bool skip) { m_bSkipNameCheck = skip; }
    // Where clashing names are looked up and new formulas go (the program's when not set).
    void SetFormulaTree(CFormulaTree* tree) { m_pFormulas = tree; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Fills the controls (false) or checks them and writes them into the
    // working copy (true): 0 or a formula error code.
    int ExchangeFormula(bool save);
    // The controls read, then a compile; the outcome in the message line.
    int CheckFormula();
    void ApplyToCharts();
    void ToggleInsertPanel();
    void CopyCode();
    void PasteCode();
    void InsertAtCaret(const std::string& text);

    CFormulaObject* Target() const { return m_pTarget; }
    CFormulaObject* WorkingCopy() const { return m_pWork.get(); }
    bool HoldsFormula(const CFormulaObject* formula) const;
    CFormulaEditCtrl* Editor() const { return m_pEditor; }
    CDBCParamGrid& ParamGrid() { return m_grid; }
    QLabel* MessageLine() const;
    CInsertFncDlg* InsertPanel() const { return m_pInsert.get(); }
    bool IsCodeModified() const { return m_bCodeModified; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnMove(int x, int y) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnDestroy() override;

private:
    CFormulaTree* Formulas() const;
    bool TargetStillThere() const;
    void ShowMessage(const std::string& text, bool error);
    void PlaceInsertPanel();
    void EditUsage();
    void EditWizard();
    void EditRules();
    void EndEdit(int result);

    CQVButton m_btnApply, m_btnOK, m_btnCancel, m_btnInsert, m_btnUsage, m_btnWizard, m_btnForbid, m_btnOther,
        m_btnCompile, m_btnRule, m_btnPaste, m_btnCopy;
    CFormulaEditCtrl* m_pEditor = nullptr;
    CDBCParamGrid m_grid;

    CFormulaObject* m_pTarget = nullptr;
    std::unique_ptr<CFormulaObject> m_pNew;    // a new formula until OK adds it to the tree
    std::unique_ptr<CFormulaObject> m_pWork;   // the working copy
    std::unique_ptr<CFormulaObject> m_pBackup; // the target as it was given
    std::unique_ptr<CInsertFncDlg> m_pInsert;
    CFormulaTreeCtrl* m_pTreeCtrl = nullptr;
    CFormulaTree* m_pFormulas = nullptr;

    uint16_t m_wKind = 0;
    bool m_bNew = false;
    bool m_bCodeModified = false;
    bool m_bApplied = false;
    bool m_bSkipNameCheck = false;
    bool m_bFilling = false;
    BOOL m_bInsertToggle = TRUE;
};
