/*
 * Collects a login and turns it into connection objects for the quote process. OnInitDialog fills
 * the controls from the stored login options; OnOK then builds either one connection from the
 * typed account or one for each usable account of a user group, hands them over and starts them
 * with ConnectAll. Both OK and Cancel go through StoreOptions, which reads the controls and must
 * therefore run before EndDialog. A failed check in OnOK returns early and leaves the dialog open
 * with no options stored.
 */
#include "trading/ui/TradeAccountLoginDlg.h"

#include "platform/core/MessageBox.h"
#include "trading/TradeQuoteProcess.h"
#include "trading/ui/TradeAccountSetDlg.h"
#include "trading/ui/WipeSecret.h"

#include <algorithm>

namespace {

// Runs for each dialog constructed, but RegisterTradeTemplate registers the template only if its
// id is not there yet. It has to run before the base constructor, which takes the id it returns.
UINT RegisterTradeAccountLoginDlgTemplate()
{
    using D = CTradeAccountLoginDlg;
    return RegisterTradeTemplate({D::IDD, "登录交易平台", 200, 150,
                                  {{DlgCtl::Static, 0, "选择营业部"},
                                   {DlgCtl::DropList, D::IDC_SERVER_GROUP, ""},
                                   {DlgCtl::Static, D::IDC_USER_LABEL, "用户帐户"},
                                   {DlgCtl::Edit, D::IDC_USER, ""},
                                   {DlgCtl::Static, 0, "登录密码"},
                                   {DlgCtl::Password, D::IDC_PASSWORD, ""},
                                   {DlgCtl::Check, D::IDC_SAVE_PASSWORD, "保存密码"},
                                   {DlgCtl::Check, D::IDC_SAVE_ACCOUNT, "保存帐户"},
                                   {DlgCtl::Check, D::IDC_AUTO_CONNECT, "自动连接"},
                                   {DlgCtl::Check, D::IDC_PROTECT, "保护帐户"},
                                   {DlgCtl::Check, D::IDC_MULTI, "多帐户登录"},
                                   {DlgCtl::DefButton, IDOK, "登录"},
                                   {DlgCtl::Button, IDCANCEL, "取消"},
                                   {DlgCtl::Button, D::IDC_SETTINGS, "登录设置"}}});
}

} // namespace

CTradeAccountLoginDlg::CTradeAccountLoginDlg(CTradeQuoteProcess& process, CWnd* parent)
    : CQVBaseDialog(RegisterTradeAccountLoginDlgTemplate(), parent), m_process(process)
{
}

BOOL CTradeAccountLoginDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDOK, IDCANCEL, IDC_SETTINGS});
    CTradeServerData& data = m_process.ServerData();
    const CTradeLoginOption& option = data.Users().m_loginOption;
    CheckDlgButton(IDC_SAVE_PASSWORD, option.m_bSavePassword ? 1 : 0);
    CheckDlgButton(IDC_SAVE_ACCOUNT, option.m_bSaveAccount ? 1 : 0);
    CheckDlgButton(IDC_AUTO_CONNECT, option.m_bAutoConnect ? 1 : 0);
    CheckDlgButton(IDC_PROTECT, option.m_bProtectAccount ? 1 : 0);
    CheckDlgButton(IDC_MULTI, option.m_bMultiAccount ? 1 : 0);
    // Kept and shown, but nothing connects by itself or protects an account.
    for (UINT id : {UINT(IDC_AUTO_CONNECT), UINT(IDC_PROTECT)})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(FALSE);
    if (option.m_bSaveAccount)
        SetDlgItemText(IDC_USER, option.GetUserId());
    if (option.m_bSavePassword)
        SetDlgItemText(IDC_PASSWORD, option.GetPassword());
    // The remembered name is handed over before AttachTo, so it is already in place when the box
    // is set up.
    m_serverGroups.m_strRemembered = option.m_strLastServerGroup;
    m_serverGroups.AttachTo(*this, IDC_SERVER_GROUP, data);
    // Needs the multi-account check box set above, since it reads the control and not the option.
    ApplyMultiAccount();
    data.SetModified();
    // The keyboard goes to the first text still to be typed: the user edit if it is empty, else
    // the password edit. FALSE is returned because the focus has been set here and the dialog must
    // not move it.
    if (CWnd* edit = GetDlgItem(GetDlgItemText(IDC_USER).empty() ? IDC_USER : IDC_PASSWORD))
        edit->SetFocus();
    return FALSE;
}

// With several accounts each one names its own server group, so the box is greyed and the user
// edit takes a group name instead. Called at the start and after each click on the check box.
void CTradeAccountLoginDlg::ApplyMultiAccount()
{
    const bool multi = IsDlgButtonChecked(IDC_MULTI) != 0;
    if (CWnd* box = GetDlgItem(IDC_SERVER_GROUP))
        box->EnableWindow(multi ? FALSE : TRUE);
    SetDlgItemText(IDC_USER_LABEL, multi ? "用户帐户组" : "用户帐户");
}

