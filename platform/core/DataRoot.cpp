/*
 * Settles where the program's data and read-only defaults lie, and converts paths between their
 * full form and the one shown to the user. ResolveDataRoot only works out a root; it has to be
 * handed to SetDataRoot before PathForDisplay and PathFromDisplay change anything, since with an
 * empty root both return their input.
 */
#include "platform/core/DataRoot.h"

#include <clocale>
#include <cstdlib>
#include <limits.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string& rootStorage()
{
    // Built on first use, so even code run during static initialisation finds a constructed
    // string.
    static std::string root;
    return root;
}

std::string absolute(std::string p)
{
    if (p.empty())
        return p;
    if (p[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd))
            p = std::string(cwd) + "/" + p;
    }
    // The size test keeps "/" itself from being stripped to nothing.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string homeDir()
{
    const char* h = std::getenv("HOME");
    if (h && *h)
        return h;
    if (const passwd* pw = getpwuid(getuid()))
        return pw->pw_dir;
    return "/tmp";
}

} // namespace

std::string ResolveDataRoot(std::vector<std::string>& args)
{
    std::string chosen;
    for (size_t i = 0; i < args.size(); ++i) {
        // A "--home" that comes last has no folder after it and stays in args.
        if (args[i] == "--home" && i + 1 < args.size()) {
            chosen = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            break;
        }
        if (args[i].rfind("--home=", 0) == 0) {
            chosen = args[i].substr(7);
            args.erase(args.begin() + static_cast<long>(i));
            break;
        }
    }
    if (chosen.empty()) {
        // A variable that is set but empty counts as unset, here and for the others below.
        if (const char* e = std::getenv("MORAINE_HOME"); e && *e)
            chosen = e;
    }
    if (chosen.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        std::string base = (xdg && *xdg) ? std::string(xdg) : homeDir() + "/.local/share";
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        chosen = base + "/moraine";
    }
    return absolute(chosen);
}

const std::string& GetDataRoot()
{
    return rootStorage();
}

void SetDataRoot(const std::string& root)
{
    rootStorage() = root;
}

std::string GetExecutablePath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the length must come from n.
    return std::string(buf, static_cast<size_t>(n));
}

std::string GetExecutableDirectory()
{
    std::string p = GetExecutablePath();
    size_t s = p.find_last_of('/');
    return s == std::string::npos ? std::string() : p.substr(0, s);
}

void PinCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

std::string GetShareDirectory()
{
    if (const char* e = std::getenv("MORAINE_SHARE_DIR"); e && *e)
        return absolute(e);
    std::string exeDir = GetExecutableDirectory();
    if (!exeDir.empty()) {
        size_t slash = exeDir.find_last_of('/');
        // An executable in /opt/x/bin gives /opt/x/share, used only if that folder exists.
        std::string candidate = (slash == std::string::npos ? exeDir : exeDir.substr(0, slash)) + "/share";
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return candidate;
    }
    return "/usr/share/moraine";
}

std::string PathForDisplay(const std::string& path)
{
    const std::string& root = GetDataRoot();
    // The test for '/' keeps a root of /a/data from matching /a/database/f. The root itself is
    // shown in full, as nothing would be left of it.
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return path;
    return path.substr(root.size() + 1);
}

std::string PathFromDisplay(const std::string& shown)
{
    const std::string& root = GetDataRoot();
    if (shown.empty() || shown.front() == '/' || root.empty())
        return shown;
    return root + "/" + shown;
}
