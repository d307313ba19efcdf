/*
 * Builds a zip archive item by item behind an opaque handle. An item goes out as a local header
 * and its data, and its record stays in memory until closing turns the records into the central
 * directory and the end record. A target that can seek gets the local header rewritten once CRC
 * and sizes are known; any other gets a data descriptor behind the data. Output passes through one
 * write method that tracks the position and the end of the archive, and a failed write makes the
 * writer refuse further items.
 */
#include "foundation/zip/ZipWriter.h"

#include "foundation/zip/ZipHandle.h"
#include "foundation/zip/ZipRecords.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Gbk.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zipfmt;

namespace {

thread_local uint32_t t_lastSize = 0;

uint32_t StoreWriterResult(uint32_t result)
{
    return LastResultOf(ZipHandle::writer) = result;
}

constexpr uint16_t kVersionMadeBy = 0x0B17;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kFlagDescriptor = 8;
constexpr uint16_t kFlagUtf8 = 0x800;
constexpr uint32_t kMemoryAttributes = 0x80000000;
constexpr uint32_t kFolderAttributes = 0x41C00010;
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;

// Names whose suffix says they are compressed already are stored.
bool IsStoredSuffix(const std::string& name)
{
    // The part from the last dot counts, in any ASCII case: "a.tar.GZ" gives ".gz" and is stored,
    // while "x.zip/file" gives ".zip/file" and is deflated.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string suffix = name.substr(dot);
    for (char& c : suffix)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    for (const char* s : {".z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"})
        if (suffix == s)
            return true;
    return false;
}

// One item's header data, needed for its local header in Add and again for the central directory
// in Close.
struct SEntry {
    uint16_t flags = kFlagDescriptor;
    uint16_t method = 8;
    uint32_t dosTime = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t externalAttributes = 0;
    uint32_t localOffset = 0;
    uint32_t times[3] = {}; // modification, access, creation
    std::string name;
};

// The fields the local and the central header share, from the flags to the name's length.
void PutItemFields(std::string& out, const SEntry& e)
{
    Put16(out, e.flags);
    Put16(out, e.method);
    Put16(out, uint16_t(e.dosTime & 0xFFFF));
    Put16(out, uint16_t(e.dosTime >> 16));
    Put32(out, e.crc);
    Put32(out, e.compressedSize);
    Put32(out, e.size);
    Put16(out, uint16_t(e.name.size()));
}

// Where an item's bytes come from.
struct SSource {
    ~SSource()
    {
        if (fd >= 0 && ownFd)
            ::close(fd);
    }
    int fd = -1;
    bool ownFd = false;
    const unsigned char* memory = nullptr;
    uint64_t memoryLeft = 0;
    bool seekable = false;
    uint64_t announced = kUnknownSize; // kUnknownSize when unknown
    uint64_t limit = UINT64_MAX;       // bytes a descriptor may give
    // Up to n bytes; -1 on a read error.
    long Read(unsigned char* buf, size_t n)
    {
        if (memory) {
            const size_t take = size_t(std::min<uint64_t>(n, memoryLeft));
            std::memcpy(buf, memory, take);
            memory += take;
            memoryLeft -= take;
            return long(take);
        }
        if (fd < 0)
            return 0;
        // With a limit of 20000 and full reads, the calls ask for 16384, then 3616, then 0 bytes,
        // and the last one looks like the end of the input.
        n = size_t(std::min<uint64_t>(n, limit));
        for (;;) {
            ssize_t got = ::read(fd, buf, n);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0)
                limit -= uint64_t(got);
            return long(got);
        }
    }
};

uint32_t Now32()
{
    return ClampUnixTime(CurrentTimeSeconds());
}

} // namespace

uint32_t ClampUnixTime(int64_t utcSeconds)
{
    const int64_t last = FromChinaTime(2037, 12, 31, 0, 0, 0);
    if (utcSeconds < 0)
        return 0;
    return uint32_t(std::min(utcSeconds, last));
}

// One archive being written. Positions count from the archive's first byte; m_start is added where
// a position in the file itself is meant. Create comes first, then the Add calls, then one Close;
// the destructor clears up what Close did not finish.
class CZipWriter {
public:
    ~CZipWriter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_tempPath.empty())
            ::unlink(m_tempPath.c_str());
    }
    uint32_t Create(const void* target, uint32_t length, uint32_t mode);
    uint32_t Add(const char* name, const void* source, uint32_t length, uint32_t mode);
    uint32_t Close();
    uint64_t Size() const { return m_written; }

