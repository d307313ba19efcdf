#include "platform/core/DataFolderLock.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a second process gets when it tries the folder; it ends at once, with
// or without releasing (a process that dies drops its lock with it).
CDataFolderLock::Result TryInChild(const std::string& root)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        CDataFolderLock lock;
        ::_exit(int(lock.Acquire(root)));
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    return CDataFolderLock::Result(WEXITSTATUS(status));
}

TEST(DataFolderLock, OneHolderPerFolder)
{
    TempDir root;
    CDataFolderLock first;
    ASSERT_EQ(first.Acquire(root.Path()), CDataFolderLock::acquired);
    EXPECT_TRUE(first.IsHeld());

    CDataFolderLock second;
    int holder = 0;
    EXPECT_EQ(second.Acquire(root.Path(), &holder), CDataFolderLock::inUse);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(holder, int(::getpid()));
    EXPECT_EQ(second.RefusalText(CDataFolderLock::inUse, root.Path(), holder),
              "another copy of the program (process " + std::to_string(::getpid()) +
                  ") is already using the data folder " + root.Path());
    EXPECT_EQ(TryInChild(root.Path()), CDataFolderLock::inUse);

    TempDir other; // another folder is free
    EXPECT_EQ(second.Acquire(other.Path()), CDataFolderLock::acquired);

    first.Release();
    EXPECT_EQ(TryInChild(root.Path()), CDataFolderLock::acquired);
    // The child ended without releasing: its lock went with it.
    EXPECT_EQ(first.Acquire(root.Path()), CDataFolderLock::acquired);
}

TEST(DataFolderLock, FolderThatCannotHoldTheLockFileIsRefused)
{
    TempDir root;
    CDataFolderLock lock;
    EXPECT_EQ(lock.Acquire(root.File("missing")), CDataFolderLock::unavailable);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_NE(lock.RefusalText(CDataFolderLock::unavailable, root.File("missing"), 0).find("cannot be locked"),
              std::string::npos);
}

} // namespace
