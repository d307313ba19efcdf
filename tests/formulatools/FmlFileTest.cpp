// The .fml exchange file: its bytes, the files the reader refuses, an
// export read back into a clean formula tree, and an export that fails on
// the way leaving neither a file nor a changed password behind.

#include "formulatools/FmlExport.h"
#include "formulatools/FmlFile.h"
#include "formulatools/FmlImportCheck.h"
#include "formulatools/FmlImportPlan.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "tests/formulatools/FileBytes.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

using fmltest::ReadBytes;
using fmltest::WriteBytes;

// Exports formulas made in memory into a temporary folder, then compares the file with bytes put
// together by hand or reads it back and imports it into an empty tree. Damaged files and files
// with unknown records are made by editing or assembling such bytes. The fixture keeps the formula
// text cipher installed during each test, since the lock words are made with it. Write failures
// come from a file object, handed to the exporter, that throws once a byte limit would be passed.
std::string FileU16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
// Low half first, so the word is little-endian like its halves: 0x5F5E1234 becomes the bytes 34 12
// 5E 5F.
std::string FileU32(uint32_t v) { return FileU16(uint16_t(v & 0xFFFF)) + FileU16(uint16_t(v >> 16)); }

// Fills in the text fields only and compiles nothing, so a test that needs code in a formula has
// to get it from a later step. The caller owns the result.
std::unique_ptr<CFormulaObject> Make(uint32_t kind, const std::string& name, const std::string& source,
                                     const std::string& group = "趋势")
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(kind));
    f->m_strName = name;
    f->m_strGroup = group;
    f->m_strSource = source;
    f->m_strDescription = name + "的说明";
    return f;
}

using fmltest::RecordBytes;

class FmlFileTest : public ::testing::Test {
protected:
    // The cipher is a process-wide setting; TearDown puts an empty one back so that it doesn't
    // carry over into other tests.
    void SetUp() override { InstallFormulaTextCipher(); }
    void TearDown() override { SetFormulaTextCipher({}); }

    TempDir dir;
    // Records the message boxes an import shows, so they can be counted. A test that imports
    // several times clears it before each run.
    ScriptedMessageBoxes boxes;
};

TEST_F(FmlFileTest, ThreeFormulasGiveTheHeaderAndOneKindWordBeforeEachRecord)
{
    auto a = Make(FML_KIND_INDICATOR, "MA", "MA5:MA(C,5);");
    auto b = Make(FML_KIND_SCREENING, "突破", "X:C>REF(C,1);", "选股");
    auto c = Make(FML_KIND_COLORCANDLE, "红绿", "C>O;", "");
    const uint32_t saveTime = 0x5F5E1234;
    const std::string path = dir.File("three.fml");
    ASSERT_TRUE(ExportFormulas(path, {a.get(), b.get(), c.get()}, "", saveTime));

    // Four 16-bit words take bytes 0 to 7, the save time bytes 8 to 11 and the formula count bytes
    // 12 to 15, which makes a header of 16 bytes. The other tests cut and patch files at these
    // offsets.
    std::string expected = FileU16(1) + FileU16(1) + FileU16(502) + FileU16(1) + FileU32(saveTime) + FileU32(3);
    expected += FileU32(0) + RecordBytes(*a, dir);
    expected += FileU32(1) + RecordBytes(*b, dir);
    expected += FileU32(3) + RecordBytes(*c, dir);
    const std::string written = ReadBytes(path);
    ASSERT_EQ(written.size(), expected.size());
    // Comparing the header by itself tells a wrong header from a wrong record when the whole
    // comparison fails.
    EXPECT_EQ(written.substr(0, 16), expected.substr(0, 16));
    uint32_t count = 0;
    std::memcpy(&count, written.data() + 12, 4);
    EXPECT_EQ(count, 3u);
    // A plain truth check keeps the binary contents of both strings out of the failure message.
    EXPECT_TRUE(written == expected);
    // Nothing but the file itself stays in the folder.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"record.bin", "three.fml"}));
}

