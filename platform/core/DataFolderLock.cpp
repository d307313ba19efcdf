#include "platform/core/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The process id a holder wrote: decimal digits only, and at most a few of
// them; anything else in the file gives 0.
int ReadHolder(int fd)
{
    char text[16] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return 0;
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] != '\n'; ++i) {
        if (text[i] < '0' || text[i] > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return int(pid);
}

} // namespace

CDataFolderLock::Result CDataFolderLock::Acquire(const std::string& root, int* holder)
{
    Release();
    if (holder)
        *holder = 0;
    const std::string path = root + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = errno;
        return unavailable;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        error_ = errno;
        Result result = error_ == EWOULDBLOCK ? inUse : unavailable;
        if (result == inUse && holder)
            *holder = ReadHolder(fd);
        ::close(fd);
        return result;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        // The lock holds all the same; only the message of a second copy lacks the id.
    }
    fd_ = fd;
    error_ = 0;
    return acquired;
}

void CDataFolderLock::Release()
{
    if (fd_ >= 0) {
        ::close(fd_); // drops the lock; the file stays for the next start
        fd_ = -1;
    }
}

std::string CDataFolderLock::RefusalText(Result result, const std::string& root, int holder) const
{
    if (result == inUse) {
        std::string text = "another copy of the program";
        if (holder > 0)
            text += " (process " + std::to_string(holder) + ")";
        return text + " is already using the data folder " + root;
    }
    return "the data folder " + root + " cannot be locked for this copy of the program (" +
           std::strerror(error_) + ")";
}
