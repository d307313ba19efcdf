// fmlccd.dat and the records inside it, against bytes written out by hand
// from the file layout, and the store's rules for damaged files.

#include "ScreeningFixtures.h"

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "screening/ConditionTreeCtl.h"
#include "tests/formula/ArchiveBytes.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace screening_test;

namespace {

// The composite "测试" of MakeMacdCrossComposite, field by field.
const char* const kMacdCrossRecord =
    "00 00 00 00  02 00"                               // no blocks, screening kind 2
    "01 00 01 00 F7 01 01 00  22 22 22 22  01 00 00 00" // header: kind 503, save time, one group
    "04 B2 E2 CA D4"                                   // 测试
    "01 00 00 00  05 00 00 00  00 00 00 00  04 03 02 01" // all groups, kind 5, no script, created
    "01 00 01 00 F8 01 01 00  11 11 11 11  01 00 00 00" // group header: kind 504, one condition
    "01 00 00 00  00 00 00 00  00 00 00 00  00"         // all must hold, N1 0, N2 0, no name
    "01 00 01 00  00 00 00 00  08 00"                   // condition: version words, kind 0, day
    "03 00 00 00  04 4D 41 43 44"                      // three values of MACD
    "00 00 40 41  00 00 D0 41  00 00 10 41"             // 12 26 9
    "01 00 01 00  00 00  04 00  00 00 80 3F  00 00 00 00  01 00 00 00  00 00 00 00"; // DIF crosses up line 1

// The header holds the save time, so a test that compares whole stores sets m_dwSaveTime to a
// fixed value before calling this.
std::string StoreBytes(CConditionTreeCtl& store)
{
    return StoreToBytes(store);
}

} // namespace

// The header alone: version words, kind 503 as F7 01, the save time and a count of zero. Numbers
// are stored low byte first, so 0x5F5E1000 appears as 00 10 5E 5F.
TEST(ConditionStore, EmptyStoreIsSixteenBytes)
{
    CConditionTreeCtl store;
    store.m_dwSaveTime = 0x5F5E1000;
    EXPECT_EQ(Hex(StoreBytes(store)), "01 00 01 00 F7 01 01 00 00 10 5E 5F 00 00 00 00");
}

TEST(ConditionStore, CompositeRecordIsByteExactAndReadsBack)
{
    CFormulaTree tree;
    CFormulaObject* macd = AddNamedMacd(tree);
    CConditionTreeCtl store;
    // The store takes over the composite, hence the release.
    store.Add(MakeMacdCrossComposite(*macd).release());
    store.SetModified(false);
    store.m_dwSaveTime = 0x33333333;
    const std::string bytes = StoreBytes(store);
    // The same sixteen-byte header as for an empty store, but with a count of 1, followed directly
    // by the record.
    EXPECT_EQ(Hex(bytes), Hex(Bytes("01 00 01 00 F7 01 01 00 33 33 33 33 01 00 00 00") + Bytes(kMacdCrossRecord)));

    CConditionTreeCtl back;
    LoadFromBytes(back, bytes);
    ASSERT_EQ(back.GetCount(), 1);
    const CComposeCondition* c = back.GetCondition(0);
    EXPECT_EQ(c->m_strName, "测试");
    EXPECT_EQ(c->m_dwCreateTime, 0x01020304u);
    const CCondition* first = c->GetFirstCondition();
    ASSERT_NE(first, nullptr);
    // The file holds no reference to a formula object, only kind, name and values, so the source
    // has to be looked up in a tree handed in by the caller.
    EXPECT_EQ(first->FindSource(&tree), macd);
    std::string text;
    EXPECT_EQ(first->GetDescription(text, true, true, &tree), "技术指标:MACD(12,26,9)[日线]指标线DIF上穿指标线DEA");
    // Written again, the same bytes.
    back.SetModified(false);
    // The save time must be the same as in the first writing, or bytes 8 to 11 would differ and
    // hide whether the records survived unchanged.
    back.m_dwSaveTime = 0x33333333;
    EXPECT_EQ(Hex(StoreBytes(back)), Hex(bytes));
}

