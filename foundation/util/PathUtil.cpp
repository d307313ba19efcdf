/*
 * Cuts paths at their last '/' by plain string search and works out the program's own folders with
 * the same helpers. The text functions never touch the disk, so a path need not exist. Module
 * lookups ask the dynamic loader which file an address was loaded from; a null address means the
 * executable. The containment test does go to the disk, to resolve symbolic links before it
 * compares.
 */
#include "foundation/util/PathUtil.h"

#include "platform/core/DataRoot.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>

// A file directly below the root, such as "/a", gives an empty text, because its only '/' is cut
// off too.
std::string GetPathDirectory(const std::string& path)
{
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(0, p);
}

void EnsureTrailingBackslash(std::string& path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
}

std::string GetDirectoryPart(const std::string& path)
{
    if (path.empty())
        return {};
    if (path.back() == '/')
        return path;
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string GetFileNamePart(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return {};
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? std::string() : path.substr(p + 1);
}

namespace {
// A bare name counts as the file name here: "a.txt" gives "a.txt", where GetFileNamePart gives an
// empty text.
std::string nameOrSelf(const std::string& path)
{
    size_t p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}
} // namespace

std::string GetFileTitlePart(const std::string& path)
{
    if (path.empty())
        return {};
    std::string name = nameOrSelf(path);
    // The title ends at the first '.', the extension starts after the last: "/x/a.tar.gz" has
    // title "a" and extension "gz".
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetFileExtension(const std::string& path)
{
    if (path.empty())
        return {};
    std::string name = nameOrSelf(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string GetPathLastComponent(const std::string& path)
{
    std::string p = path;
    if (!p.empty() && p.back() == '/')
        p.pop_back();
    return nameOrSelf(p);
}

std::string GetModuleDirectory(const void* address)
{
    if (!address)
        return GetExecutableDirectory();
    Dl_info info;
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    // The loader may report a name relative to the current folder, so it is made absolute before
    // the cut.
    std::string p = std::filesystem::absolute(info.dli_fname).string();
    return GetPathDirectory(p);
}

std::string GetAppDirectory()
{
    const std::string& root = GetDataRoot();
    return root.empty() ? GetExecutableDirectory() : root;
}

std::string GetAppFilePath()
{
    return GetExecutablePath();
}

std::string GetModuleFileNamePart(const void* address)
{
    if (!address)
        return GetFileNamePart(GetExecutablePath());
    Dl_info info;
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return nameOrSelf(info.dli_fname);
}

std::string GetAppFileName()
{
    return GetModuleFileNamePart(nullptr);
}

int IsValidFileName(const char* name)
{
    if (!name || !*name)
        return 0;
    size_t n = std::strlen(name);
    auto edge = [](char c) { return c == '\t' || c == ' ' || c == '.'; };
    // This also refuses "." and "..", so an accepted name cannot step to another folder.
    if (edge(name[0]) || edge(name[n - 1]))
        return 0;
    if (std::strpbrk(name, "\"*/:<>?\\|"))
        return 0;
    return 1;
}

bool IsPathInside(const std::string& folder, const std::string& child)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Only the part that exists is resolved on disk, the rest is normalised as text, so child may
    // be a file still to be created.
    fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        return false;
    fs::path target = fs::weakly_canonical(fs::absolute(child, ec), ec);
    if (ec)
        return false;
    // Whole components are compared, not characters: below /data, /database/x becomes
    // ../database/x and is outside, while /data/x becomes x and the folder itself ".".
    fs::path rel = target.lexically_relative(base);
    if (rel.empty())
        return false;
    auto first = rel.begin();
    return *first != "..";
}
