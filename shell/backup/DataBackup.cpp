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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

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

bool IsBackupFileName(const std::string& name)
{
    return std::any_of(std::begin(kGroupFiles), std::end(kGroupFiles), [&](const SGroupFile& g) { return name == g.name; });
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
    g_generalCalcParam.NoteChanged();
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

namespace {

// A staged restore is put in place all or nothing, in steps that a kill may
// cut short anywhere:
// 1. every staged file and every destination is checked; nothing is written;
// 2. each destination's new content is written beside it (kNewSuffix);
// 3. the staging notes which destinations existed (kApplying), then each
//    existing one is kept under a second name (kOldSuffix, a hard link);
// 4. each new file is renamed over its destination;
// 5. the manifest is removed: the commit; then the kept files and the staging.
// A start that finds the manifest runs the steps again: what step 3 kept is
// the true old content and stays. One that finds kApplying without the
// manifest finishes step 5; one that finds neither drops the staging. Any
// failure puts the old files back, reports once with the file and moves the
// staging aside, so it is never applied again.
constexpr const char* kApplying = "applying";
constexpr const char* kNewSuffix = ".restore-new";
constexpr const char* kOldSuffix = ".restore-old";

void (*g_applyStepHook)() = nullptr;

// One change on disk is through.
void Stepped()
{
    if (g_applyStepHook)
        g_applyStepHook();
}

struct SRestoreEntry {
    std::string staged;   // name inside the staging
    std::string relative; // destination below the data root
    std::string path;     // the destination, links followed
    bool existed = false; // a file stood there before the restore
};

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The lines "a\tb" of a manifest or journal; false for any other line.
bool ReadPairs(const std::string& path, std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            return false; // cut short
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size())
            return false;
        pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return true;
}

// The destination below the root, links followed; empty when it would leave the root.
std::string Destination(const std::string& root, const std::string& relative)
{
    if (relative.empty() || relative[0] == '/' || !IsPathInside(root, root + relative))
        return {};
    std::error_code ec;
    const std::string path = std::filesystem::weakly_canonical(root + relative, ec).string();
    return ec ? std::string() : path;
}

// A folder that is there or can be made, and where files can be added.
bool FolderTakesFiles(std::string folder)
{
    while (!DirectoryExists(folder)) {
        if (Exists(folder) || folder.find_last_of('/') == std::string::npos || folder.size() <= 1)
            return false; // a file stands where a folder must go
        folder = GetPathDirectory(folder);
    }
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

class CStagedRestore {
public:
    explicit CStagedRestore(const std::string& dataRoot)
        : m_root(Slashed(dataRoot)), m_stage(m_root + CDataBackup::kStageFolder)
    {
    }
    int Apply();

private:
    std::string Check();
    std::string WriteNewFiles();
    std::string KeepOldFiles();
    std::string Rename();
    int Fail(const std::string& file);
    void PutOldFilesBack();
    void Finish();
    std::string Stage(const std::string& name) const { return m_stage + "/" + name; }

    std::string m_root, m_stage;
    std::vector<SRestoreEntry> m_entries;
    bool m_journal = false; // step 3 was reached, now or by an earlier start
};

// Each step gives the file it failed on, empty when it went through.
std::string CStagedRestore::Check()
{
    std::vector<std::pair<std::string, std::string>> lines, journal;
    if (!ReadPairs(Stage(CDataBackup::kManifest), lines))
        return Stage(CDataBackup::kManifest);
    m_journal = Exists(Stage(kApplying));
    if (m_journal && (!ReadPairs(Stage(kApplying), journal) || journal.size() != lines.size()))
        return Stage(kApplying);
    std::vector<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        SRestoreEntry e{lines[i].first, lines[i].second, Destination(m_root, lines[i].second), false};
        const std::string staged = Stage(e.staged);
        struct stat st {};
        if (e.staged.find('/') != std::string::npos || ::stat(staged.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::faccessat(AT_FDCWD, staged.c_str(), R_OK, AT_EACCESS) != 0)
            return staged;
        if (e.path.empty() || std::find(seen.begin(), seen.end(), e.path) != seen.end())
            return m_root + e.relative;
        seen.push_back(e.path);
        if (m_journal) {
            if (journal[i].second != e.relative || (journal[i].first != "0" && journal[i].first != "1"))
                return Stage(kApplying);
            e.existed = journal[i].first == "1";
        } else {
            e.existed = Exists(e.path);
        }
        // A regular file or nothing, in a folder that takes files.
        if ((::lstat(e.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) || !FolderTakesFiles(GetPathDirectory(e.path)))
            return e.path;
        m_entries.push_back(std::move(e));
    }
    return {};
}

std::string CStagedRestore::WriteNewFiles()
{
    for (const SRestoreEntry& e : m_entries) {
        const std::string path = e.path + kNewSuffix;
        std::string bytes;
        CSafeFile file;
        if (!ReadWholeFile(Stage(e.staged), bytes))
            return Stage(e.staged);
        CreateFolderOfPath(e.path);
        if (!file.Open(path))
            return path;
        // The restored file keeps the mode of the one it replaces.
        struct stat st {};
        if (::stat(e.path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            file.SetMode((st.st_mode & 0777) | S_IRUSR | S_IWUSR);
        try {
            file.Write(bytes.data(), bytes.size());
            file.Commit();
        } catch (const CFileException&) {
            return path;
        }
        Stepped();
    }
    return {};
}

std::string CStagedRestore::KeepOldFiles()
{
    if (!m_journal) {
        std::string journal;
        for (const SRestoreEntry& e : m_entries)
            journal += std::string(e.existed ? "1" : "0") + "\t" + e.relative + "\n";
        if (!WriteFileAtomically(Stage(kApplying), journal))
            return Stage(kApplying);
        m_journal = true;
        Stepped();
        // Nothing is kept before the journal: a kept file seen now is not of this restore.
        for (const SRestoreEntry& e : m_entries)
            ::unlink((e.path + kOldSuffix).c_str());
    }
    for (const SRestoreEntry& e : m_entries) {
        const std::string old = e.path + kOldSuffix;
        // One kept by an earlier start stays: no file is renamed before every one is kept.
        if (!e.existed || Exists(old))
            continue;
        if (::link(e.path.c_str(), old.c_str()) != 0) {
            std::string bytes;
            if (!ReadWholeFile(e.path, bytes) || !WriteFileAtomically(old, bytes))
                return e.path;
        }
        SyncFolder(GetPathDirectory(e.path));
        Stepped();
    }
    return {};
}

std::string CStagedRestore::Rename()
{
    for (const SRestoreEntry& e : m_entries) {
        if (!CFile::Rename(e.path + kNewSuffix, e.path))
            return e.path;
        SyncFolder(GetPathDirectory(e.path));
        Stepped();
    }
    return {};
}

void CStagedRestore::PutOldFilesBack()
{
    // The journal names every destination and whether a file stood there;
    // before it, only new files were written.
    std::vector<std::pair<std::string, std::string>> named;
    const bool journal = ReadPairs(Stage(kApplying), named);
    if (!journal) {
        named.clear();
        ReadPairs(Stage(CDataBackup::kManifest), named);
    }
    for (const auto& [first, relative] : named) {
        const std::string path = Destination(m_root, relative);
        if (path.empty())
            continue;
        const std::string old = path + kOldSuffix;
        if (journal && first == "1" && Exists(old)) {
            CFile::Rename(old, path);
            ::unlink(old.c_str()); // still there when both names were one file
        } else if (journal && first == "0") {
            ::unlink(path.c_str());
        }
        ::unlink((path + kNewSuffix).c_str());
    }
}

int CStagedRestore::Fail(const std::string& file)
{
    PutOldFilesBack();
    std::string aside;
    if (!MoveFileAside(m_stage, &aside)) {
        ::unlink(Stage(CDataBackup::kManifest).c_str());
        DeleteDirectoryTree(m_stage);
    }
    SyncFolder(Trimmed(m_root));
    QVMessageBox(Format("数据恢复未能完成: %s\n原有文件保持不变%s%s", file.c_str(),
                        aside.empty() ? "" : ",恢复的数据已移至", aside.c_str()),
                 MB_OK | MB_ICONERROR);
    return 0;
}

void CStagedRestore::Finish()
{
    std::vector<std::pair<std::string, std::string>> journal;
    if (ReadPairs(Stage(kApplying), journal))
        for (const auto& [existed, relative] : journal)
            if (const std::string path = Destination(m_root, relative); !path.empty() &&
                                                                        ::unlink((path + kOldSuffix).c_str()) == 0)
                Stepped();
    DeleteDirectoryTree(m_stage);
}

int CStagedRestore::Apply()
{
    if (!DirectoryExists(m_stage))
        return 0;
    if (!Exists(Stage(CDataBackup::kManifest))) {
        // Committed (the kept old files may still be there), or cut short
        // before its manifest: either way nothing is left to apply.
        Finish();
        return 0;
    }
    for (auto step : {&CStagedRestore::Check, &CStagedRestore::WriteNewFiles, &CStagedRestore::KeepOldFiles,
                      &CStagedRestore::Rename})
        if (const std::string failed = (this->*step)(); !failed.empty())
            return Fail(failed);
    // The commit.
    if (::unlink(Stage(CDataBackup::kManifest).c_str()) != 0)
        return Fail(Stage(CDataBackup::kManifest));
    SyncFolder(m_stage);
    Stepped();
    Finish();
    return int(m_entries.size());
}

} // namespace

int CDataBackup::ApplyStagedRestore(const std::string& dataRoot)
{
    return CStagedRestore(dataRoot).Apply();
}

void CDataBackup::SetApplyStepHook(void (*hook)())
{
    g_applyStepHook = hook;
}