// Keeps one rule between two check boxes: a password is saved only along with its account.
// Clearing "save account" clears "save password", and ticking "save password" ticks "save
// account"; the other two changes touch nothing else.
BOOL CTradeAccountLoginDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_MULTI)) {
        ApplyMultiAccount();
    } else if (IsClick(wParam, IDC_SAVE_ACCOUNT)) {
        if (!IsDlgButtonChecked(IDC_SAVE_ACCOUNT))
            CheckDlgButton(IDC_SAVE_PASSWORD, 0);
    } else if (IsClick(wParam, IDC_SAVE_PASSWORD)) {
        if (IsDlgButtonChecked(IDC_SAVE_PASSWORD))
            CheckDlgButton(IDC_SAVE_ACCOUNT, 1);
    } else if (IsClick(wParam, IDC_SETTINGS)) {
        OpenSettings();
    } else {
        return CQVBaseDialog::OnCommand(wParam, lParam);
    }
    return TRUE;
}

void CTradeAccountLoginDlg::OpenSettings()
{
    CTradeAccountSetDlg dlg(m_process.ServerData(), this);
    dlg.DoModal();
    // The settings dialog can change the server groups, so the box is filled again however that
    // dialog was closed.
    m_serverGroups.Fill();
}

void CTradeAccountLoginDlg::OnOK()
{
    const bool multi = IsDlgButtonChecked(IDC_MULTI) != 0;
    std::string user, password;
    if (!CheckDlgText(*this, IDC_USER, multi ? "请输入用户组名称" : "请输入用户名称", user) ||
        !CheckDlgText(*this, IDC_PASSWORD, "请输入密码", password))
        return;
    CTradeServerData& data = m_process.ServerData();
    m_process.RemoveAllConnections();
    if (multi) {
        // In this mode the user edit holds the name of a user group, not an account id.
        const CTradeUserAccountGroup* group = data.Users().m_groups.FindGroup(user);
        if (!group) {
            Wipe(password);
            QVMessageBox("没有这个用户组", MB_OK | MB_ICONWARNING);
            return;
        }
        // The group password opens the group; each account logs in with its own password.
        if (!group->CheckPassword(password)) {
            Wipe(password);
            QVMessageBox("用户组密码错误", MB_OK | MB_ICONWARNING);
            return;
        }
        for (CTradeUserAccount* account : data.Users().AccountsOfGroup(user)) {
            // An account refers to its server group by name, and that name may no longer be found.
            // Such an account is skipped and the rest still log in: with three accounts, one of
            // them naming an unknown group, two connections are made.
            CTradeServerGroup* serverGroup = data.FindServerGroup(account->m_strServerGroup);
            if (!serverGroup)
                continue;
            auto connection = std::make_unique<CTradeConnectObj>();
            connection->m_strUserId = account->GetUserId();
            connection->m_strPassword = account->GetPassword();
            connection->m_pServerGroup = serverGroup;
            m_process.AddConnection(std::move(connection));
        }
    } else if (CTradeServerGroup* serverGroup = data.FindServerGroup(m_serverGroups.GetSelectedName())) {
        auto connection = std::make_unique<CTradeConnectObj>();
        connection->m_strUserId = user;
        connection->m_strPassword = password;
        connection->m_pServerGroup = serverGroup;
        m_process.AddConnection(std::move(connection));
    }
    // The connection holds its own copy of the text, so the local one can be wiped before
    // connecting.
    Wipe(password);
    m_process.ConnectAll();
    StoreOptions();
    EndDialog(IDOK);
}

void CTradeAccountLoginDlg::OnCancel()
{
    StoreOptions();
    EndDialog(IDCANCEL);
}

// Rebuilds the options from the controls after a reset. The save flags are first taken as ticked
// and then corrected by what was really typed, so a set flag means that a text was stored with it.
void CTradeAccountLoginDlg::StoreOptions()
{
    CTradeLoginOption& option = m_process.ServerData().Users().m_loginOption;
    option.Reset();
    option.m_bSavePassword = IsDlgButtonChecked(IDC_SAVE_PASSWORD) ? 1 : 0;
    option.m_bSaveAccount = IsDlgButtonChecked(IDC_SAVE_ACCOUNT) ? 1 : 0;
    option.m_bAutoConnect = IsDlgButtonChecked(IDC_AUTO_CONNECT) ? 1 : 0;
    option.m_bProtectAccount = IsDlgButtonChecked(IDC_PROTECT) ? 1 : 0;
    option.m_bMultiAccount = IsDlgButtonChecked(IDC_MULTI) ? 1 : 0;
    if (option.m_bSaveAccount) {
        std::string user = GetDlgItemText(IDC_USER);
        // Trims both ends. For blanks only, the first search gives npos and everything is erased;
        // the second then also gives npos, and npos + 1 wraps to 0, which is harmless on an empty
        // string.
        user.erase(0, user.find_first_not_of(" \t\r\n"));
        user.erase(user.find_last_not_of(" \t\r\n") + 1);
        // With no user text there is nothing to save. Clearing the flag also makes the password
        // test below fail, so no password is kept without its account.
        if (user.empty())
            option.m_bSaveAccount = 0;
        else
            option.SetUserId(user);
    }
    if (option.m_bSaveAccount && option.m_bSavePassword) {
        std::string password = GetDlgItemText(IDC_PASSWORD);
        option.SetPassword(password);
        Wipe(password);
    } else {
        option.m_bSavePassword = 0;
    }
    // The last server group is stored only when an account was stored as well.
    if (!option.m_bSaveAccount && !option.m_bSavePassword)
        return;
    option.m_strLastServerGroup = m_serverGroups.GetSelectedName();
}
