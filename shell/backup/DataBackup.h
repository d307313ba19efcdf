#pragma once
// Backup and restore of the user's own files (formulas, blocks, drawings,
// alerts, settings, schemes, accelerators, notes, web links, market
// definitions, layouts), chosen by a bit set of file groups.
//
// A backup copies into a dated folder (each file written to a temporary file
// beside its copy and renamed) or packs a dated ZIP file. A restore never
// writes under the running program's stores, since each of them is saved
// again at exit: it stages the files in the data root, commits the staging
// with a manifest written last, and the next start applies it before any
// store is loaded. An interrupted staging is dropped; the application is all
// or nothing: an interrupted one is run again at the next start, one that
// fails is reported once, leaves the user's files as they were and is moved
// aside, never to be applied again.

#include <cstdint>
#include <string>
#include <vector>

class CUserInfoManager;

// The folders the file groups live in, each with a trailing '/'.
struct SBackupFolders {
    std::string block;  // User/block/
    std::string system; // System/
    std::string user;   // User/
    std::string ini;    // User/ini/
    std::string layout; // User/layout/
    static SBackupFolders FromProfile(const CUserInfoManager& profile);
};

// File group bits.
enum : uint32_t {
    BACKUP_BLOCKS = 1,
    BACKUP_FORMULAS = 2,
    BACKUP_DRAWINGS = 4,
    BACKUP_ALERTS = 8,
    BACKUP_SETTINGS = 16,
    BACKUP_OPTIONS = 32,
    BACKUP_SCHEMES = 64,
    BACKUP_NOTES = 128,
    BACKUP_WEB_LINKS = 256,
    BACKUP_MARKETS = 512,
    BACKUP_LAYOUTS = 1024, // backup only
};

struct SBackupFile {
    std::string source;      // full path of the file
    std::string destination; // full path where it goes
};

class CDataBackup {
public:
    // The staging folder and its manifest in the data root.
    static constexpr const char* kStageFolder = "restore.stage";
    static constexpr const char* kManifest = "manifest";

    CDataBackup(std::string dataRoot, SBackupFolders folders) : m_root(std::move(dataRoot)), m_folders(std::move(folders)) {}

    // Backs the chosen groups up below folder (with a trailing '/'): into
    // folder + "%Y%m%d/" of today (China date), or with compress into
    // folder + "%Y%m%d.zip". Files that do not exist are left out. On success
    // the last-backup time of the general options becomes now (and they are
    // marked modified) and, with report, "备份完成!" is shown. False for an empty
    // set, nothing to back up, or a copy or pack that failed.
    bool BackupData(bool compress, uint32_t groups, const std::string& folder, bool report, int64_t now);

    // The files of source (a folder) that a restore of groups would take:
    // each file whose name is, exactly, the first name of the table with its
    // group chosen. The layouts are never restored.
    std::vector<SBackupFile> MatchRestoreFiles(const std::string& source, uint32_t groups) const;
    // Asks "数据恢复需要关闭客户端,是否继续" and on Yes stages the files for the
    // next start; with removeSource the source folder is deleted once the
    // staging is committed. "所选目录未发现有效数据文件" when nothing matched.
    // True when a restore is staged: the caller ends the program and starts it again.
    bool RestoreData(const std::string& source, uint32_t groups, bool removeSource);

    // Applies a committed staging (start-up, before any store is loaded) and
    // removes it; drops a staging without its manifest. The files put back
    // (0 when it failed: "数据恢复未能完成" with the file is shown and the
    // staging goes to restore.stage.bad).
    static int ApplyStagedRestore(const std::string& dataRoot);
    // Heard after each change ApplyStagedRestore makes on disk (tests end
    // the process there, as a kill would).
    static void SetApplyStepHook(void (*hook)());

private:
    std::string m_root;
    SBackupFolders m_folders;
};

// Whether name is, exactly, one of the file names a backup writes and a
// restore takes (layouts aside).
bool IsBackupFileName(const std::string& name);

// The weekly backup of start-up: due when the setting is on, the group set
// not empty and at least 7 whole days passed since the last backup.
bool IsWeeklyBackupDue(bool settingOn, uint32_t groups, int64_t lastBackup, int64_t now);
