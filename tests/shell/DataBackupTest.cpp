/*
 * Exercises backup and restore of the user's data files on a temporary root: copying to a dated
 * folder or zip, staging a restore and putting it in place. RestoreData copies the chosen files
 * into restore.stage, and ApplyStagedRestore, which the tests call as the next start would, moves
 * them to their destinations. Tests cut or spoil either phase and then compare the files on disk,
 * which must end up as one whole set, old or restored. The archive tests check which entry names
 * are unpacked. The backup time lives in the global g_generalCalcParam, which the fixture resets
 * before each test.
 */
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/zip/QvZip.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "shell/backup/BackupArchive.h"
#include "shell/backup/DataBackup.h"
#include "shell/startup/MoraineApp.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In UTC this is still 21 November, 22:13:20, so the name 20231122 expected below also shows that
// the day is taken in China's time.
const int64_t kNow = 1700604800; // 2023-11-22 in China

// Lists one level only. The directory iterator gives no fixed order, so the names are sorted to
// make them comparable.
std::vector<std::string> TempDirList(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A data root in a temporary folder with one file for each place a group uses and a small layout
// tree. Each test starts from these bytes.
class DataBackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = m_dir.File("root");
        // The initialiser goes by position: block, system, user, ini and layout folder. Each path
        // ends with a slash.
        m_folders = {m_root + "/User/block/", m_root + "/System/", m_root + "/User/", m_root + "/User/ini/",
                     m_root + "/User/layout/"};
        for (const auto& [path, bytes] : Files())
            Put(path, bytes);
        Put(m_root + "/User/layout/day/one.lyt", "layout one");
        Put(m_root + "/User/layout/two.lyt", "layout two");
        // The backup writes to these globals, so values left by another test could make the checks
        // of the time and the modified flag pass wrongly.
        g_generalCalcParam.m_backup.m_nLastTime = 0;
        g_generalCalcParam.m_bModified = false;
    }
    // Every file of the groups, with bytes of its own.
    std::vector<std::pair<std::string, std::string>> Files() const
    {
        std::vector<std::pair<std::string, std::string>> files;
        // Fourteen files. The counts of 14 and 18 expected further down depend on this list. Each
        // file's bytes name its own path, so a file put back in the wrong place is noticed.
        for (const char* f : {"User/block/Block.xml", "System/sysfml.dat", "User/userfml.dat", "User/line.dat",
                              "User/alert.dat", "User/Settings.xml", "User/ini/generalparam.ini",
                              "User/ini/f10.ini", "User/Server.ini", "System/scheme.dat", "User/accel.dat",
                              "User/usernote.dat", "User/urlset.dat", "System/market.dat"})
            files.emplace_back(m_root + "/" + f, std::string("bytes of ") + f);
        return files;
    }
    static void Put(const std::string& path, const std::string& bytes)
    {
        CreateFolderOfPath(path);
        // A failed ASSERT leaves Put only. The calling test is marked as failed but goes on.
        ASSERT_TRUE(WriteFileAtomically(path, bytes));
    }
    static std::string Read(const std::string& path)
    {
        std::string bytes;
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
        return bytes;
    }
    // Makes a new object for each call, so a restore cannot lean on members set by an earlier
    // backup.
    CDataBackup Backup() const { return CDataBackup(m_root, m_folders); }

    TempDir m_dir;
    std::string m_root;
    SBackupFolders m_folders;
};

} // namespace

