#pragma once
// Reading a backup archive (a dated .zip the backup wrote, or one the user
// packed himself) for a restore. Only what a restore can take comes out: the
// entries whose whole name is one of the backup's file names, at the
// archive's root. Other plain entries (the layouts a backup packs under
// "layout/", anything else) are passed over. An entry whose name could lead
// anywhere but below the folder (a ".." part, an absolute name, a drive) or
// is no valid name at all marks the archive as hostile: it is refused whole
// and nothing is unpacked.

#include <string>
#include <vector>

enum class BackupArchiveResult { unpacked, unreadable, refused };

struct SBackupArchiveUnpack {
    BackupArchiveResult result = BackupArchiveResult::unreadable;
    int extracted = 0;                 // files written below the folder
    std::vector<std::string> refused;  // the stored names that refused the archive
    std::vector<std::string> damaged;  // known names whose data did not check out (not written)
};

// Unpacks into folder, which is emptied first (an earlier restore's leftovers
// must not be taken for this archive's files) and made when missing.
SBackupArchiveUnpack UnpackBackupArchive(const std::string& archivePath, const std::string& folder);
