#pragma once
// A binary file in the manner of the framework's file class, over a POSIX
// descriptor. Paths are UTF-8 with '/' separators.

#include <cstdint>
#include <string>

class CFileException;

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010, // accepted, not enforced
        shareDenyNone = 0x0040,  // accepted, not enforced
        modeNoTruncate = 0x1000,
        modeCreate = 0x2000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Returns false when the file cannot be opened; fills error when given.
    virtual bool Open(const std::string& path, unsigned flags, CFileException* error = nullptr);
    // Reads up to count bytes; returns the number read (fewer only at the end).
    // Throws CFileException on an I/O error.
    virtual size_t Read(void* buf, size_t count);
    // Writes every byte or throws CFileException.
    virtual void Write(const void* buf, size_t count);
    virtual uint64_t Seek(int64_t offset, SeekPosition from);
    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t length);
    // Pushes written data to the disk (fsync).
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    void Abort();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& GetFilePath() const { return path_; }
    // The name after the last '/'.
    std::string GetFileName() const;
    int Handle() const { return fd_; }

    static bool Remove(const std::string& path);
    static bool Rename(const std::string& from, const std::string& to);

protected:
    [[noreturn]] void ThrowErrno(int err) const;

    int fd_ = -1;
    std::string path_;
};

// A file that replaces its target only when committed: it writes to a
// temporary file in the target's folder (path + ".tmp" and six letters or
// digits), and Commit() flushes it to disk and renames it over the target. A
// path that is a symbolic link saves to the link's target, so the link
// stays. The temporary file is readable by its owner only until the commit
// gives it its mode: a regular file of ours that stood at the path keeps its
// permissions, with owner read and write added; otherwise the file is new
// and gets 0644 less the umask (or what SetNewFileMode says). Destroyed
// uncommitted, it removes the temporary file and the target stays as it was.
class CSafeFile : public CFile {
public:
    ~CSafeFile() override;
    // Opens the temporary file for writing; flags are ignored beyond that.
    bool Open(const std::string& path, unsigned flags = modeCreate | modeWrite,
              CFileException* error = nullptr) override;
    // The mode (less the umask) of the file when none of ours stood at the path.
    void SetNewFileMode(unsigned mode);
    // The mode of the file whatever stood at the path (a file holding a secret).
    void SetMode(unsigned mode);
    // Flushes, closes and renames over the target; throws CFileException on failure.
    void Commit();
    // Closes and removes the temporary file.
    void Discard();
    const std::string& TargetPath() const { return target_; }

private:
    std::string target_;
    bool committed_ = false;
    bool replacesOwnFile_ = false;
    unsigned mode_ = 0600;
};

// mode less the process's umask: what a file created with it gets.
unsigned NewFileMode(unsigned mode);

// True for the name of a CSafeFile's temporary file: a name, ".tmp" and six
// letters or digits.
bool IsSafeFileTemporaryName(const std::string& name);
// Removes the temporary files a save left when the program was killed during
// it: regular files of ours with such names in folder and every folder below
// it (links are not followed). Only while no save can run there, that is with
// the data folder's lock held. The number removed.
int RemoveLeftSafeFileTemporaries(const std::string& folder);

// Writes bytes to path through a CSafeFile, with mode for a new file; a
// private mode (nothing for group and others) is applied whatever stood
// there. False on any failure (the old file stays).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode = 0644);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Renames a file that could not be used so that it is kept for the user
// instead of being deleted or overwritten: to path + ".bad", or when that is
// taken to path + ".1.bad", ".2.bad" and so on; an earlier one is never
// replaced. Through a symbolic link the file it names is moved and the link
// stays (the next save through it makes the file anew). The name used goes to
// aside when given. False when nothing moved.
bool MoveFileAside(const std::string& path, std::string* aside = nullptr);
// Whether anything stands at path: a file, a folder, a link (even one that
// leads nowhere or to itself).
bool PathEntryExists(const std::string& path);
// Whether what stands at path can never be read as a file: a folder, a loop
// of links, anything but a regular file. Such a thing is damage, put aside
// at once; a file that only may not be read now (permissions) is not.
bool IsNeverReadableAsFile(const std::string& path);