TEST_F(DataBackupTest, AFolderBackupCopiesTheChosenGroupsAndTheLayoutTree)
{
    ScriptedMessageBoxes boxes;
    ::unlink((m_root + "/User/alert.dat").c_str()); // a missing file is left out, not a failure
    const std::string backups = m_dir.File("backups/");
    ASSERT_TRUE(Backup().BackupData(false, BACKUP_FORMULAS | BACKUP_ALERTS | BACKUP_LAYOUTS, backups, true, kNow));
    // alert.dat is missing here although its group was chosen, because it was deleted above.
    EXPECT_EQ(TempDirList(backups + "20231122"), (std::vector<std::string>{"layout", "sysfml.dat", "userfml.dat"}));
    EXPECT_EQ(Read(backups + "20231122/sysfml.dat"), "bytes of System/sysfml.dat");
    EXPECT_EQ(Read(backups + "20231122/layout/day/one.lyt"), "layout one");
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"备份完成!"});
    EXPECT_EQ(g_generalCalcParam.m_backup.m_nLastTime, int(kNow));
    EXPECT_TRUE(g_generalCalcParam.m_bModified);

    // Again on the same day: the same folder, its copies replaced.
    Put(m_root + "/User/userfml.dat", "changed");
    // One minute later is the same day, so the existing dated folder is written to again.
    ASSERT_TRUE(Backup().BackupData(false, BACKUP_FORMULAS, backups, false, kNow + 60));
    EXPECT_EQ(Read(backups + "20231122/userfml.dat"), "changed");
    // Nothing chosen, or nothing there: no backup and the time stays.
    EXPECT_FALSE(Backup().BackupData(false, 0, backups, true, kNow + 120));
    // The alerts group is chosen, but its only file was deleted at the start of the test, so there
    // is nothing to pack.
    EXPECT_FALSE(Backup().BackupData(true, BACKUP_ALERTS, backups, true, kNow + 120));
    // The last time is that of the second backup; the two failed ones at kNow + 120 must not move
    // it.
    EXPECT_EQ(g_generalCalcParam.m_backup.m_nLastTime, int(kNow + 60));
}

TEST_F(DataBackupTest, AZipBackupPassesOtherCheckersAndARestorePutsEachFileBack)
{
    const std::string backups = m_dir.File("backups/");
    // This mask takes in all 14 files and the layout tree, as the entry count below confirms.
    ASSERT_TRUE(Backup().BackupData(true, 0x7FF, backups, false, kNow));
    const std::string zip = backups + "20231122.zip";
    std::string out;
    EXPECT_EQ(std::system(("unzip -tq '" + zip + "' > /dev/null").c_str()), 0);
    // testzip returns None when each entry reads back with the right checksum. If the assert fails
    // nothing is printed, so the fgets below gets no line and the test stops there.
    const std::string py = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                           "assert z.testzip() is None; print(len(z.namelist()))\" '" + zip + "'";
    FILE* p = popen(py.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    pclose(p);
    EXPECT_STREQ(line, "18\n"); // 14 files, the layout folder, a sub-folder and two layouts

    // The restore dialog unpacks into a folder of its own first.
    const std::string unpacked = m_dir.File("unpacked");
    // The count includes folder entries: 14 files, 2 folders and 2 layouts make 18.
    EXPECT_EQ(CQvZip::Unzip(zip, unpacked), 18);
    for (const auto& [path, bytes] : Files())
        Put(path, "changed since");
    ScriptedMessageBoxes boxes({IDYES});
    // The last argument asks for the source folder to be removed after staging. That suits a
    // temporary unpacked folder, not a backup the user keeps.
    ASSERT_TRUE(Backup().RestoreData(unpacked + "/", 0x7FF, true));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"数据恢复需要关闭客户端,是否继续"});
    EXPECT_EQ(DirectoryExists(unpacked), 0) << "the unpacked folder goes once staged";
    // Nothing is touched while the program runs...
    EXPECT_EQ(Read(m_root + "/System/market.dat"), "changed since");
    // ...the next start puts every file back before anything loads.
    EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 14);
    for (const auto& [path, bytes] : Files())
        EXPECT_EQ(Read(path), bytes);
    EXPECT_EQ(DirectoryExists(m_root + "/restore.stage"), 0);
    // The stage was used up, so a further start finds nothing to do.
    EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 0);
}

