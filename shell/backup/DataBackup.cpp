#include "shell/backup/DataBackup.h"

#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "foundation/zip/QvZip.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

enum FolderKind { inBlock, inSystem, inUser, inIni };

struct SGroupFile {
    uint32_t group;
    const char* name;
    FolderKind folder;
};

// In table order: a restore takes the first name that matches.
const SGroupFile kGroupFiles[] = {
    {BACKUP_BLOCKS, "Block.xml", inBlock},
    {BACKUP_FORMULAS, "sysfml.dat", inSystem},
    {BACKUP_FORMULAS, "userfml.dat", inUser},
    {BACKUP_DRAWINGS, "line.dat", inUser},
    {BACKUP_ALERTS, "alert.dat", inUser},
    {BACKUP_SETTINGS, "Settings.xml", inUser},
    {BACKUP_OPTIONS, "generalparam.ini", inIni},
    {BACKUP_OPTIONS, "f10.ini", inIni},
    {BACKUP_OPTIONS, "Server.ini", inUser},
    {BACKUP_SCHEMES, "scheme.dat", inSystem},
    {BACKUP_SCHEMES, "accel.dat", inUser},
    {BACKUP_NOTES, "usernote.dat", inUser},
    {BACKUP_WEB_LINKS, "urlset.dat", inUser},
    {BACKUP_MARKETS, "market.dat", inSystem},
};

const std::string& FolderOf(const SBackupFolders& f, FolderKind kind)
{
    switch (kind) {
    case inBlock: return f.block;
    case inSystem: return f.system;
    case inIni: return f.ini;
    default: return f.user;
    }
}

