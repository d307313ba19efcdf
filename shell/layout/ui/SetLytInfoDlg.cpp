#include "shell/layout/ui/SetLytInfoDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "shell/layout/LayoutNames.h"

namespace {

void RegisterTemplate()
{
    static const bool done = [] {
        using D = CSetLytInfoDlg;
        RegisterDialogTemplate({D::IDD, "修改版面信息", 180, 70,
                                {{DlgCtl::Static, 0, "版面名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, 0, "快捷键"},
                                 {DlgCtl::Edit, D::IDC_HOT_KEY, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

std::string Trimmed(const std::string& text)
{
    return FromQString(ToQString(text).trimmed());
}

} // namespace

CSetLytInfoDlg::CSetLytInfoDlg(std::string name, std::string hotKey, CWnd* parent)
    : CQVBaseDialog((RegisterTemplate(), IDD), parent), m_strName(std::move(name)), m_strHotKey(std::move(hotKey))
{
}

BOOL CSetLytInfoDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_strName);
    SetDlgItemText(IDC_HOT_KEY, m_strHotKey);
    return TRUE;
}

void CSetLytInfoDlg::OnOK()
{
    const std::string name = Trimmed(GetDlgItemText(IDC_NAME));
    const std::string hotKey = Trimmed(GetDlgItemText(IDC_HOT_KEY));
    // The name becomes the page's file name; the hot key is stored in the page file.
    if (!IsValidPageName(name) || (!hotKey.empty() && !IsValidLayoutName(hotKey))) {
        QVMessageBox(kInvalidLayoutNameText, MB_OK | MB_ICONWARNING);
        return;
    }
    m_strName = name;
    m_strHotKey = hotKey;
    CQVBaseDialog::OnOK();
}
