/*
 * Starts and ends the application object on temporary data folders and checks what one run leaves
 * for the next. The usual path is InitInstance, a change to the settings or to a global object,
 * ExitInstance, which saves, and then a second start that reads the files back. Hooks replace the
 * clock and the password prompt before the start, and the restart starter before the exit. The
 * mirror settings, the current folder and the restart flag belong to the process, so they can
 * carry over from one test to the next.
 */
#include "formula/FormulaTree.h"
#include "formula/interp/FormulaBinding.h"
#include "foundation/crypto/Md5.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/DataRoot.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "shell/startup/MoraineApp.h"
#include "shell/password/StartupPassword.h"
#include "tests/shell/ShellTestSupport.h"

#include "acquisition/DataProcessManager.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/AccelToolGroup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using shelltest::SHome;

namespace {

// Starts and ends once, with changes made in between.
void StartAndEnd(const SHome& home, const std::function<void(CMoraineApp&)>& change = {})
{
    CMoraineApp app(home.Args());
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    // An empty std::function throws when it is called, so a run without changes has to skip it.
    if (change)
        change(app);
    app.ExitInstance();
}

} // namespace

TEST(MoraineApp, FirstStartBuildsTheTreeAndSettingsSurviveARestart)
{
    SHome home;
    ScriptedMessageBoxes boxes;
    StartAndEnd(home, [&](CMoraineApp& app) {
        for (const char* f : {"Data", "System", "ExtDll", "temp", "Upgrade", "User/ini", "User/block/blkindex",
                              "User/layout", "User/workspace", "User/ctp", "Log"})
            EXPECT_EQ(DirectoryExists(home.File(f)), 1) << f;
        EXPECT_EQ(FileExists(home.File("User/ini/f10.ini")), 1);
        EXPECT_EQ(FileExists(home.File("System/scheme.dat")), 1);
        app.Globals().profile->Settings().SetInt(SET_KEEP_MIN1_DAYS, 33);
        // Parts of the program write the mirror directly; that must reach the file too.
        SetMirrorSetting(SET_UPGRADE_TIME, 1765432109.0);
    });
    EXPECT_EQ(FileExists(home.File("User/Settings.xml")), 1);
    EXPECT_EQ(FileExists(home.File("User/block/Block.xml")), 1);
    EXPECT_EQ(FileExists(home.File("User/accel.dat")), 1); // the default shortcuts and quick tools
    // Clearing the values in memory makes the second start prove that it read them from the file.
    ClearMirrorSettings();

    StartAndEnd(home, [&](CMoraineApp& app) {
        EXPECT_EQ(app.Globals().profile->Settings().GetInt(SET_KEEP_MIN1_DAYS), 33);
        EXPECT_EQ(GetMirrorSettingExact(SET_UPGRADE_TIME), 1765432109.0);
        ASSERT_NE(app.Globals().accelerators.Get(), nullptr);
        // The first run changed no shortcuts or tools, so these are the counts of the default sets
        // it wrote.
        EXPECT_EQ(app.Globals().accelerators->GetCount(), 66);
        EXPECT_FALSE(app.Globals().accelerators->IsModified()); // read back, not rebuilt
        EXPECT_EQ(app.Globals().quickTools->GetCount(), 6);
        EXPECT_NE(app.Globals().dataProcess->Dispatch(), nullptr);
    });
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
    ASSERT_EQ(chdir("/"), 0); // the profile makes the program folder the current one
}

