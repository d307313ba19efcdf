#include "platform/core/File.h"

#include "tests/support/NoAccessOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::string Bytes(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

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
    std::filesystem::create_symlink("real/market.dat", dir.File("market.dat"));
    std::string aside;
    ASSERT_TRUE(MoveFileAside(dir.File("market.dat"), &aside));
    EXPECT_EQ(aside, dir.File("real/market.dat.bad"));
    EXPECT_EQ(Bytes(aside), "damaged");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("market.dat")));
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
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(Mode(path), GetParam().after);
    NoAccessOverride asUser;
    EXPECT_EQ(Bytes(path), "new");
}

INSTANTIATE_TEST_SUITE_P(Modes, SafeFileMode,
                         ::testing::Values(ModeCase{0000, 0600}, ModeCase{0400, 0600}, ModeCase{0600, 0600},
                                           ModeCase{0644, 0644}, ModeCase{0640, 0640}, ModeCase{04755, 0755}));

TEST(SafeFile, NewFileTakesTheAskedMode)
{
    TempDir dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("secret.ini"), "k=v", 0600));
    EXPECT_EQ(Mode(dir.File("secret.ini")), 0600u);
}

TEST(SafeFile, SaveThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    const std::string target = dir.File("real/market.dat");
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    std::filesystem::create_symlink("real/market.dat", dir.File("relative.dat"));
    std::filesystem::create_symlink(dir.File("relative.dat"), dir.File("chain.dat")); // a link to a link

    ASSERT_TRUE(WriteFileAtomically(dir.File("chain.dat"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("chain.dat")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("relative.dat")));
    EXPECT_EQ(Bytes(target), "new");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"chain.dat", "real", "relative.dat"}));
    EXPECT_EQ(std::filesystem::directory_iterator(dir.File("real"))->path().filename(), "market.dat");

    // A dangling link: the save creates the file it points to.
    std::filesystem::create_symlink("real/new.dat", dir.File("dangling.dat"));
    ASSERT_TRUE(WriteFileAtomically(dir.File("dangling.dat"), "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling.dat")));
    EXPECT_EQ(Bytes(dir.File("real/new.dat")), "made");
}

} // namespace