TEST_F(FmlFileTest, ExportReadBackIntoACleanFormulaTree)
{
    auto a = Make(FML_KIND_INDICATOR, "MA", "MA5:MA(C,5);");
    auto b = Make(FML_KIND_SCREENING, "突破", "X:C>REF(C,1);", "选股");
    auto c = Make(FML_KIND_COLORCANDLE, "红绿", "C>O;", "");
    const std::string path = dir.File("out.fml");
    ASSERT_TRUE(ExportFormulas(path, {a.get(), b.get(), c.get()}, "", 100));

    SFmlFileContent content;
    ASSERT_EQ(ReadFmlFile(path, true, &content), FmlReadResult::ok);
    EXPECT_EQ(FmlVersionText(content.header), "1.1");
    EXPECT_EQ(content.header.saveTime, 100u);
    ASSERT_EQ(content.formulas.size(), 3u);
    CFormulaTree clean;
    // The result is the number of formulas dropped. The check comes before storing because it may
    // remove entries from the vector that the loop below walks.
    EXPECT_EQ(CheckImportedFormulas(content.formulas, &clean, "out.fml"), 0);
    for (auto& f : content.formulas)
        ASSERT_TRUE(StoreImportedFormula(clean, *f, 777));
    const CFormulaObject* ma = clean.FindFormula("MA", FML_KIND_INDICATOR);
    ASSERT_TRUE(ma);
    EXPECT_EQ(ma->m_strSource, "MA5:MA(C,5);");
    EXPECT_EQ(ma->m_strDescription, "MA的说明");
    EXPECT_EQ(ma->m_strGroup, "趋势");
    EXPECT_EQ(ma->m_bNewlyImported, 1u);
    // The stored formula takes the time passed to StoreImportedFormula, not the save time of 100
    // in the file's header.
    EXPECT_EQ(ma->m_dwModifyTime, 777u);
    // Make compiled nothing, so finding code here shows that a compile took place on the way into
    // the tree.
    EXPECT_FALSE(ma->m_code.empty());
    ASSERT_TRUE(clean.FindFormula("突破", FML_KIND_SCREENING));
    const CFormulaObject* candle = clean.FindFormula("红绿", FML_KIND_COLORCANDLE);
    ASSERT_TRUE(candle);
    EXPECT_EQ(candle->m_strGroup, "其它"); // no group in the file
}

