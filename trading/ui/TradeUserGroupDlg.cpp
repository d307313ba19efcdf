/*
 * Shows the groups of a user manager it does not own and changes them directly, so each change
 * stands however the dialog is closed. The row number is the link between list and data: row n
 * shows the group that GetGroup(n) returns, and the actions look their group up the same way.
 * Adding, renaming and deleting therefore end with Refresh, which refills the list from the
 * manager.
 */
#include "trading/ui/TradeUserGroupDlg.h"

#include "platform/core/MessageBox.h"
#include "trading/TradeUserManager.h"
#include "trading/ui/EditTradeUserGroupDlg.h"
#include "trading/ui/ModifyPassWordDlg.h"

namespace {

UINT RegisterTradeUserGroupDlgTemplate()
{
    using D = CTradeUserGroupDlg;
    return RegisterTradeTemplate({D::IDD, "交易用户组管理", 240, 170,
                                  {{DlgCtl::Custom, D::IDC_LIST, ""},
                                   {DlgCtl::Static, D::IDC_NOTE, "用户组密码只用于多帐户登录, 不是各帐户的交易密码"},
                                   {DlgCtl::Button, D::IDC_ADD, "增加"},
                                   {DlgCtl::Button, D::IDC_MODIFY, "修改"},
                                   {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                   {DlgCtl::Button, D::IDC_PASSWORD, "修改密码"},
                                   {DlgCtl::DefButton, IDOK, "确定"}}});
}

} // namespace

CTradeUserGroupDlg::CTradeUserGroupDlg(CTradeUserManager& users, CWnd* parent)
    : CQVBaseDialog(RegisterTradeUserGroupDlgTemplate(), parent), m_users(users)
{
}

BOOL CTradeUserGroupDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDC_ADD, IDC_MODIFY, IDC_DELETE, IDC_PASSWORD, IDOK});
    m_list.CreateInPlaceOf(*this, IDC_LIST);
    m_list.InsertColumn(0, "用户帐户组", LVCFMT_LEFT, 300);
    // Runs for each row at each refill, so names are read from the manager at that moment.
    m_list.SetTextOf([this](int row, int) {
        const CTradeUserAccountGroup* g = m_users.m_groups.GetGroup(row);
        return g ? g->GetName() : std::string();
    });
    m_list.onDoubleClick = [this](int row) { ModifyGroup(row); };
    Refresh();
    return TRUE;
}

BOOL CTradeUserGroupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The four action buttons are handled here; other commands, OK among them, go on to the base
    // class.
    if (IsClick(wParam, IDC_ADD))
        AddGroup();
    else if (IsClick(wParam, IDC_MODIFY))
        ModifyGroup(m_list.GetSelectedRow());
    else if (IsClick(wParam, IDC_DELETE))
        DeleteGroup();
    else if (IsClick(wParam, IDC_PASSWORD))
        ChangePassword();
    else
        return CQVBaseDialog::OnCommand(wParam, lParam);
    return TRUE;
}

void CTradeUserGroupDlg::Refresh() { m_list.SetItemCountEx(m_users.m_groups.GetCount()); }

void CTradeUserGroupDlg::AddGroup()
{
    CEditTradeUserGroupDlg dlg(m_users.m_groups, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The group is created only after OK, then handed to Add as a bare pointer that this method
    // neither keeps nor deletes.
    auto* group = new CTradeUserAccountGroup;
    group->SetName(dlg.m_strName);
    group->SetPassword(dlg.m_strPassword);
    m_users.m_groups.Add(group);
    Refresh();
}

void CTradeUserGroupDlg::ModifyGroup(int row)
{
    // Looked up by row, which may be -1 when the button is pressed without a selection.
    CTradeUserAccountGroup* group = m_users.m_groups.GetGroup(row);
    if (!group)
        return;
    CEditTradeUserGroupDlg dlg(m_users.m_groups, this);
    dlg.m_bModify = TRUE;
    dlg.m_strName = group->GetName();
    if (dlg.DoModal() != IDOK)
        return;
    // Another group's name is refused: two groups of one name would share their accounts.
    if (!m_users.RenameUserGroup(group->GetName(), dlg.m_strName)) {
        // The edit dialog has already closed, so trying another name means opening it again.
        QVMessageBox("该用户组已经存在", MB_OK | MB_ICONWARNING);
        return;
    }
    Refresh();
}

void CTradeUserGroupDlg::DeleteGroup()
{
    const CTradeUserAccountGroup* group = m_users.m_groups.GetGroup(m_list.GetSelectedRow());
    if (!group)
        return;
    if (QVMessageBox("确定删除用户组吗,将删除该组下所有用户", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removal goes through the manager rather than m_groups, because the group's accounts are to
    // go with it, as the question above tells the user.
    m_users.RemoveUserGroup(group->GetName());
    // The refill would restore the selection by row number: after deleting row 1 of 3, the group
    // that moved up would be selected and a second press would aim at it.
    m_list.SelectRow(-1);
    Refresh();
}

void CTradeUserGroupDlg::ChangePassword()
{
    CTradeUserAccountGroup* group = m_users.m_groups.GetGroup(m_list.GetSelectedRow());
    if (!group)
        return;
    // The dialog gets a check function instead of the stored password. The lambda holds the bare
    // group pointer, so the group must stay alive while the dialog is open.
    CModifyPassWordDlg dlg([group](const std::string& old) { return group->CheckPassword(old); }, this);
    if (dlg.DoModal() != IDOK)
        return;
    // No Refresh is needed, as the list shows only names.
    group->SetPassword(dlg.m_strNewPassword);
    QVMessageBox("密码修改成功", MB_OK | MB_ICONINFORMATION);
}