TEST_F(DataBackupTest, ARestoreTakesExactNamesOfTheChosenGroupsOnly)
{
    const std::string source = m_dir.File("source");
    Put(source + "/Block.xml", "blocks");
    Put(source + "/notes.txt", "other");
    Put(source + "/MARKET.DAT", "not quite the name");
    Put(source + "/userfml.dat", "formulas, a group not chosen");
    // Two groups are chosen. Block.xml matches; MARKET.DAT differs in case, notes.txt belongs to
    // no group and userfml.dat to one not chosen, so one file remains.
    const std::vector<SBackupFile> files = Backup().MatchRestoreFiles(source, BACKUP_BLOCKS | BACKUP_MARKETS);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].destination, m_root + "/User/block/Block.xml");

    ScriptedMessageBoxes boxes({IDNO});
    EXPECT_FALSE(Backup().RestoreData(source, BACKUP_BLOCKS, false)); // answered No
    EXPECT_EQ(DirectoryExists(m_root + "/restore.stage"), 0);
    // The source holds no file of the notes group, so the user is told that at once and is not
    // asked about closing the program.
    EXPECT_FALSE(Backup().RestoreData(source, BACKUP_NOTES, false));
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"数据恢复需要关闭客户端,是否继续", "所选目录未发现有效数据文件"}));
}

TEST_F(DataBackupTest, AnInterruptedRestoreLeavesEveryStoreWhole)
{
    const std::string source = m_dir.File("source");
    Put(source + "/Block.xml", "restored blocks");
    Put(source + "/market.dat", "restored markets");
    // Two answers, one for each RestoreData below.
    ScriptedMessageBoxes boxes({IDYES, IDYES});

    // Cut off while staging: no manifest yet, so nothing is applied.
    ASSERT_TRUE(Backup().RestoreData(source, 0x7FF, false));
    // Removing the manifest leaves the stage as a cut before its last step would: files present,
    // but no sign that they are complete.
    ASSERT_EQ(::unlink((m_root + "/restore.stage/manifest").c_str()), 0);
    EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 0);
    EXPECT_EQ(Read(m_root + "/User/block/Block.xml"), "bytes of User/block/Block.xml");
    EXPECT_EQ(DirectoryExists(m_root + "/restore.stage"), 0);

    // Cut off while applying: one file put back, the next start finishes.
    ASSERT_TRUE(Backup().RestoreData(source, 0x7FF, false));
    Put(m_root + "/User/block/Block.xml", "restored blocks");
    // Block.xml already has its new bytes, yet it counts again. Putting a file back twice does no
    // harm, so the result is 2 and not 1.
    EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 2);
    EXPECT_EQ(Read(m_root + "/User/block/Block.xml"), "restored blocks");
    EXPECT_EQ(Read(m_root + "/System/market.dat"), "restored markets");
}

// Takes the real application through three runs: the first saves 33, the second backs up, stages a
// restore and saves 55, and the third must load 33.
TEST(DataRestore, TheProgramStartsOverAndLoadsTheRestoredStores)
{
    shelltest::SHome home;
    ScriptedMessageBoxes boxes({IDYES});
    {
        CMoraineApp app(home.Args());
        ASSERT_TRUE(app.InitInstance()) << app.Error();
        app.Globals().profile->Settings().SetInt(SET_KEEP_MIN1_DAYS, 33);
        app.ExitInstance();
    }
    const std::string backups = home.dir.File("backups/");
    {
        CMoraineApp app(home.Args());
        ASSERT_TRUE(app.InitInstance()) << app.Error();
        // The folders come from the running profile and not from a list in the test, so they are
        // the ones the program itself uses.
        CDataBackup backup(home.Root(), SBackupFolders::FromProfile(*app.Globals().profile));
        ASSERT_TRUE(backup.BackupData(false, BACKUP_BLOCKS | BACKUP_MARKETS | BACKUP_SETTINGS, backups, false, kNow));
        ASSERT_TRUE(backup.RestoreData(backups + "20231122/", BACKUP_BLOCKS | BACKUP_MARKETS | BACKUP_SETTINGS, false));
        // Set after the backup and the staging, so 55 is newer than both. Reading 55 in the third
        // run would mean the staged files were not applied, or were applied after the settings had
        // been loaded.
        app.Globals().profile->Settings().SetInt(SET_KEEP_MIN1_DAYS, 55);
        app.ExitInstance(); // saves its stores over the files; the staging wins at the next start
    }
    CMoraineApp again(home.Args());
    // InitInstance has to apply the stage before it reads the settings.
    ASSERT_TRUE(again.InitInstance()) << again.Error();
    EXPECT_EQ(again.Globals().profile->Settings().GetInt(SET_KEEP_MIN1_DAYS), 33);
    again.ExitInstance();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"数据恢复需要关闭客户端,是否继续"});
    // Moves the working folder out of the temporary home before that goes away.
    ASSERT_EQ(chdir("/"), 0);
}

