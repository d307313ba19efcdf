#pragma once
// The open file of a block-indexed store, read and written at explicit
// offsets (no shared file position, so reads from worker threads need no
// seek), with crash-safe updates.
//
// A block file is far too large to rewrite through a temporary copy on every
// update, and many updates overwrite live records and the entry tables in
// place. So writes are grouped into operations: inside Begin/End every write is
// held in memory (reads see it); End of the outermost level commits: the bytes
// about to be overwritten are first saved to an undo journal next to the file
// (name + ".jnl", fsync'd), then the new bytes are written and the file is
// fsync'd, then the journal is removed. Opening a file that has a complete
// journal beside it puts the old bytes back, so after a crash or a failed
// write the file holds either the whole operation or none of it. A torn
// journal means the file itself was never touched and is simply dropped.
//
// A batch (BeginBatch/EndBatch) lets many operations share one commit; the
// batch commits early when its held bytes pass a limit. An operation that
// fails (Abort) drops only its own writes.
//
// Reads of bytes on disk (up to 128 KB at once) copy from a shared read-only
// view of the file (no system call a read); a page the view cannot give (the file was cut behind
// our back, or the disk failed) is read by pread instead, which gives what it
// always gave: the bytes the file holds, zeros past its end, or the error.
//
// Not thread-safe by itself: the owner serialises writers and lets readers in
// under its own lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

struct iovec;
class CFileException;

// Bytes written but not yet on disk, as non-overlapping runs by offset.
class CWriteOverlay {
public:
    void Write(uint64_t offset, const unsigned char* data, size_t n);
    // Copies the held bytes that fall into [offset, offset + n) over buf.
    void ReadOver(uint64_t offset, unsigned char* buf, size_t n) const;
    void MergeInto(CWriteOverlay& other) const;
    void Clear();
    bool Empty() const { return m_runs.empty(); }
    size_t Bytes() const { return m_nBytes; }
    uint64_t End() const { return m_nEnd; }
    const std::map<uint64_t, std::vector<unsigned char>>& Runs() const { return m_runs; }

private:
    std::map<uint64_t, std::vector<unsigned char>> m_runs;
    size_t m_nBytes = 0;
    uint64_t m_nEnd = 0;
};

class CHisBlockFile {
public:
    CHisBlockFile() = default;
    ~CHisBlockFile();
    CHisBlockFile(const CHisBlockFile&) = delete;
    CHisBlockFile& operator=(const CHisBlockFile&) = delete;

    // Opens an existing file for reading and writing, first undoing an
    // interrupted commit. False (error filled when given) when it cannot be
    // opened or recovered.
    bool Open(const std::string& path, CFileException* error = nullptr);
    // Drops held writes and closes.
    void Close();
    bool IsOpen() const { return m_nFd >= 0; }
    const std::string& GetPath() const { return m_strPath; }
    std::string GetJournalPath() const { return m_strPath + ".jnl"; }

    // The length including held writes.
    uint64_t GetLength() const;
    // Keeps the file's first bytes (the header and entry table, read for
    // every record read) in memory: reads inside them copy from memory
    // instead of the disk. The copy is taken now and after every commit;
    // while a commit has failed it is not used.
    void KeepStartInMemory(uint64_t bytes);
    // Reads up to n bytes at offset (fewer only at the end); sees held writes.
    // Throws CFileException on an I/O error.
    size_t ReadAt(uint64_t offset, void* buf, size_t n) const;
    // The same for the bytes at offset spread over several buffers in turn
    // (parts[k].iov_len bytes each): one read of the disk, one system call
    // for up to IOV_MAX parts. Returns the bytes read.
    size_t ReadAtInto(uint64_t offset, const struct iovec* parts, int count) const;

    // Reads as ReadAt does when the view holds all the bytes (on disk, at
    // most kLongestViewRead) and gives true; otherwise false, with buf
    // unspecified.
    bool ReadAtFromView(uint64_t offset, void* buf, size_t n) const;
    // Longer reads go to the kernel: its system call is then a small part of
    // the cost, and the view's pages, made present at the first read after
    // opening, would cost more than the kernel's copy.
    static constexpr size_t kLongestViewRead = size_t(128) << 10;

    struct SReadSpan {
        uint64_t at;
        const struct iovec* parts;
        int count;
    };
    // Reads every span as ReadAtInto reads it. The spans' reads of the disk
    // go to the kernel together, through an io_uring ring the thread keeps:
    // one system call for up to 64 spans (a span the ring reads short or
    // refuses is read again by preadv, with its errors). Where the system
    // allows no ring, each span is read by preadv alone. Throws
    // CFileException on an I/O error.
    void ReadSpans(std::span<const SReadSpan> spans) const;
    // Inside an operation the bytes are held; outside one they are committed at once.
    void WriteAt(uint64_t offset, const void* buf, size_t n);

    // One operation (nestable). End of the outermost operation outside a batch commits.
    void Begin();
    void End();
    // Drops the writes of the current operation (all nesting levels).
    void Abort();

    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return m_nBatchDepth > 0; }
    // Bytes held by the batch before it commits on its own.
    void SetBatchLimit(size_t bytes) { m_nBatchLimit = bytes; }

    // Writes every held byte now (journal, data, fsync). Throws CFileException;
    // on failure the file is put back as it was before the held writes.
    void Commit();
    size_t HeldBytes() const { return m_batch.Bytes() + m_op.Bytes(); }

    // A complete journal beside path is applied (old bytes back, old length)
    // and removed; a torn one is removed. False when the file could not be
    // restored (the journal stays for the next try).
    static bool RecoverJournal(const std::string& path);

private:
    uint64_t DiskLength() const;
    // The view reaches the disk length (mapped again, larger, when the file
    // has outgrown it); none where the file cannot be mapped.
    void FollowLength();
    void Unmap();
    // Copies bytes on disk from the view; false when the view does not hold
    // them all, they are too many, or a page of it faulted.
    bool ReadView(uint64_t offset, unsigned char* to, size_t n) const;
    // Lays the writes held in memory over bytes read from the disk or the view.
    void ReadOverHeldWrites(uint64_t offset, unsigned char* buf, size_t n) const;
    [[noreturn]] void Throw(int err) const;
    void ReadStart();
    // The bytes of a span the ring read, with the held writes over them.
    void OverlayParts(uint64_t offset, const struct iovec* parts, int count) const;

    int m_nFd = -1;
    uint64_t m_nDiskLength = 0; // only our own commits change the file's length
    std::string m_strPath;
    CWriteOverlay m_op;    // writes of the running operation
    CWriteOverlay m_batch; // finished operations not yet committed
    int m_nOpDepth = 0;
    int m_nBatchDepth = 0;
    size_t m_nBatchLimit = size_t(64) << 20;
    uint64_t m_nStartWanted = 0;
    std::vector<unsigned char> m_start; // the disk's first bytes; empty when not in use
    const unsigned char* m_pView = nullptr;
    uint64_t m_nViewBytes = 0;
};
