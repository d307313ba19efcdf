/*
 * Lets the user pick kinds of files and a backup source, then stages the restore through the
 * registered services. OnRestore turns the boxes into a bit mask, settles the source as a folder,
 * unpacking an archive into a temp folder when needed, and hands both to the restore service. Once
 * that has staged the files it sets restartPending and ends the owning dialog, whose runner then
 * does the restart.
 */
#include "marketdata/ui/DataRestoreDlg.h"

#include "controls/ui/SelectMultiFileDialog.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "marketdata/ui/BackupKinds.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "platform/core/MessageBox.h"

namespace {

// Index of the layouts among the backup kinds; it serves both as the offset of their check box and
// as their bit number in the mask.
constexpr int kLayoutKind = 10;

void RegisterDataRestoreDlgTemplate()
{
    static const bool done = [] {
        DialogTemplate t{CDataRestoreDlg::IDD, "数据恢复", 300, 200, {{DlgCtl::Group, 0, "恢复内容"}}};
        for (int i = 0; i < kBackupKinds; ++i)
            t.controls.push_back({DlgCtl::Check, IDC_FIRST_BACKUP_KIND + UINT(i), kBackupKindNames[i]});
        t.controls.insert(t.controls.end(), {{DlgCtl::Check, IDC_ALL_BACKUP_KINDS, "所有数据"},
                                             {DlgCtl::Group, 0, "恢复来源"},
                                             {DlgCtl::Static, 0, "备份目录或压缩文件"},
                                             {DlgCtl::Edit, CDataRestoreDlg::IDC_PATH, ""},
                                             {DlgCtl::Button, CDataRestoreDlg::IDC_BROWSE, "..."},
                                             {DlgCtl::Button, IDOK, "执行操作"}});
        RegisterDialogTemplate(std::move(t));
        return true;
    }();
    (void)done;
}

std::string ProgramFolder()
{
    return g_pUserInfoManager ? g_pUserInfoManager->m_strProgramFolder : std::string();
}

} // namespace

std::string RestoreUnpackFolder(const std::string& tempFolder, const std::string& archivePath)
{
    std::string title = GetFileTitlePart(archivePath);
    // Such titles would put the files into the temp folder itself, its parent or a deeper path, so
    // a fixed name is taken. Temp folder "/tmp" with title "day" gives "/tmp/day/".
    if (title.empty() || title == "." || title == ".." || title.find('/') != std::string::npos)
        title = "restore";
    std::string folder = tempFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + title + "/";
}

CDataRestoreDlg::CDataRestoreDlg(CWnd* parent) : CDataPage((RegisterDataRestoreDlgTemplate(), IDD), parent) {}

BOOL CDataRestoreDlg::OnInitDialog()
{
    CDataPage::OnInitDialog();
    // The layouts are never put back: offering them would promise what no restore does.
    if (CWnd* layouts = GetDlgItem(IDC_FIRST_BACKUP_KIND + kLayoutKind))
        layouts->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_PATH, ProgramFolder() + "BackUp/");
    return TRUE;
}

void CDataRestoreDlg::OnRestore()
{
    // Bit 10 is taken out whatever the boxes say, since the all box may bring in the hidden kind:
    // a mask of 0x403 becomes 0x003. With layouts alone the mask is 0 and counts as no choice.
    const uint32_t mask = GetBackupKindMask(*this, IsDlgButtonChecked(IDC_ALL_BACKUP_KINDS) != 0) &
                          ~(1u << kLayoutKind);
    if (mask == 0) {
        QVMessageBox("请选择需要恢复的文件类型", MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::string path = GetDlgItemText(IDC_PATH);
    const int type = GetPathType(path);
    if (type == 0) {
        QVMessageBox("没有选择文件或目录", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const SDataMaintenanceServices& services = DataMaintenanceServices();
    if (!services.restore || (type == 2 && !services.unpackBackup)) {
        ShowNotProvided("数据恢复");
        return;
    }
    std::string source = path;
    bool zipped = false;
    if (type == 1) {
        if (source.back() != '/')
            source += '/';
    } else {
        const std::string temp = g_pUserInfoManager && !g_pUserInfoManager->m_strTempFolder.empty()
                                     ? g_pUserInfoManager->m_strTempFolder
                                     : ProgramFolder() + "temp/";
        source = RestoreUnpackFolder(temp, path);
        const int unpacked = services.unpackBackup(path, source);
        if (unpacked == -2) {
            QVMessageBox("压缩文件中含有指向目录以外的文件名，已拒绝恢复", MB_OK | MB_ICONWARNING);
            return;
        }
        if (unpacked < 0) {
            QVMessageBox("文件不存在或文件格式错误", MB_OK | MB_ICONWARNING);
            return;
        }
        // Marks the folder as one made here, so restore may remove it; a folder the user chose is
        // passed with false and stays.
        zipped = true;
    }
    if (!services.restore(source, mask, zipped))
        return;
    // The program ends only after the dialog is gone from the stack.
    DataMaintenanceServices().restartPending = true;
    // EndDialog is called on the owner directly, so the close page's choices are not stored on
    // this way out. An owner that is no modal dialog is left open.
    if (auto* owner = dynamic_cast<CDialog*>(m_pParentWnd); owner && owner->IsModal())
        owner->EndDialog(IDOK);
}

void CDataRestoreDlg::OnBrowse()
{
    CSelectMultiFileDialog dialog(TRUE, nullptr, nullptr, "ZIP文件(*.ZIP)|*.ZIP;*.zip||", this);
    dialog.SetFolder(GetDlgItemText(IDC_PATH));
    if (dialog.DoModal() != IDOK)
        return;
    if (g_arrSelectedFilePaths.empty()) {
        QVMessageBox("没有选择文件或目录", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only the first selected path is used, and a path that does not exist leaves the field as it
    // was.
    if (GetPathType(g_arrSelectedFilePaths.front()) != 0)
        SetDlgItemText(IDC_PATH, g_arrSelectedFilePaths.front());
}

BOOL CDataRestoreDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_BROWSE: OnBrowse(); return TRUE;
        case IDC_ALL_BACKUP_KINDS:
            FollowAllBackupKinds(*this, IsDlgButtonChecked(IDC_ALL_BACKUP_KINDS) != 0);
            return TRUE;
        default: break;
        }
    }
    return CDataPage::OnCommand(wParam, lParam);
}