namespace {

// A restore of four files, one of which (Server.ini) has no file to replace.
class StagedRestoreTest : public DataBackupTest {
protected:
    void SetUp() override
    {
        DataBackupTest::SetUp();
        // The four names belong to different folders, so the apply has to work across User,
        // User/block and System.
        for (const char* name : {"Block.xml", "Server.ini", "market.dat", "urlset.dat"})
            Put(m_dir.File("source/") + name, std::string("restored ") + name);
    }
    void Stage()
    {
        ::unlink((m_root + "/User/Server.ini").c_str());
        // Lives only inside Stage, so the question is answered here and does not show up in the
        // messages a test collects afterwards.
        ScriptedMessageBoxes yes({IDYES});
        ASSERT_TRUE(Backup().RestoreData(m_dir.File("source"), 0x7FF, false));
    }
    // The four destinations, "-" for none.
    std::vector<std::string> Destinations() const
    {
        std::vector<std::string> bytes;
        for (const char* path : {"/User/block/Block.xml", "/User/Server.ini", "/System/market.dat", "/User/urlset.dat"}) {
            std::string b;
            // A destination that is a folder cannot be read as a file either, so it also gives
            // "-".
            bytes.push_back(ReadWholeFile(m_root + path, b) ? b : "-");
        }
        return bytes;
    }
    // Same order as Destinations. Server.ini is "-" because Stage deletes it first.
    static std::vector<std::string> Old()
    {
        return {"bytes of User/block/Block.xml", "-", "bytes of System/market.dat", "bytes of User/urlset.dat"};
    }
    static std::vector<std::string> Restored()
    {
        return {"restored Block.xml", "restored Server.ini", "restored market.dat", "restored urlset.dat"};
    }
    // Files the apply works with that are still lying about.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_root)) {
            const std::string name = e.path().filename().string();
            // Looks for two kinds of names: the apply's own ".restore-" files and the temporary
            // files of atomic writes. The walk covers the whole root, including a stage that was
            // set aside.
            if (name.find(".restore-") != std::string::npos || IsSafeFileTemporaryName(name))
                found.push_back(e.path().string());
        }
        return found;
    }
    // Applies in a child process that ends at the step-th change on disk, as
    // a kill there would; false when the apply was through before it.
    bool ApplyCutAt(int step)
    {
        // The child works on the same disk but on its own copy of memory, so the hook it sets
        // never reaches the parent and needs no reset.
        const pid_t child = ::fork();
        if (child == 0) {
            // Static, so that the lambda can use it without a capture; with a capture it would not
            // convert to the plain function pointer the hook takes.
            static int left;
            left = step;
            CDataBackup::SetApplyStepHook(+[] {
                // _exit runs no destructors, so the child cannot delete the temporary folder the
                // parent still needs. Status 7 tells a cut from a finished apply, which ends with
                // 0.
                if (--left == 0)
                    _exit(7);
            });
            CDataBackup::ApplyStagedRestore(m_root);
            // The child must end here too; returning would run the rest of the test a second time.
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status) == 7;
    }
};

} // namespace