// The formula is looked up at each request and not fixed at load time. Against a tree without MACD
// the lookup gives null and the description is empty, while the stored name stays, so the same
// condition works again with the first tree.
TEST(ConditionStore, ConditionsKeepTheirNamesWhenTheirFormulaIsGone)
{
    CFormulaTree tree;
    CFormulaObject* macd = AddNamedMacd(tree);
    CConditionTreeCtl store;
    store.Add(MakeMacdCrossComposite(*macd).release());
    const std::string bytes = StoreBytes(store);
    CFormulaTree empty;
    CConditionTreeCtl back;
    LoadFromBytes(back, bytes);
    ASSERT_EQ(back.GetCount(), 1);
    const CCondition* first = back.GetCondition(0)->GetFirstCondition();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strName, "MACD");
    EXPECT_EQ(first->FindSource(&empty), nullptr);
    std::string text;
    EXPECT_EQ(first->GetDescription(text, true, true, &empty), "");
    // Resolves again once a formula of that name and kind is back.
    EXPECT_EQ(first->FindSource(&tree), macd);
}

// These kinds are written as version 2 records, with value count, name and values between the
// period and the test. The name is a length byte and its GBK bytes, and 00 00 A0 42 is the float
// 80.
TEST(ConditionStore, PatternAndCompositeConditionsStoreNameAndValues)
{
    struct Case {
        int kind;
        const char* hex; // the record after the kind
    } cases[] = {
        {COND_KIND_PATTERN, "08 00  01 00 00 00  04 C4 A3 CA BD  00 00 A0 42"}, // 模式, 80
        {COND_KIND_COMPOSITE, "08 00  01 00 00 00  04 C4 A3 CA BD  00 00 A0 42"},
    };
    for (const Case& c : cases) {
        CCondition condition;
        condition.m_nKind = c.kind;
        condition.m_strName = "模式";
        condition.m_nParamCount = 1;
        condition.m_fParams[0] = 80;
        const std::string bytes = StoreToBytes(condition);
        const std::string kind = c.kind == COND_KIND_PATTERN ? "04 00 00 00 " : "05 00 00 00 ";
        // The last 24 bytes are an untouched test: version words, then line index, operator, two
        // values and two line flags, all zero.
        EXPECT_EQ(Hex(bytes), Hex(Bytes("01 00 02 00 " + kind + c.hex) +
                                  Bytes("01 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")));
        CCondition back;
        LoadFromBytes(back, bytes);
        EXPECT_EQ(back.m_strName, "模式");
        EXPECT_EQ(back.m_nParamCount, 1);
        EXPECT_EQ(back.m_fParams[0], 80.0f);
    }
}

// Version 1 has no value count and no name for these kinds, so the reader must go by the version
// word: taking the bytes after the period for a count would misread the test. The name is then
// left empty.
TEST(ConditionStore, OldRecordsOfQuoteFieldAndPatternKindsRead)
{
    // Version 1 records of kinds 4 to 7: kind, period and the test only.
    for (int kind : {4, 5, 6, 7}) {
        // The kind is a 32-bit number: this one byte is its low part, and the three zeros that
        // open the next piece complete it. The 1F 00 further on is line index 31, and 00 00 48 42
        // is 50.
        const std::string bytes = Bytes("01 00 01 00") + std::string(1, char(kind)) +
                                  Bytes("00 00 00 09 00  01 00 01 00 1F 00 00 00 00 00 48 42 00 00 00 00 00 00 00 00 00 00 00 00");
        CCondition back;
        LoadFromBytes(back, bytes);
        EXPECT_EQ(back.m_nKind, kind);
        EXPECT_EQ(back.m_wPeriod, 9);
        EXPECT_EQ(back.m_test.m_wLineIndex, 31);
        EXPECT_EQ(back.m_test.m_fValue1, 50.0f);
        EXPECT_TRUE(back.m_strName.empty());
    }
}

TEST(ConditionStore, IndicatorConditionWithoutFormulaStoresNotAvailable)
{
    CCondition condition;
    condition.m_nKind = COND_KIND_INDICATOR;
    const std::string bytes = StoreToBytes(condition);
    // Version words, kind and period take the first ten bytes. What follows is a value count of 0
    // and the name, a length of 3 and then N/A. Storing also sets that name in the condition
    // itself, as the next check shows.
    EXPECT_EQ(Hex(bytes.substr(10, 8)), "00 00 00 00 03 4E 2F 41");
    EXPECT_EQ(condition.m_strName, "N/A");
}

