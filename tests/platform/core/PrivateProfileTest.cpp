/*
 * Pins down how the INI functions read, list, edit and refuse, using a real file in a temporary
 * folder. A typical test puts GBK bytes on disk, calls the profile functions by path, then
 * compares either what they return or the raw file. Both views matter because the functions keep
 * file contents in memory: reads have to notice changes made on disk by others, while an open
 * change set makes reads run ahead of the disk. The last tests cover files that cannot be read and
 * commits that cannot be written.
 */
#include "platform/core/PrivateProfile.h"

#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class PrivateProfileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir.File("test.ini"); }
    // Writes the file as another program would (UTF-8 source text stored as GBK).
    void Put(const std::string& utf8) { ASSERT_TRUE(WriteFileAtomically(Path(), Utf8ToGbk(utf8))); }
    // Goes round the profile functions and decodes the file itself, so it shows what is really
    // stored even while a change set holds edits back.
    std::string Disk() const
    {
        std::string bytes;
        ReadWholeFile(Path(), bytes);
        return GbkToUtf8(bytes);
    }
    // The default DEF tells a missing key from one that is present but empty, which gives an empty
    // string. Results are limited to 255 bytes by the buffer; longer values need GetProfileText.
    std::string Get(const char* section, const char* key, const char* def = "DEF")
    {
        char buf[256];
        GetPrivateProfileString(section, key, def, buf, sizeof buf, Path());
        return buf;
    }
    TempDir dir;
};

TEST_F(PrivateProfileTest, MissingFileGivesDefaultsAndEmptyLists)
{
    EXPECT_EQ(Get("s", "k", "fallback  "), "fallback"); // trailing blanks of the default go
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 42, Path()), 42);
    EXPECT_TRUE(GetProfileSectionNames(Path()).empty());
    char buf[8] = "xxxxxxx";
    // A null section asks for the list of section names; with no file the list is empty, so the
    // count is 0 and the buffer still gets its terminator.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, Path()), 0u);
    EXPECT_EQ(buf[0], 0);
    EXPECT_TRUE(DeleteProfileKey("s", "k", Path()));
    EXPECT_EQ(dir.List().size(), 0u); // deleting from nothing creates no file
}

struct LookupCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

class ProfileLookup : public PrivateProfileTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ProfileLookup, ReadsLikeWindows)
{
    Put(GetParam().file);
    EXPECT_EQ(Get(GetParam().section, GetParam().key), GetParam().expected);
}

