/*
 * Lets the user name one outside order program: a broker branch and a path. The caller fills
 * m_strName and m_strPath before showing the dialog, OnInitDialog copies them into the edits, and
 * only a successful OnOK writes them back. Find merely changes the text of the path edit, so a
 * browsed file still counts for nothing until OK.
 */
#include "trading/ui/SetEnTrustPathDlg.h"

#include "platform/gui/FileDialog.h"

namespace {

UINT RegisterSetEnTrustPathDlgTemplate()
{
    using D = CSetEnTrustPathDlg;
    return RegisterTradeTemplate({D::IDD, "委托路径设置", 260, 80,
                                  {{DlgCtl::Static, 0, "委托营业部(券商)"},
                                   {DlgCtl::Edit, D::IDC_NAME, ""},
                                   {DlgCtl::Static, 0, "委托程序(可执行文件或者网址URL)"},
                                   {DlgCtl::Edit, D::IDC_PATH, ""},
                                   {DlgCtl::Button, D::IDC_FIND, "查找"},
                                   {DlgCtl::DefButton, IDOK, "确定"},
                                   {DlgCtl::Button, IDCANCEL, "取消"}}});
}

} // namespace

CSetEnTrustPathDlg::CSetEnTrustPathDlg(CWnd* parent) : CQVBaseDialog(RegisterSetEnTrustPathDlgTemplate(), parent) {}

BOOL CSetEnTrustPathDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_buttons.Bind(*this, {IDC_FIND, IDOK, IDCANCEL});
    SetDlgItemText(IDC_NAME, m_strName);
    SetDlgItemText(IDC_PATH, m_strPath);
    return TRUE;
}

BOOL CSetEnTrustPathDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (IsClick(wParam, IDC_FIND)) {
        Find();
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CSetEnTrustPathDlg::Find()
{
    FileDialogRequest request;
    request.open = true;
    request.filter = kFilter;
    // Browsing starts from the text in the edit now, which may differ from m_strPath.
    request.initialPath = GetDlgItemText(IDC_PATH);
    std::string path;
    if (PromptForFileName(this, request, &path))
        SetDlgItemText(IDC_PATH, path);
}

void CSetEnTrustPathDlg::OnOK()
{
    // Both texts go to locals first, so a missing path leaves m_strName unchanged too. The ||
    // stops at the first empty edit, so one message appears at a time.
    std::string name, path;
    if (!CheckDlgText(*this, IDC_NAME, "请输入营业部名称", name) ||
        !CheckDlgText(*this, IDC_PATH, "请输入委托程序路径", path))
        return;
    m_strName = name;
    m_strPath = path;
    EndDialog(IDOK);
}
