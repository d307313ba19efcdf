/*
 * Asks for a broker's name and code, starting from whatever the caller put in the two members.
 * They change only on OK with both checks passed; storing the result is left to the caller.
 */
#include "trading/ui/EditBrokerDlg.h"

namespace {

UINT RegisterEditBrokerDlgTemplate()
{
    return RegisterTradeTemplate({CEditBrokerDlg::IDD, "编辑经纪公司", 180, 70,
                                  {{DlgCtl::Static, 0, "公司名称"},
                                   {DlgCtl::Edit, CEditBrokerDlg::IDC_NAME, ""},
                                   {DlgCtl::Static, 0, "公司代码"},
                                   {DlgCtl::Edit, CEditBrokerDlg::IDC_CODE, ""},
                                   {DlgCtl::DefButton, IDOK, "确定"},
                                   {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CEditBrokerDlg::CEditBrokerDlg(CWnd* parent) : CQVBaseDialog(RegisterEditBrokerDlgTemplate(), parent) {}

BOOL CEditBrokerDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDOK, IDCANCEL});
    SetDlgItemText(IDC_NAME, m_strName);
    SetDlgItemText(IDC_CODE, m_strCode);
    return TRUE;
}

void CEditBrokerDlg::OnOK()
{
    // Read into locals, so a failed check on the code leaves both members as they were and the
    // dialog open; the name is checked first, and the code only once the name has passed.
    std::string name, code;
    if (!CheckDlgText(*this, IDC_NAME, "请输入经纪公司名称", name) ||
        !CheckDlgText(*this, IDC_CODE, "请输入经纪公司代码", code))
        return;
    m_strName = name;
    m_strCode = code;
    EndDialog(IDOK);
}
