/*
 * Takes the old password and the new one twice, and leaves the new one in m_strNewPassword once
 * the checkOld callback has accepted the old. Changing the stored password is left to the caller.
 */
#include "trading/ui/ModifyPassWordDlg.h"

#include "platform/core/MessageBox.h"
#include "trading/ui/WipeSecret.h"

#include <algorithm>

namespace {

UINT RegisterModifyPassWordDlgTemplate()
{
    return RegisterTradeTemplate({CModifyPassWordDlg::IDD, "修改密码", 170, 90,
                                  {{DlgCtl::Static, 0, "原密码"},
                                   {DlgCtl::Password, CModifyPassWordDlg::IDC_OLD, ""},
                                   {DlgCtl::Static, 0, "新密码"},
                                   {DlgCtl::Password, CModifyPassWordDlg::IDC_NEW, ""},
                                   {DlgCtl::Static, 0, "确认新密码"},
                                   {DlgCtl::Password, CModifyPassWordDlg::IDC_CONFIRM, ""},
                                   {DlgCtl::DefButton, IDOK, "确定"},
                                   {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CModifyPassWordDlg::CModifyPassWordDlg(std::function<bool(const std::string&)> checkOld, CWnd* parent)
    : CQVBaseDialog(RegisterModifyPassWordDlgTemplate(), parent), m_checkOld(std::move(checkOld))
{
}

CModifyPassWordDlg::~CModifyPassWordDlg() { Wipe(m_strNewPassword); }

BOOL CModifyPassWordDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDOK, IDCANCEL});
    return TRUE;
}

void CModifyPassWordDlg::OnOK()
{
    std::string old, fresh, confirm;
    // The && stops at the first field that fails, so the later ones are not checked until it is
    // filled.
    const bool filled = CheckDlgText(*this, IDC_OLD, "请输入密码", old) &&
                        CheckDlgText(*this, IDC_NEW, "请输入密码", fresh) &&
                        CheckDlgText(*this, IDC_CONFIRM, "请确认密码", confirm);
    bool accepted = false;
    if (filled) {
        // Calling an empty std::function would throw, so a missing checker counts as a wrong old
        // password.
        if (!m_checkOld || !m_checkOld(old))
            QVMessageBox("密码与原密码不符", MB_OK | MB_ICONWARNING);
        else if (fresh != confirm)
            QVMessageBox("密码输入不一致", MB_OK | MB_ICONWARNING);
        else
            accepted = true;
    }
    if (accepted)
        m_strNewPassword = fresh;
    // The refusals above do not return early, so control comes here whether the input was accepted
    // or not; the new password must be copied to the member before fresh is wiped.
    Wipe(old);
    Wipe(fresh);
    Wipe(confirm);
    if (accepted)
        EndDialog(IDOK);
}
