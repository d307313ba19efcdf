#include "shell/settings/ui/WgDlg.h"

#include "foundation/profile/SettingsManager.h"
#include "platform/gui/FileDialog.h"

namespace {

void RegisterTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CWgDlg::IDD, "外挂", 260, 80,
                                {{DlgCtl::Static, 0, "请输入外部委托程序路径:"},
                                 {DlgCtl::Edit, CWgDlg::IDC_PATH, ""},
                                 {DlgCtl::Button, CWgDlg::IDC_BROWSE, "浏览..."},
                                 {DlgCtl::Custom, 0, ""}}});
        return true;
    }();
    (void)done;
}

} // namespace

CWgDlg::CWgDlg(CSettingsManager& settings) : CQVPropertyPage(IDD), m_settings(settings) { RegisterTemplate(); }

BOOL CWgDlg::OnInitDialog()
{
    m_strPath = m_settings.GetString(SET_ORDER_PROGRAM_PATH);
    return CQVPropertyPage::OnInitDialog();
}

void CWgDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_PATH, m_strPath); }

BOOL CWgDlg::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_strPath != m_settings.GetString(SET_ORDER_PROGRAM_PATH))
        m_settings.SetString(SET_ORDER_PROGRAM_PATH, m_strPath);
    return TRUE;
}

BOOL CWgDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        UpdateData(TRUE);
        FileDialogRequest request;
        request.open = true;
        request.filter = "程序文件(*.*)|*.*||";
        request.initialPath = m_strPath;
        std::string path;
        if (PromptForFileName(this, request, &path)) {
            m_strPath = path;
            UpdateData(FALSE);
        }
        return TRUE;
    }
    return CQVPropertyPage::OnCommand(wParam, lParam);
}
