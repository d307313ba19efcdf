/*
 * Asks for a user group's name and, when adding, its password; the results stay in m_strName and
 * m_strPassword, and the manager is only searched. m_bModify and m_strName have to be set before
 * the dialog opens, as OnInitDialog picks the title, the name and the visible fields from them.
 */
#include "trading/ui/EditTradeUserGroupDlg.h"

#include "platform/core/MessageBox.h"
#include "trading/TradeUserManager.h"

#include <algorithm>

namespace {

UINT RegisterEditTradeUserGroupDlgTemplate()
{
    return RegisterTradeTemplate(
        {CEditTradeUserGroupDlg::IDD, "编辑交易用户组", 190, 90,
         {{DlgCtl::Static, 0, "用户组名称"},
          {DlgCtl::Edit, CEditTradeUserGroupDlg::IDC_NAME, ""},
          {DlgCtl::Static, CEditTradeUserGroupDlg::IDC_PASSWORD_LABEL, "用户组密码"},
          {DlgCtl::Password, CEditTradeUserGroupDlg::IDC_PASSWORD, ""},
          {DlgCtl::Static, CEditTradeUserGroupDlg::IDC_NOTE, "用户组密码只用于多帐户登录, 不是各帐户的交易密码"},
          {DlgCtl::DefButton, IDOK, "确定"},
          {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CEditTradeUserGroupDlg::CEditTradeUserGroupDlg(const CTradeUserAccountGroupManager& groups, CWnd* parent)
    : CQVBaseDialog(RegisterEditTradeUserGroupDlgTemplate(), parent), m_groups(groups)
{
}

CEditTradeUserGroupDlg::~CEditTradeUserGroupDlg()
{
    std::fill(m_strPassword.begin(), m_strPassword.end(), '\0');
}

BOOL CEditTradeUserGroupDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDOK, IDCANCEL});
    SetWindowText(m_bModify ? "编辑交易用户组" : "新增交易用户组");
    SetDlgItemText(IDC_NAME, m_strName);
    for (UINT id : {UINT(IDC_PASSWORD_LABEL), UINT(IDC_PASSWORD)})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(m_bModify ? SW_HIDE : SW_SHOW);
    if (CWnd* edit = GetDlgItem(IDC_NAME))
        edit->SetFocus();
    return FALSE;
}

void CEditTradeUserGroupDlg::OnOK()
{
    std::string name;
    if (!CheckDlgText(*this, IDC_NAME, "请输入用户组名称", name))
        return;
    // The password field is hidden in this mode, so checking it would ask for input the user
    // cannot give; m_strPassword stays as it was.
    if (m_bModify) {
        m_strName = name;
        EndDialog(IDOK);
        return;
    }
    std::string password;
    if (!CheckDlgText(*this, IDC_PASSWORD, "请输入用户组密码", password))
        return;
    // Looked up only after both texts are filled in; a taken name keeps the dialog open with
    // m_strName unchanged.
    if (m_groups.FindGroup(name)) {
        std::fill(password.begin(), password.end(), '\0');
        QVMessageBox("该用户组已经存在", MB_OK | MB_ICONWARNING);
        return;
    }
    m_strName = name;
    m_strPassword.swap(password);
    EndDialog(IDOK);
}
