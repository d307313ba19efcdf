#include "foundation/mapfile/MappingFileBase.h"

#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

enum : unsigned { IDS_MAPPING_FAILED = 63544 };

// Said when the file's folder has no room for what the file must hold.
constexpr const char* kNoRoomText = "磁盘空间不足：%s\r\n%s 无法扩展到 %llu 字节";

uint64_t PageSize()
{
    static const uint64_t size = uint64_t(::sysconf(_SC_PAGESIZE));
    return size;
}

uint64_t RoundUpToPage(uint64_t n)
{
    uint64_t page = PageSize();
    return (n + page - 1) / page * page;
}

// An address range with nothing behind it; null when none could be had.
unsigned char* ReserveRange(uint64_t& bytes)
{
    for (uint64_t size = bytes; size >= (uint64_t(1) << 20); size /= 2) {
        void* p = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) {
            bytes = size;
            return static_cast<unsigned char*>(p);
        }
    }
    return nullptr;
}

bool IsNoRoomError(int error) { return error == ENOSPC || error == EDQUOT; }

// Gives the file real room on disk from `from` to `to`: pages of a mapping
// past what the filesystem holds would kill the process when first touched
// (SIGBUS), so room is taken before it is mapped. A filesystem without
// preallocation gets the room written with zeros. On failure the file is cut
// back to `from` and the error is returned; 0 when the room is there.
int ReserveFileRoom(int fd, uint64_t from, uint64_t to)
{
    int error;
    do
        error = ::posix_fallocate(fd, off_t(from), off_t(to - from));
    while (error == EINTR);
    if (error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
        static const std::vector<char> zeros(1 << 16, 0);
        error = 0;
        for (uint64_t at = from; at < to && !error;) {
            const size_t n = size_t(std::min<uint64_t>(zeros.size(), to - at));
            const ssize_t written = ::pwrite(fd, zeros.data(), n, off_t(at));
            if (written > 0)
                at += uint64_t(written);
            else if (written < 0 && errno != EINTR)
                error = errno;
            else if (written == 0)
                error = ENOSPC;
        }
    }
    if (error)
        (void)::ftruncate(fd, off_t(from));
    return error;
}

} // namespace

CMappingFileBase::CMappingFileBase(uint64_t reserveBytes) : m_nReserve(RoundUpToPage(reserveBytes)) {}

CMappingFileBase::~CMappingFileBase()
{
    if (m_pReserved)
        ::munmap(m_pReserved, m_nReserve);
    if (m_nFd >= 0)
        ::close(m_nFd);
}

void CMappingFileBase::ReportMappingFailure()
{
    if (m_bSilent)
        return;
    if (IsNoRoomError(m_nLastError)) {
        ReportNoRoom();
        return;
    }
    std::string text = LoadResString(IDS_MAPPING_FAILED);
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, m_strFileName);
    // Why, when the system said.
    if (m_nLastError) {
        char buffer[256];
        text += "\r\n";
        text += ::strerror_r(m_nLastError, buffer, sizeof buffer);
    }
    QVMessageBox(text, MB_OK | MB_ICONERROR);
}

void CMappingFileBase::ReportNoRoom()
{
    if (m_bSilent)
        return;
    const std::string folder = std::filesystem::path(m_strFileName).parent_path().string();
    char text[1024];
    std::snprintf(text, sizeof text, kNoRoomText, folder.c_str(),
                  std::filesystem::path(m_strFileName).filename().string().c_str(),
                  static_cast<unsigned long long>(m_nWantedBytes));
    QVMessageBox(text, MB_OK | MB_ICONERROR | m_nReportFlags);
}

