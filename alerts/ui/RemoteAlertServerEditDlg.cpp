/*
 * Lets the user edit one server's settings and hands them back through public members. The caller
 * fills the members before DoModal, the dialog copies them into the fields, and OK copies the
 * fields back only when every check has passed. After a cancel or a refused OK the members still
 * hold what the caller put there.
 */
#include "alerts/ui/RemoteAlertServerEditDlg.h"

#include "alerts/remote/RemoteAlertProtocol.h"
#include "platform/core/MessageBox.h"

namespace {

void RegisterRemoteAlertServerEditDlgTemplate()
{
    static const bool done = [] {
        using D = CRemoteAlertServerEditDlg;
        RegisterDialogTemplate({D::IDD, "编辑远程预警服务器", 220, 150,
                                {{DlgCtl::Static, 0, "服务器名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, 0, "服务器地址"},
                                 {DlgCtl::Edit, D::IDC_HOST, ""},
                                 {DlgCtl::Static, 0, "服务器端口"},
                                 {DlgCtl::Edit, D::IDC_PORT, ""},
                                 {DlgCtl::Static, 0, "用户名"},
                                 {DlgCtl::Edit, D::IDC_USER, ""},
                                 {DlgCtl::Static, 0, "密码"},
                                 {DlgCtl::Password, D::IDC_PASSWORD, ""},
                                 {DlgCtl::Static, 0, "注意：此连接不加密，用户名和密码以明文传送到服务器。"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Accepts digits alone, so a sign, a blank or a decimal point fails; std::stoul would take some of
// these and throw on others.
bool IsNumberText(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Strips blanks and tabs at both ends and keeps those inside; a text of blanks alone becomes empty
// and so counts as missing.
std::string Trimmed(std::string text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

CRemoteAlertServerEditDlg::CRemoteAlertServerEditDlg(CWnd* parent) : CQVBaseDialog((RegisterRemoteAlertServerEditDlgTemplate(), IDD), parent)
{
}

BOOL CRemoteAlertServerEditDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_strName);
    SetDlgItemText(IDC_HOST, m_strHost);
    // Port 0 means not set yet and shows as an empty field.
    SetDlgItemText(IDC_PORT, m_nPort ? std::to_string(m_nPort) : std::string());
    SetDlgItemText(IDC_USER, m_strUser);
    SetDlgItemText(IDC_PASSWORD, m_strPassword);
    return TRUE;
}

std::string CRemoteAlertServerEditDlg::CheckFields(const std::string& name, const std::string& host,
                                                   const std::string& port, const std::string& user,
                                                   const std::string& password)
{
    if (name.empty())
        return "请输入服务器名称";
    if (port.empty())
        return "请输入服务器端口";
    if (host.empty())
        return "请输入服务器地址";
    if (!IsNumberText(port))
        return "请输入数字";
    // The length test must come first: it keeps std::stoul from throwing on a number too long for
    // it. "70000" passes the length but exceeds 65535, "00080" is taken as 80, and "000080" is
    // refused for its six characters.
    if (port.size() > 5 || std::stoul(port) == 0 || std::stoul(port) > 65535)
        return "服务器端口应在1到65535之间";
    if (!FitsRemoteLoginField(user) || !FitsRemoteLoginField(password))
        return "用户名和密码都不能超过20个字节";
    return {};
}

void CRemoteAlertServerEditDlg::OnOK()
{
    const std::string name = Trimmed(GetDlgItemText(IDC_NAME));
    const std::string host = Trimmed(GetDlgItemText(IDC_HOST));
    const std::string port = Trimmed(GetDlgItemText(IDC_PORT));
    // User name and password are taken exactly as typed, since a blank at either end may belong to
    // them.
    const std::string user = GetDlgItemText(IDC_USER);
    const std::string password = GetDlgItemText(IDC_PASSWORD);
    std::string problem = CheckFields(name, host, port, user, password);
    // The callback is optional and is asked only about a name whose fields passed the other
    // checks.
    if (problem.empty() && nameTaken && nameTaken(name))
        problem = "该服务器已存在";
    if (!problem.empty()) {
        QVMessageBox(problem, MB_OK | MB_ICONWARNING);
        // Returning without the base call keeps the dialog open with the typed texts in place.
        return;
    }
    m_strName = name;
    m_strHost = host;
    // CheckFields has limited the port to 1 to 65535, so the conversion cannot throw and the cast
    // loses nothing.
    m_nPort = static_cast<uint16_t>(std::stoul(port));
    m_strUser = user;
    m_strPassword = password;
    CQVBaseDialog::OnOK();
}
