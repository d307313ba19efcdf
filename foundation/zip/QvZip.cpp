/*
 * Packs files and folder trees into a zip archive and unpacks such an archive below a folder.
 * Packing is all or nothing: sources are checked first, and the first failure abandons the
 * archive. Unpacking works entry by entry: each name is checked, the folders it needs are made,
 * and only then is the entry extracted. An entry that fails is passed over and the rest still come
 * out.
 */
#include "foundation/zip/QvZip.h"

#include "foundation/zip/ZipEntryName.h"
#include "foundation/zip/ZipReader.h"
#include "foundation/zip/ZipWriter.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Adds a folder and everything below it, in name order.
bool AddFolder(HZIP zip, const std::string& folder, const std::string& name)
{
    // The folder gets an entry of its own before its contents, so an empty folder is kept in the
    // archive too.
    if (AddToArchive(zip, name.c_str(), nullptr, 0, ZIP_FOLDER) != ZR_OK)
        return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes the entry order depend on the names alone. The
    // directory is already closed here, so the recursion below holds no handle per level.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string path = folder + "/" + n;
        struct stat st {};
        // lstat looks at a symbolic link itself, not its target. Links and other special files
        // match neither branch below and are left out without failing the pack, and a link cannot
        // lead the recursion in a circle.
        if (::lstat(path.c_str(), &st) != 0)
            return false;
        if (S_ISDIR(st.st_mode)) {
            if (!AddFolder(zip, path, name + "/" + n))
                return false;
        } else if (S_ISREG(st.st_mode)) {
            if (AddToArchive(zip, (name + "/" + n).c_str(), path.c_str(), 0, ZIP_FILENAME) != ZR_OK)
                return false;
        }
    }
    return true;
}

// Makes each folder of relative below root, refusing any step that exists
// as something other than a real folder (a symbolic link above all).
bool MakeFoldersBelow(const std::string& root, const std::string& relative)
{
    // Adds one part per round: "a/b" makes root/a, then root/a/b. mkdir makes a single level, so
    // root must already exist.
    std::string path = root;
    size_t from = 0;
    while (from <= relative.size()) {
        size_t slash = relative.find('/', from);
        const std::string part = relative.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        path += "/" + part;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
        } else if (::mkdir(path.c_str(), 0755) != 0) {
            return false;
        }
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    return true;
}

} // namespace

bool CQvZip::Zip(const std::string& archivePath, const std::vector<std::string>& files)
{
    std::vector<SItem> items;
    for (const std::string& f : files)
        items.push_back({f, GetPathLastComponent(f)});
    return Zip(archivePath, items);
}

bool CQvZip::Zip(const std::string& archivePath, const std::vector<SItem>& items)
{
    if (items.empty() || archivePath.empty())
        return false;
    // Done before CreateArchive, so an unreadable source is refused without starting an archive.
    // Files inside a listed folder are only tried while packing.
    for (const SItem& item : items)
        if (::access(item.source.c_str(), R_OK) != 0)
            return false;
    HZIP zip = CreateArchive(archivePath.c_str(), 0, ZIP_FILENAME);
    if (!zip)
        return false;
    bool all = true;
    for (const SItem& item : items) {
        if (DirectoryExists(item.source))
            all = AddFolder(zip, item.source, item.name) && all;
        else
            all = AddToArchive(zip, item.name.c_str(), item.source.c_str(), 0, ZIP_FILENAME) == ZR_OK && all;
        if (!all)
            break;
    }
    if (!all) {
        AbandonArchive(zip); // a pack that failed leaves no archive behind
        return false;
    }
    // Closing can fail as well, so its result decides the answer.
    return CloseArchive(zip) == ZR_OK;
}

// Returns the number of entries extracted, folders included. 0 can also mean that the archive
// could not be opened.
int CQvZip::Unzip(const std::string& archivePath, const std::string& folder, std::vector<std::string>* skipped)
{
    HZIP zip = OpenArchive(archivePath.c_str(), 0, ZIP_FILENAME);
    if (!zip)
        return 0;
    std::string root = folder;
    // Trailing slashes go, but a lone "/" stays: "/x//" becomes "/x".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    CreateDirectoryTree(root);
    ArchiveItemInfo all;
    // Index -1 asks about the archive as a whole; index then holds the number of entries.
    GetArchiveItem(zip, -1, &all);
    int extracted = 0;
    for (int i = 0; i < all.index; ++i) {
        ArchiveItemInfo info;
        std::string relative;
        bool isFolder = false;
        // The order matters: info must be filled before its name is read.
        bool ok = GetArchiveItem(zip, i, &info) == ZR_OK &&
                  CanonicalZipEntryName(info.name, info.flags, relative, isFolder) &&
                  std::strlen(info.name) < size_t(kZipNameSize - 1);
        if (ok) {
            isFolder = isFolder || (info.attributes & ZIP_ATTR_DIRECTORY);
            const std::string parent = GetPathDirectory(relative);
            if (isFolder)
                ok = MakeFoldersBelow(root, relative);
            else
                ok = (parent == relative || MakeFoldersBelow(root, parent)) &&
                     ExtractItem(zip, i, const_cast<char*>((root + "/" + relative).c_str()), 0, ZIP_FILENAME) == ZR_OK;
        }
        if (ok)
            ++extracted;
        else if (skipped)
            skipped->push_back(info.name);
    }
    CloseArchive(zip);
    return extracted;
}
