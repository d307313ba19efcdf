/*
 * Checks how CSettingsManager reads and writes scheme.dat, and what it holds when that file is
 * absent, cut short or out of range. MakeSchemeFile turns a SchemeFileLayout into raw bytes, the
 * fixture puts them into a temporary folder, and LoadSchemes either takes them or falls back to
 * the built-in set that ExpectBuiltin describes. Saving is checked by loading the result into a
 * second manager. SetSystemFolder has to come before a load or save, since it decides where the
 * file is looked for.
 */
#include "foundation/profile/SettingsManager.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A scheme.dat written field by field, with every field under the test's control.
struct SchemeFileLayout {
    // The defaults form a file that loads: kind 512, 14 to 20 schemes, a current index below the
    // count and 1 to 9 fonts. The case table fills the fields by position, so their order matters.
    uint16_t kind = 512;
    uint32_t count = 14;
    int32_t current = 2;
    int32_t fontCount = 9;
};

// Colours and fonts are computed from their indexes, so a value read back tells where it came
// from: slot 41 of scheme 13 is 13 * 1000 + 41 = 13041, and font 2 gets height 102 and the name
// Face2.
std::string MakeSchemeFile(const SchemeFileLayout& layout)
{
    TempDir scratch;
    std::string path = scratch.File("scheme.dat");
    {
        CFile f;
        EXPECT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        // These values make a 16-byte header: four of 2 bytes, then two of 4.
        ar << uint16_t(1) << uint16_t(1) << layout.kind << uint16_t(1) << uint32_t(0) << uint32_t(0);
        ar << layout.count;
        for (uint32_t s = 0; s < layout.count; ++s) {
            for (int c = 0; c < kSchemeColorCount; ++c)
                ar << uint32_t(s * 1000 + c);
            ar.WriteString("方案" + std::to_string(s));
        }
        ar << layout.current << layout.fontCount;
        // The count on disk can claim more than is written: with fontCount 10, nine records
        // follow.
        for (int i = 0; i < layout.fontCount && i < 9; ++i) {
            LOGFONT font = BuiltinSchemeFont(i);
            font.lfHeight = 100 + i;
            font.lfFaceName = "Face" + std::to_string(i);
            WriteLogFontRecord(ar, font);
        }
        // The archive is closed before its file goes out of scope, and the block ends before the
        // bytes are read back.
        ar.Close();
    }
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

class SchemeFile : public ::testing::Test {
protected:
    SchemeFile() { manager.SetSystemFolder(dir.Path() + "/"); }
    std::string FilePath() const { return dir.File("scheme.dat"); }
    void Write(const std::string& bytes) { ASSERT_TRUE(WriteFileAtomically(FilePath(), bytes)); }
    // An ASSERT in here ends only this helper, not the calling test. The size check is one so that
    // indexing the names below stays in range.
    void ExpectBuiltin()
    {
        EXPECT_FALSE(manager.SchemesFromFile());
        EXPECT_EQ(manager.m_nSchemeCount, 14u);
        EXPECT_EQ(manager.m_nCurrentScheme, 2u);
        ASSERT_EQ(manager.m_schemeNames.size(), 14u);
        EXPECT_EQ(manager.m_schemeNames[2], "标准2");
        EXPECT_EQ(manager.m_schemeNames[13], "淡绿");
        EXPECT_EQ(manager.m_schemes[2][4], RGB(255, 80, 80));
        EXPECT_EQ(manager.m_schemes[4][0], RGB(255, 255, 255));
        EXPECT_EQ(manager.m_fonts[2].lfFaceName, "宋体");
        EXPECT_EQ(manager.m_fonts[2].lfHeight, 12);
        EXPECT_EQ(manager.m_fonts[2].lfWidth, 6);
        EXPECT_EQ(manager.m_fonts[2].lfCharSet, 134);
        EXPECT_EQ(manager.m_fonts[0].lfWeight, 1000);
    }
    TempDir dir;
    CSettingsManager manager;
};

TEST_F(SchemeFile, MissingFileGivesTheBuiltinSchemes)
{
    manager.LoadSchemes();
    ExpectBuiltin();
    EXPECT_FALSE(std::filesystem::exists(FilePath()));
}

TEST(BuiltinSchemes, ReferenceSchemesAsGiven)
{
    const COLORREF* standard2 = BuiltinSchemeColors(2);
    const COLORREF* greenWhite = BuiltinSchemeColors(4);
    EXPECT_EQ(standard2[11], RGB(82, 255, 82));
    EXPECT_EQ(standard2[36], RGB(255, 248, 239));
    EXPECT_EQ(standard2[41], RGB(57, 0, 0));
    EXPECT_EQ(greenWhite[5], RGB(0, 127, 0));
    EXPECT_EQ(greenWhite[40], RGB(242, 223, 223));
    EXPECT_STREQ(SchemeColorSlotName(0), "背景");
    EXPECT_STREQ(SchemeColorSlotName(38), "指标线16");
    // Slot 41 has a colour but no caption.
    EXPECT_STREQ(SchemeColorSlotName(41), "");
    // "自定义" and "标准" differ from "标准2" in a few slots only.
    for (int s : {0, 1}) {
        int differing = 0;
        for (int c = 0; c < kSchemeColorCount; ++c)
            differing += BuiltinSchemeColors(s)[c] != standard2[c];
        EXPECT_GT(differing, 0);
        EXPECT_LE(differing, 4);
    }
    // Dark backgrounds for 红黑, 白黑 and 天蓝, light ones for the others.
    for (int s = 0; s < kBuiltinSchemeCount; ++s) {
        COLORREF bg = BuiltinSchemeColors(s)[0];
        // 384 is 3 * 128, so dark means an average channel below 128; white sums to 765 and counts
        // as light.
        bool dark = GetRValue(bg) + GetGValue(bg) + GetBValue(bg) < 384;
        bool expectDark = s <= 3 || s == 6 || s == 9;
        EXPECT_EQ(dark, expectDark) << BuiltinSchemeName(s);
    }
}

TEST_F(SchemeFile, SavedFileLoadsBackEqual)
{
    manager.LoadSchemes();
    // Twenty is the highest count a load accepts, and 19 the last current index allowed with it.
    // The names have to be resized to match, while m_schemes is indexed up to 19 as it is.
    manager.m_nSchemeCount = 20;
    manager.m_schemeNames.resize(20);
    for (int s = 0; s < 20; ++s) {
        manager.m_schemeNames[s] = "我的方案" + std::to_string(s);
        for (int c = 0; c < kSchemeColorCount; ++c)
            manager.m_schemes[s][c] = RGB(s, c, s + c);
    }
    manager.m_nCurrentScheme = 19;
    manager.m_fonts[5].lfFaceName = "Verdana";
    manager.m_fonts[5].lfHeight = -15;
    manager.m_fonts[8].lfItalic = 1;
    ASSERT_EQ(manager.SaveSchemes(), 1);

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(FilePath(), bytes));
    size_t names = 0;
    for (const auto& n : manager.m_schemeNames)
        names += 1 + Utf8ToGbk(n).size();
    // Each scheme has 42 colours of 4 bytes and a name with one length byte; the nine fonts take
    // 60 bytes each. The names come to 10 * 10 + 10 * 11 = 210 bytes, which makes 4138 in all.
    EXPECT_EQ(bytes.size(), 16 + 4 + 20 * 168 + names + 4 + 4 + 540);
    // The literal holds zero bytes, so its length must be given or the string would end at the
    // first one. Bytes 4 and 5 are the kind 512, low byte first.
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x01\x00\x01\x00\x00\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16));

    CSettingsManager loaded;
    loaded.SetSystemFolder(dir.Path() + "/");
    loaded.LoadSchemes();
    EXPECT_TRUE(loaded.SchemesFromFile());
    EXPECT_EQ(loaded.m_nSchemeCount, 20u);
    EXPECT_EQ(loaded.m_nCurrentScheme, 19u);
    EXPECT_EQ(loaded.m_schemeNames, manager.m_schemeNames);
    for (int s = 0; s < 20; ++s)
        for (int c = 0; c < kSchemeColorCount; ++c)
            ASSERT_EQ(loaded.m_schemes[s][c], manager.m_schemes[s][c]) << s << " " << c;
    for (int f = 0; f < kSchemeFontCount; ++f)
        EXPECT_EQ(loaded.m_fonts[f], manager.m_fonts[f]) << f;

    // Saving what was loaded gives the same bytes.
    ASSERT_EQ(loaded.SaveSchemes(), 1);
    std::string again;
    ReadWholeFile(FilePath(), again);
    EXPECT_EQ(again, bytes);
}

