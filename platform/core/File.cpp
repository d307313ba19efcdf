/*
 * Reads and writes files through POSIX descriptors: a failed open returns false, while later I/O
 * errors are thrown as CFileException. CSafeFile points the inherited descriptor at a temporary
 * file, so the plain Write fills that one; the order is Open, a mode call if wanted, Write, then
 * Commit, and without Commit the data is dropped. The free functions use both classes to read and
 * replace whole files, clear left temporaries and move unusable files aside.
 */
#include "platform/core/File.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::~CFile()
{
    // Abort and not Close, because a destructor must not throw.
    Abort();
}

bool CFile::Open(const std::string& path, unsigned flags, CFileException* error)
{
    Abort();
    int oflags = O_CLOEXEC;
    // modeRead is 0 and cannot be tested for, so it is what remains when neither write flag is
    // set.
    if (flags & modeReadWrite)
        oflags |= O_RDWR;
    else if (flags & modeWrite)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    int fd = ::open(path.c_str(), oflags, 0644);
    if (fd < 0) {
        if (error) {
            int err = errno;
            *error = CFileException(CFileException::CauseFromErrno(err), err, path);
        }
        return false;
    }
    struct stat st;
    // Opening a folder read-only succeeds and only the later read would fail, so it is turned away
    // here.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = CFileException(CFileException::accessDenied, EISDIR, path);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void CFile::ThrowErrno(int err) const
{
    throw CFileException(CFileException::CauseFromErrno(err), err, path_);
}

size_t CFile::Read(void* buf, size_t count)
{
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    size_t done = 0;
    char* p = static_cast<char*>(buf);
    // read may deliver less than asked before the end, so only a return of 0 ends the loop early.
    while (done < count) {
        ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void CFile::Write(const void* buf, size_t count)
{
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, path_);
    const char* p = static_cast<const char*>(buf);
    while (count > 0) {
        ssize_t n = ::write(fd_, p, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from)
{
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, offset, whence);
    // A closed file needs no test of its own: lseek on -1 fails with EBADF, which becomes
    // invalidFile.
    if (r < 0)
        ThrowErrno(errno);
    return static_cast<uint64_t>(r);
}

uint64_t CFile::GetPosition() const
{
    off_t r = ::lseek(fd_, 0, SEEK_CUR);
    if (r < 0)
        ThrowErrno(errno);
    return static_cast<uint64_t>(r);
}

uint64_t CFile::GetLength() const
{
    struct stat st;
    if (fstat(fd_, &st) != 0)
        ThrowErrno(errno);
    return static_cast<uint64_t>(st.st_size);
}

void CFile::SetLength(uint64_t length)
{
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush()
{
    // fsync gives EINVAL for things that cannot be synced, such as a pipe; that is not treated as
    // a failure.
    if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (fd_ < 0)
        return;
    int fd = fd_;
    // Cleared before the close, so that a throw leaves the object closed and the destructor does
    // not close the same number again.
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string CFile::GetFileName() const
{
    size_t p = path_.find_last_of('/');
    return p == std::string::npos ? path_ : path_.substr(p + 1);
}

bool CFile::Remove(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool CFile::Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

CSafeFile::~CSafeFile()
{
    if (!committed_)
        Discard();
}

namespace {

// The file a path names once every symbolic link on its last part is followed,
// so that a save through a link replaces the link's target and the link stays.
// A dangling link gives the path it points to (the save creates it); a loop or
// an unreadable link gives the path itself.
std::string FollowLinks(const std::string& path)
{
    std::string at = path;
    // The limit ends a loop such as a -> b -> a, which then gives back the original path.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        // Some links, as in /proc, report size 0, hence the 255. The extra byte shows truncation:
        // a result that fills the buffer may have been cut and is refused.
        std::string to(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n <= 0 || size_t(n) >= to.size())
            return path;
        to.resize(size_t(n));
        if (to[0] != '/') {
            // A relative target counts from the link's own folder: /d/link pointing to x/f gives
            // /d/x/f.
            size_t slash = at.find_last_of('/');
            if (slash != std::string::npos)
                to = at.substr(0, slash + 1) + to;
        }
        at = to;
    }
    return path;
}

// The process's umask, read without changing it where /proc tells it.
mode_t CurrentUmask()
{
    // umask() can be read only by setting it, which would briefly change the mode of files other
    // threads create; it is the fallback below.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found)
            return mode_t(value & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

} // namespace

unsigned NewFileMode(unsigned mode)
{
    // For example, 0644 under a umask of 077 gives 0600.
    return mode & 0777 & ~unsigned(CurrentUmask());
}

bool CSafeFile::Open(const std::string& path, unsigned, CFileException* error)
{
    Discard();
    target_ = FollowLinks(path);
    committed_ = false;
    replacesOwnFile_ = false;
    // Kept in the target's folder because rename cannot cross file systems.
    std::string tmpl = target_ + ".tmpXXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            int err = errno;
            *error = CFileException(CFileException::CauseFromErrno(err), err, path);
        }
        return false;
    }
    // The temporary file stays 0600 (as made) until it is complete; the mode
    // it gets at the commit is chosen now, from what stands at the path.
    mode_ = NewFileMode(0644);
    struct stat st;
    if (::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        // A file of ours keeps its permissions (0600 for files holding
        // secrets), but always readable and writable by the owner: a file
        // that had lost them is not rebuilt as unusable as it was.
        mode_ = (st.st_mode & 0777) | S_IRUSR | S_IWUSR;
        replacesOwnFile_ = true;
    }
    fd_ = fd;
    // Until the commit path_ is the temporary name, so errors thrown by Write name that file.
    path_ = tmpl;
    return true;
}

void CSafeFile::SetNewFileMode(unsigned mode)
{
    // Has an effect only after Open, which sets mode_ and replacesOwnFile_ afresh.
    if (!replacesOwnFile_)
        mode_ = NewFileMode(mode);
}

void CSafeFile::SetMode(unsigned mode)
{
    mode_ = mode & 0777;
}

void CSafeFile::Commit()
{
    // Commit needs the descriptor still open: a Close() beforehand, or a second Commit, ends here.
    if (fd_ < 0)
        throw CFileException(CFileException::invalidFile, EBADF, target_);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. errno is saved first because Discard makes system calls of its own.
    if (::fsync(fd_) != 0) {
        int err = errno;
        Discard();
        throw CFileException(CFileException::CauseFromErrno(err), err, target_);
    }
    if (::fchmod(fd_, mode_) != 0) {
        int err = errno;
        Discard();
        throw CFileException(CFileException::CauseFromErrno(err), err, target_);
    }
    int fd = fd_;
    fd_ = -1;
    // Any close error fails the save, as a late write error can surface here while the old file
    // still stands.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(path_.c_str());
        throw CFileException(CFileException::CauseFromErrno(err), err, target_);
    }
    // The rename replaces the target in one step, so a reader finds either the old file or the
    // whole new one.
    if (::rename(path_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        ::unlink(path_.c_str());
        throw CFileException(CFileException::CauseFromErrno(err), err, target_);
    }
    committed_ = true;
    // Make the rename itself durable.
    std::string dir = target_;
    size_t slash = dir.find_last_of('/');
    // "f" gives ".", "/f" gives "/" and "/d/f" gives "/d". Failure to sync the folder is not
    // reported, since the new file is already in place.
    dir = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : dir.substr(0, slash));
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    path_ = target_;
}

void CSafeFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // After a commit path_ equals target_, and this test keeps the saved file from being removed.
    if (!committed_ && !path_.empty() && path_ != target_)
        ::unlink(path_.c_str());
    path_.clear();
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode)
{
    CSafeFile f;
    if (!f.Open(path))
        return false;
    // 0600 has no bits under 077 and is forced; 0640 has one, so a file of ours already there
    // keeps its own mode.
    if ((mode & 077) == 0)
        f.SetMode(mode); // a private file stays private whatever stood there
    else
        f.SetNewFileMode(mode);
    try {
        f.Write(bytes.data(), bytes.size());
        f.Commit();
    } catch (const CFileException&) {
        // The destructor of f removes the temporary file.
        return false;
    }
    return true;
}

bool IsSafeFileTemporaryName(const std::string& name)
{
    constexpr size_t kSuffix = 4 + 6; // ".tmp" and what mkostemp puts in place of XXXXXX
    // Something must stand before the suffix: "line.dat.tmpAb12Z9" matches, a bare ".tmpAb12Z9"
    // does not.
    if (name.size() <= kSuffix || name.compare(name.size() - kSuffix, 4, ".tmp") != 0)
        return false;
    return std::all_of(name.end() - 6, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

int RemoveLeftSafeFileTemporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // An error while walking ends the loop, and the count so far is returned.
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!IsSafeFileTemporaryName(path.filename().string()))
            continue;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    CFile f;
    if (!f.Open(path, CFile::modeRead))
        return false;
    try {
        // Cleared only once the file is open; after a read error, bytes holds the part read so
        // far.
        bytes.clear();
        char buf[65536];
        size_t n;
        while ((n = f.Read(buf, sizeof buf)) > 0)
            bytes.append(buf, n);
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

bool MoveFileAside(const std::string& linkOrFile, std::string* aside)
{
    const std::string path = FollowLinks(linkOrFile);
    for (int n = 0; n < 10000; ++n) {
        std::string to = n == 0 ? path + ".bad" : path + "." + std::to_string(n) + ".bad";
        // Testing for the name and renaming are one step, so a file that appears meanwhile is not
        // overwritten.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            if (aside)
                *aside = to;
            return true;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the no-replace rename: a hard link never replaces either.
        if (::link(path.c_str(), to.c_str()) == 0) {
            ::unlink(path.c_str());
            if (aside)
                *aside = to;
            return true;
        }
        // A taken name moves on to the next number; any other error gives up with the file still
        // in place.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool PathEntryExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsNeverReadableAsFile(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return !S_ISREG(st.st_mode);
    // stat followed the links, so a link is judged by its target. A missing file or a refused
    // permission gives false.
    return errno == ELOOP;
}
