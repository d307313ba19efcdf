#include "foundation/util/FolderUtil.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "shell/startup/MoraineApp.h"
#include "shell/runningcopy/RunningCopyChannel.h"
#include "tests/shell/SecondStart.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TempDir.h"

#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

TEST(SecondCopy, IsRefusedWithAClearMessageAndAFailingExit)
{
    TempDir dir;
    const std::string home = dir.File("home");
    ASSERT_TRUE(CreateDirectoryTree(home));
    CDataFolderLock running; // the copy already at work on the folder
    ASSERT_EQ(running.Acquire(home), CDataFolderLock::acquired);

    const std::string out = dir.File("out.txt");
    std::string cmd = std::string("'") + TERMINAL_PATH + "' --home '" + home + "' > '" + out + "' 2>&1";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_NE(WEXITSTATUS(rc), 0);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(out, text));
    EXPECT_NE(text.find("is already using the data folder " + home), std::string::npos) << text;
    EXPECT_EQ(FileExists(home + "/User/Settings.xml"), 0) << "the second copy touched nothing";
}


TEST(SecondCopy, HandsItsFormulaFileToTheRunningCopyWhichAsksBeforeImporting)
{
    shelltest::SHome home;
    ScriptedMessageBoxes boxes({IDNO, IDYES});
    CMoraineApp first(home.Args());
    ASSERT_TRUE(first.InitInstance()) << first.Error();
    std::vector<std::string> imported;
    first.SetFormulaImporter([&](const std::string& f) { imported.push_back(f); });

    const std::string path = home.dir.File("x.fml");
    std::string said;
    EXPECT_EQ(shelltest::RunSecondStart(home.dir.Path(), home.Root(), "x.fml", &said), 0); // answered No
    // The second start says in one line what became of it, naming the file
    // as it sent it: made absolute against its own working folder.
    EXPECT_NE(said.find("terminal: handed over to the copy already running on " + home.Root() + ", with " + path + "\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(shelltest::RunSecondStart(home.dir.Path(), home.Root(), "x.fml"), 0); // answered Yes
    // A name that is no formula file only brings the running copy forward.
    EXPECT_EQ(shelltest::RunSecondStart(home.dir.Path(), home.Root(), "x.txt", &said), 0);
    EXPECT_NE(said.find("terminal: handed over to the copy already running on " + home.Root() + "\n"), std::string::npos)
        << said;
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"是否导入公式文件" + path + "?", "是否导入公式文件" + path + "?"}));
    EXPECT_EQ(imported, std::vector<std::string>{path});
    first.ExitInstance();
    ASSERT_EQ(chdir("/"), 0);
}

TEST(SecondCopy, TheSocketLivesInAPrivateFolderOfTheUser)
{
    shelltest::SHome home;
    // Short and of its own, as a real runtime folder is: a socket's path has
    // room for about a hundred bytes, which a test folder deep in the build
    // tree may already take.
    char runtimeTemplate[] = "/tmp/moraine-run-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeTemplate), nullptr);
    const std::string runtime = runtimeTemplate;
    struct SRemoved {
        std::string path;
        ~SRemoved() { std::filesystem::remove_all(path); }
    } removed{runtime};
    ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::string error;
    EXPECT_EQ(CRunningCopyChannel::SocketPath(home.Root(), &error), "") << "a folder others may enter is refused";
    ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);
    const std::string socket = CRunningCopyChannel::SocketPath(home.Root(), &error);
    ASSERT_EQ(socket.rfind(runtime + "/moraine/terminal-", 0), 0u) << error;
    struct stat st {};
    ASSERT_EQ(stat((runtime + "/moraine").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    unsetenv("XDG_RUNTIME_DIR");
}

// Where no runtime folder is set, the socket lives in the data folder: a
// folder another user made first in /tmp changes nothing, and the data
// folder named as "DIR/./" or through a link is the same one. The other
// user's folder is a tmpfs mounted in a mount namespace of its own, so
// nothing else on the machine sees it, and the rest of /tmp (where a clone
// and its build may live) stays in sight.
TEST(SecondCopy, AFolderAnotherUserTookInTmpDoesNotStopTheHandOver)
{
    const std::string base = std::string(MORAINE_TEST_TMP) + "/second-copy-XXXXXX";
    std::filesystem::create_directories(MORAINE_TEST_TMP);
    std::string work = base;
    ASSERT_NE(mkdtemp(work.data()), nullptr);
    const std::string home = work + "/home";
    ASSERT_TRUE(WriteFileAtomically(work + "/x.fml", "formula"));
    ASSERT_TRUE(WriteFileAtomically(work + "/run.sh", R"(
T="$1"; H="$2"; W="$3"
D=/tmp/moraine-$(id -u)
if [ ! -e "$D" ]; then mkdir "$D" || exit 91; trap 'umount "$D" 2>/dev/null; rmdir "$D"' EXIT; fi
mount -t tmpfs -o mode=0777,uid=65534,gid=65534 none "$D" || exit 90
unset XDG_RUNTIME_DIR
export QT_QPA_PLATFORM=offscreen
"$T" --no-splash --home "$H" > "$W/first.out" 2>&1 &
first=$!
i=0
while [ ! -S "$H/run/terminal.sock" ]; do
    i=$((i + 1)); [ $i -gt 1200 ] && { kill -9 $first; exit 92; }
    sleep 0.1
done
cd "$W"
"$T" --no-splash --home "$H/./" x.fml > second.out 2>&1; echo "dot $?" >> rc
ln -s "$H" link
"$T" --no-splash --home "$W/link" > third.out 2>&1; echo "link $?" >> rc
kill -TERM $first; wait $first; echo "first $?" >> rc
)"));
    const std::string cmd = "unshare -m sh '" + work + "/run.sh' '" + TERMINAL_PATH + "' '" + home + "' '" + work + "'";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    ASSERT_EQ(WEXITSTATUS(rc), 0) << "90: no tmpfs, 91: no hostile folder, 92: the first copy never listened";
    std::string results, first;
    ASSERT_TRUE(ReadWholeFile(work + "/rc", results));
    ReadWholeFile(work + "/first.out", first);
    // Both later starts handed over and ended at once; the first ended in
    // order on SIGTERM while its import question was open.
    EXPECT_EQ(results, "dot 0\nlink 0\nfirst 0\n") << first;
    std::filesystem::remove_all(work);
}