TEST(MoraineApp, ObjectsAreCreatedSavedAndDeletedInTheirOrder)
{
    SHome home;
    CMoraineApp app(home.Args());
    ASSERT_TRUE(app.InitInstance()) << app.Error();
    app.ExitInstance();
    // The names are trace labels in the order of the steps. An object may have more than one step:
    // CAlertSys is created first and loaded later, after CConditionTreeCtl.
    const char* const created[] = {
        "CLogFile", "current main chart", "CUserInfoManager", "CGeneralCalcParam", "CMarketGroup",
        "CSecuritiesList", "CMoraineDoc", "CFormulaEditDoc", "CNewsDoc", "scheme pens and fonts",
        "CActionAnalyzer", "CActionPerformer", "CFormulaTree", "CFmlParamGroup", "CAccelGroup",
        "CStarFieldGroup", "CIndiSortGroup", "CCorrTemplGroup", "CFormulaTemplManager", "CDataThreadCalc",
        "CSecuDataCopy", "CBaseGraphicCtrl", "CLayoutTree", "GlobalManagers", "CDataProcessManager",
        "shared icon list 1", "shared icon list 2", "shared icon list 3", "CWebUrlTree", "keyboard wizard",
        "CPaintObjList", "CAlertSys", "CConditionTreeCtl", "CAlertSys load", "CUserNoteGroup",
        "CExtDefDataGroup", "CSelfDefDataGroup", "CPMConditionGroup", "CPatternMatchGroup", "CF10IniFile",
        "CBlkAnaObj", "program folder", "RestartRequested", "CCorrAnaObj", "CAutoUpgrade", "CCtpQuoteProcess"};
    // The saves have an order of their own and include names without a creation step, such as
    // CWorkSpaceManager and CCtpServerData.
    const char* const saved[] = {"CFormulaTree", "CConditionTreeCtl", "CFormulaTemplManager", "CAlertSys",
                                 "CPaintObjList", "CUserNoteGroup", "CFmlParamGroup", "CAccelGroup",
                                 "CGeneralCalcParam", "CIndiSortGroup", "CMarketGroup", "CLayoutTree",
                                 "CWorkSpaceManager", "CBlkAnaObj", "CWebUrlTree", "CCtpServerData",
                                 "CCtpListCtrlColumns"};
    // This is not simply the creation order reversed: CCtpQuoteProcess is created last and deleted
    // first, but CAccelGroup comes before CStarFieldGroup in both lists. Some created names, such
    // as CLogFile and CLayoutTree, have no delete entry.
    const char* const deleted[] = {
        "CCtpQuoteProcess", "CAutoUpgrade", "CCorrAnaObj", "CPMConditionGroup", "CPatternMatchGroup",
        "CExtDefDataGroup", "CSelfDefDataGroup", "CDataProcessManager", "GlobalManagers", "CUserNoteGroup",
        "CAlertSys", "CPaintObjList", "CAccelGroup", "CStarFieldGroup", "CIndiSortGroup", "keyboard wizard",
        "shared icon list 1", "shared icon list 2", "shared icon list 3", "CWebUrlTree", "CSecuritiesList",
        "CBaseGraphicCtrl", "CDataThreadCalc", "CSecuDataCopy", "CCorrTemplGroup", "CFmlParamGroup",
        "CFormulaTree", "CActionAnalyzer", "CActionPerformer", "CMarketGroup", "CUserInfoManager",
        "CFormulaEditDoc", "CMoraineDoc", "CNewsDoc", "scheme pens and fonts"};
    std::vector<std::string> expected;
    // Creations and saves are numbered from 1 separately, and deletions carry no number: "create 1
    // CLogFile", "save 1 CFormulaTree", "delete CCtpQuoteProcess". A step added in the middle
    // therefore shifts all later numbers of its group.
    int n = 0;
    for (const char* c : created)
        expected.push_back("create " + std::to_string(++n) + " " + c);
    n = 0;
    for (const char* s : saved)
        expected.push_back("save " + std::to_string(++n) + " " + s);
    for (const char* d : deleted)
        expected.push_back(std::string("delete ") + d);
    EXPECT_EQ(app.Trace(), expected);
    ASSERT_EQ(chdir("/"), 0);
}

TEST(MoraineApp, ProgramStartsInAFreshDataFolderAndExitsCleanly)
{
    SHome home;
    // Runs the real executable as a separate process. The offscreen platform needs no display, and
    // the picture hook ends the run by itself. Neither deep nor moraine exists yet, so the start
    // has to create the parent folder too.
    std::string cmd = "QT_QPA_PLATFORM=offscreen MORAINE_SCREENSHOT='" + home.File("shot.png") + "' '" + TERMINAL_PATH + "' --home '" + home.File("deep/moraine") + "' > /dev/null";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only if
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    EXPECT_EQ(FileExists(home.File("deep/moraine/User/Settings.xml")), 1);
    EXPECT_EQ(FileExists(home.File("deep/moraine/User/ini/f10.ini")), 1);
    // The system formulas come from the install's share folder on a first start.
    EXPECT_EQ(FileExists(home.File("deep/moraine/System/sysfml.dat")), 1);
    EXPECT_EQ(FileExists(home.dir.File("xdg/applications/moraineapp.desktop")), 1);
    EXPECT_EQ(FileExists(home.dir.File("xdg/mime/packages/moraineapp.xml")), 1);
}

TEST(MoraineApp, SystemFormulasArePutInPlaceAndLoaded)
{
    SHome home;
    // Has to be set before InitInstance, which puts the system formulas in place from this folder.
    setenv("MORAINE_SHARE_DIR", SHARE_DIR, 1);
    {
        CMoraineApp app(home.Args());
        ASSERT_TRUE(app.InitInstance()) << app.Error();
        CFormulaTree* tree = app.Globals().formulas.get();
        ASSERT_NE(tree, nullptr);
        EXPECT_NE(tree->FindFormula("MACD", 0), nullptr);
        // Running formulas find the program's tree and securities through
        // the one binding the program installs.
        ASSERT_NE(GetFormulaBinding(), nullptr);
        EXPECT_EQ(GetFormulaBinding()->Formulas(), tree);
        EXPECT_NE(GetFormulaBinding()->Securities(), nullptr);
        app.ExitInstance();
        // The tree and the securities list are deleted at exit, so a binding left behind would
        // hand out dangling pointers.
        EXPECT_EQ(GetFormulaBinding(), nullptr);
    }
    // The environment belongs to the process; without this, later tests would start with the
    // folder still set.
    unsetenv("MORAINE_SHARE_DIR");
    EXPECT_EQ(FileExists(home.File("System/sysfml.dat")), 1);
    ASSERT_EQ(chdir("/"), 0);
}