std::string Slashed(std::string folder)
{
    EnsureTrailingBackslash(folder);
    return folder;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies a file: written to a temporary file beside the copy and renamed.
bool CopyFileWhole(const std::string& from, const std::string& to)
{
    std::string bytes;
    return ReadWholeFile(from, bytes) && WriteFileAtomically(to, bytes);
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryTree(to);
    if (!DirectoryExists(to))
        return false;
    bool all = true;
    for (const std::string& n : ListFolder(from)) {
        const std::string source = from + "/" + n;
        struct stat st {};
        if (::lstat(source.c_str(), &st) != 0)
            all = false;
        else if (S_ISDIR(st.st_mode))
            all = CopyTree(source, to + "/" + n) && all;
        else if (S_ISREG(st.st_mode))
            all = CopyFileWhole(source, to + "/" + n) && all;
    }
    return all;
}

std::string Trimmed(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

SBackupFolders SBackupFolders::FromProfile(const CUserInfoManager& profile)
{
    return {Slashed(profile.m_strBlockFolder), Slashed(profile.m_strSystemFolder), Slashed(profile.m_strUserFolder),
            Slashed(profile.m_strIniFolder), Slashed(profile.m_strLayoutFolder)};
}

bool IsWeeklyBackupDue(bool settingOn, uint32_t groups, int64_t lastBackup, int64_t now)
{
    return settingOn && groups != 0 && (now - lastBackup) / 86400 >= 7;
}

bool CDataBackup::BackupData(bool compress, uint32_t groups, const std::string& folder, bool report, int64_t now)
{
    if (groups == 0)
        return false;
    const ChinaDateTime day = ToChinaTime(now);
    const std::string date = Format("%04d%02d%02d", day.year, day.month, day.day);
    const std::string base = Slashed(folder);
    const std::string destination = base + date + "/";

    std::vector<CQvZip::SItem> items;
    for (const SGroupFile& g : kGroupFiles) {
        const std::string source = FolderOf(m_folders, g.folder) + g.name;
        if ((groups & g.group) && IsRegularFile(source))
            items.push_back({source, g.name});
    }
    const std::string layouts = Trimmed(m_folders.layout);
    const bool withLayouts = (groups & BACKUP_LAYOUTS) && DirectoryExists(layouts);
    if (items.empty() && !withLayouts)
        return false;

    bool done = true;
    if (compress) {
        // The layouts go in too, under "layout/", as the folder backup keeps them.
        if (withLayouts)
            items.push_back({layouts, "layout"});
        CreateDirectoryTree(Trimmed(base));
        done = CQvZip::Zip(base + date + ".zip", items);
    } else {
        CreateDirectoryTree(Trimmed(destination));
        done = DirectoryExists(destination) != 0;
        for (const CQvZip::SItem& item : items)
            done = done && CopyFileWhole(item.source, destination + item.name);
        if (done && withLayouts)
            done = CopyTree(layouts, destination + "layout");
    }
    if (!done)
        return false;
    if (report)
        QVMessageBox(LoadResString(63800));
    g_generalCalcParam.m_backup.m_nLastTime = int(now);
    g_generalCalcParam.m_bModified = true;
    return true;
}

std::vector<SBackupFile> CDataBackup::MatchRestoreFiles(const std::string& source, uint32_t groups) const
{
    std::vector<SBackupFile> files;
    const std::string folder = Slashed(source);
    for (const std::string& name : ListFolder(Trimmed(source))) {
        if (!IsRegularFile(folder + name))
            continue;
        for (const SGroupFile& g : kGroupFiles) {
            if (name == g.name && (groups & g.group)) {
                files.push_back({folder + name, FolderOf(m_folders, g.folder) + g.name});
                break;
            }
        }
    }
    return files;
}

bool CDataBackup::RestoreData(const std::string& source, uint32_t groups, bool removeSource)
{
    const std::vector<SBackupFile> files = MatchRestoreFiles(source, groups);
    if (files.empty()) {
        QVMessageBox(LoadResString(63806));
        return false;
    }
    if (QVMessageBox(LoadResString(63799), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;

    const std::string stage = Slashed(m_root) + kStageFolder;
    if (DirectoryExists(stage))
        DeleteDirectoryTree(stage);
    CreateDirectoryTree(stage);
    std::string manifest;
    int n = 0;
    for (const SBackupFile& f : files) {
        // The manifest names each destination relative to the data root.
        if (!IsPathInside(m_root, f.destination))
            continue;
        const std::string staged = Format("%d.staged", n++);
        if (!CopyFileWhole(f.source, stage + "/" + staged)) {
            DeleteDirectoryTree(stage);
            return false;
        }
        manifest += staged + "\t" + f.destination.substr(Slashed(m_root).size()) + "\n";
    }
    // Written last: only a whole staging is ever applied.
    if (!WriteFileAtomically(stage + "/" + kManifest, manifest)) {
        DeleteDirectoryTree(stage);
        return false;
    }
    if (removeSource)
        DeleteDirectoryTree(Trimmed(source));
    return true;
}

int CDataBackup::ApplyStagedRestore(const std::string& dataRoot)
{
    const std::string root = Slashed(dataRoot);
    const std::string stage = root + kStageFolder;
    if (!DirectoryExists(stage))
        return 0;
    std::string manifest;
    if (!ReadWholeFile(stage + "/" + kManifest, manifest)) {
        DeleteDirectoryTree(stage); // a staging cut short: nothing of it was applied
        return 0;
    }
    int applied = 0;
    size_t from = 0;
    bool all = true;
    while (from < manifest.size()) {
        size_t end = manifest.find('\n', from);
        if (end == std::string::npos)
            end = manifest.size();
        const std::string line = manifest.substr(from, end - from);
        from = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string staged = line.substr(0, tab), relative = line.substr(tab + 1);
        const std::string destination = root + relative;
        if (staged.find('/') != std::string::npos || relative.empty() || relative[0] == '/' ||
            !IsPathInside(dataRoot, destination))
            continue;
        CreateFolderOfPath(destination);
        if (CopyFileWhole(stage + "/" + staged, destination))
            ++applied;
        else
            all = false;
    }
    // Kept when a file could not be put back, so the next start tries again.
    if (all)
        DeleteDirectoryTree(stage);
    return applied;
}
