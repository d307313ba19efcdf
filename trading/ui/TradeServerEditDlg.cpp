/*
 * Edits a server address and port held in two public strings. The caller sets them before opening
 * the dialog, OnInitDialog copies them into the edit boxes, and OnOK writes them back once the
 * checks pass. A cancelled dialog leaves both strings as they were.
 */
#include "trading/ui/TradeServerEditDlg.h"

#include "foundation/util/TextHelpers.h"
#include "platform/core/MessageBox.h"

namespace {

UINT RegisterTradeServerEditDlgTemplate()
{
    return RegisterTradeTemplate({CTradeServerEditDlg::IDD, "交易平台-编辑服务器", 180, 70,
                                  {{DlgCtl::Static, 0, "服务器地址"},
                                   {DlgCtl::Edit, CTradeServerEditDlg::IDC_ADDRESS, ""},
                                   {DlgCtl::Static, 0, "服务器端口"},
                                   {DlgCtl::Edit, CTradeServerEditDlg::IDC_PORT, ""},
                                   {DlgCtl::DefButton, IDOK, "确定"},
                                   {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CTradeServerEditDlg::CTradeServerEditDlg(CWnd* parent) : CQVBaseDialog(RegisterTradeServerEditDlgTemplate(), parent) {}

BOOL CTradeServerEditDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDOK, IDCANCEL});
    SetDlgItemText(IDC_ADDRESS, m_strAddress);
    SetDlgItemText(IDC_PORT, m_strPort);
    return TRUE;
}

void CTradeServerEditDlg::OnOK()
{
    std::string address, port;
    // The || stops at the first failure, so the address is not checked until the port has passed,
    // and the dialog stays open.
    if (!CheckDlgText(*this, IDC_PORT, "请输入服务器端口", port) ||
        !CheckDlgText(*this, IDC_ADDRESS, "请输入服务器地址", address))
        return;
    if (!IsNumberString(port, false)) {
        QVMessageBox("请输入数字", MB_OK | MB_ICONWARNING);
        if (CWnd* edit = GetDlgItem(IDC_PORT))
            edit->SetFocus();
        return;
    }
    // Both members are written together, after the last check, so a refused entry never leaves
    // half a change.
    m_strAddress = address;
    m_strPort = port;
    EndDialog(IDOK);
}
