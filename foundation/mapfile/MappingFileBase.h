#pragma once
// A file read and written through one shared read/write memory view, with a
// cursor like a stream: the storage base of the realtime tick store, which
// derives from it, keeps its own pointers into the view and writes a 24-byte
// header at the start of the file.
//
// The view never moves: a large address range is reserved once (no memory
// behind it) and the file is mapped at its start; growing maps more of the file
// right behind what is already mapped, so pointers that other threads hold stay
// valid. Growth is geometric, so appending costs a system call only now and then.
// Every growth and Close still call OnUnmapped, as the derived store expects.
//
// The used length (GetLength) is kept apart from the mapped room: Close cuts
// the file back to it, so extra room asked for at Open does not pile up in the
// file from one run to the next, but only when no other holder maps the file
// (each holder keeps a shared flock on it while open; the cut needs an
// exclusive one). After a growth fails, every call fails (the
// old view stays in place for whoever still reads it) until Close.
//
// Room is real: the file is given its bytes on disk (posix_fallocate, or
// zeros written where the filesystem cannot preallocate) before they are
// mapped, so no page of the view lies past what the disk holds. A folder
// without room is reported as "磁盘空间不足" with the folder; the file keeps
// what it held.

#include <cstddef>
#include <cstdint>
#include <string>

class CMappingFileBase {
public:
    static constexpr uint64_t kDefaultReserve = uint64_t(1) << 36; // 64 GiB of address space
    static constexpr uint32_t kHeaderSize = 24;

    // reserveBytes: the largest size the file may reach while open.
    explicit CMappingFileBase(uint64_t reserveBytes = kDefaultReserve);
    // Releases what is still held (without calling OnUnmapped: the owner calls Close first).
    virtual ~CMappingFileBase();
    CMappingFileBase(const CMappingFileBase&) = delete;
    CMappingFileBase& operator=(const CMappingFileBase&) = delete;

    // Opens (creating when missing, then with 24 bytes of header room) and maps
    // the file with extra bytes of room behind it. 1 when open and mapped.
    virtual int Open(const std::string& name, uint32_t extra);
    // Unmaps (then OnUnmapped), cuts the file to its used length and closes it;
    // nothing when closed. Throws CFileException when the file cannot be closed.
    virtual void Close();
    // Bytes in use; 0 when closed, not mapped or after a failed growth.
    virtual uint64_t GetLength();
    // Copies count bytes at the cursor and advances it; 0 (nothing read) when
    // they are not all within the used length.
    virtual uint32_t Read(void* buffer, uint32_t count);
    // Copies the bytes at the cursor (growing the file when needed), advances
    // the cursor and moves the used length up to it.
    virtual void Write(const void* buffer, uint32_t count);
    // Told right after the view went away or was remapped: drop every pointer into it.
    virtual void OnUnmapped() {}

    void SeekToBegin();
    // Origin 0 begin, 1 cursor, 2 end of the used length; other origins, and
    // positions before the start or past the mapped room, leave the cursor.
    // Returns the cursor offset.
    int64_t Seek(int32_t offset, int origin);
    // Makes sure count bytes fit from the cursor; 1 when they do.
    int Reserve(uint32_t count);
    // SeekToBegin, then Reserve(count).
    int Rewind(uint32_t count);
    // Maps the file up to capacity bytes (room asked for ahead of its use;
    // the used length stays). False when it cannot: the object stays usable
    // and a disk without room is reported once while the file is open.
    bool GrowRoom(uint64_t capacity);
    // Extra MB_ flags of the boxes this file shows (MB_NOWAIT from callers
    // that must not wait on the user).
    void SetReportFlags(unsigned flags) { m_nReportFlags = flags; }
    // No box at all: failures are only kept (GetLastError), for a file that
    // is made off the user's sight and simply not used when it fails.
    void SetSilent(bool silent) { m_bSilent = silent; }
    // Exchanges the open files with other: each object goes on with the
    // other's file, view, reserved range, lengths and cursor (its report
    // settings stay its own). Neither is told OnUnmapped: pointers into
    // either view stay valid, now into the other object's file.
    void SwapMapping(CMappingFileBase& other);
    // Renames the open file to name, replacing a file of that name at once
    // (rename(2)); it goes on open and mapped under the new name. False,
    // nothing renamed, when closed or when the system refuses.
    bool RenameFile(const std::string& name);
    // The system's error number of the last failure; 0 when none.
    int GetLastError() const { return m_nLastError; }
    // Address at the cursor; null when closed, not mapped or failed.
    unsigned char* GetCursor();

    bool IsOpen() const { return m_bOpen != 0; }
    const std::string& GetFileName() const { return m_strFileName; }
    // Bytes of the file currently mapped (at least the used length).
    uint64_t GetMappedCapacity() const { return m_nCapacity; }

protected:
    unsigned char m_header[kHeaderSize] = {}; // the derived store's file header

private:
    bool Usable() const { return m_nFd >= 0 && m_pView && !m_bFailed; }
    bool MapRange(uint64_t newCapacity);
    void ReportMappingFailure();
    void ReportNoRoom();
    void ReleaseView();

    int m_nFd = -1;
    uint64_t m_nMappedSize = 0;  // room the cursor may use without growing (the used length, mostly)
    uint64_t m_nCapacity = 0;    // file bytes mapped
    uint64_t m_nMappedBytes = 0; // bytes of the address range mapped to the file (whole pages)
    unsigned char* m_pReserved = nullptr; // the reserved address range, kept until destruction
    unsigned char* m_pView = nullptr;     // the view (the reserved range's start) while mapped
    uint64_t m_nEnd = 0;              // used length
    int64_t m_nCursor = 0;
    int m_bOpen = 0;
    bool m_bFailed = false;
    std::string m_strFileName;
    uint32_t m_nGrowStep = 1024;
    int m_nLastError = 0;
    uint64_t m_nWantedBytes = 0; // the size the last growth asked of the file
    bool m_bToldNoRoom = false;
    unsigned m_nReportFlags = 0;
    bool m_bSilent = false;
    uint64_t m_nReserve;
};
