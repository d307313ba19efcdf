/*
 * Shows a parameter editor for one formula and carries the edited values to the caller's callback
 * and, on request, into the formula itself. SetFormula and SetParamValues must run before the
 * dialog opens, because OnInitDialog reads what they stored and hands values and callback to the
 * embedded editor. From then on the editor holds the current values, and the two default buttons
 * move numbers between it, m_fDefaults and the formula looked up in Tree().
 */
#include "formulatools/ui/SetIndiParamDlg.h"

#include "controls/ui/DialogControls.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/core/MessageBox.h"

#include <QWidget>
#include <algorithm>

namespace {

UINT SetIndiParamTemplate()
{
    // Registration happens only while no template with this ID is found, so a second dialog reuses
    // the first one's template. The base constructor needs the template, hence the call inside its
    // argument.
    if (!FindDialogTemplate(IDD_SET_INDI_PARAM))
        RegisterDialogTemplate({IDD_SET_INDI_PARAM, "调整指标参数", 230, 170,
                                {{DlgCtl::Custom, IDC_SETPARAM_PLACE, ""},
                                 {DlgCtl::Button, IDC_SETPARAM_MAKE_DEFAULT, "设为缺省参数"},
                                 {DlgCtl::Button, IDC_SETPARAM_RESTORE_DEFAULT, "恢复缺省参数"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return IDD_SET_INDI_PARAM;
}

} // namespace

CSetIndiParamDlg::CSetIndiParamDlg(CWnd* parent, std::function<void(const float*)> apply)
    : CQVBaseDialog(SetIndiParamTemplate(), parent), m_apply(std::move(apply))
{
}

CFormulaTree* CSetIndiParamDlg::Tree() const { return m_pTree ? m_pTree : FormulaToolServices().formulas; }

void CSetIndiParamDlg::SetFormula(const CFormulaObject* formula)
{
    // Two references are kept: the handle for lookups while the dialog is open, and the raw
    // pointer that OnInitDialog reads, so the formula has to live at least until then.
    m_formula = SFormulaHandle::Of(formula);
    m_pFormulaAtStart = formula;
}

void CSetIndiParamDlg::SetParamValues(const float* values, int count)
{
    // A count of -1 becomes 0 and copies nothing; one above kParamGuideMaxParams is cut so that
    // the copy stays inside m_fInitial.
    m_nInitial = std::clamp(count, 0, kParamGuideMaxParams);
    std::copy(values, values + m_nInitial, m_fInitial);
}

BOOL CSetIndiParamDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    BindDialogButton(*this, m_btnMakeDefault, IDC_SETPARAM_MAKE_DEFAULT);
    BindDialogButton(*this, m_btnRestoreDefault, IDC_SETPARAM_RESTORE_DEFAULT);
    const CFormulaObject* formula = m_pFormulaAtStart;
    if (!formula)
        return TRUE;
    SetWindowText("调整指标参数-" + formula->m_strName);
    m_nDefaults = std::clamp(formula->GetParamCount(), 0, kParamGuideMaxParams);
    for (int i = 0; i < m_nDefaults; ++i)
        m_fDefaults[i] = formula->m_params[i].m_fDefault;
    // The editor takes the placeholder's place in the layout.
    if (m_editor.Create(this, CRect(0, 0, 318, 186), IDD_PARAM_EDIT))
        ReplaceDialogControl(*this, IDC_SETPARAM_PLACE, m_editor);
    if (QWidget* w = m_editor.GetWidget())
        w->setMinimumSize(318, 186);
    m_editor.onValuesChanged = m_apply;
    m_editor.SetFormula(formula);
    m_editor.SetParamValues(m_fInitial, m_nInitial);
    return TRUE;
}

void CSetIndiParamDlg::OnOK()
{
    if (!m_editor.UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

BOOL CSetIndiParamDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SETPARAM_MAKE_DEFAULT: MakeDefault(); return TRUE;
        case IDC_SETPARAM_RESTORE_DEFAULT: RestoreDefault(); return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CSetIndiParamDlg::MakeDefault()
{
    if (QVMessageBox("是否将当前设置参数设为指标缺省参数", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_editor.UpdateData(TRUE))
        return;
    CFormulaObject* formula = m_formula.Resolve(Tree());
    if (!formula)
        return;
    // The chained assignment runs right to left: the editor's value goes to m_fDefaults and then
    // to the formula, so a later RestoreDefault brings back these new numbers.
    for (int i = 0; i < formula->GetParamCount() && i < kParamGuideMaxParams; ++i)
        formula->m_params[i].m_fDefault = m_fDefaults[i] = m_editor.m_fValues[i];
    if (CFormulaTree* tree = Tree())
        tree->SetModifiedFor(formula);
}

void CSetIndiParamDlg::RestoreDefault()
{
    if (QVMessageBox("确定恢复指标缺省参数", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The defaults as the formula had them when the dialog opened, or as set here since.
    m_editor.SetParamValues(m_fDefaults, m_nDefaults);
    m_editor.NotifyParamsChanged();
}
