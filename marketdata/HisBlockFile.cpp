/*
 * Reads and writes one open file at explicit offsets, holding new bytes in memory until a commit
 * puts them on disk behind an undo journal. A write lands in the running operation's overlay, the
 * outermost End merges it into the batch overlay, and Commit saves the old bytes, writes the new
 * ones and syncs. Reads take bytes from the copy of the file's start, the mapped view, the kernel
 * or a per-thread ring, then lay the held writes on top. Open must run journal recovery before it
 * measures the file, and the cached length must follow each commit, because both the view and the
 * reads are bounded by it.
 */
#include "marketdata/HisBlockFile.h"

#include "marketdata/HisFileLayout.h"
#include "marketdata/MappedCopy.h"
#include "platform/core/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <liburing.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

// ---- overlay -----------------------------------------------------------------

void CWriteOverlay::Write(uint64_t offset, const unsigned char* data, size_t n)
{
    // An empty run would make Empty() false and could raise End() without holding a byte.
    if (n == 0)
        return;
    const uint64_t end = offset + n;
    // Cut the runs that overlap [offset, end) down to what lies outside it.
    auto it = m_runs.upper_bound(offset);
    // The runs never overlap, so only the last one starting at or before offset can reach into the
    // range from the left.
    if (it != m_runs.begin())
        --it;
    while (it != m_runs.end() && it->first < end) {
        const uint64_t s = it->first;
        const uint64_t e = s + it->second.size();
        if (e <= offset) {
            ++it;
            continue;
        }
        // Example: with [0, 10) held, a write to [4, 6) takes the run out, puts back [0, 4) and
        // [6, 10), and the new run then fills the gap; the byte count goes 10, 0, 4, 8, 10.
        std::vector<unsigned char> old = std::move(it->second);
        m_nBytes -= old.size();
        it = m_runs.erase(it);
        if (s < offset) {
            m_runs.emplace(s, std::vector<unsigned char>(old.begin(), old.begin() + (offset - s)));
            m_nBytes += offset - s;
        }
        if (e > end) {
            it = m_runs.emplace(end, std::vector<unsigned char>(old.begin() + (end - s), old.end())).first;
            m_nBytes += e - end;
            ++it;
        }
    }
    // The range is now free of other runs. Neighbours that merely touch are not joined, so each
    // stays a separate journal entry and a separate write at commit.
    m_runs.emplace(offset, std::vector<unsigned char>(data, data + n));
    m_nBytes += n;
    // Writes only replace or add bytes, so the end never moves back until Clear.
    m_nEnd = std::max(m_nEnd, end);
}

// Bytes of buf that no run covers are left as they are, so the caller must fill buf from the disk,
// or with zeros, first.
void CWriteOverlay::ReadOver(uint64_t offset, unsigned char* buf, size_t n) const
{
    if (m_runs.empty() || n == 0)
        return;
    const uint64_t end = offset + n;
    auto it = m_runs.upper_bound(offset);
    if (it != m_runs.begin())
        --it;
    for (; it != m_runs.end() && it->first < end; ++it) {
        const uint64_t s = std::max(it->first, offset);
        const uint64_t e = std::min<uint64_t>(it->first + it->second.size(), end);
        if (s < e)
            std::memcpy(buf + (s - offset), it->second.data() + (s - it->first), e - s);
    }
}

// Where both hold a byte this overlay's value wins, so it must be the later of the two. It keeps
// its own runs; the caller clears them.
void CWriteOverlay::MergeInto(CWriteOverlay& other) const
{
    for (const auto& [off, bytes] : m_runs)
        other.Write(off, bytes.data(), bytes.size());
}

void CWriteOverlay::Clear()
{
    m_runs.clear();
    m_nBytes = 0;
    m_nEnd = 0;
}

// ---- journal -----------------------------------------------------------------

