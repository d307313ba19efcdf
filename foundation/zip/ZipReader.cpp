/*
 * Reads a zip archive from a path, a descriptor or a memory block and delivers its items to files,
 * descriptors or buffers. Open finds the end record, works out how far the archive is shifted and
 * loads the central directory into m_entries, which later calls index. Extraction checks the local
 * header, sets up an SItemRead and pulls bytes through ReadItem, which inflates them and keeps a
 * running CRC-32. At most one item is open at a time, and asking for item details closes it. The
 * handle functions at the end record their results per thread.
 */
#include "foundation/zip/ZipReader.h"

#include "foundation/zip/ZipHandle.h"
#include "foundation/zip/ZipRecords.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

using namespace zipfmt;

namespace {

// Byte count of the latest memory extraction on this thread; Extract sets it to 0 at the start of
// each call.
thread_local uint32_t t_lastCount = 0;

uint32_t StoreReaderResult(uint32_t result)
{
    return LastResultOf(ZipHandle::reader) = result;
}

// The archive's bytes: a descriptor of a regular file, or a memory block.
class CZipSource {
public:
    ~CZipSource()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uint32_t OpenFile(const char* path)
    {
        m_fd = ::open(path, O_RDONLY | O_CLOEXEC);
        return m_fd < 0 ? ZR_NOFILE : TakeLength();
    }
    uint32_t OpenHandle(int fd)
    {
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return ZR_SEEK;
        // The reader works on its own duplicate, so the destructor closes that one and the caller
        // keeps and closes the original.
        m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (m_fd < 0)
            return ZR_NODUPH;
        return TakeLength();
    }
    void OpenMemory(const void* data, uint32_t length)
    {
        // The block is not copied, so it must stay valid and unchanged until the archive is
        // closed.
        m_memory = static_cast<const unsigned char*>(data);
        m_length = length;
    }
    // Reads exactly n bytes at offset, or fails.
    bool ReadAt(uint64_t offset, void* buf, size_t n) const
    {
        // Testing offset first keeps m_length - offset from wrapping below zero; adding offset and
        // n could overflow instead.
        if (offset > m_length || n > m_length - offset)
            return false;
        if (m_memory) {
            std::memcpy(buf, m_memory + offset, n);
            return true;
        }
        size_t done = 0;
        while (done < n) {
            // pread leaves the file position alone, which matters because a duplicated descriptor
            // shares its position with the caller's. It may return fewer bytes than asked, hence
            // the loop.
            ssize_t got = ::pread(m_fd, static_cast<char*>(buf) + done, n - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
    uint64_t Length() const { return m_length; }

private:
    uint32_t TakeLength()
    {
        struct stat st {};
        // Opening a folder for reading succeeds, so the type is checked here; the descriptor is
        // then closed by the destructor.
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return ZR_NOFILE;
        m_length = uint64_t(st.st_size);
        return ZR_OK;
    }

    int m_fd = -1;
    const unsigned char* m_memory = nullptr;
    uint64_t m_length = 0;
};

// One central directory record. These values, not those of the local header, drive extraction;
// name holds the stored bytes undecoded.
struct SCentralEntry {
    uint16_t madeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosTime = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t externalAttributes = 0;
    uint32_t localOffset = 0;
    std::string name;
};

// The read state of one open item.
struct SItemRead {
    ~SItemRead()
    {
        if (inflating)
            inflateEnd(&stream);
    }
    std::vector<unsigned char> input = std::vector<unsigned char>(kChunk);
    z_stream stream{};
    bool inflating = false;
    bool streamEnded = false;
    bool failed = false;
    uint32_t crc = 0;
    uint64_t compressedLeft = 0;
    uint64_t left = 0; // uncompressed bytes still to deliver
    uint64_t nextOffset = 0;
    uint32_t expectedCrc = 0;
    uint16_t method = 0;
};

} // namespace

class CZipReader {
public:
    uint32_t Open(const void* source, uint32_t length, uint32_t mode);
    uint32_t GetItem(int index, ArchiveItemInfo* entry);
    uint32_t Extract(int index, void* target, uint32_t length, uint32_t mode);
    int Count() const { return int(m_entries.size()); }

private:
    uint32_t FindEndRecord(uint64_t& position);
    uint32_t ReadCentralDirectory(uint64_t offset, uint64_t size, int count);
    // Checks the local header and gives where the item's data starts.
    uint32_t CheckLocalHeader(const SCentralEntry& e, uint64_t& dataStart, std::string* extra);
    uint32_t OpenItem(int index);
    // Up to n bytes of the open item; -1 on a read or data error.
    long ReadItem(unsigned char* buf, size_t n);
    // True when the open item was delivered whole and matches its CRC-32.
    bool ItemComplete() const { return m_read && !m_read->failed && m_read->left == 0 && m_read->crc == m_read->expectedCrc; }
    void CloseItem() { m_read.reset(); m_openIndex = -1; }
    uint32_t ExtractToFile(int index, const std::string& target, int fd);

    CZipSource m_source;
    uint64_t m_front = 0; // bytes in front of the archive
    std::vector<SCentralEntry> m_entries;
    std::unique_ptr<SItemRead> m_read;
    int m_openIndex = -1; // the item open for memory extraction
    // GetItem answers -1 before it looks at the cache, so -1 here can stand for an empty cache.
    int m_cachedIndex = -1;
    ArchiveItemInfo m_cached;
};

uint32_t CZipReader::FindEndRecord(uint64_t& position)
{
    // The record is searched in the last 65535 bytes, from the end backward:
    // the last one in the file is taken.
    const uint64_t length = m_source.Length();
    if (length < 5)
        return kZipNoEndRecord;
    const uint64_t from = length > 0xFFFF ? length - 0xFFFF : 0;
    std::vector<unsigned char> tail(size_t(length - from));
    if (!m_source.ReadAt(from, tail.data(), tail.size()))
        return kZipNoEndRecord;
    // The first i tried is size - 4, which keeps tail[i + 3] inside the buffer.
    for (size_t i = tail.size() - 3; i-- > 0;) {
        if (tail[i] == 0x50 && tail[i + 1] == 0x4B && tail[i + 2] == 0x05 && tail[i + 3] == 0x06) {
            position = from + i;
            // A record at position 0 has no directory in front of it, so an archive without items
            // that consists of this record alone is refused.
            return position == 0 ? kZipNoEndRecord : ZR_OK;
        }
    }
    return kZipNoEndRecord;
}

uint32_t CZipReader::Open(const void* source, uint32_t length, uint32_t mode)
{
    uint32_t r = ZR_OK;
    if (mode == ZIP_FILENAME) {
        if (!source || !*static_cast<const char*>(source))
            return ZR_ARGS;
        r = m_source.OpenFile(static_cast<const char*>(source));
    } else if (mode == ZIP_HANDLE) {
        r = m_source.OpenHandle(int(reinterpret_cast<intptr_t>(source)));
    } else if (mode == ZIP_MEMORY) {
        if (!source)
            return ZR_ARGS;
        m_source.OpenMemory(source, length);
    } else {
        return ZR_ARGS;
    }
    if (r != ZR_OK)
        return r;

    uint64_t endPos = 0;
    if ((r = FindEndRecord(endPos)) != ZR_OK)
        return r;
    unsigned char rec[kEndSize];
    // The signature can sit so close to the end that the rest of the record is cut off.
    if (endPos + kEndSize > m_source.Length() || !m_source.ReadAt(endPos, rec, kEndSize))
        return kZipNoEndRecord;
    const uint16_t thisDisk = Get16(rec + 4), cdDisk = Get16(rec + 6);
    const uint16_t onDisk = Get16(rec + 8), total = Get16(rec + 10);
    const uint32_t cdSize = Get32(rec + 12), cdOffset = Get32(rec + 16);
    // Only archives held on a single disk are read.
    if (onDisk != total || thisDisk != 0 || cdDisk != 0)
        return kZipBadArchive;
    // Whatever lies in front of the archive (a stub, or the part of a file
    // before a descriptor's position) shifts every offset it holds.
    if (endPos < uint64_t(cdOffset) + cdSize)
        return kZipBadArchive;
    // The directory is taken to end right where the end record starts. With cdOffset 5000, cdSize
    // 200 and the record at 6200, m_front is 1000 and the directory is read from 6000.
    m_front = endPos - (uint64_t(cdOffset) + cdSize);
    return ReadCentralDirectory(uint64_t(cdOffset) + m_front, cdSize, total);
}

uint32_t CZipReader::ReadCentralDirectory(uint64_t offset, uint64_t size, int count)
{
    if (offset > m_source.Length() || size > m_source.Length() - offset)
        return kZipBadArchive;
    std::vector<unsigned char> cd(size_t(size) + 1);
    if (size && !m_source.ReadAt(offset, cd.data(), size_t(size)))
        return kZipNoEndRecord;
    size_t pos = 0;
    m_entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // pos never exceeds size, because total is checked against the rest before it is added; so
        // size - pos cannot wrap.
        if (size - pos < kCentralSize || Get32(&cd[pos]) != kCentralSig)
            return kZipBadArchive;
        const unsigned char* h = &cd[pos];
        SCentralEntry e;
        e.madeBy = Get16(h + 4);
        e.flags = Get16(h + 8);
        e.method = Get16(h + 10);
        // The DOS date goes in the high half and the time in the low half.
        e.dosTime = uint32_t(Get16(h + 14)) << 16 | Get16(h + 12);
        e.crc = Get32(h + 16);
        e.compressedSize = Get32(h + 20);
        e.size = Get32(h + 24);
        const size_t nameLen = Get16(h + 28), extraLen = Get16(h + 30), commentLen = Get16(h + 32);
        e.externalAttributes = Get32(h + 38);
        e.localOffset = Get32(h + 42);
        const size_t total = kCentralSize + nameLen + extraLen + commentLen;
        if (total > size - pos)
            return kZipBadArchive;
        e.name.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLen);
        m_entries.push_back(std::move(e));
        pos += total;
    }
    return ZR_OK;
}

uint32_t CZipReader::CheckLocalHeader(const SCentralEntry& e, uint64_t& dataStart, std::string* extra)
{
    const uint64_t at = uint64_t(e.localOffset) + m_front;
    unsigned char h[kLocalSize];
    if (!m_source.ReadAt(at, h, kLocalSize) || Get32(h) != kLocalSig)
        return ZR_CORRUPT;
    const uint16_t flags = Get16(h + 6), method = Get16(h + 8);
    // Only stored (0) and deflated (8) items can be read, and both headers must agree on which it
    // is.
    if (method != e.method || (method != 0 && method != 8))
        return ZR_CORRUPT;
    // With flag bit 3 set the sizes and CRC follow the data and the local fields need not hold
    // them, so they are compared only when the bit is clear.
    if (!(flags & 8) && (Get32(h + 14) != e.crc || Get32(h + 18) != e.compressedSize || Get32(h + 22) != e.size))
        return ZR_CORRUPT;
    const uint16_t nameLen = Get16(h + 26), extraLen = Get16(h + 28);
    if (nameLen != e.name.size())
        return ZR_CORRUPT;
    // The local extra field may differ in length from the central one, so the data start must be
    // worked out from the local header. The sum is 64-bit and cannot overflow.
    dataStart = at + kLocalSize + nameLen + extraLen;
    if (dataStart > m_source.Length() || e.compressedSize > m_source.Length() - dataStart)
        return ZR_CORRUPT;
    if (extra) {
        extra->resize(extraLen);
        if (extraLen && !m_source.ReadAt(at + kLocalSize + nameLen, extra->data(), extraLen))
            return ZR_READ;
    }
    return ZR_OK;
}

namespace {

uint32_t AttributesOf(const SCentralEntry& e)
{
    const uint32_t x = e.externalAttributes;
    uint32_t a = ZIP_ATTR_NORMAL;
    // The high half holds the Unix mode, where 0x4000 is the folder type; the other test is the
    // DOS folder bit.
    if ((x & 0x40000000) || (x & ZIP_ATTR_DIRECTORY))
        a = ZIP_ATTR_NORMAL | ZIP_ATTR_DIRECTORY;
    if (x & ZIP_ATTR_ARCHIVE)
        a |= ZIP_ATTR_ARCHIVE;
    if (x & ZIP_ATTR_HIDDEN)
        a |= ZIP_ATTR_HIDDEN;
    // The owner-write bit means something only where the high half holds a
    // Unix mode; DOS and Windows zippers leave it 0 and say read-only in bit 0.
    const bool unixMode = (e.madeBy >> 8) == 3 || (x >> 16) != 0;
    // 0x00800000 is owner-write (octal 0200) moved up 16 bits. Mode 0444 lacks it and gives
    // read-only, 0644 has it; a set DOS read-only bit counts in either case.
    const bool readOnly = unixMode ? !(x & 0x00800000) || (x & ZIP_ATTR_READONLY) : (x & ZIP_ATTR_READONLY) != 0;
    if (readOnly)
        a |= ZIP_ATTR_READONLY;
    if (x & ZIP_ATTR_SYSTEM)
        a |= ZIP_ATTR_SYSTEM;
    return a;
}

// The Unix times of the first "UT" block of a local extra field.
void ApplyUnixTimes(const std::string& extra, ArchiveItemInfo& info)
{
    const auto* p = reinterpret_cast<const unsigned char*>(extra.data());
    size_t pos = 0;
    // Five bytes are the id, the length and the flags byte, so all three can be read before the
    // block is looked at.
    while (pos + 5 <= extra.size()) {
        const uint16_t id = Get16(p + pos), len = Get16(p + pos + 2);
        if (id == 0x5455) {
            const size_t end = std::min(extra.size(), pos + 4 + len);
            size_t q = pos + 5;
            const unsigned char flags = p[pos + 4];
            int64_t* fields[] = {&info.modificationTime, &info.accessTime, &info.creationTime};
            // Times are present only for the flag bits set, packed in this order. With flags 3 and
            // length 9, modification is at pos + 5 and access at pos + 9; creation keeps its DOS
            // value.
            for (int bit = 0; bit < 3; ++bit) {
                if (!(flags & (1 << bit)))
                    continue;
                // q is already past end for a block of length 0, so it is compared first to keep
                // end - q from wrapping.
                if (q > end || end - q < 4)
                    break;
                *fields[bit] = int64_t(int32_t(Get32(p + q)));
                q += 4;
            }
            return;
        }
        pos += 4 + size_t(len);
    }
}

} // namespace

uint32_t CZipReader::GetItem(int index, ArchiveItemInfo* entry)
{
    if (!entry || index < -1 || index >= Count())
        return ZR_ARGS;
    // This also drops an item half read into memory: the next memory extraction of it starts again
    // from its first byte.
    if (m_openIndex >= 0)
        CloseItem();
    if (index == -1) {
        *entry = ArchiveItemInfo();
        entry->index = Count();
        return ZR_OK;
    }
    if (index == m_cachedIndex) {
        *entry = m_cached;
        return ZR_OK;
    }
    const SCentralEntry& e = m_entries[size_t(index)];
    uint64_t dataStart = 0;
    std::string extra;
    uint32_t r = CheckLocalHeader(e, dataStart, &extra);
    if (r != ZR_OK)
        return r;
    ArchiveItemInfo info;
    info.index = index;
    const size_t n = std::min(e.name.size(), size_t(kZipNameSize - 1));
    std::memcpy(info.name, e.name.data(), n);
    info.attributes = AttributesOf(e);
    // The DOS time fills all three fields first, so a time missing from the extra field still has
    // a value.
    info.accessTime = info.creationTime = info.modificationTime = UtcFromDosDateTime(e.dosTime);
    ApplyUnixTimes(extra, info);
    info.compressedSize = int32_t(e.compressedSize);
    info.uncompressedSize = int32_t(e.size);
    info.flags = e.flags;
    m_cached = info;
    m_cachedIndex = index;
    *entry = info;
    return ZR_OK;
}

uint32_t CZipReader::OpenItem(int index)
{
    CloseItem();
    const SCentralEntry& e = m_entries[size_t(index)];
    uint64_t dataStart = 0;
    uint32_t r = CheckLocalHeader(e, dataStart, nullptr);
    if (r != ZR_OK)
        return r;
    auto read = std::make_unique<SItemRead>();
    read->method = e.method;
    read->compressedLeft = e.compressedSize;
    read->left = e.size;
    read->nextOffset = dataStart;
    read->expectedCrc = e.crc;
    if (e.method == 8) {
        // Negative window bits select raw deflate, since zip items carry no zlib header or
        // trailer.
        if (inflateInit2(&read->stream, -MAX_WBITS) != Z_OK)
            return ZR_NOALLOC;
        read->inflating = true;
    }
    // Stored last, so after any failure above no item is open.
    m_read = std::move(read);
    m_openIndex = index;
    return ZR_OK;
}

// Delivers as much of n as the item has left. When data fails partway, the bytes already produced
// are returned and the next call gives -1: a stored item of size 100 with 60 bytes of data returns
// 60, then -1. A return of 0 for n above 0 means the declared size was reached.
long CZipReader::ReadItem(unsigned char* buf, size_t n)
{
    SItemRead& s = *m_read;
    if (s.failed)
        return -1;
    n = size_t(std::min<uint64_t>(n, s.left));
    size_t delivered = 0;
    while (delivered < n) {
        // Input is refilled only when used up, since inflate may leave part of a chunk for the
        // next call.
        if (s.stream.avail_in == 0 && s.compressedLeft > 0) {
            const size_t take = size_t(std::min<uint64_t>(kChunk, s.compressedLeft));
            if (!m_source.ReadAt(s.nextOffset, s.input.data(), take)) {
                s.failed = true;
                return -1;
            }
            s.nextOffset += take;
            s.compressedLeft -= take;
            s.stream.next_in = s.input.data();
            s.stream.avail_in = uInt(take);
        }
        // Stored items use next_in and avail_in as a plain cursor; inflate is not involved.
        if (s.method == 0) {
            if (s.stream.avail_in == 0)
                break;
            const size_t take = std::min<size_t>(n - delivered, s.stream.avail_in);
            std::memcpy(buf + delivered, s.stream.next_in, take);
            s.stream.next_in += take;
            s.stream.avail_in -= uInt(take);
            delivered += take;
            continue;
        }
        if (s.streamEnded)
            break;
        s.stream.next_out = buf + delivered;
        s.stream.avail_out = uInt(n - delivered);
        const int z = inflate(&s.stream, Z_SYNC_FLUSH);
        // avail_out is what inflate left unfilled, so this counts the output of earlier rounds as
        // well.
        delivered = n - s.stream.avail_out;
        if (z == Z_STREAM_END)
            s.streamEnded = true;
        else if (z == Z_BUF_ERROR && s.stream.avail_in == 0 && s.compressedLeft == 0)
            break; // the compressed data ran out first
        else if (z != Z_OK && z != Z_BUF_ERROR) {
            s.failed = true;
            break;
        }
    }
    // Each call continues from the previous CRC, starting at 0, and covers just the bytes
    // delivered.
    if (delivered)
        s.crc = uint32_t(crc32(s.crc, buf, uInt(delivered)));
    s.left -= delivered;
    // Data that ends before its size is as damaged as data that fails to inflate.
    if (delivered < n)
        s.failed = true;
    if (s.failed && delivered == 0)
        return -1;
    return long(delivered);
}

namespace {

// Writes every byte to fd.
bool WriteAll(int fd, const unsigned char* p, size_t n)
{
    while (n) {
        // write may take only part of the bytes, so the rest is offered again.
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

void SetFileTimes(int fd, const ArchiveItemInfo& info)
{
    // futimens expects access time first, then modification time. Its result is ignored, so times
    // that cannot be set do not fail the extraction.
    struct timespec times[2] = {{info.accessTime, 0}, {info.modificationTime, 0}};
    ::futimens(fd, times);
}

} // namespace

// A negative fd means extract to target; otherwise the bytes go straight to the caller's
// descriptor, which stays open and may hold part of a damaged item. GetItem must come before
// OpenItem because it closes the open item.
uint32_t CZipReader::ExtractToFile(int index, const std::string& target, int fd)
{
    ArchiveItemInfo info;
    uint32_t r = GetItem(index, &info);
    if (r != ZR_OK)
        return r;
    if (info.attributes & ZIP_ATTR_DIRECTORY) {
        if (fd < 0) {
            CreateDirectoryTree(target);
            if (!DirectoryExists(target))
                return ZR_NOFILE;
        }
        return ZR_OK;
    }
    // A file target gets a temporary file beside it, renamed over it only
    // when the whole item came out and matched its CRC-32.
    std::string temp;
    if (fd < 0) {
        CreateFolderOfPath(target);
        // "/d/a.txt" gives "/d/.a.txt.XXXXXX". Being in the same folder keeps the rename within
        // one file system, where it replaces the target in one step.
        temp = GetPathDirectory(target) + "/." + GetFileNamePart(target) + ".XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return ZR_NOFILE;
        ::fchmod(fd, (info.attributes & ZIP_ATTR_READONLY) ? 0444 : 0644);
    }
    if ((r = OpenItem(index)) == ZR_OK) {
        std::vector<unsigned char> buf(kChunk);
        for (;;) {
            long got = ReadItem(buf.data(), buf.size());
            if (got < 0) {
                r = ZR_FLATE;
                break;
            }
            if (got == 0)
                break;
            if (!WriteAll(fd, buf.data(), size_t(got))) {
                r = ZR_WRITE;
                break;
            }
        }
        // Reading to the end is not enough: this is where the CRC-32 is compared.
        if (r == ZR_OK && !ItemComplete())
            r = ZR_FLATE;
        CloseItem();
    }
    // temp is empty only when the caller gave the descriptor, so there is nothing to close or
    // rename.
    if (temp.empty())
        return r;
    if (r == ZR_OK) {
        // Set after the last write, which would otherwise change the modification time again. The
        // fsync comes before the rename so that the target name is not given to data still
        // unwritten.
        SetFileTimes(fd, info);
        if (::fsync(fd) != 0)
            r = ZR_WRITE;
    }
    ::close(fd);
    if (r == ZR_OK && ::rename(temp.c_str(), target.c_str()) != 0)
        r = ZR_WRITE;
    if (r != ZR_OK)
        ::unlink(temp.c_str());
    return r;
}

// Memory extraction is repeated with the same index until the result is no longer ZR_MORE. A
// 10-byte item with a 4-byte buffer gives 4, 4 and 2 bytes with ZR_MORE, then ZR_OK with a count
// of 0. The check of the whole item comes only with that last call, so earlier bytes are not yet
// verified.
uint32_t CZipReader::Extract(int index, void* target, uint32_t length, uint32_t mode)
{
    t_lastCount = 0;
    if (mode == ZIP_FILENAME || mode == ZIP_HANDLE) {
        if (index < 0 || index >= Count())
            return ZR_ARGS;
        if (m_openIndex >= 0)
            CloseItem();
        if (mode == ZIP_FILENAME) {
            if (!target || !*static_cast<const char*>(target))
                return ZR_ARGS;
            return ExtractToFile(index, static_cast<const char*>(target), -1);
        }
        const int fd = int(reinterpret_cast<intptr_t>(target));
        if (fd < 0)
            return ZR_ARGS;
        return ExtractToFile(index, std::string(), fd);
    }
    if (mode != ZIP_MEMORY)
        return ZR_ARGS;
    // The same index goes on where the last call stopped; another one closes the open item and
    // starts at its beginning.
    if (index != m_openIndex) {
        CloseItem();
        if (index < 0 || index >= Count())
            return ZR_ARGS;
        uint32_t r = OpenItem(index);
        if (r != ZR_OK)
            return r;
    }
    if (!target && length)
        return ZR_ARGS;
    // length must be above 0 while bytes are left, since a read of 0 bytes is taken as the end of
    // the item.
    long got = ReadItem(static_cast<unsigned char*>(target), length);
    if (got > 0) {
        t_lastCount = uint32_t(got);
        return ZR_MORE;
    }
    const bool whole = got == 0 && ItemComplete();
    CloseItem();
    return whole ? ZR_OK : ZR_FLATE;
}

// On failure the reader is freed and null returned, with the reason left in the reader's last
// result. On success the handle owns the reader until CloseArchive.
HZIP OpenArchive(const void* source, uint32_t length, uint32_t mode)
{
    auto reader = std::make_unique<CZipReader>();
    uint32_t r = reader->Open(source, length, mode);
    StoreReaderResult(r);
    if (r != ZR_OK)
        return nullptr;
    return new ZipHandle{ZipHandle::reader, reader.release()};
}

uint32_t GetArchiveItem(HZIP handle, int index, ArchiveItemInfo* entry)
{
    if (!handle)
        return StoreReaderResult(ZR_ARGS);
    // object is an untyped pointer, so the kind must be checked before the cast; a writer's handle
    // gives ZR_ZMODE.
    if (handle->kind != ZipHandle::reader)
        return StoreReaderResult(ZR_ZMODE);
    return StoreReaderResult(static_cast<CZipReader*>(handle->object)->GetItem(index, entry));
}

uint32_t ExtractItem(HZIP handle, int index, void* target, uint32_t length, uint32_t mode)
{
    if (!handle)
        return StoreReaderResult(ZR_ARGS);
    if (handle->kind != ZipHandle::reader)
        return StoreReaderResult(ZR_ZMODE);
    return StoreReaderResult(static_cast<CZipReader*>(handle->object)->Extract(index, target, length, mode));
}

// Reached through CloseArchive, which has checked for null and for the kind. Deleting the reader
// also ends an open item and closes its descriptor; the handle is invalid afterwards.
uint32_t CloseZipReader(HZIP handle)
{
    delete static_cast<CZipReader*>(handle->object);
    delete handle;
    return StoreReaderResult(ZR_OK);
}

uint32_t GetReaderLastResult()
{
    return LastResultOf(ZipHandle::reader);
}

uint32_t GetReaderLastCount()
{
    return t_lastCount;
}
