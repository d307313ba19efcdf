/*
 * Runs two modal dialogs: one changes the start-up password and whether it is asked for, the other
 * asks for it. The change dialog moves its fields into members through UpdateData and leaves the
 * decision to startup_password::ApplyChange. Only an accepted change reaches the global parameters
 * and closes the dialog. The question hands the typed text back to the caller of
 * AskStartupPassword, which has to check it.
 */
#include "shell/ui/RunPasswordSetDlg.h"

#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "shell/password/StartupPassword.h"

#include <algorithm>

namespace {

constexpr UINT IDD_STARTUP_PASSWORD = 64027;
constexpr UINT IDC_STARTUP_PASSWORD = 1000;

void RegisterRunPasswordSetDlgTemplates()
{
    // Runs each time a dialog is constructed, so a template that is already registered is left
    // alone.
    if (!FindDialogTemplate(IDD_RUN_PASSWORD_SET))
        RegisterDialogTemplate({IDD_RUN_PASSWORD_SET, "设置启动密码", 180, 100,
                                {{DlgCtl::Check, IDC_PASSWORD_REQUIRE, "软件启动需输入密码"},
                                 {DlgCtl::Static, 0, "旧密码"},
                                 {DlgCtl::Password, IDC_PASSWORD_OLD, ""},
                                 {DlgCtl::Static, 0, "新密码"},
                                 {DlgCtl::Password, IDC_PASSWORD_NEW, ""},
                                 {DlgCtl::Static, 0, "重复新密码"},
                                 {DlgCtl::Password, IDC_PASSWORD_REPEAT, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    if (!FindDialogTemplate(IDD_STARTUP_PASSWORD))
        RegisterDialogTemplate({IDD_STARTUP_PASSWORD, "输入密码", 160, 50,
                                {{DlgCtl::Static, 0, "请输入软件启动密码"},
                                 {DlgCtl::Password, IDC_STARTUP_PASSWORD, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
}

// The start-up question: an empty text is not an answer.
class CStartupPasswordDlg : public CQVBaseDialog {
public:
    // The comma expression registers the templates before the base constructor receives the id.
    CStartupPasswordDlg() : CQVBaseDialog((RegisterRunPasswordSetDlgTemplates(), IDD_STARTUP_PASSWORD), nullptr) {}
    void OnOK() override
    {
        std::string typed = GetDlgItemText(IDC_STARTUP_PASSWORD);
        // Returning without EndDialog keeps the question open.
        if (typed.empty())
            return;
        m_typed.swap(typed);
        EndDialog(IDOK);
    }
    std::string m_typed;
};

} // namespace

CRunPassWordSetDlg::CRunPassWordSetDlg(CWnd* parent)
    : CQVBaseDialog((RegisterRunPasswordSetDlgTemplates(), IDD_RUN_PASSWORD_SET), parent), m_nIterations(startup_password::kIterations)
{
}

CRunPassWordSetDlg::~CRunPassWordSetDlg()
{
    // Covers leaving by cancel, where OnOK has not cleared the members.
    ClearTyped();
}

BOOL CRunPassWordSetDlg::OnInitDialog()
{
    // Set before the base call, which moves the members into the controls; later the check box
    // would miss the value.
    m_bRequire = g_generalCalcParam.m_others.m_bAskPassword != 0 ? 1 : 0;
    CQVBaseDialog::OnInitDialog();
    return TRUE;
}

void CRunPassWordSetDlg::DoDataExchange(CDataExchange* dx)
{
    CQVBaseDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_PASSWORD_REQUIRE, m_bRequire);
    DDX_Text(dx, IDC_PASSWORD_OLD, m_strOld);
    DDX_Text(dx, IDC_PASSWORD_NEW, m_strNew);
    DDX_Text(dx, IDC_PASSWORD_REPEAT, m_strRepeat);
}

void CRunPassWordSetDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    COtherParams& others = g_generalCalcParam.m_others;
    int flag = others.m_bAskPassword;
    // ApplyChange works on copies, so a refused change leaves the global parameters untouched.
    std::string stored = others.m_strPassword, message;
    const bool changed = startup_password::ApplyChange({m_bRequire != 0, m_strOld, m_strNew, m_strRepeat}, flag,
                                                       stored, message, m_nIterations);
    // Comes before the message box, so the members are not kept while it waits for the user.
    ClearTyped();
    QVMessageBox(message, MB_OK | (changed ? MB_ICONINFORMATION : MB_ICONWARNING));
    if (!changed)
        return;
    others.m_bAskPassword = flag;
    others.m_strPassword = stored;
    g_generalCalcParam.NoteChanged();
    EndDialog(IDOK);
}

void CRunPassWordSetDlg::ClearTyped()
{
    // The typed texts go as soon as they were checked.
    for (std::string* s : {&m_strOld, &m_strNew, &m_strRepeat}) {
        // The characters are overwritten first because clear() alone only resets the length and
        // may leave them in the buffer.
        std::fill(s->begin(), s->end(), '\0');
        s->clear();
    }
}

bool AskStartupPassword(std::string& typed)
{
    CStartupPasswordDlg dlg;
    if (dlg.DoModal() != IDOK)
        return false;
    // On cancel the caller's string is not touched.
    typed.swap(dlg.m_typed);
    return true;
}
