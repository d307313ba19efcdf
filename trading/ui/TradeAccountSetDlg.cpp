/*
 * Shows the trading accounts and lets the user add, edit and delete them, or open the broker and
 * user group dialogs. The list holds no copies: a row number is an index into m_accounts, and the
 * cell texts are fetched from there on demand. Changes therefore need only a new row count or a
 * refill to become visible. They go straight into m_data as each step is confirmed, so closing
 * with Cancel does not take them back.
 */
#include "trading/ui/TradeAccountSetDlg.h"

#include "platform/core/MessageBox.h"
#include "trading/TradeServerData.h"
#include "trading/ui/EditTradeServerDlg.h"
#include "trading/ui/EditTradeUserDlg.h"
#include "trading/ui/TradeUserGroupDlg.h"

namespace {

UINT RegisterTradeAccountSetDlgTemplate()
{
    using D = CTradeAccountSetDlg;
    return RegisterTradeTemplate({D::IDD, "交易平台帐户设置", 300, 180,
                                  {{DlgCtl::Static, 0, "营业部列表"},
                                   {DlgCtl::DropList, D::IDC_SERVER_GROUP, ""},
                                   {DlgCtl::Custom, D::IDC_LIST, ""},
                                   {DlgCtl::Button, D::IDC_BROKERS, "管理营业部"},
                                   {DlgCtl::Button, D::IDC_ADD, "增加用户"},
                                   {DlgCtl::Button, D::IDC_EDIT, "编辑用户"},
                                   {DlgCtl::Button, D::IDC_DELETE, "删除用户"},
                                   {DlgCtl::Button, D::IDC_USER_GROUPS, "用户组管理"},
                                   {DlgCtl::DefButton, IDOK, "确定"},
                                   {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CTradeAccountSetDlg::CTradeAccountSetDlg(CTradeServerData& data, CWnd* parent)
    : CQVBaseDialog(RegisterTradeAccountSetDlgTemplate(), parent), m_data(data)
{
}

BOOL CTradeAccountSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDC_BROKERS, IDC_ADD, IDC_EDIT, IDC_DELETE, IDC_USER_GROUPS, IDOK, IDCANCEL});
    m_serverGroups.AttachTo(*this, IDC_SERVER_GROUP, m_data);
    m_list.CreateInPlaceOf(*this, IDC_LIST);
    m_list.InsertColumn(0, "营业部", LVCFMT_LEFT, 180);
    m_list.InsertColumn(1, "用户名称", LVCFMT_LEFT, 120);
    m_list.InsertColumn(2, "用户组", LVCFMT_LEFT, 120);
    // Called for a cell when its text is needed. A row without an account gives an empty text.
    m_list.SetTextOf([this](int row, int col) {
        const CTradeUserAccount* a = m_data.Users().m_accounts.GetAccount(row);
        if (!a)
            return std::string();
        return col == 0 ? a->m_strServerGroup : col == 1 ? a->GetUserId() : a->m_strGroupKey;
    });
    m_list.onDoubleClick = [this](int row) { EditAccount(row); };
    // The data is marked as modified on opening, before any change is made.
    m_data.SetModified();
    Refresh();
    return TRUE;
}

BOOL CTradeAccountSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_BROKERS))
        ManageBrokers();
    else if (IsClick(wParam, IDC_ADD))
        AddAccount();
    else if (IsClick(wParam, IDC_EDIT))
        EditAccount(m_list.GetSelectedRow());
    else if (IsClick(wParam, IDC_DELETE))
        DeleteAccount();
    else if (IsClick(wParam, IDC_USER_GROUPS))
        ManageUserGroups();
    else
        return CQVBaseDialog::OnCommand(wParam, lParam);
    return TRUE;
}

void CTradeAccountSetDlg::Refresh() { m_list.SetItemCountEx(m_data.Users().m_accounts.GetCount()); }

void CTradeAccountSetDlg::ManageBrokers()
{
    CEditTradeServerDlg dlg(m_data, this);
    dlg.DoModal();
    // Server groups may have been added, renamed or removed, so the box is filled again along with
    // the list.
    m_serverGroups.Fill();
    Refresh();
}

void CTradeAccountSetDlg::AddAccount()
{
    CEditTradeUserDlg dlg(m_data, this);
    if (dlg.DoModal() != IDOK)
        return;
    // Created only after OK, so a cancelled dialog leaves nothing behind. Add receives the raw
    // pointer and this dialog does not delete it.
    auto* account = new CTradeUserAccount;
    account->SetUserId(dlg.m_strUser);
    account->SetPassword(dlg.m_strPassword);
    account->m_strServerGroup = dlg.m_strServerGroup;
    account->m_strGroupKey = dlg.m_strGroupKey;
    m_data.Users().m_accounts.Add(account);
    Refresh();
}

// Reached from the edit button with the selected row and from a double click with the clicked one.
void CTradeAccountSetDlg::EditAccount(int row)
{
    CTradeUserAccount* account = m_data.Users().m_accounts.GetAccount(row);
    if (!account)
        return;
    CEditTradeUserDlg dlg(m_data, this);
    // Gives the dialog the account to edit; AddAccount leaves this unset.
    dlg.m_pAccount = account;
    if (dlg.DoModal() != IDOK)
        return;
    account->SetUserId(dlg.m_strUser);
    account->SetPassword(dlg.m_strPassword);
    account->m_strServerGroup = dlg.m_strServerGroup;
    account->m_strGroupKey = dlg.m_strGroupKey;
    // The number of rows is the same, so new texts are enough and no new count is set.
    m_list.Refill();
}

void CTradeAccountSetDlg::DeleteAccount()
{
    const int row = m_list.GetSelectedRow();
    // Checked before asking, so the question appears only when there is an account to delete.
    if (!m_data.Users().m_accounts.GetAccount(row))
        return;
    if (QVMessageBox("确定删除该用户帐户吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_data.Users().m_accounts.DeleteAt(row);
    // Later accounts move up by one: after row 2 is deleted, the old row 3 is row 2. Clearing the
    // selection keeps a second click from deleting that neighbour.
    m_list.SelectRow(-1);
    Refresh();
}

void CTradeAccountSetDlg::ManageUserGroups()
{
    CTradeUserGroupDlg dlg(m_data.Users(), this);
    dlg.DoModal();
    Refresh();
}
