/*
 * Runs a modal box for one value or password and hands back only what passed the check. The two
 * static Ask functions fill the public members, run DoModal and swap the password out of the
 * dialog. DoDataExchange carries the members to the controls and back; OnOK reads them, lets
 * CheckTextInput judge them and closes the box only on acceptance. OnCancel has a second path that
 * asks about leaving the program.
 */
#include "controls/ui/TextInputDlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <algorithm>

#include "controls/ui/DialogControls.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "resources/StringTable.h"

namespace {

UINT TextInputTemplate()
{
    // The test keeps the template from being registered again by each new dialog. The constructor
    // calls this in its initialiser list, so the template exists before the base class receives
    // the id.
    if (!FindDialogTemplate(IDD_TEXT_INPUT))
        RegisterDialogTemplate({IDD_TEXT_INPUT, "", 187, 80,
                                {{DlgCtl::Static, IDC_TEXTINPUT_LABEL, ""},
                                 {DlgCtl::Edit, IDC_TEXTINPUT_VALUE, ""},
                                 {DlgCtl::Password, IDC_TEXTINPUT_PASSWORD, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return IDD_TEXT_INPUT;
}

void Wipe(std::string& s)
{
    // clear() alone need not overwrite the characters, so they are zeroed while the string still
    // has its length.
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

} // namespace

CTextInputDlg::CTextInputDlg(CWnd* parent) : CQVBaseDialog(TextInputTemplate(), parent) {}

// After an Ask function has succeeded, the member holds what the caller's string contained before
// the swap, and that is what gets wiped.
CTextInputDlg::~CTextInputDlg() { Wipe(m_strPassword); }

void CTextInputDlg::SetRange(float maximum, float minimum)
{
    // The maximum is the first argument: SetRange(100, 1) gives 1 to 100. m_bNumeric is a separate
    // flag and stays as it was.
    m_fMax = maximum;
    m_fMin = minimum;
    m_bRange = TRUE;
}

void CTextInputDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base call comes first because it creates the form layouts searched for below.
    CQVBaseDialog::BuildControls(tmpl);
    // The label runs across the top, the edit below it.
    for (QFormLayout* form : GetWidget()->findChildren<QFormLayout*>())
        form->setRowWrapPolicy(QFormLayout::WrapAllRows);
}

void CTextInputDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    // Both edits are exchanged whichever one is visible; m_bPasswordEdit only decides what
    // OnInitDialog shows.
    DDX_Text(dx, IDC_TEXTINPUT_VALUE, m_strValue);
    DDX_Text(dx, IDC_TEXTINPUT_LABEL, m_strLabel);
    DDX_Text(dx, IDC_TEXTINPUT_PASSWORD, m_strPassword);
}

BOOL CTextInputDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    BindDialogButton(*this, m_btnOK, IDOK);
    BindDialogButton(*this, m_btnCancel, IDCANCEL);
    SetWindowText(m_strCaption);
    CWnd* plain = GetDlgItem(IDC_TEXTINPUT_VALUE);
    CWnd* masked = GetDlgItem(IDC_TEXTINPUT_PASSWORD);
    plain->ShowWindow(m_bPasswordEdit ? SW_HIDE : SW_SHOW);
    masked->ShowWindow(m_bPasswordEdit ? SW_SHOW : SW_HIDE);
    if (m_bPasswordEdit) {
        masked->SetFocus();
    } else if (auto* edit = qobject_cast<QLineEdit*>(plain->GetWidget())) {
        edit->setFocus();
        edit->selectAll();
    }
    // By the MFC convention, FALSE says that the focus has been set here; TRUE would let the
    // dialog choose the first control.
    return FALSE;
}

void CTextInputDlg::OnOK()
{
    // Brings the typed text into the members first; the check below reads the members, not the
    // controls.
    UpdateData(TRUE);
    STextInputRules rules;
    rules.passwordEdit = m_bPasswordEdit != 0;
    rules.numeric = m_bNumeric != 0;
    rules.range = m_bRange != 0;
    rules.minimum = m_fMin;
    rules.maximum = m_fMax;
    rules.startupPassword = m_bStartupPassword != 0;
    const STextInputVerdict verdict =
        CheckTextInput(rules, m_strValue, m_strPassword, m_strStoredDigest, &m_passwordRules);
    if (!verdict.accepted) {
        QVMessageBox(verdict.message, MB_OK | MB_ICONWARNING);
        // A focusId of 0 means that the verdict names no control, and the focus stays where it is.
        if (verdict.focusId)
            if (CWnd* edit = GetDlgItem(verdict.focusId))
                edit->SetFocus();
        return;
    }
    EndDialog(IDOK);
}

void CTextInputDlg::OnCancel()
{
    if (m_bExitOnCancel) {
        // Only a "是" quits; a box closed any other way keeps the question open.
        if (QVMessageBox("确定退出系统吗?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The close request is posted, not sent, so it waits in the queue until this handler has
        // returned. The test against this keeps the box from posting it to itself.
        EndDialog(IDCANCEL);
        // At start-up there is no main window yet and the caller ends the
        // program; a main window that already runs is asked to close.
        if (CWnd* main = AfxGetMainWnd(); main && main != this)
            main->PostMessage(WM_CLOSE);
        return;
    }
    EndDialog(IDCANCEL);
}

bool CTextInputDlg::AskStartupPassword(std::string& storedForm, const SStartupPasswordRules& rules,
                                       std::string& typed, CWnd* parent)
{
    CTextInputDlg dlg(parent);
    dlg.m_strCaption = LoadResString(64027);
    dlg.m_strLabel = LoadResString(64028);
    dlg.m_bPasswordEdit = TRUE;
    dlg.m_bStartupPassword = TRUE;
    dlg.m_bExitOnCancel = TRUE;
    dlg.m_strStoredDigest = storedForm;
    dlg.m_passwordRules = rules;
    if (dlg.DoModal() != IDOK)
        return false;
    // Reached only after IDOK. When the user quits, storedForm and typed are left as they were.
    storedForm = dlg.m_strStoredDigest;
    typed.swap(dlg.m_strPassword);
    return true;
}

bool CTextInputDlg::AskPassword(const std::string& caption, const std::string& label, std::string& typed, CWnd* parent)
{
    CTextInputDlg dlg(parent);
    dlg.m_strCaption = caption;
    dlg.m_strLabel = label;
    dlg.m_bPasswordEdit = TRUE;
    if (dlg.DoModal() != IDOK)
        return false;
    typed.swap(dlg.m_strPassword);
    return true;
}
