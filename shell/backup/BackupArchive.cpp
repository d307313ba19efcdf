/*
 * Unpacks a backup archive in two passes over its entries. The first pass only reads names and
 * sorts them into refused, damaged and known; the second empties the target folder and extracts
 * the known ones. One refused name ends the work between the passes, so the folder then keeps its
 * earlier content.
 */
#include "shell/backup/BackupArchive.h"

#include "foundation/util/FolderUtil.h"
#include "foundation/zip/ZipEntryName.h"
#include "foundation/zip/ZipReader.h"
#include "shell/backup/DataBackup.h"

#include <cstring>

namespace {

// A lone "/" is kept, while "/a/b//" becomes "/a/b".
std::string WithoutTrailingSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

SBackupArchiveUnpack UnpackBackupArchive(const std::string& archivePath, const std::string& folder)
{
    SBackupArchiveUnpack out;
    HZIP zip = OpenArchive(archivePath.c_str(), 0, ZIP_FILENAME);
    if (!zip)
        return out;
    ArchiveItemInfo all;
    // Index -1 asks for the archive as a whole; all.index then holds the number of entries.
    GetArchiveItem(zip, -1, &all);
    // First every name is judged: one hostile name refuses the archive before anything is written.
    std::vector<std::pair<int, std::string>> known;
    for (int i = 0; i < all.index; ++i) {
        ArchiveItemInfo info;
        if (GetArchiveItem(zip, i, &info) != ZR_OK) {
            // Without a readable name the entry is reported by its number, and the others are
            // still judged.
            out.damaged.push_back(std::to_string(i));
            continue;
        }
        std::string relative;
        bool isFolder = false;
        // A name cut to the buffer is not the name stored: it could hide anything.
        if (std::strlen(info.name) >= size_t(kZipNameSize - 1) ||
            !CanonicalZipEntryName(info.name, info.flags, relative, isFolder)) {
            out.refused.push_back(info.name);
            continue;
        }
        if (!isFolder && !(info.attributes & ZIP_ATTR_DIRECTORY) && relative.find('/') == std::string::npos &&
            IsBackupFileName(relative))
            known.emplace_back(i, relative);
    }
    if (!out.refused.empty()) {
        CloseArchive(zip);
        out.result = BackupArchiveResult::refused;
        return out;
    }
    const std::string root = WithoutTrailingSlash(folder);
    if (DirectoryExists(root))
        DeleteDirectoryTree(root);
    CreateDirectoryTree(root);
    for (const auto& [index, name] : known) {
        // A failed entry is noted by name and the loop goes on, so the result can be unpacked with
        // damaged names in it.
        if (ExtractItem(zip, index, const_cast<char*>((root + "/" + name).c_str()), 0, ZIP_FILENAME) == ZR_OK)
            ++out.extracted;
        else
            out.damaged.push_back(name);
    }
    CloseArchive(zip);
    out.result = BackupArchiveResult::unpacked;
    return out;
}