// Each name becomes part of a test name, so it has to be unique and made of letters, digits or
// underscores. Texts are UTF-8 here and reach the disk as GBK. DEF as the expected text means the
// key must not be found: in FirstSectionWins the second [s] is ignored as a whole, so its b is not
// merged into the first.
const LookupCase kLookups[] = {
    {"Plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
    {"BlanksTrimmed", "[s]\r\n  k \t=  a value \t\r\n", "s", "k", "a value"},
    {"CaseInsensitive", "[Sec]\r\nKey=1\r\n", "sEC", "kEY", "1"},
    {"SectionNameTrimmed", "[ abc ]\r\nk=1\r\n", "abc", "k", "1"},
    {"IndentedHeader", "  [s]  \r\nk=1\r\n", "s", "k", "1"},
    {"FirstDuplicateKeyWins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
    {"FirstSectionWins", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "b", "DEF"},
    {"Comment", "[s]\r\n;k=1\r\n", "s", "k", "DEF"},
    {"IndentedComment", "[s]\r\n   ;k=1\r\n", "s", "k", "DEF"},
    {"DoubleQuotesRemoved", "[s]\r\nk=\" a b \"\r\n", "s", "k", " a b "},
    {"SingleQuotesRemoved", "[s]\r\nk='x'\r\n", "s", "k", "x"},
    {"MixedQuotesKept", "[s]\r\nk=\"x'\r\n", "s", "k", "\"x'"},
    {"EmptyValue", "[s]\r\nk=\r\n", "s", "k", ""},
    {"KeyWithoutEquals", "[s]\r\nk\r\n", "s", "k", "DEF"},
    {"KeyBeforeAnySection", "k=1\r\n[s]\r\n", "s", "k", "DEF"},
    {"KeyInOtherSection", "[a]\r\nk=1\r\n[b]\r\n", "b", "k", "DEF"},
    {"LoneLineFeeds", "[s]\nk=v\n", "s", "k", "v"},
    {"NoFinalLineEnd", "[s]\r\nk=v", "s", "k", "v"},
    {"EqualsInValue", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
    {"Chinese", "[万国测评]\r\n行业新闻=◆  行业新闻\r\n", "万国测评", "行业新闻", "◆  行业新闻"},
    {"HeaderWithoutBracket", "[s\r\nk=1\r\n", "s", "k", "DEF"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateProfileTest, IntegersReadLeadingDigits)
{
    Put("[s]\r\na=2.9\r\nb=-3\r\nc=abc\r\nd=\r\ne= 12 \r\nf=+7x\r\n");
    // Text without leading digits, as in c, counts as 0, whereas an empty value, as in d, gives
    // the default 99 just like a missing key.
    struct {
        const char* key;
        int expected;
    } cases[] = {{"a", 2}, {"b", -3}, {"c", 0}, {"d", 99}, {"e", 12}, {"f", 7}, {"missing", 99}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("s", c.key, 99, Path()), c.expected) << c.key;
}

TEST_F(PrivateProfileTest, LongValuesAreCutOnCharacterBoundaries)
{
    Put("[s]\r\nk=abcdefgh\r\nc=中文\r\n");
    // Five bytes leave room for four and the terminator. The characters of c take three bytes each
    // in the UTF-8 result, so only one fits and the count is 3, not 4, rather than ending in a
    // broken character.
    char buf[5];
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, sizeof buf, Path()), 4u);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(GetPrivateProfileString("s", "c", "", buf, sizeof buf, Path()), 3u);
    EXPECT_STREQ(buf, "中");
    std::string longValue(5000, 'x');
    ASSERT_TRUE(WritePrivateProfileString("s", "long", longValue.c_str(), Path()));
    EXPECT_EQ(GetProfileText("s", "long", "", Path()), longValue);
}

TEST_F(PrivateProfileTest, ListsEndInTwoNulsAndReportOverflow)
{
    Put("[a]\r\nx=1\r\ny=2\r\nX=3\r\n[b]\r\n[A]\r\n");
    char buf[64];
    // The count takes in the terminator of each name but not the final extra one: a and b give 4,
    // so n + 1 bytes show the whole list.
    uint32_t n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, Path());
    EXPECT_EQ(std::string(buf, n + 1), std::string("a\0b\0", 5)); // duplicates listed once
    n = GetPrivateProfileString("a", nullptr, "", buf, sizeof buf, Path());
    EXPECT_EQ(std::string(buf, n + 1), std::string("x\0y\0", 5));

    char small[4] = {'?', '?', '?', '?'};
    // The full list needs 5 bytes and the buffer has 4. The return value is then the size less 2,
    // and the last two bytes are both zero, so a caller walking the list still finds its end.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", small, sizeof small, Path()), 2u);
    EXPECT_EQ(std::string(small, 4), std::string("a\0\0\0", 4));
    EXPECT_EQ(GetProfileKeyNames("A", Path()), (std::vector<std::string>{"x", "y"}));
}

TEST_F(PrivateProfileTest, WritesCreateFileInGbkWithCrLf)
{
    ASSERT_TRUE(WritePrivateProfileString("万国测评", "操盘必读", "◆ 最新指标", Path()));
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", Path()));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Path(), bytes));
    EXPECT_EQ(bytes, Utf8ToGbk("[万国测评]\r\n操盘必读=◆ 最新指标\r\n[s]\r\nk=1\r\n"));
}

TEST_F(PrivateProfileTest, EditsKeepUntouchedLinesAndOrder)
{
    // A semicolon after a value belongs to the value, so replacing x drops that text too. The key
    // keeps its spelling from the file although the write says X, and the blanks around the equals
    // sign go.
    Put("; head\r\n[a]\r\nx = 1 ; not a comment\r\ny=2\r\n\r\n[b]\r\nz=3\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "X", "10", Path()));   // replaced in place
    ASSERT_TRUE(WritePrivateProfileString("a", "new", "n", Path()));  // after the last entry
    ASSERT_TRUE(WritePrivateProfileString("b", "z", nullptr, Path())); // key deleted
    EXPECT_EQ(Disk(), "; head\r\n[a]\r\nx=10\r\ny=2\r\nnew=n\r\n\r\n[b]\r\n");
    // The section goes together with the blank line before the next header, while the comment
    // above it stays.
    ASSERT_TRUE(DeleteProfileSection("a", Path()));
    EXPECT_EQ(Disk(), "; head\r\n[b]\r\n");
}

TEST_F(PrivateProfileTest, RefusesTextsThatWouldChangeTheFileShape)
{
    Put("[s]\r\nk=1\r\n");
    // Written as given, this value would end its line and start a section of its own. The names
    // below would likewise be read back differently: a bracket ends the header early, an equals
    // sign splits the key, and a leading bracket turns the entry into a header.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "a\r\n[evil]", Path()));
    EXPECT_FALSE(WritePrivateProfileString("s]x", "k", "v", Path()));
    EXPECT_FALSE(WritePrivateProfileString("s", "a=b", "v", Path()));
    EXPECT_FALSE(WritePrivateProfileString("s", "[k", "v", Path()));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", Path()));
    EXPECT_EQ(Disk(), "[s]\r\nk=1\r\n");
}

TEST_F(PrivateProfileTest, SeesChangesMadeByOthers)
{
    Put("[s]\r\nk=1\r\n");
    EXPECT_EQ(Get("s", "k"), "1");
    // The new text has the same length as the old one, so file size alone would not reveal the
    // change.
    Put("[s]\r\nk=2\r\n");
    EXPECT_EQ(Get("s", "k"), "2");
    ASSERT_EQ(::unlink(Path().c_str()), 0);
    EXPECT_EQ(Get("s", "k"), "DEF");
}

TEST_F(PrivateProfileTest, FileThatCannotBeReadIsNeverReplaced)
{
    Put("[s]\r\nk=1\r\nother=2\r\n");
    const std::string kept = Disk();
    ASSERT_EQ(::chmod(Path().c_str(), 0), 0);
    {
        // Mode 0 does not stop a process with root's rights from reading, so the refusals are
        // checked only within this scope.
        NoAccessOverride asUser;
        EXPECT_EQ(Get("s", "k"), "DEF");
        EXPECT_FALSE(WritePrivateProfileString("s", "new", "3", Path()));
        EXPECT_FALSE(DeleteProfileKey("s", "k", Path()));
        {
            // Holding the write back must not hide the problem: it is refused at the call, not
            // accepted and lost at commit.
            CProfileChangeSet set(Path());
            EXPECT_FALSE(WritePrivateProfileString("t", "a", "b", Path()));
        }
    }
    ASSERT_EQ(::chmod(Path().c_str(), 0600), 0);
    EXPECT_EQ(Disk(), kept);
    EXPECT_EQ(Get("s", "k"), "1"); // readable again: read at once, not served from the failed try

    // A folder in the file's place is no missing file either.
    const std::string folder = dir.File("folder.ini");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", folder));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder.ini", "test.ini"}));
}