TEST_F(StagedRestoreTest, AKillAtAnyStepOfTheApplyIsFinishedByTheNextStartAndNeverAppliedAgain)
{
    int step = 1;
    // Counts up until an apply finishes before its step comes. The limit of 100 ends the loop if
    // that never happens.
    for (; step < 100; ++step) {
        SCOPED_TRACE(step);
        // The round before left restored and edited bytes behind, so the old files are written
        // again before staging.
        for (const auto& [path, bytes] : Files())
            Put(path, bytes);
        Stage();
        if (!ApplyCutAt(step))
            break;
        // The next start: every file is the restored one, whatever the step.
        ScriptedMessageBoxes boxes;
        // Runs in the parent, without the hook, on whatever the killed child left on disk. The
        // files are compared, not the returned count.
        CDataBackup::ApplyStagedRestore(m_root);
        EXPECT_EQ(Destinations(), Restored());
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        EXPECT_EQ(DirectoryExists(m_root + "/restore.stage"), 0);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
        // A later edit stays: the restore is not applied a second time.
        Put(m_root + "/User/urlset.dat", "edited later");
        // Returns 0 and leaves the edit alone, which shows that the journal and the stage of the
        // finished restore are both gone.
        EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 0);
        EXPECT_EQ(Read(m_root + "/User/urlset.dat"), "edited later");
    }
    // Four new files, the journal, three kept old files, four renames, the
    // commit and the three kept files removed: every one was a place to stop.
    EXPECT_EQ(step, 17);
    // The last child was not cut and applied the restore by itself, so the files are right with no
    // second start.
    EXPECT_EQ(Destinations(), Restored());
}

TEST_F(StagedRestoreTest, ARestoreThatCannotBeFinishedLeavesTheOldFilesReportsOnceAndIsSetAside)
{
    const std::string stage = m_root + "/restore.stage";
    struct Case {
        const char* what;
        int cutAt;                          // a kill at this step of an earlier start (0: none)
        std::function<std::string()> spoil; // gives the file the report names
    };
    // The lambdas only describe the damage. They run later, after staging and after the kill if
    // there is one.
    const Case cases[] = {
        {"a destination folder that takes no files", 0,
         [&] {
             ::chmod((m_root + "/System").c_str(), 0500);
             // A folder of mode 0500 can be read but takes no new names, so no file can be renamed
             // into it.
             return m_root + "/System/market.dat";
         }},
        {"a staged file missing", 0,
         [&] {
             ::unlink((stage + "/2.staged").c_str());
             return stage + "/2.staged";
         }},
        {"a folder in place of a destination", 0,
         [&] {
             ::unlink((m_root + "/User/urlset.dat").c_str());
             ::mkdir((m_root + "/User/urlset.dat").c_str(), 0755);
             // A file cannot be renamed over a folder, so this destination fails although its
             // parent folder can be written to.
             return m_root + "/User/urlset.dat";
         }},
        {"a damaged manifest", 0,
         [&] {
             // Cuts the manifest down to a single staged name, so it no longer describes the
             // restore.
             Put(stage + "/manifest", "0.staged\n");
             return stage + "/manifest";
         }},
        // Two files were renamed already: they go back to the old ones too.
        {"a staged file lost after a kill among the renames", 10,
         [&] {
             ::unlink((stage + "/3.staged").c_str());
             return stage + "/3.staged";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod((m_root + "/System").c_str(), 0755);
        // An earlier case may have left a folder under this name, and Put could not write the file
        // over it.
        std::filesystem::remove_all(m_root + "/User/urlset.dat");
        // Removes the stage set aside by the case before, so that the check for it below speaks
        // for this case.
        std::filesystem::remove_all(stage + ".bad");
        for (const auto& [path, bytes] : Files())
            Put(path, bytes);
        Stage();
        // A copy for this case, because the folder case changes one entry of it.
        std::vector<std::string> old = Old();
        if (c.cutAt) {
            // Steps 1 to 4 write the new files, 5 the journal and 6 to 8 keep the old files, so a
            // cut at step 10 comes after the renames 9 and 10.
            ASSERT_TRUE(ApplyCutAt(c.cutAt));
            ASSERT_NE(Destinations(), old) << "the kill came after some renames";
        }
        std::string named;
        std::vector<std::string> texts;
        {
            // Limited to this block, so the clean-up and the comparisons run with normal rights
            // again.
            NoAccessOverride obeyed; // as root too, a folder of mode 0500 takes no files
            named = c.spoil();
            ScriptedMessageBoxes boxes;
            // Returns 0 because no restored file stays in place, even in the case where two had
            // been renamed before the kill.
            EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 0);
            texts = boxes.Texts();
        }
        // In the folder case the obstacle stays where it was, so that destination reads as "-" and
        // not as its old bytes.
        if (DirectoryExists(m_root + "/User/urlset.dat"))
            old[3] = "-";
        EXPECT_EQ(Destinations(), old);
        ASSERT_EQ(texts.size(), 1u);
        // rfind with position 0 tests for a prefix: the message must begin with the spoiled file's
        // path and a line break. Whatever follows is left open.
        EXPECT_EQ(texts[0].rfind("数据恢复未能完成: " + named + "\n", 0), 0u) << texts[0];
        EXPECT_EQ(DirectoryExists(stage), 0);
        EXPECT_EQ(DirectoryExists(stage + ".bad"), 1) << "kept for the user, never applied";
        ::chmod((m_root + "/System").c_str(), 0755);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        // The next start says nothing and changes nothing.
        ScriptedMessageBoxes later;
        // The stage has moved to the .bad name, which a start does not look at, so the failure is
        // reported once and not at each start.
        EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 0);
        EXPECT_EQ(later.Texts(), std::vector<std::string>{});
        EXPECT_EQ(Destinations(), old);
    }
}

