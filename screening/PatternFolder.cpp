/*
 * Keeps the pattern folder's path behind a mutex and builds file paths in it from checked titles.
 * An empty folder means not set: paths then come out empty and listings have no titles.
 */
#include "screening/PatternFolder.h"

#include "foundation/util/PathUtil.h"

#include <filesystem>
#include <mutex>

namespace {

std::mutex g_folderMutex;
std::string g_folder;

} // namespace

std::string GetPatternFolder()
{
    std::lock_guard lock(g_folderMutex);
    return g_folder;
}

void SetPatternFolder(const std::string& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_folder = folder;
    // The slash is added only to a non-empty path, so that empty still means not set.
    if (!g_folder.empty() && g_folder.back() != '/')
        g_folder += '/';
}

bool IsPatternFileTitle(const std::string& title)
{
    if (title.empty() || title.size() > 200 || title[0] == '.' || !IsValidFileName(title))
        return false;
    for (unsigned char c : title)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    return true;
}

std::string PatternFilePath(const std::string& title, const char* extension)
{
    // One copy serves the whole call, even if another thread sets the folder meanwhile.
    const std::string folder = GetPatternFolder();
    if (folder.empty() || !IsPatternFileTitle(title))
        return {};
    const std::string path = folder + title + "." + extension;
    // One more guard: the file's folder must be the pattern folder itself.
    namespace fs = std::filesystem;
    // Since the folder ends in a slash, its parent_path is the folder itself: both "a/b/" and
    // "a/b/x.ptm" give "a/b".
    if (fs::path(path).parent_path().lexically_normal() != fs::path(folder).parent_path().lexically_normal())
        return {};
    return path;
}

std::vector<std::string> ListPatternFiles(const char* extension)
{
    namespace fs = std::filesystem;
    std::vector<std::string> titles;
    const std::string folder = GetPatternFolder();
    if (folder.empty())
        return titles;
    const std::string wanted = std::string(".") + extension;
    std::error_code ec;
    // The error code overloads do not throw; an error ends the loop and the titles found so far
    // are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() == wanted)
            titles.push_back(p.stem().string());
    }
    return titles;
}
