/*
 * Runs the backup page: it shows the stored backup settings, takes the user's choices and passes
 * kinds, folder and compression to the backup service. Opening the page fills the controls from
 * the global backup parameters and the user settings. The weekly and compress boxes and a browsed
 * folder are stored at once, while the chosen kinds are stored when the page is destroyed.
 */
#include "marketdata/ui/DataBackUpDlg.h"

#include "controls/ui/FolderDialog.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "marketdata/ui/BackupKinds.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "platform/core/DataRoot.h"
#include "platform/core/MessageBox.h"
#include "platform/text/StringUtil.h"

namespace {

void RegisterDataBackUpDlgTemplate()
{
    // The static initialiser runs once, so the template is registered on the first construction
    // and later pages reuse it.
    static const bool done = [] {
        DialogTemplate t{CDataBackUpDlg::IDD, "数据备份", 300, 200, {{DlgCtl::Group, 0, "备份内容"}}};
        for (int i = 0; i < kBackupKinds; ++i)
            t.controls.push_back({DlgCtl::Check, IDC_FIRST_BACKUP_KIND + UINT(i), kBackupKindNames[i]});
        t.controls.insert(t.controls.end(),
                          {{DlgCtl::Check, IDC_ALL_BACKUP_KINDS, "所有数据"},
                           {DlgCtl::Group, 0, "备份设置"},
                           {DlgCtl::Check, CDataBackUpDlg::IDC_WEEKLY, "每周自动备份数据"},
                           {DlgCtl::Check, CDataBackUpDlg::IDC_COMPRESS, "备份为压缩文件"},
                           {DlgCtl::Static, 0, "备份目录"},
                           {DlgCtl::Edit, CDataBackUpDlg::IDC_FOLDER, ""},
                           {DlgCtl::Button, CDataBackUpDlg::IDC_BROWSE, "..."},
                           {DlgCtl::Button, CDataBackUpDlg::IDC_RUN, "执行操作"}});
        RegisterDialogTemplate(std::move(t));
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the template before the base constructor receives IDD.
CDataBackUpDlg::CDataBackUpDlg(CWnd* parent) : CDataPage((RegisterDataBackUpDlgTemplate(), IDD), parent)
{
    const CBackupParam& p = g_generalCalcParam.m_backup;
    m_strFolder = p.m_strFolder.empty() ? CBackupParam::DefaultFolder() : p.m_strFolder;
}

BOOL CDataBackUpDlg::OnInitDialog()
{
    CDataPage::OnInitDialog();
    const CBackupParam& p = g_generalCalcParam.m_backup;
    const bool weekly = g_pUserInfoManager && g_pUserInfoManager->Settings().GetInt(SET_WEEKLY_BACKUP) != 0;
    CheckDlgButton(IDC_WEEKLY, weekly ? 1 : 0);
    CheckDlgButton(IDC_COMPRESS, p.m_bCompress ? 1 : 0);
    const bool all = (p.m_nKinds & kAllBackupKinds) == kAllBackupKinds;
    CheckDlgButton(IDC_ALL_BACKUP_KINDS, all ? 1 : 0);
    SetBackupKindChecks(*this, p.m_nKinds);
    // Called only for the full mask, because passing false would clear the single kinds just
    // ticked.
    if (all)
        FollowAllBackupKinds(*this, true);
    SetDlgItemText(IDC_FOLDER, PathForDisplay(m_strFolder));
    return TRUE;
}

// Checks the folder, then the kinds, then the service, and stops at the first that fails. A folder
// typed by hand serves this run alone; OnBrowse is what stores one.
void CDataBackUpDlg::OnBackup()
{
    std::string folder = PathFromDisplay(Trim(GetDlgItemText(IDC_FOLDER), " "));
    if (folder.empty()) {
        QVMessageBox("没有选择文件或目录", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (folder.back() != '/')
        folder += '/';
    CreateFolderOfPath(folder);
    // The folder always ends in '/' here, and the existence test gets it without that last
    // character: D:/bak/ is tested as D:/bak.
    if (!DirectoryExists(folder.substr(0, folder.size() - 1))) {
        QVMessageBox("文件目录不存在，请选择有效目录", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const uint32_t mask = GetBackupKindMask(*this, IsDlgButtonChecked(IDC_ALL_BACKUP_KINDS) != 0);
    if (mask == 0) {
        QVMessageBox("请选择需要备份的文件类型", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const auto& backup = DataMaintenanceServices().backup;
    if (!backup) {
        ShowNotProvided("数据备份");
        return;
    }
    // A backup that left out a file it should hold is no finished one.
    if (!backup(IsDlgButtonChecked(IDC_COMPRESS) != 0, mask, folder))
        QVMessageBox("数据备份未能完成，请检查备份目录和所选文件", MB_OK | MB_ICONWARNING);
}

void CDataBackUpDlg::OnBrowse()
{
    CFolderDialog dialog("选择备份目录", m_strFolder.c_str(), this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strFolder = dialog.GetFolderPath();
    SetDlgItemText(IDC_FOLDER, PathForDisplay(m_strFolder));
    g_generalCalcParam.m_backup.m_strFolder = m_strFolder;
    g_generalCalcParam.NoteChanged();
}

// Clicks handled here return TRUE and do not reach the base class; everything else goes on to
// CDataPage.
BOOL CDataBackUpDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_RUN: OnBackup(); return TRUE;
        case IDC_BROWSE: OnBrowse(); return TRUE;
        case IDC_ALL_BACKUP_KINDS: FollowAllBackupKinds(*this, IsDlgButtonChecked(IDC_ALL_BACKUP_KINDS) != 0); return TRUE;
        case IDC_WEEKLY:
            if (g_pUserInfoManager)
                g_pUserInfoManager->Settings().SetInt(SET_WEEKLY_BACKUP, IsDlgButtonChecked(IDC_WEEKLY) ? 1 : 0);
            return TRUE;
        case IDC_COMPRESS:
            g_generalCalcParam.m_backup.m_bCompress = IsDlgButtonChecked(IDC_COMPRESS) ? 1 : 0;
            g_generalCalcParam.NoteChanged();
            return TRUE;
        default: break;
        }
    }
    return CDataPage::OnCommand(wParam, lParam);
}

// The boxes are read before the base class call, while the controls can still be asked. With the
// all box ticked the mask is 2047, the 11 low bits, which OnInitDialog recognises as all kinds
// next time.
void CDataBackUpDlg::OnDestroy()
{
    g_generalCalcParam.m_backup.m_nKinds = GetBackupKindMask(*this, IsDlgButtonChecked(IDC_ALL_BACKUP_KINDS) != 0);
    g_generalCalcParam.NoteChanged();
    CDataPage::OnDestroy();
}
