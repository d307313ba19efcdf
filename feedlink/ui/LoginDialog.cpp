/*
 * Shows the state of a DriverLogin in a dialog and passes the user's clicks on to it. The dialog
 * registers itself as the login's view, so calls run both ways: buttons call the login, and the
 * login calls back with status, connection and server list changes. DoDataExchange moves values
 * between the controls and the login, so UpdateData(TRUE) has to run before the login uses what
 * was typed. Closing by Cancel or a successful login only hides the window; the tray's message
 * shows it again.
 */
#include "feedlink/ui/LoginDialog.h"

#include "feedlink/interface/DriverInterface.h"
#include "feedlink/ui/CommSettingsDialog.h"
#include "foundation/util/VersionNumber.h"
#include "platform/gui/Messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Runs during static initialization, so the template is registered before a dialog is created with
// this IDD.
const bool kLoginRegistered = [] {
    using L = LoginDialog;
    // A caption of its own: without one the desktop names the window after the program.
    RegisterDialogTemplate({L::IDD, "接收系统", 333, 259,
                            {
                                {DlgCtl::Group, 0, "登录设置"},
                                {DlgCtl::Static, 0, "主  站:"},
                                {DlgCtl::DropList, L::IDC_SERVER, ""},
                                {DlgCtl::Static, 0, "用户名:"},
                                {DlgCtl::Edit, L::IDC_USER, ""},
                                {DlgCtl::Static, 0, "密  码:"},
                                {DlgCtl::Password, L::IDC_PASSWORD, ""},
                                {DlgCtl::Check, L::IDC_SAVE_PASSWORD, "保存密码"},
                                {DlgCtl::Check, L::IDC_RECONNECT, "自动重连"},
                                {DlgCtl::Edit, L::IDC_STATUS, ""},
                                {DlgCtl::Button, L::IDC_CONNECT, "登录主站"},
                                {DlgCtl::Button, L::IDC_UPDATE, "更新主站"},
                                {DlgCtl::Button, L::IDC_SETTINGS, "通讯设置"},
                                {DlgCtl::Button, L::IDC_OFFLINE, "脱机运行"},
                                {DlgCtl::Button, IDCANCEL, "取消"},
                            }});
    return true;
}();

} // namespace

LoginDialog::LoginDialog(DriverLogin& login, FeedSession& session)
    : CDialog(IDD, nullptr), m_login(login), m_download(std::make_unique<DownloadDialog>(session))
{
    (void)kLoginRegistered;
    m_login.SetView(this);
}

LoginDialog::~LoginDialog()
{
    // The window goes first, while this is still a LoginDialog: OnDestroy needs m_login and
    // m_download, and a virtual call from the base destructor would no longer reach it.
    if (IsWindow())
        DestroyWindow();
    // The login is held by reference and can outlive the dialog, so it must not keep a pointer to
    // it.
    m_login.SetView(nullptr);
}

BOOL LoginDialog::OnInitDialog()
{
    if (auto* status = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_STATUS)))
        status->setReadOnly(true);
    // The result is ignored because the dialog also works without a tray icon.
    m_tray.Create(this, kShowMessage, "接收系统(V" + FormatVersionNumber(kDriverVersion) + ")");
    m_download->Create(DownloadDialog::IDD);
    // ServersChanged sets the selection to the first entry or -1, so the start selection is taken
    // only after the load. If the load fails, the list is filled from the servers the login has.
    if (m_login.LoadServerIni())
        m_selected = m_login.StartSelection();
    else
        ServersChanged();
    // Set before the base call, which brings the members into the controls.
    m_savePassword = m_login.savePassword;
    m_autoReconnect = m_login.autoReconnect;
    CDialog::OnInitDialog();
    ShowLoginStatus(m_login.Status());
    return TRUE;
}