TEST(MoraineApp, TheStartupPasswordIsAskedForAndARefusalEndsWithoutWriting)
{
    // The password may be stored as a plain MD5 digest or in a salted form, and the start must
    // accept both.
    const std::string legacy = Md5HexString("密码");
    const std::string salted = startup_password::MakeStoredForm("新密码", 1000);
    struct Case {
        std::string stored;
        bool prompted; // the prompt returns OK
        std::string typed;
        bool starts;
    };
    // The third case types the right password but does not confirm the prompt, which must refuse
    // the start just as a wrong password does. The last one types the other form's password.
    const Case cases[] = {
        {legacy, true, "密码", true},  {legacy, true, "密吗", false}, {legacy, false, "密码", false},
        {salted, true, "新密码", true}, {salted, true, "密码", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " " + c.typed);
        SHome home;
        StartAndEnd(home, [&](CMoraineApp&) {
            g_generalCalcParam.m_others.m_bAskPassword = 1;
            g_generalCalcParam.m_others.m_strPassword = c.stored;
            // The fields are changed directly on the global object, so the flag that marks them
            // for saving is set by hand.
            g_generalCalcParam.m_bModified = true;
        });
        // Read after the password is stored, so a later difference can only come from the second
        // start.
        std::string before;
        ASSERT_TRUE(ReadWholeFile(home.File("User/Settings.xml"), before));
        ScriptedMessageBoxes boxes;
        {
            CMoraineApp app(home.Args());
            int asked = 0;
            // The prompt must be in place before InitInstance, which asks for the password exactly
            // once, even if the answer is wrong.
            app.SetPasswordPrompt([&](std::string& typed) {
                ++asked;
                typed = c.typed;
                return c.prompted;
            });
            EXPECT_EQ(app.InitInstance(), c.starts);
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(app.EndsAtOnce(), !c.starts);
            // A refusal is an ordinary end and not a failure: InitInstance returns false, yet the
            // exit code stays 0.
            EXPECT_EQ(app.ExitCode(), 0);
            // A refused start writes nothing: here the settings change...
            app.Globals().profile->Settings().SetInt(SET_KEEP_MIN1_DAYS, 77);
            // After a refusal only the destructor runs, and it must not save the changed setting
            // either.
            if (c.starts)
                app.ExitInstance();
        }
        EXPECT_EQ(boxes.Texts(), c.starts ? std::vector<std::string>{} : std::vector<std::string>{"启动密码错误"});
        std::string after;
        ASSERT_TRUE(ReadWholeFile(home.File("User/Settings.xml"), after));
        // ...and reach the file only when the start went on.
        EXPECT_EQ(after == before, !c.starts);
    }
    ASSERT_EQ(chdir("/"), 0);
}

TEST(MoraineApp, TheWeeklyBackupRunsWhenDueAndNotOtherwise)
{
    SHome home;
    const int64_t last = 1700000000;
    const std::string backups = home.dir.File("backups/");
    StartAndEnd(home, [&](CMoraineApp& app) {
        // These values reach the file at the end of this first run; the starts below read them
        // back and decide on the backup.
        app.Globals().profile->Settings().SetInt(SET_WEEKLY_BACKUP, 1);
        CBackupParam& b = g_generalCalcParam.m_backup;
        b.m_nKinds = 16; // Settings.xml
        b.m_nLastTime = int(last);
        b.m_strFolder = backups;
        b.m_bCompress = 1;
        g_generalCalcParam.m_bModified = true;
    });
    struct Case {
        int64_t now;
        bool runs;
    };
    // One hour short of seven days is not due, exactly seven days is: 1700000000 + 604800 =
    // 1700604800. The case that is not due comes first, as a backup would move the stored time.
    for (const Case& c : {Case{last + 7 * 86400 - 3600, false}, Case{last + 7 * 86400, true}}) {
        CMoraineApp app(home.Args());
        // Has to be set before InitInstance, because the backup is decided during the start.
        app.SetClock([&] { return c.now; });
        ASSERT_TRUE(app.InitInstance()) << app.Error();
        // The stored time moves only when a backup runs, so it also tells whether one ran.
        EXPECT_EQ(g_generalCalcParam.m_backup.m_nLastTime, c.runs ? int(c.now) : int(last));
        app.ExitInstance();
    }
    // 1700604800 is 2023-11-22 in China.
    EXPECT_EQ(FileExists(backups + "20231122.zip"), 1);
    ASSERT_EQ(chdir("/"), 0);
}