namespace {

constexpr char kJournalMagic[4] = {'M', 'J', 'N', 'L'};
constexpr char kJournalEnd[4] = {'M', 'E', 'N', 'D'};
// The head is the magic, a u32 set to 1, the u64 old file length and the u32 run count at byte 16:
// 20 bytes. Each run follows as u64 offset, u32 length and the old bytes. The tail is a u64
// checksum of everything before it and the end mark.
constexpr size_t kJournalHead = 4 + 4 + 8 + 4;
constexpr size_t kJournalTail = 8 + 4;

// Both the writing and the checking of a journal go through this hash. Any change to it makes
// journals already on disk look torn, and those are dropped without being applied.
uint64_t Fnv1a(const unsigned char* p, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Low byte first whatever the machine's byte order: 0x0102 is stored as 02 01 and six zeros.
// GetU64 reads it back from the top byte down.
void PutU64(std::vector<unsigned char>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU32v(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

uint64_t GetU64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// pwrite may take fewer bytes than asked or be interrupted by a signal, so it is repeated until
// nothing is left. On false, errno still tells the cause.
bool WriteAll(int fd, const unsigned char* p, size_t n, uint64_t offset)
{
    while (n > 0) {
        ssize_t w = ::pwrite(fd, p, n, off_t(offset));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
        offset += uint64_t(w);
    }
    return true;
}

// True with *got below n means the file ended early, which is no error here; callers decide
// whether to fill with zeros or refuse. On false, *got is not set and errno holds the cause.
bool ReadAll(int fd, unsigned char* p, size_t n, uint64_t offset, size_t* got)
{
    size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd, p + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (r == 0)
            break;
        done += size_t(r);
    }
    *got = done;
    return true;
}

// The n bytes at offset into the parts in turn, as ReadAll does for one buffer.
bool ReadAllInto(int fd, const iovec* parts, int count, size_t n, uint64_t offset, size_t* got)
{
    // The loop below moves bases and lengths forward as bytes arrive, so it works on a copy, cut
    // to n bytes in total; the caller's parts stay untouched.
    std::vector<iovec> left;
    left.reserve(size_t(count));
    size_t planned = 0;
    for (int k = 0; k < count && planned < n; ++k) {
        const size_t len = std::min(parts[k].iov_len, n - planned);
        left.push_back({parts[k].iov_base, len});
        planned += len;
    }
    size_t done = 0;
    size_t first = 0;
    while (done < n && first < left.size()) {
        ssize_t r = ::preadv(fd, left.data() + first, int(std::min<size_t>(left.size() - first, IOV_MAX)),
                             off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (r == 0)
            break;
        done += size_t(r);
        // Past the parts filled; a part filled in part goes on where it stopped.
        for (size_t taken = size_t(r); first < left.size() && taken > 0;) {
            // Example: parts of 4 and 8 bytes and a read that gave 6. The first part takes 4 and
            // is passed, the second takes 2, and the next preadv goes on at its third byte with 6
            // left.
            const size_t step = std::min(taken, left[first].iov_len);
            left[first].iov_base = static_cast<unsigned char*>(left[first].iov_base) + step;
            left[first].iov_len -= step;
            taken -= step;
            if (left[first].iov_len == 0)
                ++first;
        }
    }
    *got = done;
    return true;
}

void SyncFolderOf(const std::string& path)
{
    // A file's creation or removal is durable only once its folder is synced. A path without a
    // slash gives an empty folder, hence the current one. Failures are ignored.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (folder.empty())
        folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The old bytes of every run that lies within the old length.
std::vector<unsigned char> BuildJournal(int fd, uint64_t oldLength, const CWriteOverlay& writes, bool& ok)
{
    std::vector<unsigned char> j(kJournalMagic, kJournalMagic + 4);
    PutU32v(j, 1);
    PutU64(j, oldLength);
    PutU32v(j, 0); // run count, filled below
    uint32_t runs = 0;
    ok = true;
    for (const auto& [off, bytes] : writes.Runs()) {
        // Bytes past the old end have nothing to save, since cutting the file back removes them.
        // With an old length of 100, a run of 20 bytes at 90 saves 10 bytes and a run at 120 saves
        // none.
        if (off >= oldLength)
            continue;
        const size_t n = size_t(std::min<uint64_t>(bytes.size(), oldLength - off));
        PutU64(j, off);
        PutU32v(j, uint32_t(n));
        const size_t at = j.size();
        j.resize(at + n);
        size_t got = 0;
        if (!ReadAll(fd, j.data() + at, n, off, &got)) {
            ok = false;
            return j;
        }
        if (got < n)
            std::memset(j.data() + at + got, 0, n - got);
        ++runs;
    }
    // The count must be filled in before the checksum is taken, because the checksum covers it.
    PutU32(j.data() + 16, runs);
    PutU64(j, Fnv1a(j.data(), j.size()));
    j.insert(j.end(), kJournalEnd, kJournalEnd + 4);
    return j;
}

// Puts the journal's old bytes back and the old length; false on a write failure.
bool ApplyJournal(int fd, const std::vector<unsigned char>& j)
{
    // Offsets and lengths are used without checks, so the journal must have passed
    // JournalIsComplete or come straight from BuildJournal. Applying it twice gives the same file,
    // so a recovery cut short can be repeated.
    uint64_t oldLength = GetU64(j.data() + 8);
    uint32_t runs = GetU32(j.data() + 16);
    size_t at = kJournalHead;
    for (uint32_t i = 0; i < runs; ++i) {
        uint64_t off = GetU64(j.data() + at);
        uint32_t n = GetU32(j.data() + at + 8);
        at += 12;
        if (!WriteAll(fd, j.data() + at, n, off))
            return false;
        at += n;
    }
    // The length is set after the old bytes are back, and the result counts only once synced,
    // since callers remove the journal on true.
    return ::ftruncate(fd, off_t(oldLength)) == 0 && ::fsync(fd) == 0;
}

bool JournalIsComplete(const std::vector<unsigned char>& j)
{
    if (j.size() < kJournalHead + kJournalTail || std::memcmp(j.data(), kJournalMagic, 4) != 0 ||
        std::memcmp(j.data() + j.size() - 4, kJournalEnd, 4) != 0)
        return false;
    const size_t body = j.size() - kJournalTail;
    if (GetU64(j.data() + body) != Fnv1a(j.data(), body))
        return false;
    // The runs must fill the body exactly.
    uint32_t runs = GetU32(j.data() + 16);
    // Example: one run of 10 bytes moves the position from 20 to 42, so the body must be 42 bytes
    // and the whole journal 54.
    size_t at = kJournalHead;
    for (uint32_t i = 0; i < runs; ++i) {
        if (at + 12 > body)
            return false;
        at += 12 + GetU32(j.data() + at + 8);
    }
    return at == body;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        ok = ReadAll(fd, out.data(), out.size(), 0, &got) && got == out.size();
    }
    ::close(fd);
    return ok;
}

} // namespace

bool CHisBlockFile::RecoverJournal(const std::string& path)
{
    const std::string jpath = path + ".jnl";
    if (::access(jpath.c_str(), F_OK) != 0)
        return true;
    std::vector<unsigned char> j;
    if (!ReadFile(jpath, j))
        return false;
    // An incomplete journal is dropped without touching the file: Commit starts on the data only
    // after the journal is fully written and synced, so an unfinished one means no data was
    // changed.
    if (JournalIsComplete(j)) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        bool ok = ApplyJournal(fd, j);
        ::close(fd);
        if (!ok)
            return false;
    }
    ::unlink(jpath.c_str());
    // Without this the removed journal could be back after a crash, and a later open would undo
    // commits made since.
    SyncFolderOf(jpath);
    return true;
}

// ---- file --------------------------------------------------------------------

namespace {

uint64_t StatLength(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

// Keeps the cached length in step with the file on every way out of a commit.
struct SLengthRefresh {
    int fd;
    uint64_t& length;
    ~SLengthRefresh() { length = StatLength(fd); }
};

} // namespace

CHisBlockFile::~CHisBlockFile()
{
    Close();
}

void CHisBlockFile::Throw(int err) const
{
    throw CFileException(CFileException::CauseFromErrno(err), err, m_strPath);
}

// Any file open before is closed first, and its held writes are lost. Recovery comes before the
// open so that the length taken below is that of the restored file.
bool CHisBlockFile::Open(const std::string& path, CFileException* error)
{
    Close();
    if (!RecoverJournal(path)) {
        if (error)
            *error = CFileException(CFileException::hardIO, EIO, path);
        return false;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (error)
            *error = CFileException(CFileException::CauseFromErrno(err), err, path);
        return false;
    }
    m_nFd = fd;
    m_strPath = path;
    m_nDiskLength = StatLength(fd);
    FollowLength();
    return true;
}

// Call it after Open, because Open goes through Close, which resets the wanted size to zero.
void CHisBlockFile::KeepStartInMemory(uint64_t bytes)
{
    m_nStartWanted = bytes;
    ReadStart();
}

void CHisBlockFile::ReadStart()
{
    m_start.clear();
    const uint64_t n = std::min(m_nStartWanted, m_nDiskLength);
    if (m_nFd < 0 || n == 0)
        return;
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    size_t got = 0;
    // The copy is kept whole or not at all. On a failed or short read m_start stays empty and
    // reads simply take the other ways, so no error is reported from here.
    if (ReadAll(m_nFd, bytes.data(), bytes.size(), 0, &got) && got == bytes.size())
        m_start = std::move(bytes);
}

void CHisBlockFile::Close()
{
    m_start.clear();
    m_nStartWanted = 0;
    // Held writes are dropped, not committed; a caller that wants them on disk must end its
    // operation and batch first.
    m_op.Clear();
    m_batch.Clear();
    m_nOpDepth = m_nBatchDepth = 0;
    Unmap();
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
}

uint64_t CHisBlockFile::DiskLength() const
{
    return m_nFd < 0 ? 0 : m_nDiskLength;
}

// ---- the view ----------------------------------------------------------------

namespace {

// The least room a view has: a new history file (its tables alone are 376 KB)
// takes its first blocks without a new view.
constexpr uint64_t kLeastViewBytes = uint64_t(1) << 20;

} // namespace

void CHisBlockFile::FollowLength()
{
    // A view larger than the file is kept, so a file that got shorter needs no new one; ReadView
    // bounds each copy by the disk length as well.
    if (m_nFd < 0 || (m_pView && m_nDiskLength <= m_nViewBytes))
        return;
    // Twice the length (the part past the file's end is never read): a file
    // that grows by its commits takes a new view only each time it has doubled.
    const uint64_t bytes = std::max(kLeastViewBytes, 2 * m_nDiskLength);
    if (bytes > SIZE_MAX / 2)
        return;
    // The new view is made before the old one goes, so a failure loses nothing. It is shared, so
    // bytes written by later commits show in it without mapping again.
    void* view = ::mmap(nullptr, size_t(bytes), PROT_READ, MAP_SHARED, m_nFd, 0);
    if (view == MAP_FAILED)
        return; // the old view keeps serving what it holds
    Unmap();
    m_pView = static_cast<const unsigned char*>(view);
    m_nViewBytes = bytes;
}

void CHisBlockFile::Unmap()
{
    if (m_pView)
        ::munmap(const_cast<unsigned char*>(m_pView), size_t(m_nViewBytes));
    m_pView = nullptr;
    m_nViewBytes = 0;
}

bool CHisBlockFile::ReadView(uint64_t offset, unsigned char* to, size_t n) const
{
    // The smaller of the two lengths is the bound: past the view there is no mapping, and past the
    // file's end the mapped pages have no bytes behind them. On false, part of the target may
    // already be overwritten.
    return m_pView && n <= kLongestViewRead && offset + n <= std::min(m_nDiskLength, m_nViewBytes) &&
           CopyFromMapping(to, m_pView + offset, n);
}

void CHisBlockFile::ReadOverHeldWrites(uint64_t offset, unsigned char* buf, size_t n) const
{
    // The finished operations' writes first, then the running one's, which are later.
    m_batch.ReadOver(offset, buf, n);
    m_op.ReadOver(offset, buf, n);
}

uint64_t CHisBlockFile::GetLength() const
{
    // Held writes can reach past the disk file, so the length may be larger than what the disk can
    // give.
    return std::max({DiskLength(), m_batch.End(), m_op.End()});
}

size_t CHisBlockFile::ReadAt(uint64_t offset, void* buf, size_t n) const
{
    if (m_nFd < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    const uint64_t length = GetLength();
    if (offset >= length || n == 0)
        return 0;
    n = size_t(std::min<uint64_t>(n, length - offset));
    auto* p = static_cast<unsigned char*>(buf);
    size_t got = 0;
    // Only a read wholly inside the kept start is served from it; one that crosses its end goes to
    // the view or the disk for all its bytes.
    if (offset + n <= m_start.size()) {
        std::memcpy(p, m_start.data() + offset, n);
        got = n;
    } else if (ReadView(offset, p, n)) {
        got = n;
    } else if (!ReadAll(m_nFd, p, n, offset, &got)) {
        Throw(errno);
    }
    // Example: 100 bytes on disk, a held write at [200, 210) and a read of 60 bytes at 90. The
    // disk gives 10, the other 50 become zeros, and held writes in the range are then laid over.
    if (got < n)
        std::memset(p + got, 0, n - got); // held writes beyond the end of the disk file
    ReadOverHeldWrites(offset, p, n);
    return n;
}

bool CHisBlockFile::ReadAtFromView(uint64_t offset, void* buf, size_t n) const
{
    auto* p = static_cast<unsigned char*>(buf);
    // A closed file gives false here, where ReadAt throws. Bytes past the disk length are refused
    // even when a held write covers them.
    if (m_nFd < 0 || n == 0 || !ReadView(offset, p, n))
        return false;
    ReadOverHeldWrites(offset, p, n);
    return true;
}

size_t CHisBlockFile::ReadAtInto(uint64_t offset, const iovec* parts, int count) const
{
    if (m_nFd < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    size_t n = 0;
    for (int k = 0; k < count; ++k)
        n += parts[k].iov_len;
    const uint64_t length = GetLength();
    if (offset >= length || n == 0)
        return 0;
    n = size_t(std::min<uint64_t>(n, length - offset));
    size_t got = 0;
    const bool inMemory = offset + n <= m_start.size();
    if (inMemory)
        got = n;
    else if (!ReadAllInto(m_nFd, parts, count, n, offset, &got))
        Throw(errno);
    size_t done = 0;
    for (int k = 0; k < count && done < n; ++k) {
        auto* p = static_cast<unsigned char*>(parts[k].iov_base);
        const size_t len = std::min(parts[k].iov_len, n - done);
        if (inMemory)
            std::memcpy(p, m_start.data() + offset + done, len);
        else if (done + len > got) // held writes beyond the end of the disk file
            std::memset(p + (std::max(got, done) - done), 0, done + len - std::max(got, done));
        ReadOverHeldWrites(offset + done, p, len);
        done += len;
    }
    return n;
}

// ---- reads through io_uring -------------------------------------------------------

namespace {

constexpr unsigned kRingEntries = 64;

// Bumped in a child after fork: a ring made before belongs to the parent.
std::atomic<unsigned> g_forkGeneration{0};

// The thread's ring, made at its first use; none where the system refuses one.
struct SThreadRing {
    io_uring ring{};
    bool made = false;
    bool refused = false;
    unsigned generation = 0;

    io_uring* Get()
    {
        const unsigned now = g_forkGeneration.load(std::memory_order_relaxed);
        // In a forked child the inherited ring is let go and a new one is made under the current
        // generation.
        if (made && generation != now) {
            io_uring_queue_exit(&ring);
            made = false;
            refused = false;
        }
        if (!made && !refused) {
            // A function-local static registers the fork handler once for the process, however
            // many threads make rings.
            static const int registered =
                ::pthread_atfork(nullptr, nullptr, [] { g_forkGeneration.fetch_add(1, std::memory_order_relaxed); });
            (void)registered;
            made = io_uring_queue_init(kRingEntries, &ring, 0) == 0;
            // A refusal is remembered, so the thread does not ask the system again at each read.
            refused = !made;
            generation = now;
        }
        return made ? &ring : nullptr;
    }
    // Not used again by this thread; a ring whose reaping failed is kept
    // open, so that no read it may still hold lands after its buffers are
    // handed on.
    void GiveUp()
    {
        if (made && reapedAll)
            io_uring_queue_exit(&ring);
        made = false;
        refused = true;
    }
    bool reapedAll = true;
    ~SThreadRing()
    {
        if (made)
            io_uring_queue_exit(&ring);
    }
};

size_t PartsBytes(const iovec* parts, int count)
{
    size_t n = 0;
    for (int k = 0; k < count; ++k)
        n += parts[k].iov_len;
    return n;
}

} // namespace

void CHisBlockFile::OverlayParts(uint64_t offset, const iovec* parts, int count) const
{
    // The parts are used at full length, not cut to the file's end, so this serves only spans the
    // ring has read completely.
    if (m_batch.Empty() && m_op.Empty())
        return;
    size_t done = 0;
    for (int k = 0; k < count; ++k) {
        auto* p = static_cast<unsigned char*>(parts[k].iov_base);
        ReadOverHeldWrites(offset + done, p, parts[k].iov_len);
        done += parts[k].iov_len;
    }
}

void CHisBlockFile::ReadSpans(std::span<const SReadSpan> spans) const
{
    if (m_nFd < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    static thread_local SThreadRing threadRing;
    // Spans the ring may read: wholly on disk, outside the first bytes kept in memory.
    auto ringReads = [&](const SReadSpan& s) {
        const size_t n = PartsBytes(s.parts, s.count);
        // One readv takes at most IOV_MAX parts, and a span wholly inside the kept start is
        // cheaper to copy from memory. Requiring the span to end within the disk length means a
        // full read needs no zero filling.
        return n > 0 && s.count <= IOV_MAX && s.at + n <= m_nDiskLength && s.at + n > m_start.size();
    };
    // A single span gains nothing from the ring, so it goes straight to preadv.
    io_uring* ring = spans.size() > 1 ? threadRing.Get() : nullptr;
    static thread_local std::vector<char> again;
    // Marks the spans that ReadAtInto must read at the end. The vector belongs to the thread, so
    // its memory is reused from call to call.
    again.assign(spans.size(), 0);
    int error = 0;
    // Each turn queues, submits and reaps one round before the next begins: 150 spans fit for the
    // ring go as 64, 64 and 22.
    for (size_t next = 0; next < spans.size();) {
        unsigned queued = 0;
        const size_t from = next;
        for (; next < spans.size() && queued < kRingEntries; ++next) {
            const SReadSpan& s = spans[next];
            if (!ring || !ringReads(s)) {
                again[next] = 1;
                continue;
            }
            io_uring_sqe* sqe = io_uring_get_sqe(ring);
            if (!sqe)
                break;
            io_uring_prep_readv(sqe, m_nFd, s.parts, unsigned(s.count), s.at);
            // Completions may arrive in any order, so each carries the index of its span.
            io_uring_sqe_set_data64(sqe, next);
            ++queued;
        }
        if (queued == 0)
            continue;
        const int submitted = io_uring_submit_and_wait(ring, int(queued));
        if (submitted != int(queued)) {
            // Entries left in the ring would go to the kernel with a later
            // call: this ring is given up once what it took is reaped, and
            // the whole round is read by preadv.
            for (size_t i = from; i < next; ++i)
                again[i] = 1;
        }
        bool broken = submitted != int(queued);
        // Everything the kernel took is reaped even after a failed submit, because until then it
        // may still write into the callers' buffers.
        for (int reaped = 0; reaped < std::max(submitted, 0);) {
            io_uring_cqe* cqe = nullptr;
            const int w = io_uring_wait_cqe(ring, &cqe);
            if (w == -EINTR || w == -EAGAIN)
                continue;
            if (w != 0 || !cqe) {
                broken = true; // never reused: a read it still holds must find no new one beside it
                threadRing.reapedAll = false;
                for (size_t i = from; i < next; ++i)
                    again[i] = 1;
                break;
            }
            ++reaped;
            const size_t i = size_t(io_uring_cqe_get_data64(cqe));
            const int res = cqe->res;
            io_uring_cqe_seen(ring, cqe);
            // The whole round is already marked for preadv, so these results are only counted off.
            if (broken)
                continue;
            const SReadSpan& s = spans[i];
            if (res >= 0 && size_t(res) == PartsBytes(s.parts, s.count))
                OverlayParts(s.at, s.parts, s.count);
            else if (res < 0 && res != -EAGAIN && res != -EINTR && res != -ECANCELED)
                error = -res;
            else
                again[i] = 1; // short: the rest is read by preadv, as a read at the end of the file is
        }
        if (broken) {
            threadRing.GiveUp();
            ring = nullptr;
            for (; next < spans.size(); ++next)
                again[next] = 1;
        }
    }
    // Thrown only here, after the rounds are over, so that an error in one span does not leave
    // while reads of others are still being reaped.
    if (error)
        Throw(error);
    for (size_t i = 0; i < spans.size(); ++i)
        if (again[i])
            ReadAtInto(spans[i].at, spans[i].parts, spans[i].count);
}

void CHisBlockFile::WriteAt(uint64_t offset, const void* buf, size_t n)
{
    if (m_nFd < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    m_op.Write(offset, static_cast<const unsigned char*>(buf), n);
    // In a batch but outside an operation the bytes stay in m_op until the next outermost End or
    // Commit moves them to the batch.
    if (m_nOpDepth == 0 && m_nBatchDepth == 0)
        Commit();
}

void CHisBlockFile::Begin()
{
    ++m_nOpDepth;
}

void CHisBlockFile::End()
{
    // An End with no operation open does nothing. This lets callers still run their outer Ends
    // after Abort has set the depth to zero.
    if (m_nOpDepth == 0 || --m_nOpDepth > 0)
        return;
    if (m_nBatchDepth == 0) {
        Commit();
        return;
    }
    m_op.MergeInto(m_batch);
    m_op.Clear();
    if (m_batch.Bytes() >= m_nBatchLimit)
        Commit();
}

void CHisBlockFile::Abort()
{
    // Finished operations in m_batch are kept, so within a batch only the failed operation is
    // lost.
    m_op.Clear();
    m_nOpDepth = 0;
}

void CHisBlockFile::BeginBatch()
{
    ++m_nBatchDepth;
}

void CHisBlockFile::EndBatch()
{
    if (m_nBatchDepth == 0 || --m_nBatchDepth > 0)
        return;
    // If an operation is still running, its outermost End commits instead, as the batch depth is
    // then zero.
    if (m_nOpDepth == 0)
        Commit();
}

void CHisBlockFile::Commit()
{
    if (m_nFd < 0)
        return;
    // Held writes of a running operation go with the batch only when it has ended.
    if (m_nOpDepth == 0) {
        // A Commit called while an operation runs writes only the finished ones; the running
        // operation's bytes stay held in m_op.
        m_op.MergeInto(m_batch);
        m_op.Clear();
    }
    if (m_batch.Empty())
        return;
    // The disk changes now: its first bytes are read again once the commit is through.
    m_start.clear();
    // Its destructor also runs when Throw leaves this function, so the cached length matches the
    // file after a failure too.
    SLengthRefresh refresh{m_nFd, m_nDiskLength};
    const uint64_t oldLength = StatLength(m_nFd);
    bool ok = false;
    std::vector<unsigned char> journal = BuildJournal(m_nFd, oldLength, m_batch, ok);
    if (!ok) {
        int err = errno;
        // A failed commit gives up its writes: they are not tried again, and later reads see the
        // file's own bytes.
        m_batch.Clear();
        Throw(err);
    }
    const std::string jpath = GetJournalPath();
    // A commit that only adds bytes past the old end overwrites nothing, so no journal file is
    // written; a failed write is undone by cutting the file back to oldLength.
    const bool needJournal = GetU32(journal.data() + 16) > 0;
    if (needJournal) {
        int jfd = ::open(jpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The journal must be on disk, and its name in the folder, before the first data byte is
        // written; otherwise a crash could leave changed data with nothing to undo it.
        if (jfd < 0 || !WriteAll(jfd, journal.data(), journal.size(), 0) || ::fsync(jfd) != 0) {
            int err = errno;
            if (jfd >= 0)
                ::close(jfd);
            ::unlink(jpath.c_str());
            m_batch.Clear();
            Throw(err);
        }
        ::close(jfd);
        SyncFolderOf(jpath);
    }
    for (const auto& [off, bytes] : m_batch.Runs()) {
        if (!WriteAll(m_nFd, bytes.data(), bytes.size(), off)) {
            // errno is saved before the calls below can change it. The Clear destroys the runs
            // being walked, so off and bytes must not be used after it; the Throw leaves the loop.
            int err = errno;
            m_batch.Clear();
            // Put the file back now; when even that fails the journal stays for the next open.
            if (ApplyJournal(m_nFd, journal) || !needJournal) {
                if (!needJournal)
                    (void)::ftruncate(m_nFd, off_t(oldLength));
                ::unlink(jpath.c_str());
            }
            Throw(err);
        }
    }
    m_batch.Clear();
    if (::fsync(m_nFd) != 0) {
        int err = errno;
        // The journal in memory is used here, so this works without a journal file too: with no
        // runs it only restores the old length.
        if (ApplyJournal(m_nFd, journal))
            ::unlink(jpath.c_str());
        Throw(err);
    }
    if (needJournal) {
        ::unlink(jpath.c_str());
        // The commit stands once the journal is gone for good; a journal that came back after a
        // crash would undo it at the next open.
        SyncFolderOf(jpath);
    }
    // Set here and not left to the refresh object, because ReadStart and FollowLength below
    // already need the new length.
    m_nDiskLength = StatLength(m_nFd);
    ReadStart();
    FollowLength();
}
