#pragma once
// One running copy of the program per data folder: an exclusive flock on a
// lock file in the data root, held from start-up until the process ends (the
// system drops it with the process, so a crash leaves no stale lock). The
// holder writes its process id into the file, for the message a second copy
// shows.

#include <string>

class CDataFolderLock {
public:
    static constexpr const char* kFileName = "terminal.lock";

    enum Result {
        acquired,    // this object holds the folder now
        inUse,       // another copy holds it
        unavailable, // the lock file cannot be made or locked (see the error text)
    };

    CDataFolderLock() = default;
    ~CDataFolderLock() { Release(); }
    CDataFolderLock(const CDataFolderLock&) = delete;
    CDataFolderLock& operator=(const CDataFolderLock&) = delete;

    // Takes the lock on root's lock file without waiting. On inUse, holder
    // is the process id the running copy wrote (0 when unknown).
    Result Acquire(const std::string& root, int* holder = nullptr);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

    // The text for the user after an Acquire that did not give acquired.
    std::string RefusalText(Result result, const std::string& root, int holder) const;

private:
    int fd_ = -1;
    int error_ = 0;
};