TEST(MoraineApp, ARestartStartsOurOwnProgramOnTheFreedFolder)
{
    SHome home;
    ScriptedMessageBoxes boxes;
    // The starter reports success in the first round and failure in the second, so exactly one
    // message is expected after both.
    for (bool starts : {true, false}) {
        CMoraineApp app(home.Args());
        ASSERT_TRUE(app.InitInstance()) << app.Error();
        std::vector<std::string> started;
        bool folderFree = false;
        app.SetRestartStarter([&](const std::string& program, const std::vector<std::string>& args) {
            started.push_back(program);
            started.insert(started.end(), args.begin(), args.end());
            // Plays the part of the new copy: it can take the lock only if the ending program has
            // already let go of the folder when it calls the starter.
            CDataFolderLock next;
            folderFree = next.Acquire(home.Root()) == CDataFolderLock::acquired;
            return starts;
        });
        CMoraineApp::RequestRestart();
        app.ExitInstance();
        // The new copy gets the same data folder as the old one, passed explicitly.
        EXPECT_EQ(started, (std::vector<std::string>{GetExecutablePath(), "--home", home.Root()}));
        EXPECT_TRUE(folderFree) << "the new copy must not take the old one for a running copy";
    }
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"重启失败,请手动启动系统"});
    // The request is a process-wide flag. If the exit left it set, the next application object to
    // end would start a program as well.
    EXPECT_FALSE(CMoraineApp::IsRestartRequested());
    ASSERT_EQ(chdir("/"), 0);
}

TEST(MoraineApp, OnlyAFileEndingInFmlIsAFormulaFile)
{
    // The ending must match in case and include the dot, so a file named just fml does not count.
    EXPECT_TRUE(CMoraineApp::IsFormulaFile("/a/x.fml"));
    EXPECT_TRUE(CMoraineApp::IsFormulaFile("x.y.fml"));
    EXPECT_FALSE(CMoraineApp::IsFormulaFile("x.FML"));
    EXPECT_FALSE(CMoraineApp::IsFormulaFile("x.txt"));
    EXPECT_FALSE(CMoraineApp::IsFormulaFile("fml"));
}

// The data folder holds the login word and the password digest.
TEST(MoraineApp, ANewDataFolderIsTheUsersAloneAndAnOpenOneIsSaidSo)
{
    struct Case {
        const char* what;
        int existing; // the mode of a folder already there, -1 for none
        unsigned after;
        bool warned;
    };
    const Case cases[] = {
        {"a new folder", -1, 0700, false},
        {"a private folder", 0700, 0700, false},
        {"a folder others may read", 0755, 0755, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SHome home;
        // With -1 the folder is left for the program to create, which must give it mode 0700.
        if (c.existing >= 0)
            ASSERT_EQ(::mkdir(home.Root().c_str(), mode_t(c.existing)), 0);
        ::testing::internal::CaptureStderr();
        StartAndEnd(home);
        const std::string said = ::testing::internal::GetCapturedStderr();
        struct stat st {};
        ASSERT_EQ(::stat(home.Root().c_str(), &st), 0);
        // The mask drops the file type bits. A folder that was already there keeps its mode: 0755
        // brings a warning but is not changed.
        EXPECT_EQ(st.st_mode & 0777, c.after);
        // The search result is compared as a bool, so a warning about a private folder fails the
        // test just as a missing one does for an open folder.
        EXPECT_EQ(said.find("other users can read the data folder " + home.Root()) != std::string::npos, c.warned)
            << said;
        // Done in each round, because each round has its own home that is destroyed at its end.
        ASSERT_EQ(chdir("/"), 0);
    }
}

// A kill in the middle of a save leaves its temporary file beside the store:
// the next start removes it, and nothing else of the same look.
TEST(MoraineApp, TemporaryFilesOfSavesCutShortAreRemovedAtTheNextStart)
{
    SHome home;
    // The first run creates the User folder that both files are put into.
    StartAndEnd(home);
    // Has the form of a save's temporary file: the store's name, .tmp and six more characters.
    const std::string left = home.File("User/accel.dat.tmpQ2w3E4");
    // Ends in .tmp with nothing after it, so the cleanup must not take it for such a file.
    const std::string mine = home.File("User/notes.tmp");
    ASSERT_TRUE(WriteFileAtomically(left, "cut short"));
    ASSERT_TRUE(WriteFileAtomically(mine, "the user's"));
    StartAndEnd(home);
    EXPECT_EQ(FileExists(left), 0);
    EXPECT_EQ(FileExists(mine), 1);
    ASSERT_EQ(chdir("/"), 0);
}
