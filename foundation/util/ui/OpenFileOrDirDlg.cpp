/*
 * Offers to open a file just written, or its folder. ShowOpenFileOrDir either hands its texts to a
 * replacement function, if one is set, or fills the dialog's string members and runs it. They must
 * be set before DoModal, because OnInitDialog reads them to fill the controls and to derive the
 * folder.
 */
#include "foundation/util/ui/OpenFileOrDirDlg.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/WebUrlOpener.h"

namespace {

void RegisterOpenFileOrDirDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({COpenFileOrDirDlg::IDD, "打开文件", 200, 60,
                                {{DlgCtl::Static, COpenFileOrDirDlg::IDC_MESSAGE, ""},
                                 {DlgCtl::DefButton, COpenFileOrDirDlg::IDC_OPEN_FILE, "打开文件"},
                                 {DlgCtl::Button, COpenFileOrDirDlg::IDC_OPEN_FOLDER, "打开目录"},
                                 {DlgCtl::Button, COpenFileOrDirDlg::IDC_CLOSE, "关闭"}}});
        return true;
    }();
    (void)done;
}

std::string FolderOf(const std::string& path)
{
    // Keeps the trailing slash: "/tmp/a.txt" gives "/tmp/". A path without a slash gives an empty
    // folder, and OnOpenFolder then opens nothing.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// The comma expression registers the template before the base class receives its id.
COpenFileOrDirDlg::COpenFileOrDirDlg(CWnd* parent) : CDialog((RegisterOpenFileOrDirDlgTemplate(), IDD), parent) {}

BOOL COpenFileOrDirDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strFolder = FolderOf(m_strPath);
    if (!m_strCaption.empty())
        SetWindowText(m_strCaption);
    SetDlgItemText(IDC_MESSAGE, m_strMessage);
    return TRUE;
}

void COpenFileOrDirDlg::OnOK()
{
    if (!m_strPath.empty())
        OpenLocalPath(m_strPath);
    CDialog::OnOK();
}

void COpenFileOrDirDlg::OnOpenFolder()
{
    if (!m_strFolder.empty())
        OpenLocalPath(m_strFolder);
    EndDialog(IDC_OPEN_FOLDER);
}

BOOL COpenFileOrDirDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The file and close buttons carry the ids of IDOK and IDCANCEL, 1 and 2, so they are left to
    // the base class; only the folder button, 3, needs routing here.
    if (LOWORD(wParam) == IDC_OPEN_FOLDER) {
        OnOpenFolder();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

OpenFileOrDirShower& Shower()
{
    static OpenFileOrDirShower shower;
    return shower;
}

OpenFileOrDirShower SetOpenFileOrDirShower(OpenFileOrDirShower shower)
{
    OpenFileOrDirShower previous = std::move(Shower());
    Shower() = std::move(shower);
    return previous;
}

void ShowOpenFileOrDir(const std::string& caption, const std::string& message, const std::string& path, CWnd* parent)
{
    if (Shower()) {
        Shower()(caption, message, path);
        return;
    }
    COpenFileOrDirDlg dialog(parent ? parent : AfxGetMainWnd());
    dialog.m_strCaption = caption;
    dialog.m_strMessage = message;
    dialog.m_strPath = path;
    dialog.DoModal();
}
