// A test's own folder does not outlive the process that made it: it goes
// when the process exits without unwinding to it, and when the process ends
// on termination, interrupt or an abort; a process killed outright leaves it
// under the build's test-tmp, where the next folder made removes it.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child makes a folder with a file in it, tells its path through the pipe
// and ends as end says; the path comes back once the child is gone.
template <typename End>
std::string FolderOfChildThat(End end)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto* dir = new TempDir; // never unwound
        std::FILE* f = std::fopen(dir->File("data").c_str(), "w");
        if (f) {
            std::fputs("x", f);
            std::fclose(f);
        }
        std::filesystem::create_directories(dir->File("sub/deeper"));
        const std::string path = dir->Path() + "\n";
        if (write(fds[1], path.data(), path.size()) != static_cast<ssize_t>(path.size()))
            _exit(3);
        close(fds[1]);
        end();
        _exit(4);
    }
    close(fds[1]);
    std::string path;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        path += c;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return path;
}

TEST(TestFolderCleanUp, TheFolderGoesHoweverTheProcessEndsThatCanStillAct)
{
    const struct {
        const char* what;
        void (*end)();
    } cases[] = {
        {"exit without unwinding", [] { std::exit(0); }},
        {"terminated", [] { raise(SIGTERM); }},
        {"interrupted", [] { raise(SIGINT); }},
        {"aborted", [] { std::abort(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = FolderOfChildThat(c.end);
        ASSERT_FALSE(path.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(TestFolderCleanUp, AKilledProcessesFolderIsUnderTheBuildAndGoesWithTheNextFolder)
{
    const std::string path = FolderOfChildThat([] { raise(SIGKILL); });
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(MORAINE_TEST_TMP));
    TempDir next;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(next.Path()));
}

TEST(TestFolderCleanUp, AForkedChildLeavesItsParentsFolderAlone)
{
    TempDir mine;
    const std::string child = FolderOfChildThat([] { std::exit(0); });
    EXPECT_FALSE(std::filesystem::exists(child));
    EXPECT_TRUE(std::filesystem::exists(mine.Path()));
}

} // namespace