// Loading does not drop or rename duplicates. FindByName returns the earlier one in store order
// and compares whole names, so the first character alone finds nothing.
TEST(ConditionStore, DuplicateNamesLoadAndTheFirstIsFound)
{
    CConditionTreeCtl store;
    for (uint32_t t : {1u, 2u}) {
        auto c = std::make_unique<CComposeCondition>();
        c->m_strName = "同名";
        c->m_dwCreateTime = t;
        store.Add(c.release());
    }
    CConditionTreeCtl back;
    LoadFromBytes(back, StoreBytes(store));
    ASSERT_EQ(back.GetCount(), 2);
    ASSERT_NE(back.FindByName("同名"), nullptr);
    EXPECT_EQ(back.FindByName("同名")->m_dwCreateTime, 1u);
    EXPECT_EQ(back.FindByName("同"), nullptr);
}

TEST(ConditionStore, DamageInsideARecordFailsTheLoad)
{
    CFormulaTree tree;
    CFormulaObject* macd = AddNamedMacd(tree);
    CConditionTreeCtl store;
    store.Add(MakeMacdCrossComposite(*macd).release());
    const std::string whole = StoreBytes(store);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut inside the condition", whole.substr(0, whole.size() - 7)},
        {"a group of another kind", [&] {
             // The store's own header has F7 01, so the first F8 01 found is that of the group
             // header inside the composite.
             std::string b = whole;
             b[b.find("\xF8\x01")] = char(0xF9); // the group header's kind id
             return b;
         }()},
        {"a value count no file holds", [&] {
             std::string b = whole;
             // The length of 9 is given because the pattern contains zero bytes, at which a plain
             // literal would end. Setting the two high bytes of the count turns 3 into 0x7FFF0003.
             const size_t count = b.find(std::string("\x03\x00\x00\x00\x04MACD", 9));
             b[count + 2] = char(0xFF);
             b[count + 3] = char(0x7F);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Must be in place before Load, which reports damage in a message box; the test expects
        // exactly one for each case.
        ScriptedMessageBoxes boxes;
        CConditionTreeCtl back;
        back.SetFolder(dir.Path() + "/");
        ASSERT_TRUE(WriteFileAtomically(back.FilePath(), c.bytes));
        EXPECT_EQ(back.Load(), 0) << c.what;
        EXPECT_FALSE(back.WasLoadedWhole()) << c.what;
        EXPECT_EQ(boxes.Shown().size(), 1u) << c.what;
    }
}

TEST(ConditionStore, ExitSavesOnlyAfterAGoodLoadOrAChange)
{
    TempDir dir;
    ScriptedMessageBoxes boxes;
    CConditionTreeCtl store;
    store.SetFolder(dir.Path() + "/");
    ASSERT_TRUE(WriteFileAtomically(store.FilePath(), "damaged"));
    EXPECT_EQ(store.Load(), 0);
    // The damaged file was set aside; the exit writes nothing in its place.
    EXPECT_EQ(store.SaveAtExit(), 1);
    EXPECT_FALSE(PathEntryExists(store.FilePath()));
    std::string aside;
    EXPECT_TRUE(ReadWholeFile(store.FilePath() + ".bad", aside));
    EXPECT_EQ(aside, "damaged");
    // A change is the user's: it is written.
    store.Add(new CComposeCondition);
    EXPECT_EQ(store.SaveAtExit(), 1);
    EXPECT_TRUE(PathEntryExists(store.FilePath()));
}

TEST(ConditionStore, SaveKeepsThePreviousFileAsBak)
{
    TempDir dir;
    CConditionTreeCtl store;
    store.SetFolder(dir.Path() + "/");
    // Load gives 0 both for a missing file and for a damaged one, and WasLoadedWhole tells them
    // apart. Only after the missing file does the exit save an unchanged store, here the
    // sixteen-byte header.
    EXPECT_EQ(store.Load(), 0); // missing: an empty store, good to save
    EXPECT_TRUE(store.WasLoadedWhole());
    ASSERT_EQ(store.SaveAtExit(), 1);
    std::string first;
    ASSERT_TRUE(ReadWholeFile(store.FilePath(), first));
    EXPECT_EQ(first.size(), 16u);
    store.Add(new CComposeCondition);
    // The second save must move the first file aside before the new one takes its name, so the
    // backup holds the empty store and the file itself the one with a composite.
    ASSERT_EQ(store.Save(), 1);
    std::string bak;
    ASSERT_TRUE(ReadWholeFile(store.FilePath() + ".bak", bak));
    EXPECT_EQ(bak, first);
    CConditionTreeCtl back;
    back.SetFolder(dir.Path() + "/");
    EXPECT_EQ(back.Load(), 1);
    EXPECT_EQ(back.GetCount(), 1);
}

TEST(ConditionStore, AForeignFileReadsAsNothingAndIsNotOverwritten)
{
    TempDir dir;
    ScriptedMessageBoxes boxes;
    CConditionTreeCtl store;
    store.SetFolder(dir.Path() + "/");
    // A well-formed header of the right length, but with the kind of a group, 504, where the store
    // has 503. The kind alone makes it foreign.
    const std::string foreign = Bytes("01 00 01 00 F8 01 01 00 00 00 00 00 00 00 00 00");
    ASSERT_TRUE(WriteFileAtomically(store.FilePath(), foreign));
    EXPECT_EQ(store.Load(), 0);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.SaveAtExit(), 1);
    EXPECT_FALSE(PathEntryExists(store.FilePath()));
}

