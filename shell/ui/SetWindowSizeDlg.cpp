/*
 * Asks for a width and a height and hands them back in two public members, which change only when
 * both numbers are accepted.
 */
#include "shell/ui/SetWindowSizeDlg.h"

#include "shell/ui/DialogRanges.h"

namespace {

UINT WindowSizeTemplate()
{
    using D = CSetWindowSizeDlg;
    // Registered on first use; later dialogs find the template already there.
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "设置窗口大小", 150, 70,
                                {{DlgCtl::Static, 0, "窗口宽度"},
                                 {DlgCtl::Edit, D::IDC_WIDTH, ""},
                                 {DlgCtl::Static, 0, "窗口高度"},
                                 {DlgCtl::Edit, D::IDC_HEIGHT, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return D::IDD;
}

} // namespace

CSetWindowSizeDlg::CSetWindowSizeDlg(CWnd* parent) : CQVBaseDialog(WindowSizeTemplate(), parent) {}

BOOL CSetWindowSizeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemInt(IDC_WIDTH, m_nWidth);
    SetDlgItemInt(IDC_HEIGHT, m_nHeight);
    return TRUE;
}

void CSetWindowSizeDlg::OnOK()
{
    // Read into locals first: with a valid width and a refused height, neither member changes and
    // the dialog stays open.
    int width = 0, height = 0;
    if (!ReadIntegerInRange(*this, IDC_WIDTH, kMinSide, kMaxSide, width) ||
        !ReadIntegerInRange(*this, IDC_HEIGHT, kMinSide, kMaxSide, height))
        return;
    m_nWidth = width;
    m_nHeight = height;
    CQVBaseDialog::OnOK();
}