TEST_F(FmlFileTest, FilesThatAreNoFormulaFilesOrDamagedAreRefusedAndLeftAlone)
{
    auto a = Make(FML_KIND_INDICATOR, "MA", "MA5:MA(C,5);");
    auto b = Make(FML_KIND_INDICATOR, "MB", "MB:MA(C,10);");
    const std::string good = dir.File("good.fml");
    ASSERT_TRUE(ExportFormulas(good, {a.get(), b.get()}, "", 1));
    const std::string bytes = ReadBytes(good);
    // A complete 16-byte header that announces no records; it reads as a valid file with nothing
    // in it, not as a damaged one.
    const std::string header0 = FileU16(1) + FileU16(1) + FileU16(502) + FileU16(1) + FileU32(0) + FileU32(0);

    // Bytes 4 and 5 hold the file kind, 502 in a formula file; 503 is stored as F7 01.
    std::string otherKind = bytes;
    otherKind[4] = char(503 & 0xFF);
    otherKind[5] = char(503 >> 8);
    // All four count bytes become FF, which announces 4294967295 records in a file that holds two.
    // The reader has to report damage instead of trusting the count.
    std::string hugeCount = bytes;
    std::memcpy(hugeCount.data() + 12, "\xFF\xFF\xFF\xFF", 4);
    std::string oneMore = bytes;
    // Changes the low byte of the count from 2 to 3, so reading runs out of data after two good
    // records.
    oneMore[12] = 3;

    // A file that doesn't get through the header is no formula file; one whose header is fine but
    // whose records fall short is damaged. Damage gives no formulas at all: the cut in the second
    // record expects 0, although the first record is whole.
    struct Case {
        const char* what;
        std::string bytes;
        FmlReadResult result;
        size_t formulas;
    } cases[] = {
        {"empty", "", FmlReadResult::notFormulaFile, 0},
        {"cut inside the header", bytes.substr(0, 15), FmlReadResult::notFormulaFile, 0},
        {"another file kind", otherKind, FmlReadResult::notFormulaFile, 0},
        {"count 0", header0, FmlReadResult::ok, 0},
        {"a count no file of that length holds", hugeCount, FmlReadResult::damaged, 0},
        {"one record more than the file has", oneMore, FmlReadResult::damaged, 0},
        {"cut inside the first record", bytes.substr(0, 40), FmlReadResult::damaged, 0},
        {"cut inside the second record", bytes.substr(0, bytes.size() - 3), FmlReadResult::damaged, 0},
        {"whole", bytes, FmlReadResult::ok, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("case.fml");
        WriteBytes(path, c.bytes);
        SFmlFileContent content;
        EXPECT_EQ(ReadFmlFile(path, true, &content), c.result);
        EXPECT_EQ(content.formulas.size(), c.formulas);
        EXPECT_EQ(ReadBytes(path), c.bytes); // read, never changed, moved or deleted
        // A fresh tree for each case holds no names from the case before, so no question about
        // overwriting can add to the box count below.
        CFormulaTree tree;
        boxes.Clear();
        EXPECT_EQ(ImportFormulaFile(tree, path, 5), int(c.formulas));
        // A refused file shows one box and so does an import that stored something, while a valid
        // file with no formulas shows none.
        EXPECT_EQ(boxes.Shown().size(), c.result == FmlReadResult::ok ? (c.formulas ? 1u : 0u) : 1u);
        EXPECT_TRUE(PathEntryExists(path));
    }
    SFmlFileContent content;
    EXPECT_EQ(ReadFmlFile(dir.File("missing.fml"), true, &content), FmlReadResult::cannotOpen);
    // The path of a folder counts as a file that can't be opened, just like a missing one.
    EXPECT_EQ(ReadFmlFile(dir.Path(), true, &content), FmlReadResult::cannotOpen);
}

// Kind words 0 to 3 are followed by a record, while a higher one stands alone but still uses up
// one of the header's count. In the first case five entries are announced: MA, 7, 4, XG and
// 0xFFFFFFFF, which gives two formulas. The last value also checks that the kind isn't taken as a
// negative number and so as below the limit.
TEST_F(FmlFileTest, ARecordOfAKindAboveThreeIsItsKindWordAloneAndMakesNoFormula)
{
    auto a = Make(FML_KIND_INDICATOR, "MA", "MA5:MA(C,5);");
    auto b = Make(FML_KIND_SCREENING, "XG", "C>O;");
    auto header = [](uint32_t count) { return U16(1) + U16(1) + U16(502) + U16(1) + U32(0) + U32(count); };
    struct Case {
        const char* what;
        std::string bytes;
        size_t formulas;
        std::vector<std::string> names;
    } cases[] = {
        {"between and after known records",
         header(5) + U32(0) + RecordBytes(*a, dir) + U32(7) + U32(4) + U32(1) + RecordBytes(*b, dir) + U32(0xFFFFFFFF),
         2, {"MA", "XG"}},
        {"unknown records alone", header(3) + U32(4) + U32(9) + U32(100), 0, {}},
        {"one unknown record first", header(2) + U32(5) + U32(0) + RecordBytes(*a, dir), 1, {"MA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("unknown.fml");
        WriteBytes(path, c.bytes);
        SFmlFileContent listed;
        EXPECT_EQ(ReadFmlFile(path, false, &listed), FmlReadResult::ok) << listed.error;
        SFmlFileContent content;
        ASSERT_EQ(ReadFmlFile(path, true, &content), FmlReadResult::ok) << content.error;
        std::vector<std::string> names;
        for (const auto& f : content.formulas)
            names.push_back(f->m_strName);
        EXPECT_EQ(names, c.names);
        CFormulaTree tree;
        boxes.Clear();
        EXPECT_EQ(ImportFormulaFile(tree, path, 5), int(c.formulas));
    }
    // Unknown records still need their words: one missing is damage.
    const std::string path = dir.File("short.fml");
    // Three entries are announced but only two kind words follow, so the reader hits the end of
    // the file while looking for the third.
    WriteBytes(path, header(3) + U32(4) + U32(9));
    SFmlFileContent content;
    EXPECT_EQ(ReadFmlFile(path, true, &content), FmlReadResult::damaged);
}

// The lock word is made with the installed cipher and matched through FormulaLockWordMatches,
// never compared as text. A formula that isn't locked matches no password here, not even an empty
// one, so a match can't stand in for a test of whether the formula is locked.
TEST_F(FmlFileTest, ALockedFormulaNeedsItsOwnPassword)
{
    auto locked = Make(FML_KIND_INDICATOR, "秘", "X:C;");
    std::string lockWord;
    ASSERT_TRUE(GetFormulaTextCipher().encrypt("abc", "", &lockWord));
    locked->m_bLocked = 1;
    locked->m_strLockWord = lockWord;
    EXPECT_TRUE(FormulaLockWordMatches(*locked, "abc"));
    EXPECT_FALSE(FormulaLockWordMatches(*locked, "abd"));
    EXPECT_FALSE(FormulaLockWordMatches(*locked, ""));
    auto open = Make(FML_KIND_INDICATOR, "开", "X:C;");
    EXPECT_FALSE(FormulaLockWordMatches(*open, ""));
}

// A preset password replaces the formula's own in the file and also locks formulas that had none.
// The formulas in memory must come out of the export unchanged, as the user goes on working with
// them.
TEST_F(FmlFileTest, ThePresetPasswordGoesOnTheWrittenCopiesOnly)
{
    auto own = Make(FML_KIND_INDICATOR, "有密", "X:C;");
    std::string ownWord;
    ASSERT_TRUE(GetFormulaTextCipher().encrypt("old", "", &ownWord));
    own->m_bLocked = 1;
    own->m_strLockWord = ownWord;
    auto open = Make(FML_KIND_INDICATOR, "无密", "Y:O;");
    const std::string path = dir.File("preset.fml");
    ASSERT_TRUE(ExportFormulas(path, {own.get(), open.get()}, "new", 1));
    EXPECT_TRUE(FormulaLockWordMatches(*own, "old"));
    EXPECT_EQ(open->m_bLocked, 0u);

    SFmlFileContent content;
    ASSERT_EQ(ReadFmlFile(path, true, &content), FmlReadResult::ok);
    ASSERT_EQ(content.formulas.size(), 2u);
    for (auto& f : content.formulas) {
        EXPECT_TRUE(FormulaLockWordMatches(*f, "new")) << f->m_strName;
        EXPECT_FALSE(FormulaLockWordMatches(*f, "old")) << f->m_strName;
    }
    // The locked sources read back with the new key.
    EXPECT_EQ(content.formulas[0]->m_strSource, "X:C;");
    // This formula was open before the export, so its source shows that newly locked text reads
    // back too.
    EXPECT_EQ(content.formulas[1]->m_strSource, "Y:O;");
}

// A file that fails after `allowed` bytes, as a full disk does.
class FailingSafeFile : public CSafeFile {
public:
    explicit FailingSafeFile(size_t allowed) : m_allowed(allowed) {}
    // The limit is tested before anything is passed on, so a write that would cross it is refused
    // whole and leaves m_written as it was. With a limit of 16, a first write of 16 bytes goes
    // through and the next byte throws.
    void Write(const void* buf, size_t count) override
    {
        if (m_written + count > m_allowed)
            throw CFileException(CFileException::diskFull, 28, GetFilePath());
        m_written += count;
        CSafeFile::Write(buf, count);
    }

private:
    size_t m_allowed;
    size_t m_written = 0;
};

TEST_F(FmlFileTest, AWriteErrorLeavesNoFileAndTheOriginalPasswords)
{
    // Each limit below must be smaller than what the export writes, or no write would throw and
    // the export would succeed. The 6000 spaces supply much of the length needed to pass 8192
    // bytes, so shorten them only together with the limits.
    auto own = Make(FML_KIND_INDICATOR, "有密", std::string(6000, ' ') + "X:C;");
    std::string ownWord;
    ASSERT_TRUE(GetFormulaTextCipher().encrypt("old", "", &ownWord));
    own->m_bLocked = 1;
    own->m_strLockWord = ownWord;
    auto open = Make(FML_KIND_INDICATOR, "无密", "Y:O;");
    const std::string path = dir.File("fails.fml");
    for (size_t allowed : {size_t(0), size_t(4096), size_t(8192)}) {
        SCOPED_TRACE(allowed);
        // A new object for each limit, because the count of written bytes belongs to the object
        // and would carry over.
        FailingSafeFile file(allowed);
        std::string error;
        EXPECT_FALSE(ExportFormulas(path, {own.get(), open.get()}, "new", 1, &error, &file));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(dir.List().empty()); // neither the file nor its temporary
        EXPECT_TRUE(FormulaLockWordMatches(*own, "old"));
        EXPECT_EQ(open->m_bLocked, 0u);
        EXPECT_TRUE(open->m_strLockWord.empty());
    }
    // An older file at the path stays as it was.
    WriteBytes(path, "older");
    // 16 bytes is the length of the header alone, so the export can't finish. The null error
    // pointer also shows that a caller may leave the message out.
    FailingSafeFile file(16);
    EXPECT_FALSE(ExportFormulas(path, {own.get()}, "", 1, nullptr, &file));
    EXPECT_EQ(ReadBytes(path), "older");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"fails.fml"});
}

} // namespace
