/*
 * Pins down how CIniFileB parses a file and looks up, sets and clears values in memory. Read
 * writes the text as GBK, sets the path and parses it, and the checks then go through section and
 * value names or indexes. Several tests fix exact handling of spaces, repeats and odd lines, so a
 * more forgiving parser would break them.
 */
#include "foundation/ini/IniFileB.h"

#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class IniFileBTest : public ::testing::Test {
protected:
    void Read(const std::string& utf8)
    {
        ASSERT_TRUE(WriteFileAtomically(dir.File("b.ini"), Utf8ToGbk(utf8)));
        ini.SetPath(dir.File("b.ini"));
        ASSERT_TRUE(ini.ReadFile());
    }
    TempDir dir;
    CIniFileB ini;
};

TEST_F(IniFileBTest, SectionHeadersAndNamesAreTakenAsWritten)
{
    Read("[[abc]]\r\nx=1\r\n[ abc ]\r\ny=2\r\n[abc\r\n");
    ASSERT_EQ(ini.GetKeyCount(), 2);
    EXPECT_EQ(ini.GetKeyName(0), "abc");
    EXPECT_EQ(ini.GetKeyName(1), " abc ");
    // The unclosed last header added no section, and an index past the end gives an empty name.
    EXPECT_EQ(ini.GetKeyName(2), "");
    EXPECT_EQ(ini.GetValueCount("ABC"), -1); // case-sensitive
}

TEST_F(IniFileBTest, ValueLines)
{
    // Three lines count: "a ", " ;x" and "v". A semicolon makes a comment only in the first
    // column, and lines with no name or no equals sign are skipped. Names keep their spaces while
    // values are trimmed.
    Read("[s]\r\na = 1 \r\n=x\r\n ;x=1\r\n;c=1\r\nnoequals\r\nv=\t two words \t\r\n");
    EXPECT_EQ(ini.GetValueCount("s"), 3);
    EXPECT_EQ(ini.GetValueName(0, 0), "a ");
    EXPECT_EQ(ini.GetValue("s", "a "), "1");
    EXPECT_EQ(ini.GetValue("s", " ;x"), "1");
    EXPECT_EQ(ini.GetValue("s", "v"), "two words");
    EXPECT_EQ(ini.GetValueName(5, 0), ""); // out of range stays safe
}

TEST_F(IniFileBTest, RepeatsMergeAndEarlyLinesGoToTheEmptySection)
{
    Read("top=0\r\n[s]\r\na=1\r\nb=2\r\n[t]\r\n[s]\r\na=3\r\nc=4\r\n");
    ASSERT_EQ(ini.GetKeyCount(), 2); // a header without values makes no section
    EXPECT_EQ(ini.GetKeyName(0), "");
    EXPECT_EQ(ini.GetValue("", "top"), "0");
    int s = ini.FindKey("s");
    ASSERT_EQ(s, 1);
    EXPECT_EQ(ini.GetValueCount("s"), 3);
    EXPECT_EQ(ini.GetValueName(0, s), "a");
    // The repeated a replaces the value but keeps its place at index 0, and c is added behind b at
    // index 2.
    EXPECT_EQ(ini.GetValue("s", "a"), "3");
    EXPECT_EQ(ini.GetValueName(2, s), "c");
    // -1 is a valid argument here and simply finds nothing.
    EXPECT_EQ(ini.FindValue(-1, "a"), -1);
}

TEST_F(IniFileBTest, CtrlZEndsTheTextAndLoneCarriageReturnsStay)
{
    // The literal is split after \x1A because the c that follows is a hex digit and would become
    // part of the escape.
    Read("[s]\r\na=1\r\nb=x\ry\r\n\x1A" "c=3\r\n");
    EXPECT_EQ(ini.GetValueCount("s"), 2);
    EXPECT_EQ(ini.GetValue("s", "b"), "x\ry");
    EXPECT_EQ(ini.GetValue("s", "c"), "");
}

TEST_F(IniFileBTest, LookupErrorsStayUntilTheNextError)
{
    Read("[s]\r\na=1\r\n");
    EXPECT_EQ(ini.GetValue("s", "missing"), "");
    EXPECT_EQ(ini.m_strError, "Unable to locate specified value.");
    EXPECT_EQ(ini.GetValue("s", "a"), "1");
    EXPECT_EQ(ini.m_strError, "Unable to locate specified value.");
    EXPECT_EQ(ini.GetValue("nothing", "a"), "");
    EXPECT_EQ(ini.m_strError, "Unable to locate specified key.");
}

TEST_F(IniFileBTest, MissingAndUnreadableFiles)
{
    ini.SetPath(dir.File("none.ini"));
    EXPECT_FALSE(ini.ReadFile());
    // A missing file fails without an error text, unlike the folder below, which exists but cannot
    // be read as a file.
    EXPECT_EQ(ini.m_strError, "");
    ASSERT_EQ(::mkdir(dir.File("folder.ini").c_str(), 0700), 0);
    ini.SetPath(dir.File("folder.ini"));
    EXPECT_FALSE(ini.ReadFile());
    EXPECT_EQ(ini.m_strError, "Unable to open ini file.");
}

TEST(IniFileBSetValue, CreateOnlyWhenAsked)
{
    CIniFileB ini;
    EXPECT_FALSE(ini.SetValue("s", "a", "1", false));
    EXPECT_TRUE(ini.SetValue("s", "a", "1", true));
    // The section exists by now, but the missing value is still not created.
    EXPECT_FALSE(ini.SetValue("s", "b", "2", false));
    EXPECT_TRUE(ini.SetValue("s", "a", "3", false));
    EXPECT_EQ(ini.GetValue("s", "a"), "3");
    ini.Clear();
    EXPECT_EQ(ini.GetKeyCount(), 0);
}

} // namespace
