#include "foundation/util/FolderUtil.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "shell/startup/MoraineApp.h"
#include "shell/runningcopy/RunningCopyChannel.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TempDir.h"

#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

namespace {

// Runs a second start on the folder while the test's copy serves it.
int RunSecondStart(const shelltest::SHome& home, const std::string& file)
{
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(home.dir.Path()));
    second.start(TERMINAL_PATH, {"--home", QString::fromStdString(home.Root()), QString::fromStdString(file)});
    // The running copy answers through this process's event loop, so it
    // turns while the second start runs. Once the end has been seen by that
    // loop, waitForFinished has nothing left to wait for and returns false:
    // the state says when to stop.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (second.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < giveUp)
        if (!second.waitForFinished(10))
            QCoreApplication::processEvents();
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(5000);
        return -1;
    }
    QCoreApplication::processEvents();
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

} // namespace

TEST(SecondCopy, HandsItsFormulaFileToTheRunningCopyWhichAsksBeforeImporting)
{
    shelltest::SHome home;
    ScriptedMessageBoxes boxes({IDNO, IDYES});
    CMoraineApp first(home.Args());
    ASSERT_TRUE(first.InitInstance()) << first.Error();
    std::vector<std::string> imported;
    first.SetFormulaImporter([&](const std::string& f) { imported.push_back(f); });

    const std::string path = home.dir.File("x.fml");
    EXPECT_EQ(RunSecondStart(home, "x.fml"), 0); // answered No
    EXPECT_EQ(RunSecondStart(home, "x.fml"), 0); // answered Yes
    // A name that is no formula file only brings the running copy forward.
    EXPECT_EQ(RunSecondStart(home, "x.txt"), 0);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"是否导入公式文件" + path + "?", "是否导入公式文件" + path + "?"}));
    EXPECT_EQ(imported, std::vector<std::string>{path});
    first.ExitInstance();
    ASSERT_EQ(chdir("/"), 0);
}

TEST(SecondCopy, TheSocketLivesInAPrivateFolderOfTheUser)
{
    shelltest::SHome home;
    const std::string runtime = home.dir.File("run");
    ASSERT_EQ(mkdir(runtime.c_str(), 0755), 0);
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
