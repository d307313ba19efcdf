/*
 * Edits the path of the outside order program and, on confirming, brings the setting and the
 * program list into step with it. The path goes from the setting to m_strPath and by DDX to the
 * edit box; browsing only fills the box, and OnApply stores the result. m_strShown holds the path
 * last read or stored, so an unchanged path is not written again.
 */
#include "shell/settings/ui/WgDlg.h"

#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/gui/FileDialog.h"

namespace {

void RegisterWgDlgTemplate()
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

CWgDlg::CWgDlg(CSettingsManager& settings, CTrustExeParam* programs)
    : CQVPropertyPage(IDD), m_settings(settings), m_pPrograms(programs ? programs : &g_generalCalcParam.m_trustSet)
{
    RegisterWgDlgTemplate();
}

BOOL CWgDlg::OnInitDialog()
{
    // Loaded before the base call, whose first data exchange puts m_strPath into the edit box.
    m_strPath = m_settings.GetString(SET_ORDER_PROGRAM_PATH);
    m_strShown = m_strPath;
    return CQVPropertyPage::OnInitDialog();
}

void CWgDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_PATH, m_strPath); }

BOOL CWgDlg::OnApply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_strPath == m_strShown)
        return TRUE;
    m_settings.SetString(SET_ORDER_PROGRAM_PATH, m_strPath);
    m_strShown = m_strPath;
    // The list's "默认委托" entries follow the path; without one, and without
    // an entry of that path, the path joins the list as "默认委托".
    bool listed = false;
    // With a default entry at /a and another at /b, entering /b moves the default to /b and adds
    // nothing; with only the entry at /b, the list stays as it is.
    for (STrustProgram& program : m_pPrograms->m_arrPrograms) {
        if (program.name == kDefaultName) {
            program.path = m_strPath;
            listed = true;
        } else if (program.path == m_strPath) {
            listed = true;
        }
    }
    if (!listed)
        m_pPrograms->AddTrustProgram({kDefaultName, m_strPath}, false);
    // Only the program's own list belongs to g_generalCalcParam; a list given to the constructor
    // changes without a note to it.
    if (m_pPrograms == &g_generalCalcParam.m_trustSet)
        g_generalCalcParam.NoteChanged();
    return TRUE;
}

BOOL CWgDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_BROWSE && HIWORD(wParam) == BN_CLICKED) {
        // Takes in the typed text first, so the dialog starts from it and a cancel leaves it in
        // place.
        UpdateData(TRUE);
        FileDialogRequest request;
        request.open = true;
        // Programs of this system have no extension: every file is offered.
        request.filter = "委托交易程序(*)|*||";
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