// Maps the file up to newCapacity bytes: only the pages behind those already
// mapped, so the view's addresses never change.
bool CMappingFileBase::MapRange(uint64_t newCapacity)
{
    uint64_t bytes = RoundUpToPage(newCapacity);
    if (bytes > m_nReserve)
        return false;
    struct stat st;
    if (::fstat(m_nFd, &st) != 0) {
        m_nLastError = errno;
        return false;
    }
    if (uint64_t(st.st_size) < newCapacity) {
        m_nWantedBytes = newCapacity;
        if (const int error = ReserveFileRoom(m_nFd, uint64_t(st.st_size), newCapacity)) {
            m_nLastError = error;
            return false;
        }
    }
    if (bytes > m_nMappedBytes) {
        void* at = m_pReserved + m_nMappedBytes;
        void* p = ::mmap(at, bytes - m_nMappedBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, m_nFd,
                         off_t(m_nMappedBytes));
        if (p != at) {
            m_nLastError = errno;
            return false;
        }
        m_nMappedBytes = bytes;
    }
    m_nCapacity = newCapacity;
    return true;
}

// Puts the reservation back over the view (its pages go back to the file).
void CMappingFileBase::ReleaseView()
{
    if (m_nMappedBytes)
        ::mmap(m_pReserved, m_nMappedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1,
               0);
    m_nMappedBytes = 0;
    m_pView = nullptr;
}

int CMappingFileBase::Open(const std::string& name, uint32_t extra)
{
    if (m_nFd >= 0)
        Close();
    m_bOpen = 0;
    m_bFailed = false;
    m_nLastError = 0;
    m_bToldNoRoom = false;
    std::error_code ec;
    m_strFileName = std::filesystem::absolute(name, ec).lexically_normal().string();
    if (ec)
        m_strFileName = name;

    uint64_t headerRoom = ::access(m_strFileName.c_str(), R_OK | W_OK) != 0 ? kHeaderSize : 0;
    int fd = ::open(m_strFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_nLastError = errno;
        return 0;
    }
    // Held while mapped, so that no other holder cuts the file under this view
    // (touching a page past the end of the file kills the process). Waits only
    // while another holder is cutting the file at its Close.
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    m_nFd = fd;
    m_bOpen = 1;
    uint64_t oldSize = uint64_t(st.st_size);
    uint64_t total = oldSize + headerRoom + extra;

    if (!m_pReserved)
        m_pReserved = ReserveRange(m_nReserve);
    if (!m_pReserved || total == 0 || RoundUpToPage(total) > m_nReserve || !MapRange(total)) {
        // The file stays open until Close, as with any other failed mapping.
        ReleaseView();
        m_nCapacity = 0;
        m_nMappedSize = 0;
        ReportMappingFailure();
        return 0;
    }
    m_pView = m_pReserved;
    m_nCursor = 0;
    m_nEnd = oldSize;
    m_nMappedSize = oldSize; // the first write past the old end grows the used room
    return 1;
}

void CMappingFileBase::Close()
{
    if (m_nFd < 0)
        return;
    int fd = m_nFd;
    uint64_t used = m_nEnd;
    bool hadView = m_pView != nullptr || m_nMappedBytes != 0;
    m_nFd = -1;
    m_bOpen = 0;
    std::string name = std::move(m_strFileName);
    m_strFileName.clear();
    ReleaseView();
    if (hadView)
        OnUnmapped();
    // Room that was mapped but never used does not stay in the file, unless
    // another holder (a second copy of the program) still maps it.
    struct stat st;
    if (hadView && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && uint64_t(st.st_size) > used)
        (void)::ftruncate(fd, off_t(used));
    m_nCapacity = m_nMappedSize = m_nEnd = 0;
    m_nCursor = 0;
    m_bFailed = false;
    if (::close(fd) != 0) {
        int err = errno;
        throw CFileException(CFileException::CauseFromErrno(err), err, name);
    }
}

uint64_t CMappingFileBase::GetLength()
{
    return Usable() ? m_nEnd : 0;
}

uint32_t CMappingFileBase::Read(void* buffer, uint32_t count)
{
    if (!Usable() || count == 0 || m_nCursor < 0 || uint64_t(m_nCursor) + count > m_nEnd)
        return 0;
    std::memcpy(buffer, m_pView + m_nCursor, count);
    m_nCursor += count;
    return count;
}

