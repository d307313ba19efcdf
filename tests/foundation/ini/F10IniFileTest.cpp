/*
 * Checks how the F10 rule file is loaded from a folder: a missing file is first written with the
 * default rules, an existing one is taken as it is, and a second load replaces the first. Each
 * test gets its own temporary folder, so it starts without an f10.ini unless it writes one.
 */
#include "foundation/ini/F10IniFile.h"

#include "foundation/crypto/Md5.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class F10IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { f10.SetIniFolder(dir.Path() + "/"); }
    std::string Path() const { return dir.File("f10.ini"); }
    TempDir dir;
    CF10IniFile f10;
};

TEST_F(F10IniFileTest, MissingFileIsCreatedWithTheDefaultRules)
{
    ASSERT_TRUE(f10.Load());
    EXPECT_TRUE(f10.m_bLoaded);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Path(), bytes));
    EXPECT_EQ(bytes.size(), 1313u);
    // Size and digest together fix the default file byte for byte, so any change to the default
    // rules means new numbers here.
    EXPECT_EQ(Md5HexOfBytes(bytes), "6f753808fe9e5508fa22f620b2216783");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    ASSERT_EQ(f10.GetKeyCount(), 2);
    EXPECT_EQ(f10.GetKeyName(0), "万国测评");
    EXPECT_EQ(f10.GetKeyName(1), "港澳资讯");
    EXPECT_EQ(f10.GetValueCount("万国测评"), 16);
    EXPECT_EQ(f10.GetValueCount("港澳资讯"), 23);
    EXPECT_EQ(f10.GetValue("万国测评", "行业新闻"), "◆  行业新闻");
    EXPECT_EQ(f10.GetValue("万国测评", "股本分红"), "一、股本结构");
    int s = f10.FindKey("港澳资讯");
    // Names are reached by their position within a section, and the section by its index from
    // FindKey. Positions start at 0, so 22 is the last of the 23.
    EXPECT_EQ(f10.GetValueName(15, s), "关联个股");
    EXPECT_EQ(f10.GetValueName(16, s), "股权结构");
    EXPECT_EQ(f10.GetValueName(22, s), "业内财经");
    EXPECT_EQ(f10.GetValue("港澳资讯", "公告快讯"), "☆公告快讯");
}

TEST_F(F10IniFileTest, ExistingFileIsNeverOverwritten)
{
    ASSERT_TRUE(WriteFileAtomically(Path(), ""));
    EXPECT_TRUE(f10.Load());
    // An empty file is a successful load with no sections, so a true result does not promise that
    // there are rules.
    EXPECT_EQ(f10.GetKeyCount(), 0);
    std::string bytes = "x";
    ASSERT_TRUE(ReadWholeFile(Path(), bytes));
    EXPECT_EQ(bytes, "");
}

TEST_F(F10IniFileTest, LoadStartsAfresh)
{
    ASSERT_TRUE(WriteFileAtomically(Path(), "[a]\r\nx=1\r\n"));
    ASSERT_TRUE(f10.Load());
    // If the second load added to the first, the section or its value would be counted twice
    // below.
    ASSERT_TRUE(f10.Load());
    EXPECT_EQ(f10.GetKeyCount(), 1);
    EXPECT_EQ(f10.GetValueCount("a"), 1);
}

TEST_F(F10IniFileTest, UncreatableFileLoadsNothing)
{
    // The parent folder does not exist, so the default file cannot be written. The load then fails
    // and keeps no rules in memory, not even the default ones.
    f10.SetIniFolder(dir.File("missing/folder/"));
    EXPECT_FALSE(f10.Load());
    EXPECT_FALSE(f10.m_bLoaded);
    EXPECT_EQ(f10.GetKeyCount(), 0);
}

} // namespace