namespace {

// An archive whose entries Python's own zip writer names as given.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n";
    // The JSON quoting serves as a Python string literal, so a name such as ..\Block.xml keeps its
    // backslash on the way into the archive.
    for (const auto& [name, bytes] : entries)
        script += "z.writestr(zipfile.ZipInfo(" + pycheck::JsonString(name) + "), " + pycheck::JsonString(bytes) + ")\n";
    script += "z.close()\n";
    const std::string file = path + ".py";
    ASSERT_TRUE(WriteFileAtomically(file, script));
    // The script gets the archive's path as its argument. A non-zero exit, for example when
    // python3 is missing, fails the helper.
    ASSERT_EQ(std::system(("python3 '" + file + "' '" + path + "'").c_str()), 0);
}

} // namespace

TEST_F(DataBackupTest, AZipBackupUnpacksOnlyTheBackupsOwnNamesAndARestoreOfItComesBackWhole)
{
    const std::string backups = m_dir.File("backups/");
    ASSERT_TRUE(Backup().BackupData(true, 0x7FF, backups, false, kNow));
    const std::string unpacked = m_dir.File("temp/20231122/");
    // Two leftovers: one under a name the archive also holds, one under a name it does not. The
    // first must be replaced and the second must go.
    Put(unpacked + "userfml.dat", "left from an earlier restore");
    Put(unpacked + "notes.txt", "left from an earlier restore");
    const SBackupArchiveUnpack unpack = UnpackBackupArchive(backups + "20231122.zip", unpacked);
    EXPECT_EQ(unpack.result, BackupArchiveResult::unpacked);
    EXPECT_EQ(unpack.extracted, 14) << "the layouts under layout/ are no restore's files";
    EXPECT_TRUE(unpack.refused.empty());
    std::vector<std::string> expected;
    for (const auto& [path, bytes] : Files())
        expected.push_back(path.substr(path.rfind('/') + 1));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TempDirList(unpacked), expected) << "nothing of the earlier restore stays";

    for (const auto& [path, bytes] : Files())
        Put(path, "changed since");
    ScriptedMessageBoxes boxes({IDYES});
    // This mask lacks the bit 0x400 of the one used for the backup, and all 14 files still come
    // back.
    ASSERT_TRUE(Backup().RestoreData(unpacked, 0x3FF, true));
    EXPECT_EQ(CDataBackup::ApplyStagedRestore(m_root), 14);
    for (const auto& [path, bytes] : Files())
        EXPECT_EQ(Read(path), bytes);
}

