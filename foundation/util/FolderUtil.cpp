/*
 * Answers what a path is on disk, creates and deletes folder trees, and searches a tree by name.
 * The tests use stat and so follow symbolic links, while deletion and search use lstat and treat a
 * link as the link itself. AskCreateDirectory and CreateFolderOfPath both build on the recursive
 * CreateDirectoryTree, whose 0 covers an existing folder as well as a failure, so they test for
 * the folder first.
 */
#include "foundation/util/FolderUtil.h"

#include "foundation/util/PathUtil.h"
#include "platform/core/MessageBox.h"
#include "platform/text/StringUtil.h"

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// A link whose target is gone counts as missing, since stat looks at the target.
int FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 ? 1 : 0;
}

int DirectoryExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int GetPathType(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return PATH_MISSING;
    return S_ISDIR(st.st_mode) ? PATH_FOLDER : PATH_FILE;
}

int CreateDirectoryTree(const std::string& folder)
{
    if (folder.empty())
        return 0;
    // A bare name without a slash is not created, so the first folder of a relative path must
    // already exist.
    size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos)
        return 0;
    if (folder == "/" || folder == "//")
        return 0;
    // Parents come first because mkdir makes one level only: "/a/b/c" recurses to "/a/b" and then
    // "/a". The parent's result is ignored, as 0 may just mean it was there; the mkdir below
    // decides.
    if (slash > 0)
        CreateDirectoryTree(folder.substr(0, slash));
    if (DirectoryExists(folder))
        return 0;
    return ::mkdir(folder.c_str(), 0755) == 0 ? 1 : 0;
}

// A result of 0 is not proof of failure: it is also given when path is missing but the folder
// holding it already exists.
int CreateFolderOfPath(const std::string& path)
{
    if (DirectoryExists(path))
        return 1;
    return CreateDirectoryTree(GetPathDirectory(path));
}

int AskCreateDirectory(const std::string& folder, bool ask)
{
    // The name is tested before the disk, so even an existing folder gives 0 when its last
    // component is not a valid name.
    if (!IsValidFileName(GetPathLastComponent(folder)))
        return 0;
    if (DirectoryExists(folder))
        return 1;
    if (ask && QVMessageBox(folder + "文件目录不存在，是否创建", MB_YESNO) == IDNO)
        return 0;
    if (CreateDirectoryTree(folder) == 0) {
        QVMessageBox("创建目录失败", MB_OK);
        return 0;
    }
    return 1;
}

int DeleteDirectoryTree(const std::string& folder)
{
    struct stat st;
    // With lstat a link to a folder is not a folder, so the link's target cannot be emptied
    // through it.
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    // Only a plain folder: hidden or write-protected ones are left alone.
    std::string name = GetPathLastComponent(folder);
    if (name.empty() || name[0] == '.' || ::access(folder.c_str(), W_OK) != 0)
        return 0;
    std::error_code ec;
    // The error_code form reports failure without throwing; part of the tree may be gone by then.
    std::filesystem::remove_all(folder, ec);
    return ec ? 0 : 1;
}

int SearchFilesRecursive(const std::string& name, std::vector<std::string>& results, bool foldersOnly,
                         int& depth, int depthLimit, const std::string& base)
{
    // depth is shared by the whole recursion: raised before a sub-folder, lowered after it, so the
    // caller gets its starting level back.
    if (depth < 0)
        depth = 0;
    std::string here = base;
    if (here.empty()) {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return -1;
        here = cwd;
    }
    DIR* dir = ::opendir(here.c_str());
    if (!dir)
        return -1;
    std::string prefix = here;
    EnsureTrailingBackslash(prefix);
    const std::string lowerName = ToLowerAscii(name);
    std::vector<std::string> subfolders;
    while (dirent* e = ::readdir(dir)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == "..")
            continue;
        std::string full = prefix + entry;
        struct stat st;
        if (::lstat(full.c_str(), &st) != 0)
            continue;
        // A link to a folder fails this test and is matched like a file, so links cannot lead the
        // walk in circles.
        if (S_ISDIR(st.st_mode)) {
            if (ToLowerAscii(entry).find(lowerName) != std::string::npos)
                results.push_back(full);
            // A hidden folder can be a result but is not entered. With depthLimit 1 the base
            // (depth 0) collects its sub-folders, and those (depth 1) collect none.
            if (entry[0] != '.' && (depthLimit < 0 || depth < depthLimit))
                subfolders.push_back(full);
        } else if (!foldersOnly && EqualsNoCase(entry, name)) {
            results.push_back(full);
        }
    }
    ::closedir(dir);
    // Entered only after closedir, so one directory handle is open at a time however deep the tree
    // is. A sub-folder that cannot be listed is skipped, as its -1 is ignored.
    for (const std::string& sub : subfolders) {
        ++depth;
        SearchFilesRecursive(name, results, foldersOnly, depth, depthLimit, sub);
        --depth;
    }
    return 0;
}
