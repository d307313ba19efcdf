/*
 * Tests replacing files as a whole: writing through a temporary file that takes the target's place
 * on commit, moving damaged files aside, and removing temporaries that a killed process left. The
 * checks look at the result on disk, namely bytes, permission bits, links and folder listings.
 * Saves run as Open, Write, Commit, and the temporary's own path can be asked for in between. Some
 * tests give files to another user with chown, which takes root's rights.
 */
#include "platform/core/File.h"

#include "tests/support/NoAccessOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Bytes(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// Includes the set-user-id, set-group-id and sticky bits, so a test can see them dropped. stat
// follows links, so for a link this is the mode of the file it leads to.
unsigned Mode(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(MoveFileAside, NeverReplacesAnEarlierCopy)
{
    TempDir dir;
    const std::string path = dir.File("market.dat");
    // The first copy gets .bad; when that name is taken a number goes before it, giving .1.bad and
    // then .2.bad, so older copies keep their names.
    for (const char* content : {"first", "second", "third"}) {
        ASSERT_TRUE(WriteFileAtomically(path, content));
        std::string aside;
        ASSERT_TRUE(MoveFileAside(path, &aside));
        EXPECT_EQ(Bytes(aside), content);
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"market.dat.1.bad", "market.dat.2.bad", "market.dat.bad"}));
    EXPECT_EQ(Bytes(path + ".bad"), "first");
    EXPECT_EQ(Bytes(path + ".1.bad"), "second");
    EXPECT_EQ(Bytes(path + ".2.bad"), "third");
    EXPECT_FALSE(MoveFileAside(path)); // nothing left to move
}

TEST(MoveFileAside, ThroughALinkMovesTheFileItNamesAndKeepsTheLink)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    ASSERT_TRUE(WriteFileAtomically(dir.File("real/market.dat"), "damaged"));
    // A relative link text counts from the folder holding the link, not from the working
    // directory.
    std::filesystem::create_symlink("real/market.dat", dir.File("market.dat"));
    std::string aside;
    ASSERT_TRUE(MoveFileAside(dir.File("market.dat"), &aside));
    // The copy lands beside the real file, not beside the link.
    EXPECT_EQ(aside, dir.File("real/market.dat.bad"));
    EXPECT_EQ(Bytes(aside), "damaged");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("market.dat")));
    // The link points to nothing at this moment; writing through it makes the target anew.
    ASSERT_TRUE(WriteFileAtomically(dir.File("market.dat"), "fresh"));
    EXPECT_EQ(Bytes(dir.File("real/market.dat")), "fresh");
}

struct ModeCase {
    unsigned before;
    unsigned after;
};

class SafeFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SafeFileMode, KeepsThePermissionsButStaysUsableByItsOwner)
{
    TempDir dir;
    const std::string path = dir.File("fmlparam.dat");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), GetParam().before), 0);
    // No mode is asked for here, so the one of the old file is carried over.
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(Mode(path), GetParam().after);
    // Reading the file back with ordinary rights shows that its owner can open it even when the
    // old mode was 0000.
    NoAccessOverride asUser;
    EXPECT_EQ(Bytes(path), "new");
}

// Owner read and write are added where missing, so 0000 and 0400 both become 0600. Group and other
// bits stay as they were, and the set-user-id bit goes: 04755 becomes 0755.
INSTANTIATE_TEST_SUITE_P(Modes, SafeFileMode,
                         ::testing::Values(ModeCase{0000, 0600}, ModeCase{0400, 0600}, ModeCase{0600, 0600},
                                           ModeCase{0644, 0644}, ModeCase{0640, 0640}, ModeCase{04755, 0755}));

TEST(SafeFile, NewFileTakesTheAskedMode)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("secret.ini"), "k=v", 0600));
    EXPECT_EQ(Mode(dir.File("secret.ini")), 0600u);
}

// A new file gets 0644 less the umask; only a regular file of ours that
// stood at the path passes its own mode on.
TEST(SafeFile, ANewFileGetsTheUsualModeWhateverElseStoodThere)
{
    // Each case runs before, Open, during, Write and Commit in that order. The folder case needs
    // the middle step because a file cannot be renamed over a folder.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> before; // puts something at the path
        std::function<void(const std::string& path)> during; // between Open and Commit
        bool keepsOwnMode;                                    // 0600 stays
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, [](const std::string&) {}, false},
        // The store sets a folder found in its file's place aside and writes the file anew.
        {"a folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); },
         [](const std::string& p) { ::rmdir(p.c_str()); }, false},
        {"another user's file", [](const std::string& p) {
             // The wide mode 0777 makes it obvious if the mode of a file owned by someone else
             // were carried over.
             ASSERT_TRUE(WriteFileAtomically(p, "theirs"));
             ASSERT_EQ(::chmod(p.c_str(), 0777), 0);
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         }, [](const std::string&) {}, false},
        {"a link to a file of ours", [](const std::string& p) {
             ASSERT_TRUE(WriteFileAtomically(p + ".real", "ours", 0600));
             std::filesystem::create_symlink(p + ".real", p);
         }, [](const std::string&) {}, true},
    };
    // The masks 022 and 002 both leave 0644, and 077 leaves 0600. Under 077 the link case
    // therefore looks like a new file; the other two masks tell them apart.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        // The umask belongs to the whole process, so it is put back after each round for the tests
        // that follow.
        const mode_t saved = ::umask(mask);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " umask " + std::to_string(mask));
            TempDir dir;
            const std::string path = dir.File("accel.dat");
            c.before(path);
            CSafeFile f;
            ASSERT_TRUE(f.Open(path));
            c.during(path);
            f.Write("new", 3);
            f.Commit();
            EXPECT_EQ(Bytes(path), "new");
            EXPECT_EQ(Mode(path), c.keepsOwnMode ? 0600u : 0644u & ~unsigned(mask));
        }
        ::umask(saved);
    }
}