TEST_F(DataBackupTest, AnArchiveWithANameLeadingOutsideIsRefusedWholeAndWritesNothing)
{
    const struct {
        // Five ways out of the folder: a parent step, one hidden behind a subfolder, an absolute
        // path, a drive letter and a backslash.
        const char* name;
    } hostile[] = {{"../Block.xml"}, {"a/../../Block.xml"}, {"/tmp/Block.xml"}, {"C:/Block.xml"}, {"..\\Block.xml"}};
    for (const auto& h : hostile) {
        SCOPED_TRACE(h.name);
        const std::string zip = m_dir.File("hostile.zip");
        // Clears the archive of the round before. In the first round there is none, and the result
        // is ignored.
        std::remove(zip.c_str());
        // An acceptable entry comes first. It must not be written either, so the names have to be
        // checked before the first file is unpacked.
        WriteZip(zip, {{"market.dat", "fine"}, {h.name, "outside"}});
        const std::string folder = m_dir.File("temp/hostile/");
        Put(folder + "kept.txt", "kept");
        const SBackupArchiveUnpack unpack = UnpackBackupArchive(zip, folder);
        EXPECT_EQ(unpack.result, BackupArchiveResult::refused);
        // Lists the offending name exactly as it is stored; market.dat is not reported although it
        // was held back too.
        EXPECT_EQ(unpack.refused, std::vector<std::string>{h.name});
        EXPECT_EQ(unpack.extracted, 0);
        EXPECT_EQ(TempDirList(folder), std::vector<std::string>{"kept.txt"}) << "the folder is not touched";
        // From temp/hostile/, both ../Block.xml and a/../../Block.xml would land here, one level
        // up.
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("temp/Block.xml")));
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("Block.xml")));
    }
}

TEST_F(DataBackupTest, OnlyExactBackupNamesAtTheRootOfAnArchiveComeOut)
{
    const std::string zip = m_dir.File("mixed.zip");
    // Only the first of the six entries counts. The others have the wrong case, lie in a folder,
    // carry an unknown name, or are a folder entry that merely looks like market.dat.
    WriteZip(zip, {{"Block.xml", "blocks"},
                   {"block.xml", "wrong case"},
                   {"20231122/userfml.dat", "one folder down"},
                   {"layout/day/one.lyt", "layout"},
                   {"notes.txt", "other"},
                   {"market.dat/", ""}});
    const std::string folder = m_dir.File("temp/mixed/");
    const SBackupArchiveUnpack unpack = UnpackBackupArchive(zip, folder);
    // Entries that are skipped do not make the archive refused, so "unpacked" does not mean that
    // each entry came out.
    EXPECT_EQ(unpack.result, BackupArchiveResult::unpacked);
    EXPECT_EQ(unpack.extracted, 1);
    EXPECT_EQ(TempDirList(folder), std::vector<std::string>{"Block.xml"});
    EXPECT_EQ(Read(folder + "Block.xml"), "blocks");

    const std::string notZip = m_dir.File("not.zip");
    Put(notZip, "no archive at all");
    // A file that is no archive has a result of its own, so a caller can tell it from an archive
    // refused for its names.
    EXPECT_EQ(UnpackBackupArchive(notZip, folder).result, BackupArchiveResult::unreadable);
}
