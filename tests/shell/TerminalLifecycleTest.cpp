/*
 * Runs complete starts and exits of the program in temporary data folders, in the test's own
 * process through CTerminalLifecycle and once as a separate process. Start prepares the folder
 * tree, the settings and the formulas under the given root; after Shutdown the tests look at what
 * is left on disk. The setting mirror, the formula binding, the environment and the current folder
 * belong to the process and not to one app object, so the tests clear or check them between runs.
 */
#include "formula/FormulaTree.h"
#include "formula/interp/FormulaBinding.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "shell/TerminalLifecycle.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(TerminalLifecycle, FirstStartBuildsTheTreeAndSettingsSurviveARestart)
{
    TempDir root;
    ScriptedMessageBoxes boxes;
    {
        // The inner scope destroys the first app before the second one starts, as in a real
        // restart.
        CTerminalLifecycle app;
        std::string error;
        ASSERT_TRUE(app.Start(root.Path(), error)) << error;
        for (const char* f : {"Data", "System", "ExtDll", "temp", "Upgrade", "User/ini", "User/block/blkindex",
                              "User/layout", "User/workspace", "User/ctp", "Log"})
            EXPECT_EQ(DirectoryExists(root.File(f)), 1) << f;
        EXPECT_EQ(FileExists(root.File("User/ini/f10.ini")), 1);
        EXPECT_EQ(FileExists(root.File("System/scheme.dat")), 1);

        app.Profile()->Settings().SetInt(SET_KEEP_MIN1_DAYS, 33);
        // Parts of the program write the mirror directly; that must reach the file too.
        SetMirrorSetting(SET_UPGRADE_TIME, 1765432109.0);
        app.Shutdown();
    }
    EXPECT_EQ(FileExists(root.File("User/Settings.xml")), 1);
    EXPECT_EQ(FileExists(root.File("User/block/Block.xml")), 1);
    // The mirror outlives the app. Without this the upgrade time could still be there from the
    // first run, and the check below would pass even if the file had lost it.
    ClearMirrorSettings();

    CTerminalLifecycle again;
    std::string error;
    ASSERT_TRUE(again.Start(root.Path(), error)) << error;
    EXPECT_EQ(again.Profile()->Settings().GetInt(SET_KEEP_MIN1_DAYS), 33);
    EXPECT_EQ(GetMirrorSettingExact(SET_UPGRADE_TIME), 1765432109.0);
    again.Shutdown();
    // The streamed part is evaluated only when the check fails, so [0] is never applied to an
    // empty list.
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
    // The profile makes the program folder the current one; leave it before it goes.
    ASSERT_EQ(chdir("/"), 0);
}

TEST(TerminalLifecycle, ProgramStartsInAFreshDataFolderAndExitsCleanly)
{
    TempDir dir;
    std::string home = dir.File("home/moraine");
    // The quotes keep a path with spaces in one piece for the shell.
    std::string cmd = std::string("'") + TERMINAL_PATH + "' --home '" + home + "' > /dev/null";
    int rc = std::system(cmd.c_str());
    // The exit status means something only if the process ended normally, so this is checked
    // first.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    EXPECT_EQ(FileExists(home + "/User/Settings.xml"), 1);
    EXPECT_EQ(FileExists(home + "/User/ini/f10.ini"), 1);
    // The system formulas come from the install's share folder on a first start.
    EXPECT_EQ(FileExists(home + "/System/sysfml.dat"), 1);
}

TEST(TerminalLifecycle, SystemFormulasArePutInPlaceAndLoaded)
{
    TempDir root;
    // Has to be set before Start, which fetches the formulas; the 1 replaces a value already in
    // the environment.
    setenv("MORAINE_SHARE_DIR", SHARE_DIR, 1);
    {
        CTerminalLifecycle app;
        std::string error;
        ASSERT_TRUE(app.Start(root.Path(), error)) << error;
        ASSERT_NE(app.Formulas(), nullptr);
        EXPECT_NE(app.Formulas()->FindFormula("MACD", 0), nullptr);
        // Running formulas find the program's tree and securities through
        // the one binding the program installs.
        ASSERT_NE(GetFormulaBinding(), nullptr);
        EXPECT_EQ(GetFormulaBinding()->Formulas(), app.Formulas());
        EXPECT_NE(GetFormulaBinding()->Securities(), nullptr);
        app.Shutdown();
        // Checked while app still exists: Shutdown itself takes the binding away, not the
        // destructor.
        EXPECT_EQ(GetFormulaBinding(), nullptr);
    }
    unsetenv("MORAINE_SHARE_DIR");
    EXPECT_EQ(FileExists(root.File("System/sysfml.dat")), 1);
    ASSERT_EQ(chdir("/"), 0);
}