// User and password are exchanged directly with the login. The two check boxes go through int
// members, since DDX_Check works on an int, and reach the login's flags only when the controls are
// read.
void LoginDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_CBIndex(dx, IDC_SERVER, m_selected);
    DDX_Text(dx, IDC_USER, m_login.user);
    DDX_Text(dx, IDC_PASSWORD, m_login.password);
    DDX_Check(dx, IDC_SAVE_PASSWORD, m_savePassword);
    DDX_Check(dx, IDC_RECONNECT, m_autoReconnect);
    if (dx->m_bSaveAndValidate) {
        m_login.savePassword = m_savePassword != 0;
        m_login.autoReconnect = m_autoReconnect != 0;
    }
}

BOOL LoginDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_CONNECT:
        // Brings the selection, user and password up to date before the login reads them. The same
        // call serves the button when its caption offers to disconnect.
        UpdateData(TRUE);
        m_login.ConnectToServer(m_selected);
        return TRUE;
    case IDC_UPDATE:
        // The update itself runs from a 10 ms timer, so this click handler returns to the message
        // loop first and the window can repaint. No timer starts if the login declines.
        if (m_login.BeginServerListUpdate())
            SetTimer(kUpdateTimer, 10);
        return TRUE;
    case IDC_SETTINGS: RunCommSettings(); return TRUE;
    case IDC_OFFLINE: return TRUE;
    case IDCANCEL: ShowWindow(SW_HIDE); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

int LoginDialog::RunCommSettings()
{
    CommSettingsDialog dlg(m_login.Proxy(), m_login.Passwords().WhereText().empty()
                                                ? "代理密码不写入Server.ini"
                                                : m_login.Passwords().WhereText(),
                           this);
    const int result = dlg.Run();
    // Only OK writes the settings to the file; any other result leaves it untouched.
    if (result == IDOK)
        m_login.SaveServerIni();
    return result;
}

void LoginDialog::OnTimer(UINT_PTR id)
{
    if (id != kUpdateTimer)
        return CDialog::OnTimer(id);
    // A window timer repeats, so it is stopped before the update; otherwise one click could start
    // several updates.
    KillTimer(kUpdateTimer);
    m_login.UpdateServerList();
}

LRESULT LoginDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The mouse message in wParam is not looked at: a double-click and a right-button release both
    // show the window.
    if (msg == kShowMessage) {
        ShowWindow(SW_SHOW);
        return 0;
    }
    return CDialog::WindowProc(msg, wParam, lParam);
}

void LoginDialog::OnDestroy()
{
    m_login.SaveServerIni();
    if (m_download->IsWindow())
        m_download->DestroyWindow();
    CDialog::OnDestroy();
}

void LoginDialog::ShowLoginStatus(const std::string& text)
{
    // The login may report while no window exists. That text is not lost for good, as OnInitDialog
    // shows the login's current status.
    if (IsWindow())
        SetDlgItemText(IDC_STATUS, text);
}

void LoginDialog::ConnectionChanged(bool connected)
{
    if (IsWindow())
        SetDlgItemText(IDC_CONNECT, connected ? "断开主站" : "连接主站");
}

void LoginDialog::ServersChanged()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SERVER));
    if (!combo)
        return;
    combo->clear();
    for (const ServerEntry& s : m_login.Servers())
        combo->addItem(QString::fromStdString(s.name));
    // Member and combo box are set to the same index, -1 for an empty list, so the next data
    // exchange finds them in agreement.
    m_selected = m_login.Servers().empty() ? -1 : 0;
    combo->setCurrentIndex(m_selected);
    // Replaces whatever stands in the two fields with the login's values.
    SetDlgItemText(IDC_USER, m_login.user);
    SetDlgItemText(IDC_PASSWORD, m_login.password);
}

void LoginDialog::LoginAccepted()
{
    ShowWindow(SW_HIDE);
}

void LoginDialog::StopDownload(const std::string& status)
{
    m_download->StopDownload(status);
}
