#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
//
// A test's data folder may grow to hundreds of megabytes, so it must not
// outlive the test: the folder goes when the TempDir goes, when the process
// exits without unwinding to it, and when the process ends on a signal it
// can still act on (termination, interrupt, hang-up, or a crash). A process
// killed outright cannot clean up: for those the folders stand under the
// build's test-tmp (where the build gives it) rather than the system's
// temporary folder, named after the process that made them, and the next
// TempDir made there removes the folders of processes that are gone.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tempdir_detail {

// What a signal handler may use: fixed room, no allocation.
constexpr int kMostLive = 64;
constexpr size_t kMostPath = 1024;

struct SLive {
    volatile sig_atomic_t used = 0;
    pid_t owner = 0; // a forked child never removes its parent's folders
    char path[kMostPath] = {};
};

inline SLive* LiveFolders()
{
    static SLive live[kMostLive];
    return live;
}

inline std::mutex& LiveMutex()
{
    static std::mutex m;
    return m;
}

// Removes the tree under the open folder fd with system calls only (safe in
// a signal handler); fd is closed.
inline void RemoveBelow(int fd)
{
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return;
    }
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        if (unlinkat(fd, e->d_name, 0) == 0)
            continue;
        // A folder (or one the test made unwritable): open it, empty it, remove it.
        fchmodat(fd, e->d_name, S_IRWXU, 0);
        const int child = openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0)
            RemoveBelow(child);
        unlinkat(fd, e->d_name, AT_REMOVEDIR);
    }
    closedir(dir);
}

inline void RemoveTree(const char* path)
{
    chmod(path, S_IRWXU);
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        RemoveBelow(fd);
    rmdir(path);
}

// Every folder this process still holds.
inline void RemoveLive()
{
    const pid_t self = getpid();
    SLive* live = LiveFolders();
    for (int i = 0; i < kMostLive; ++i)
        if (live[i].used && live[i].owner == self) {
            RemoveTree(live[i].path);
            live[i].used = 0;
        }
}

inline void OnFatalSignal(int signal)
{
    RemoveLive();
    // Ended the way the signal ends a process, as if never caught.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Once per process: an exit without unwinding, and the signals nobody else
// answers, remove the folders first. A handler already installed (the
// program's own, a sanitizer's) is left as it is.
inline void InstallCleanUp()
{
    static const bool installed = [] {
        std::atexit(RemoveLive);
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
            struct sigaction old {};
            if (sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction mine {};
            mine.sa_handler = OnFatalSignal;
            sigemptyset(&mine.sa_mask);
            mine.sa_flags = SA_RESETHAND;
            sigaction(signal, &mine, nullptr);
        }
        return true;
    }();
    (void)installed;
}

inline void Remember(const std::string& path)
{
    if (path.empty() || path.size() >= kMostPath)
        return;
    std::lock_guard lock(LiveMutex());
    SLive* live = LiveFolders();
    for (int i = 0; i < kMostLive; ++i)
        if (!live[i].used) {
            std::memcpy(live[i].path, path.c_str(), path.size() + 1);
            live[i].owner = getpid();
            live[i].used = 1;
            return;
        }
}

inline void Forget(const std::string& path)
{
    std::lock_guard lock(LiveMutex());
    SLive* live = LiveFolders();
    for (int i = 0; i < kMostLive; ++i)
        if (live[i].used && path == live[i].path)
            live[i].used = 0;
}

constexpr const char* kPrefix = "moraine-test-";

// Where the folders go: the build's test-tmp when the build names it.
inline std::string BaseFolder()
{
#ifdef MORAINE_TEST_TMP
    const std::string base = MORAINE_TEST_TMP;
    std::error_code ec;
    if (!base.empty() && (std::filesystem::create_directories(base, ec) || std::filesystem::is_directory(base, ec)))
        return base;
#endif
    return std::filesystem::temp_directory_path().string();
}

// Folders "moraine-test-<pid>-..." of processes that no longer run.
inline void RemoveLeftBehind(const std::string& base)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + std::strlen(kPrefix), &end, 10);
        if (pid <= 0 || !end || *end != '-' || pid == getpid())
            continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue; // still running (or not ours to ask about)
        RemoveTree(e.path().c_str());
    }
}

} // namespace tempdir_detail

class TempDir {
public:
    TempDir()
    {
        tempdir_detail::InstallCleanUp();
        const std::string base = tempdir_detail::BaseFolder();
        tempdir_detail::RemoveLeftBehind(base);
        std::string name = base + "/" + tempdir_detail::kPrefix + std::to_string(getpid()) + "-XXXXXX";
        char* p = mkdtemp(name.data());
        path_ = p ? std::string(p) : std::string();
        tempdir_detail::Remember(path_);
    }
    ~TempDir()
    {
        tempdir_detail::Forget(path_);
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names in the folder, sorted.
    std::vector<std::string> List() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};