TEST(SafeFile, TheTemporaryFileIsTheOwnersAloneUntilItIsComplete)
{
    TempDir dir;
    const std::string path = dir.File("Server.ini");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    CSafeFile f;
    ASSERT_TRUE(f.Open(path));
    // The old file is readable by all, but the unfinished one must not borrow that mode: it may
    // hold a password, as the text written next does.
    EXPECT_EQ(Mode(f.GetFilePath()), 0600u);
    f.Write("LoginWord=secret", 16);
    EXPECT_EQ(Mode(f.GetFilePath()), 0600u);
    f.Commit();
    EXPECT_EQ(Mode(path), 0644u) << "the old file's mode once complete";

    // A file kept private is private whatever stood there, and never passes through more.
    ASSERT_TRUE(WriteFileAtomically(path, "password", 0600));
    // The file standing there had 0644, so a mode given by the caller wins over the inherited one.
    EXPECT_EQ(Mode(path), 0600u);
}

TEST(SafeFile, TemporariesLeftByAKillAreRemovedAndNothingElse)
{
    TempDir dir;
    const std::string root = dir.File("root/");
    std::filesystem::create_directories(root + "User/block");
    std::filesystem::create_directories(dir.File("elsewhere"));
    // A temporary's name is the target's name, then .tmp and exactly six letters or digits, in any
    // subfolder.
    const std::vector<std::string> ours = {"User/accel.dat.tmpAb12Cd", "User/block/Block.xml.tmpXYZ789",
                                           "generalparam.ini.tmp000000"};
    // Near misses, one rule each: no six characters at all, five, seven, nothing before the
    // suffix, a character that is neither letter nor digit, and text after the six.
    const std::vector<std::string> others = {"User/accel.dat", "notes.tmp",  "x.tmpABCDE",     "x.tmpABCDEFG",
                                             ".tmpABCDEF",     "x.tmpAB-DEF", "x.tmpABCDEF.bak"};
    for (const std::string& name : ours)
        ASSERT_TRUE(WriteFileAtomically(root + name, "cut short"));
    for (const std::string& name : others)
        ASSERT_TRUE(WriteFileAtomically(root + name, "kept"));
    // Not a regular file of ours, or reached through a link: left alone.
    const std::string outside = dir.File("elsewhere/y.tmpABCDEF");
    ASSERT_TRUE(WriteFileAtomically(outside, "kept"));
    ASSERT_TRUE(std::filesystem::create_directory(root + "User/d.tmpABCDEF"));
    std::filesystem::create_symlink(outside, root + "User/l.tmpABCDEF");
    // The file behind this link has a matching name and is ours, so it survives only if the search
    // does not descend through linked folders.
    std::filesystem::create_directory_symlink(dir.File("elsewhere"), root + "User/linked");
    ASSERT_TRUE(WriteFileAtomically(root + "User/theirs.tmpQWERTY", "theirs"));
    ASSERT_EQ(::chown((root + "User/theirs.tmpQWERTY").c_str(), 65534, 65534), 0);

    // Exactly the three names in ours; the folder, the link and the other user's file match by
    // name but are not counted.
    EXPECT_EQ(RemoveLeftSafeFileTemporaries(root), 3);
    for (const std::string& name : ours)
        EXPECT_FALSE(std::filesystem::exists(root + name)) << name;
    for (const std::string& name : others)
        EXPECT_EQ(Bytes(root + name), "kept") << name;
    EXPECT_EQ(Bytes(outside), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(root + "User/d.tmpABCDEF"));
    EXPECT_TRUE(std::filesystem::is_symlink(root + "User/l.tmpABCDEF"));
    EXPECT_TRUE(std::filesystem::exists(root + "User/theirs.tmpQWERTY"));
    // And what a save makes is one of them.
    CSafeFile f;
    ASSERT_TRUE(f.Open(root + "User/accel.dat"));
    // Ties the clean-up to the real naming: if Open chose names of another form, leftovers would
    // no longer be found.
    EXPECT_TRUE(IsSafeFileTemporaryName(std::filesystem::path(f.GetFilePath()).filename().string()));
}

TEST(SafeFile, SaveThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    const std::string target = dir.File("real/market.dat");
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::filesystem::create_symlink("real/market.dat", dir.File("relative.dat"));
    // Saving through the chain has to follow both steps, one absolute and one relative; stopping
    // after the first would replace relative.dat by a plain file.
    std::filesystem::create_symlink(dir.File("relative.dat"), dir.File("chain.dat")); // a link to a link

    ASSERT_TRUE(WriteFileAtomically(dir.File("chain.dat"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("chain.dat")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("relative.dat")));
    EXPECT_EQ(Bytes(target), "new");
    // Neither folder may keep a temporary once the save is done, so both are listed.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"chain.dat", "real", "relative.dat"}));
    EXPECT_EQ(std::filesystem::directory_iterator(dir.File("real"))->path().filename(), "market.dat");

    // A dangling link: the save creates the file it points to.
    std::filesystem::create_symlink("real/new.dat", dir.File("dangling.dat"));
    ASSERT_TRUE(WriteFileAtomically(dir.File("dangling.dat"), "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling.dat")));
    EXPECT_EQ(Bytes(dir.File("real/new.dat")), "made");
}

} // namespace