private:
    uint32_t OpenSource(const char* name, const void* source, uint32_t length, uint32_t mode, SSource& src,
                        SEntry& e);
    // Writes at the current position; false (error stored) on failure.
    bool Write(const void* data, size_t n);
    bool SeekTo(uint64_t archivePosition);
    std::string LocalHeader(const SEntry& e) const;
    uint32_t CopyData(SSource& src, SEntry& e, uint64_t& read, uint64_t& written);
    // Keeps the first error for good but hands back the current one; from then on Add answers
    // ZR_FAILED.
    uint32_t Fail(uint32_t code)
    {
        if (!m_error)
            m_error = code;
        return code;
    }

    int m_fd = -1;
    std::string m_tempPath, m_targetPath; // a file target's temporary file and the name it takes
    uint64_t m_start = 0;
    uint32_t m_error = 0;
    uint64_t m_written = 0;  // archive bytes written (the end of the archive)
    uint64_t m_position = 0; // where the next write goes
    bool m_canSeek = false;
    bool m_memoryMode = false;
    unsigned char* m_fixed = nullptr;
    uint64_t m_fixedSize = 0;
    uint64_t m_memorySize = 0;
    bool m_centralWritten = false;
    std::vector<SEntry> m_entries;
    std::vector<unsigned char> m_buffer = std::vector<unsigned char>(kChunk);
    std::vector<unsigned char> m_out = std::vector<unsigned char>(kChunk);
};

uint32_t CZipWriter::Create(const void* target, uint32_t length, uint32_t mode)
{
    if (mode == ZIP_FILENAME) {
        if (!target || !*static_cast<const char*>(target))
            return ZR_ARGS;
        m_targetPath = static_cast<const char*>(target);
        // The temporary file sits in the target's directory because rename cannot move a file to
        // another file system. mkostemp fills in the X letters within temp and makes the file
        // private to its owner, hence the fchmod.
        std::string temp = GetPathDirectory(m_targetPath) + "/." + GetFileNamePart(m_targetPath) + ".XXXXXX";
        m_fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (m_fd < 0)
            return ZR_NOFILE;
        ::fchmod(m_fd, 0644);
        m_tempPath = temp;
        m_canSeek = true;
        return ZR_OK;
    }
    if (mode == ZIP_HANDLE) {
        const int fd = int(reinterpret_cast<intptr_t>(target));
        // The duplicate shares its file position with the caller's descriptor, so writing here
        // moves that one too.
        m_fd = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            return ZR_NODUPH;
        struct stat st {};
        m_canSeek = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
        if (m_canSeek) {
            // A file standing at position 100 keeps its first 100 bytes, and the first item is
            // recorded at offset 100.
            off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
            m_start = pos > 0 ? uint64_t(pos) : 0;
        }
        return ZR_OK;
    }
    if (mode == ZIP_MEMORY) {
        if (!target)
            return ZR_ARGS;
        if (length == 0)
            return ZR_MEMSIZE;
        m_memoryMode = true;
        m_canSeek = true;
        m_fixed = static_cast<unsigned char*>(const_cast<void*>(target));
        m_fixedSize = length;
        return ZR_OK;
    }
    return ZR_ARGS;
}