TEST_F(SchemeFile, FewerFontsTakeTheBuiltinRest)
{
    SchemeFileLayout layout;
    layout.fontCount = 3;
    Write(MakeSchemeFile(layout));
    manager.LoadSchemes();
    EXPECT_TRUE(manager.SchemesFromFile());
    EXPECT_EQ(manager.m_schemeNames[0], "方案0");
    EXPECT_EQ(manager.m_schemes[13][41], 13041u);
    EXPECT_EQ(manager.m_fonts[2].lfFaceName, "Face2");
    EXPECT_EQ(manager.m_fonts[2].lfHeight, 102);
    EXPECT_EQ(manager.m_fonts[3], BuiltinSchemeFont(3));
    EXPECT_EQ(manager.m_fonts[8], BuiltinSchemeFont(8));
}

TEST_F(SchemeFile, UnusableFilesFallBackAndStayUntouched)
{
    struct Case {
        const char* what;
        SchemeFileLayout layout;
    };
    // Each row breaks one limit and leaves the other fields valid, so a refusal can be put down to
    // that field.
    const Case cases[] = {
        {"wrong kind", {500, 14, 2, 9}},
        {"too few schemes", {512, 13, 2, 9}},
        {"too many schemes", {512, 21, 2, 9}},
        {"current index equal to the count", {512, 20, 20, 9}},
        {"negative current index", {512, 14, -1, 9}},
        {"no fonts", {512, 14, 2, 0}},
        {"too many fonts", {512, 14, 2, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = MakeSchemeFile(c.layout);
        Write(bytes);
        manager.LoadSchemes();
        ExpectBuiltin();
        std::string after;
        ReadWholeFile(FilePath(), after);
        // A refused load must leave the file as it was, byte for byte.
        EXPECT_EQ(after, bytes);
    }
}

TEST_F(SchemeFile, TruncatedFilesFallBack)
{
    const std::string good = MakeSchemeFile({});
    // The cuts leave an empty file, part of the header, the header alone, part of the first
    // colours, half the file, a font count without its last byte (the fonts take the final 540)
    // and a last font one byte short.
    for (size_t cut : {size_t(0), size_t(10), size_t(16), size_t(100), good.size() / 2, good.size() - 541,
                       good.size() - 1}) {
        SCOPED_TRACE(cut);
        Write(good.substr(0, cut));
        manager.LoadSchemes();
        ExpectBuiltin();
    }
    // The same manager takes the whole file, so the refusals came from the cuts and do not stick.
    Write(good);
    manager.LoadSchemes();
    EXPECT_TRUE(manager.SchemesFromFile());
}

TEST_F(SchemeFile, SavingOverARefusedFileKeepsItAside)
{
    SchemeFileLayout layout;
    layout.kind = 500;
    const std::string foreign = MakeSchemeFile(layout);
    Write(foreign);
    manager.LoadSchemes();
    ASSERT_EQ(manager.SaveSchemes(), 1);
    std::string aside;
    ASSERT_TRUE(ReadWholeFile(FilePath() + ".bad", aside));
    EXPECT_EQ(aside, foreign);
    CSettingsManager loaded;
    loaded.SetSystemFolder(dir.Path() + "/");
    loaded.LoadSchemes();
    EXPECT_TRUE(loaded.SchemesFromFile());
}

TEST_F(SchemeFile, SaveFailsWhenTheFolderIsMissing)
{
    manager.SetSystemFolder(dir.Path() + "/missing/");
    manager.LoadSchemes();
    EXPECT_EQ(manager.SaveSchemes(), 0);
    EXPECT_EQ(manager.m_nSchemeCount, 14u);
}

// The record is 60 bytes, 32 of them for the face name with its terminator. Filling the remaining
// 31 would split the sixteenth two-byte character, so 15 characters are kept.
TEST(LogFontRecord, LongFaceNamesAreCutOnACharacterBoundary)
{
    TempDir dir;
    LOGFONT font = BuiltinSchemeFont(2);
    font.lfFaceName = "很长的字体名称很长的字体名称很长的字体名称"; // 42 GBK bytes
    {
        CFile f;
        ASSERT_TRUE(f.Open(dir.File("f"), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        WriteLogFontRecord(ar, font);
        ar.Close();
    }
    std::string bytes;
    ReadWholeFile(dir.File("f"), bytes);
    ASSERT_EQ(bytes.size(), 60u);
    CFile f;
    ASSERT_TRUE(f.Open(dir.File("f"), CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    LOGFONT back = ReadLogFontRecord(ar);
    EXPECT_EQ(back.lfFaceName, "很长的字体名称很长的字体名称很"); // 30 bytes, then the terminator
    EXPECT_EQ(back.lfHeight, 12);
    EXPECT_EQ(back.lfCharSet, 134);
}

} // namespace
