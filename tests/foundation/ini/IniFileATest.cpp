/*
 * Exercises reading and writing of a GBK ini file through CIniFileA. The fixture points the object
 * at a path in a fresh temporary folder, so each test starts without a file and makes one with Put
 * or with the Write calls. Text is UTF-8 on the caller's side and GBK on disk, which is why the
 * tests convert whenever they touch the bytes directly.
 */
#include "foundation/ini/IniFileA.h"

#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class IniFileATest : public ::testing::Test {
protected:
    void SetUp() override { ini.SetFileName(dir.File("a.ini")); }
    void Put(const std::string& utf8) { ASSERT_TRUE(WriteFileAtomically(dir.File("a.ini"), Utf8ToGbk(utf8))); }
    TempDir dir;
    CIniFileA ini;
};

TEST_F(IniFileATest, MissingFileFailsAndLeavesOutputs)
{
    std::string text = "kept";
    float f = 7.5f;
    int i = 3;
    EXPECT_FALSE(ini.GetString("s", "k", text, "def"));
    EXPECT_FALSE(ini.GetFloat("s", "k", 1.0f, f));
    EXPECT_FALSE(ini.GetFloatAsInt("s", "k", 1.0f, i));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(f, 7.5f);
    EXPECT_EQ(i, 3);
    // GetInt returns the value itself and cannot report a missing file, so the default comes back.
    EXPECT_EQ(ini.GetInt("s", "k", 9), 9);
}

TEST_F(IniFileATest, MissingKeyGivesTheDefault)
{
    Put("[s]\r\nother=1\r\n");
    std::string text;
    EXPECT_TRUE(ini.GetString("s", "k", text, "def"));
    EXPECT_EQ(text, "def");
    float f = 0;
    EXPECT_TRUE(ini.GetFloat("s", "k", 2.5f, f));
    EXPECT_EQ(f, 2.5f);
}

TEST_F(IniFileATest, FloatsAsIntegersTruncateTowardZero)
{
    Put("[s]\r\na=2.9\r\nb=-2.9\r\nc=abc\r\nd=20.000000\r\n");
    struct {
        const char* key;
        int expected;
    } cases[] = {{"a", 2}, {"b", -2}, {"c", 0}, {"d", 20}};
    for (const auto& c : cases) {
        // 99 is none of the expected results, so an output left untouched would show. Key c exists
        // but holds no number, and gives 0 rather than the default 5.
        int out = 99;
        EXPECT_TRUE(ini.GetFloatAsInt("s", c.key, 5.0f, out)) << c.key;
        EXPECT_EQ(out, c.expected) << c.key;
    }
}

TEST_F(IniFileATest, WritesTheProgramsNumberForms)
{
    ASSERT_TRUE(ini.WriteFloat("s", "f", 1.0f));
    ASSERT_TRUE(ini.WriteInt("s", "i", -20));
    ASSERT_TRUE(ini.WriteString("s", "t", "中文"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir.File("a.ini"), bytes));
    EXPECT_EQ(GbkToUtf8(bytes), "[s]\r\nf=1.000000\r\ni=-20\r\nt=中文\r\n");
}

TEST_F(IniFileATest, LongValuesReadWholeAndListsReportOverflow)
{
    std::string longValue(10000, 'v');
    ASSERT_TRUE(ini.WriteString("s", "long", longValue));
    ASSERT_TRUE(ini.WriteString("t", "x", "1"));
    std::string text;
    EXPECT_TRUE(ini.GetString("s", "long", text));
    EXPECT_EQ(text, longValue);
    EXPECT_TRUE(ini.GetString(nullptr, nullptr, text));
    // The explicit length is needed because a string built from the bare literal would stop at the
    // first zero byte.
    EXPECT_EQ(text, std::string("s\0t", 3));
    EXPECT_FALSE(ini.GetString(nullptr, nullptr, text, "", 4)); // "s\0t\0\0" needs 5 bytes
}

} // namespace