bool CZipWriter::Write(const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    if (m_memoryMode) {
        const uint64_t end = m_position + n;
        if (end > m_fixedSize)
            return Fail(ZR_MEMSIZE), false;
        std::memcpy(m_fixed + m_position, p, n);
        m_position = end;
        m_memorySize = std::max(m_memorySize, end);
    } else {
        if (m_fd < 0)
            return Fail(ZR_NOTINITED), false;
        // write may take only part of the data or be interrupted; the loop goes on with the rest,
        // and a result of 0 counts as a failure instead of repeating forever.
        while (n) {
            ssize_t w = ::write(m_fd, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return Fail(ZR_WRITE), false;
            p += w;
            n -= size_t(w);
            m_position += uint64_t(w);
        }
    }
    // Rewriting a header moves the position back into the archive, so the end is a maximum and not
    // simply the position.
    m_written = std::max(m_written, m_position);
    return true;
}

bool CZipWriter::SeekTo(uint64_t archivePosition)
{
    if (!m_canSeek)
        return Fail(ZR_SEEK), false;
    if (m_memoryMode) {
        if (archivePosition > m_memorySize)
            return Fail(ZR_MEMSIZE), false;
    } else if (::lseek(m_fd, off_t(m_start + archivePosition), SEEK_SET) < 0) {
        return Fail(ZR_SEEK), false;
    }
    m_position = archivePosition;
    return true;
}

// The length depends on the name alone, so a second header with other sizes covers the first
// exactly: "a.txt" gives 30 + 5 + 17 = 52 bytes both times.
std::string CZipWriter::LocalHeader(const SEntry& e) const
{
    std::string h;
    Put32(h, kLocalSig);
    Put16(h, kVersionNeeded);
    PutItemFields(h, e);
    // 17 is the tag and length (4 bytes) plus 13: a flag byte, where 7 announces all three times,
    // and three times of 4 bytes.
    Put16(h, 17);
    h += e.name;
    h += "UT";
    Put16(h, 13);
    h.push_back(7);
    for (uint32_t t : e.times)
        Put32(h, t);
    return h;
}

// Fills src for CopyData and sets the times and attributes of e. It runs before the item's first
// byte is written, so a failure here leaves the archive usable; a file already opened is closed
// with src.
uint32_t CZipWriter::OpenSource(const char* name, const void* source, uint32_t length, uint32_t mode,
                                SSource& src, SEntry& e)
{
    const uint32_t now = Now32();
    e.times[0] = e.times[1] = e.times[2] = now;
    int64_t modified = CurrentTimeSeconds();
    struct stat st {};
    bool disk = false;
    if (mode == ZIP_FILENAME) {
        if (!source)
            return ZR_ARGS;
        src.fd = ::open(static_cast<const char*>(source), O_RDONLY | O_CLOEXEC);
        if (src.fd < 0)
            return ZR_NOFILE;
        src.ownFd = true;
        if (::fstat(src.fd, &st) != 0 || !S_ISREG(st.st_mode))
            return ZR_NOFILE;
        disk = true;
    } else if (mode == ZIP_HANDLE) {
        src.fd = int(reinterpret_cast<intptr_t>(source));
        if (src.fd < 0 || ::fstat(src.fd, &st) != 0)
            return ZR_ARGS;
        disk = S_ISREG(st.st_mode);
        if (disk) {
            // A regular file is read from its start, wherever the caller's position stood, so that
            // the bytes match st_size; length is not used for it.
            if (::lseek(src.fd, 0, SEEK_SET) < 0)
                return ZR_SEEK;
        } else {
            src.announced = length ? length : kUnknownSize;
            if (length)
                src.limit = length;
            e.externalAttributes = kMemoryAttributes;
        }
    } else if (mode == ZIP_MEMORY) {
        if (!source && length)
            return ZR_ARGS;
        src.memory = static_cast<const unsigned char*>(source);
        src.memoryLeft = length;
        src.announced = length;
        src.seekable = true;
        e.externalAttributes = kMemoryAttributes;
    } else if (mode == ZIP_FOLDER) {
        src.announced = 0;
        e.externalAttributes = kFolderAttributes;
    } else {
        return ZR_ARGS;
    }
    if (disk) {
        if (uint64_t(st.st_size) >= kUnknownSize)
            return ZR_ARGS; // beyond what a zip without ZIP64 records holds
        src.announced = uint64_t(st.st_size);
        src.seekable = true;
        modified = st.st_mtim.tv_sec;
        e.times[0] = ClampUnixTime(st.st_mtim.tv_sec);
        e.times[1] = ClampUnixTime(st.st_atim.tv_sec);
        e.times[2] = ClampUnixTime(st.st_ctim.tv_sec);
        const bool writable = (st.st_mode & S_IWUSR) != 0;
        // The owner's write permission shows either as a bit of the upper half or as a missing
        // read-only bit below: a writable file gets 0x81800020, one also executable 0x81C00020, a
        // plain read-only one 0x81000021.
        e.externalAttributes = 0x81000000u | ZIP_ATTR_ARCHIVE | (writable ? 0x00800000u : ZIP_ATTR_READONLY) |
                               ((st.st_mode & S_IXUSR) ? 0x00400000u : 0);
    }
    e.dosTime = DosDateTimeFromUtc(modified);
    (void)name;
    return ZR_OK;
}

// Copies the source in blocks of up to kChunk, storing or deflating as e.method says. The CRC
// covers the bytes before compression; read and written return the real counts, which may differ
// from the announced size.
uint32_t CZipWriter::CopyData(SSource& src, SEntry& e, uint64_t& read, uint64_t& written)
{
    uint32_t crc = 0;
    z_stream z{};
    const bool deflating = e.method == 8;
    // The negative window size asks for raw deflate data without zlib's header and checksum, which
    // is what a zip item holds.
    if (deflating && deflateInit2(&z, 8, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return ZR_NOALLOC;
    uint32_t result = ZR_OK;
    bool done = false;
    while (!done && result == ZR_OK) {
        long got = src.Read(m_buffer.data(), m_buffer.size());
        if (got < 0) {
            result = ZR_WRITE;
            break;
        }
        if (got > 0)
            crc = uint32_t(crc32(crc, m_buffer.data(), uInt(got)));
        read += uint64_t(got);
        if (!deflating) {
            if (got == 0)
                break;
            if (!Write(m_buffer.data(), size_t(got)))
                result = m_error;
            written += uint64_t(got);
            continue;
        }
        z.next_in = m_buffer.data();
        z.avail_in = uInt(got);
        // An empty read marks the end of the source and tells deflate to finish, so an empty
        // source still yields a short, complete stream.
        const int flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room.
        do {
            z.next_out = m_out.data();
            z.avail_out = uInt(m_out.size());
            const int r = deflate(&z, flush);
            // Z_BUF_ERROR is no failure here: it can follow when the last call filled the buffer
            // exactly and nothing is left to do.
            if (r == Z_STREAM_ERROR) {
                result = ZR_FLATE;
                break;
            }
            const size_t have = m_out.size() - z.avail_out;
            if (have && !Write(m_out.data(), have)) {
                result = m_error;
                break;
            }
            written += have;
            if (r == Z_STREAM_END)
                done = true;
        } while (z.avail_out == 0);
    }
    if (deflating)
        deflateEnd(&z);
    e.crc = crc;
    return result;
}

// Writes the header, the data and then the final sizes of one item. Bad arguments or a source that
// cannot be opened return before the first byte and leave the writer usable; a failure from the
// header on is kept and ends it.
uint32_t CZipWriter::Add(const char* name, const void* source, uint32_t length, uint32_t mode)
{
    if (m_error)
        return ZR_FAILED;
    if (m_centralWritten)
        return ZR_ENDED;
    if (!name || !*name)
        return ZR_ARGS;
    SEntry e;
    e.name.assign(name, std::min<size_t>(std::strlen(name), kZipNameSize - 1));
    std::replace(e.name.begin(), e.name.end(), '\\', '/');
    if (mode == ZIP_FOLDER && e.name.back() != '/')
        e.name += '/';
    if (!IsAscii(e.name))
        e.flags |= kFlagUtf8; // our names are UTF-8; say so, as zippers that read it expect
    e.method = (mode == ZIP_FOLDER || IsStoredSuffix(e.name)) ? 0 : 8;

    SSource src;
    uint32_t r = OpenSource(name, source, length, mode, src, e);
    if (r != ZR_OK)
        return r;
    if (m_start + m_written > 0xFFFFFFFFull || m_entries.size() >= 0xFFFF)
        return Fail(ZR_WRITE); // the format's offsets and item count end here
    e.localOffset = uint32_t(m_start + m_written);
    e.size = src.announced == kUnknownSize ? kUnknownSize : uint32_t(src.announced);
    e.compressedSize = e.method == 0 ? (src.announced == kUnknownSize ? 0 : uint32_t(src.announced)) : 0;
    const std::string header = LocalHeader(e);
    if (!Write(header.data(), header.size()))
        return m_error;

    uint64_t read = 0, written = 0;
    // The header is already out, so a source failing halfway leaves a broken item; Fail stops all
    // further adding.
    if (mode != ZIP_FOLDER && (r = CopyData(src, e, read, written)) != ZR_OK)
        return Fail(r);
    if (read >= kUnknownSize || written >= kUnknownSize || m_start + m_written > 0xFFFFFFFFull)
        return Fail(ZR_WRITE);
    const uint64_t announced = src.announced;
    e.size = uint32_t(read);
    e.compressedSize = uint32_t(written);
    if (m_canSeek) {
        // The flag must go before the header is built again, because the CRC and sizes now stand
        // in the header itself.
        if (!(e.flags & 1))
            e.flags &= uint16_t(~kFlagDescriptor);
        const uint64_t end = m_written;
        const std::string again = LocalHeader(e);
        if (!SeekTo(e.localOffset - m_start))
            return m_error;
        if (!Write(again.data(), again.size()))
            return m_error;
        if (!SeekTo(end))
            return m_error;
    } else {
        // The header with the announced size is already gone and cannot be corrected, so a stored
        // item of another length fails: 100 announced and 90 read gives ZR_NOCHANGE.
        if (e.method == 0 && announced != kUnknownSize && read != announced)
            return Fail(ZR_NOCHANGE);
        std::string d;
        Put32(d, kDescriptorSig);
        Put32(d, e.crc);
        Put32(d, e.compressedSize);
        Put32(d, e.size);
        if (!Write(d.data(), d.size()))
            return m_error;
    }
    m_entries.push_back(std::move(e));
    return ZR_OK;
}

// Writes the directory and end record even after an earlier failure, but still reports a failure,
// and then a file target is not replaced. A second call only returns ZR_ENDED.
uint32_t CZipWriter::Close()
{
    if (m_centralWritten)
        return ZR_ENDED;
    m_centralWritten = true;
    const uint64_t cdStart = m_written;
    std::string cd;
    for (const SEntry& e : m_entries) {
        Put32(cd, kCentralSig);
        Put16(cd, kVersionMadeBy);
        Put16(cd, kVersionNeeded);
        PutItemFields(cd, e);
        // 9 is the tag and length plus 5: the central copy carries the flag byte and the
        // modification time alone.
        Put16(cd, 9);
        Put16(cd, 0); // comment
        Put16(cd, 0); // disk
        Put16(cd, 0); // internal attributes
        Put32(cd, e.externalAttributes);
        Put32(cd, e.localOffset);
        cd += e.name;
        cd += "UT";
        Put16(cd, 5);
        cd.push_back(7);
        Put32(cd, e.times[0]);
    }
    uint32_t result = m_error ? m_error : ZR_OK;
    if (!Write(cd.data(), cd.size()) || m_start + m_written > 0xFFFFFFFFull) {
        result = ZR_WRITE;
    } else {
        std::string end;
        Put32(end, kEndSig);
        Put16(end, 0);
        Put16(end, 0);
        Put16(end, uint16_t(m_entries.size()));
        Put16(end, uint16_t(m_entries.size()));
        Put32(end, uint32_t(cd.size()));
        Put32(end, uint32_t(m_start + cdStart));
        Put16(end, 0);
        if (!Write(end.data(), end.size()))
            result = ZR_WRITE;
    }
    m_entries.clear();
    // The data is flushed before the rename and the directory after it, so that a crash leaves the
    // old file or the whole new one under the name. On failure m_tempPath stays set and the
    // destructor removes the temporary file.
    if (!m_tempPath.empty()) {
        // The named file is replaced only by a whole archive.
        if (result == ZR_OK && ::fsync(m_fd) != 0)
            result = ZR_WRITE;
        ::close(m_fd);
        m_fd = -1;
        if (result == ZR_OK && ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
            result = ZR_WRITE;
        if (result == ZR_OK) {
            int dir = ::open(GetPathDirectory(m_targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
            m_tempPath.clear();
        }
    }
    return result;
}

HZIP CreateArchive(const void* target, uint32_t length, uint32_t mode)
{
    auto writer = std::make_unique<CZipWriter>();
    uint32_t r = writer->Create(target, length, mode);
    StoreWriterResult(r);
    if (r != ZR_OK)
        return nullptr;
    return new ZipHandle{ZipHandle::writer, writer.release()};
}

uint32_t AddToArchive(HZIP handle, const char* name, const void* source, uint32_t length, uint32_t mode)
{
    if (!handle)
        return StoreWriterResult(ZR_ARGS);
    // The cast below is not checked at run time, so kind has to be tested first.
    if (handle->kind != ZipHandle::writer)
        return StoreWriterResult(ZR_ZMODE);
    return StoreWriterResult(static_cast<CZipWriter*>(handle->object)->Add(name, source, length, mode));
}


// Expects a writer handle that is not null, and tests neither. The size is taken before the writer
// is deleted, also after a failure, and leaves out bytes in front of the archive; the handle is
// gone whatever the result.
uint32_t CloseZipWriter(HZIP handle)
{
    auto* writer = static_cast<CZipWriter*>(handle->object);
    uint32_t r = writer->Close();
    t_lastSize = uint32_t(writer->Size());
    delete writer;
    delete handle;
    return StoreWriterResult(r);
}

// Leaves the last result alone. Deleting the writer closes and removes the temporary file; bytes
// already sent to a descriptor or a memory block stay there.
void AbandonArchive(HZIP handle)
{
    if (!handle || handle->kind != ZipHandle::writer)
        return;
    delete static_cast<CZipWriter*>(handle->object);
    delete handle;
}

uint32_t GetWriterLastResult()
{
    return LastResultOf(ZipHandle::writer);
}

uint32_t GetWriterLastSize()
{
    return t_lastSize;
}