TEST_F(PrivateProfileTest, ByteOrderMarkIsNoPartOfTheFirstSection)
{
    // Written directly because Put would run the three mark bytes through the GBK conversion.
    ASSERT_TRUE(WriteFileAtomically(Path(), "\xEF\xBB\xBF[s]\r\nk=1\r\n"));
    EXPECT_EQ(Get("s", "k"), "1");
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", Path()));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Path(), bytes));
    EXPECT_EQ(bytes, "\xEF\xBB\xBF[s]\r\nk=2\r\n");
}

TEST_F(PrivateProfileTest, ChangeSetWritesOnceAtCommit)
{
    Put("[s]\r\nk=1\r\n");
    {
        CProfileChangeSet outer(Path());
        ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", Path()));
        {
            // An inner set on the same path joins the outer one: its Commit succeeds but leaves
            // the disk alone, and only the outermost Commit writes, with the changes of both.
            CProfileChangeSet inner(Path());
            ASSERT_TRUE(WritePrivateProfileString("t", "a", "b", Path()));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(Disk(), "[s]\r\nk=1\r\n"); // nothing written yet
        EXPECT_EQ(Get("s", "k"), "2");       // but reads see the changes
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_EQ(Disk(), "[s]\r\nk=2\r\n[t]\r\na=b\r\n");
}

TEST_F(PrivateProfileTest, FailedCommitReportsAndDropsUnsavedChanges)
{
    // The folder vanishes while changes wait: the write cannot be made.
    std::string folder = dir.File("sub");
    std::string path = folder + "/test.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "1", path));
    {
        CProfileChangeSet set(path);
        // Succeeds because the change is only kept in memory so far; the failure can show up no
        // earlier than Commit.
        EXPECT_TRUE(WritePrivateProfileString("s", "k", "2", path));
        ASSERT_EQ(::unlink(path.c_str()), 0);
        ASSERT_EQ(::rmdir(folder.c_str()), 0);
        EXPECT_FALSE(set.Commit());
    }
    // Neither the unsaved 2 nor the earlier 1 may linger in memory once the commit has failed.
    EXPECT_EQ(GetProfileText("s", "k", "gone", path), "gone");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "3", path));
}

} // namespace