void CMappingFileBase::Write(const void* buffer, uint32_t count)
{
    if (!Usable() || count == 0 || !Reserve(count))
        return;
    std::memcpy(m_pView + m_nCursor, buffer, count);
    m_nCursor += count;
    if (uint64_t(m_nCursor) > m_nEnd)
        m_nEnd = uint64_t(m_nCursor);
}

void CMappingFileBase::SeekToBegin()
{
    if (Usable())
        m_nCursor = 0;
}

int64_t CMappingFileBase::Seek(int32_t offset, int origin)
{
    if (!Usable())
        return 0;
    int64_t from;
    switch (origin) {
    case 0: from = 0; break;
    case 1: from = m_nCursor; break;
    case 2: from = int64_t(m_nEnd); break;
    default: return m_nCursor;
    }
    int64_t to = from + offset;
    if (to >= 0 && uint64_t(to) <= m_nCapacity)
        m_nCursor = to;
    return m_nCursor;
}

int CMappingFileBase::Reserve(uint32_t count)
{
    if (!Usable() || m_nCursor < 0)
        return 0;
    uint64_t need = uint64_t(m_nCursor) + count;
    if (need <= m_nMappedSize)
        return 1;
    uint64_t newSize = need + m_nGrowStep;
    if (newSize > m_nCapacity) {
        uint64_t capacity = std::max(newSize, m_nCapacity + m_nCapacity / 2);
        capacity = std::min(capacity, m_nReserve);
        if (newSize > capacity || !MapRange(capacity)) {
            // The old view stays mapped for anyone still holding pointers into
            // it, but this object serves nothing more until Close.
            m_bFailed = true;
            OnUnmapped();
            ReportMappingFailure();
            return 0;
        }
        OnUnmapped();
    }
    m_nMappedSize = newSize;
    m_nEnd = std::max(m_nEnd, newSize); // the whole room counts as used from now on
    return 1;
}

bool CMappingFileBase::GrowRoom(uint64_t capacity)
{
    if (!Usable())
        return false;
    if (capacity <= m_nCapacity)
        return true;
    if (RoundUpToPage(capacity) > m_nReserve || !MapRange(capacity)) {
        // Room asked for ahead of need: the file and its view stay as they
        // were, and the user hears of it once.
        if (!m_bToldNoRoom && IsNoRoomError(m_nLastError)) {
            m_bToldNoRoom = true;
            ReportNoRoom();
        }
        return false;
    }
    OnUnmapped();
    return true;
}

void CMappingFileBase::SwapMapping(CMappingFileBase& other)
{
    std::swap(m_nFd, other.m_nFd);
    std::swap(m_nMappedSize, other.m_nMappedSize);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_nMappedBytes, other.m_nMappedBytes);
    std::swap(m_pReserved, other.m_pReserved);
    std::swap(m_pView, other.m_pView);
    std::swap(m_nEnd, other.m_nEnd);
    std::swap(m_nCursor, other.m_nCursor);
    std::swap(m_bOpen, other.m_bOpen);
    std::swap(m_bFailed, other.m_bFailed);
    std::swap(m_strFileName, other.m_strFileName);
    std::swap(m_nGrowStep, other.m_nGrowStep);
    std::swap(m_nLastError, other.m_nLastError);
    std::swap(m_nWantedBytes, other.m_nWantedBytes);
    std::swap(m_bToldNoRoom, other.m_bToldNoRoom);
    std::swap(m_nReserve, other.m_nReserve);
    std::swap(m_header, other.m_header);
}

bool CMappingFileBase::RenameFile(const std::string& name)
{
    if (m_nFd < 0)
        return false;
    std::error_code ec;
    std::string to = std::filesystem::absolute(name, ec).lexically_normal().string();
    if (ec)
        to = name;
    if (::rename(m_strFileName.c_str(), to.c_str()) != 0) {
        m_nLastError = errno;
        return false;
    }
    m_strFileName = std::move(to);
    return true;
}

int CMappingFileBase::Rewind(uint32_t count)
{
    if (!Usable())
        return 0;
    SeekToBegin();
    return Reserve(count);
}

unsigned char* CMappingFileBase::GetCursor()
{
    return Usable() ? m_pView + m_nCursor : nullptr;
}
