#include "foundation/util/FolderUtil.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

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
