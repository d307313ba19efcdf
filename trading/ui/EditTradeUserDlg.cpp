/*
 * Collects one account's server group, user group, user id and password into the four output
 * members, for a new account or, with m_pAccount set, an existing one. It writes nothing to the
 * account or to m_data; storing the result is left to the caller. m_pAccount has to be set before
 * the dialog opens, since OnInitDialog reads it to prefill the controls and OnOK to tell the
 * account itself from a duplicate.
 */
#include "trading/ui/EditTradeUserDlg.h"

#include "platform/core/MessageBox.h"
#include "trading/TradeServerData.h"

#include <QComboBox>

#include <algorithm>

namespace {

UINT RegisterEditTradeUserDlgTemplate()
{
    return RegisterTradeTemplate({CEditTradeUserDlg::IDD, "编辑用户资料", 200, 100,
                                  {{DlgCtl::Static, 0, "选择营业部"},
                                   {DlgCtl::DropList, CEditTradeUserDlg::IDC_SERVER_GROUP, ""},
                                   {DlgCtl::Static, 0, "用户名"},
                                   {DlgCtl::Edit, CEditTradeUserDlg::IDC_USER, ""},
                                   {DlgCtl::Static, 0, "密码"},
                                   {DlgCtl::Password, CEditTradeUserDlg::IDC_PASSWORD, ""},
                                   {DlgCtl::Static, 0, "用户组"},
                                   {DlgCtl::DropList, CEditTradeUserDlg::IDC_USER_GROUP, ""},
                                   {DlgCtl::DefButton, IDOK, "确定"},
                                   {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CEditTradeUserDlg::CEditTradeUserDlg(CTradeServerData& data, CWnd* parent)
    : CQVBaseDialog(RegisterEditTradeUserDlgTemplate(), parent), m_data(data)
{
}

CEditTradeUserDlg::~CEditTradeUserDlg() { std::fill(m_strPassword.begin(), m_strPassword.end(), '\0'); }

BOOL CEditTradeUserDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDOK, IDCANCEL});
    // Set before AttachTo, so that the box knows the account's server group when it is attached.
    if (m_pAccount)
        m_serverGroups.m_strRemembered = m_pAccount->m_strServerGroup;
    m_serverGroups.AttachTo(*this, IDC_SERVER_GROUP, m_data);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_USER_GROUP))) {
        CTradeUserAccountGroupManager& groups = m_data.Users().m_groups;
        // Without an account, or when its group is not listed, the first group is preselected.
        // With groups "A" and "B" and the key "B", chosen becomes 1.
        int chosen = 0;
        for (int i = 0; i < groups.GetCount(); ++i) {
            const std::string name = groups.GetGroup(i)->GetName();
            if (m_pAccount && name == m_pAccount->m_strGroupKey)
                chosen = i;
            combo->addItem(QString::fromStdString(name));
        }
        combo->setCurrentIndex(combo->count() ? chosen : -1);
    }
    if (m_pAccount) {
        SetDlgItemText(IDC_USER, m_pAccount->GetUserId());
        SetDlgItemText(IDC_PASSWORD, m_pAccount->GetPassword());
    } else {
        SetWindowText("新增用户资料");
    }
    if (CWnd* edit = GetDlgItem(IDC_USER))
        edit->SetFocus();
    // FALSE tells the dialog code that the focus was set here and shall not be moved to the first
    // control.
    return FALSE;
}

void CEditTradeUserDlg::OnOK()
{
    auto* userGroups = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_USER_GROUP));
    QComboBox* serverGroups = m_serverGroups.GetComboBox();
    // Missing groups are reported before any text is checked, since no input in this dialog could
    // cure that.
    if (!userGroups || userGroups->count() == 0) {
        QVMessageBox("请先添加用户组", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!serverGroups || serverGroups->count() == 0) {
        QVMessageBox("请先添加营业部", MB_OK | MB_ICONWARNING);
        return;
    }
    if (userGroups->currentIndex() < 0 || serverGroups->currentIndex() < 0) {
        QVMessageBox("请选择营业部或用户组", MB_OK | MB_ICONWARNING);
        return;
    }
    std::string user, password;
    if (!CheckDlgText(*this, IDC_USER, "请输入用户名称", user) ||
        !CheckDlgText(*this, IDC_PASSWORD, "请输入密码", password))
        return;
    const std::string serverGroup = m_serverGroups.GetSelectedName();
    const std::string groupKey = userGroups->currentText().toStdString();
    const CTradeUserAccount* found = m_data.Users().m_accounts.Find(user, serverGroup, groupKey);
    // When adding, m_pAccount is null and a match of all three refuses the entry; when editing,
    // finding the account itself is fine, so a change of password alone passes.
    if (found && found != m_pAccount) {
        std::fill(password.begin(), password.end(), '\0');
        QVMessageBox("该用户帐户已经存在", MB_OK | MB_ICONWARNING);
        return;
    }
    m_strServerGroup = serverGroup;
    m_strGroupKey = groupKey;
    m_strUser = user;
    m_strPassword.swap(password);
    EndDialog(IDOK);
}