// fmlccd.dat damaged at any point gives the default, no conditions, never
// those read before the damage: the file is told once and kept aside, and
// what the user makes next is written alone.
TEST(ConditionStore, DamageAtAnyPointGivesNoConditionsAndKeepsTheFileAside)
{
    CFormulaTree tree;
    CFormulaObject* macd = AddNamedMacd(tree);
    CConditionTreeCtl store;
    store.Add(MakeMacdCrossComposite(*macd).release());
    store.Add(MakeMacdCrossComposite(*macd).release());
    const std::string good = StoreBytes(store);
    // Both composites are the same, so what follows the 16-byte header divides evenly, and 16 +
    // record is the border between them. A cut there leaves a complete first record under a count
    // of 2, which must still give no conditions.
    const size_t record = (good.size() - 16) / 2;
    std::string foreign = good;
    // Byte 4 is the low byte of the kind in the header, so F7 becomes F9 and the rest of the file
    // stays valid.
    foreign[4] = char(0xF9);
    std::vector<SDamageCase> cases = DamageCasesOf(good);
    cases.push_back({"a file of another kind", EDamage::hugeCount, foreign});
    // Inside the header, inside the first condition, after it, inside the last.
    for (size_t at : {size_t(9), size_t(16 + 30), 16 + record, good.size() - 5})
        cases.push_back(CutAt(good, at));
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScriptedMessageBoxes boxes;
        CConditionTreeCtl back;
        back.SetFolder(dir.Path() + "/");
        // The 12 is where the record count starts in the header, after version words, kind and
        // save time of four bytes each. IsSetAside gets the same arguments, so that it can tell
        // what the kept file should contain.
        ASSERT_TRUE(MakeDamage(back.FilePath(), c.kind, c.good, 12));
        EXPECT_EQ(back.Load(), 0);
        EXPECT_EQ(back.GetCount(), 0) << "the default: no conditions";
        EXPECT_EQ(boxes.Texts().size(), 1u);
        EXPECT_TRUE(IsSetAside(back.FilePath(), c.kind, c.good, 12));

        // The addition counts as a change, so the exit saves in spite of the failed load. Reading
        // the file again must give one condition: a second or third would mean that records from
        // before the damage had stayed in the store.
        back.Add(new CComposeCondition);
        ASSERT_EQ(back.SaveAtExit(), 1);
        CConditionTreeCtl again;
        again.SetFolder(dir.Path() + "/");
        EXPECT_EQ(again.Load(), 1);
        EXPECT_EQ(again.GetCount(), 1);
    }
}
