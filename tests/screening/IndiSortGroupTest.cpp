// The stored formula columns (isort.dat): a hand-made file reads and writes
// back byte for byte, a definition whose formula is gone is dropped, a file
// of another kind gives an empty group, the lookups by list and column, and
// the definitions brought in line with a list's columns as they change.

#include "ScreeningFixtures.h"

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "screening/IndiSortGroup.h"
#include "screening/IndiSortStoreInstall.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using screening_test::Bytes;
using screening_test::Hex;

// Record appends these bytes unchanged, so two records differ only in the column and the formula
// name given to it.
const char* const kTest = "01 00 01 00 00 00 04 00 00 00 80 3F 00 00 00 00 01 00 00 00 00 00 00 00";

// Column 3 of "行情" computed by the formula named name (4 letters), values 12 26 9.
std::string Record(int column, const char* nameHex)
{
    // The column is written as one byte followed by three zero bytes, so this helper serves
    // columns up to 255.
    return Bytes("01 00 01 00") + std::string(1, char(column)) + Bytes("00 00 00  04 D0 D0 C7 E9") +
           Bytes("01 00 01 00  00 00 00 00  08 00  03 00 00 00") + Bytes(nameHex) +
           Bytes("00 00 40 41  00 00 D0 41  00 00 10 41") + Bytes(kTest);
}

// Builds 16 bytes. The kind goes low byte first at offset 4, so 536 (0x0218) becomes 18 02, and
// the number of records is a single byte at offset 12. The tests read both places back.
std::string Header(uint16_t kind, int count)
{
    std::string h = Bytes("01 00 01 00") + std::string(1, char(kind & 0xFF)) + std::string(1, char(kind >> 8)) +
                    Bytes("01 00  44 33 22 11") + std::string(1, char(count)) + Bytes("00 00 00");
    return h;
}

// Common ground for the tests of the stored columns: a temporary folder, message boxes that are
// recorded, and a tree whose only formula is MACD until a derived fixture adds another.
class IndiSortGroupTest : public ::testing::Test {
protected:
    void SetUp() override { macd = screening_test::AddNamedMacd(tree); }
    std::string RoundTrip(const std::string& bytes, CIndiSortGroup& group)
    {
        const std::string in = dir.Path() + "/isort.dat", out = dir.Path() + "/back.dat";
        // EXPECT is used instead of ASSERT because this method returns a string, and gtest's
        // ASSERT macros need a void function.
        EXPECT_TRUE(WriteFileAtomically(in, bytes));
        // The tree has to be set before loading, since a definition is kept only if its formula is
        // found there.
        group.SetFormulaTree(&tree);
        group.LoadFile(in);
        // Saving to a second file keeps the input apart from the output, so the bytes returned can
        // only come from the group.
        EXPECT_EQ(group.SaveFile(out), 1);
        std::string back;
        EXPECT_TRUE(ReadWholeFile(out, back));
        return back;
    }
    TempDir dir;
    ScriptedMessageBoxes boxes;
    CFormulaTree tree;
    CFormulaObject* macd = nullptr;
};

TEST_F(IndiSortGroupTest, AHandMadeFileReadsAndWritesBackByteForByte)
{
    const std::string file = Header(536, 2) + Record(3, "04 4D 41 43 44") + Record(5, "04 4D 41 43 44");
    CIndiSortGroup group;
    // Compared as hex so that a mismatch prints readably.
    EXPECT_EQ(Hex(RoundTrip(file, group)), Hex(file));
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetEntry(1)->m_nColumn, 5);
    EXPECT_EQ(group.GetEntry(0)->m_strListName, "行情");
    // The record's parameters are 12 26 9, so index 1 is 26. It comes from the file.
    EXPECT_EQ(group.GetEntry(0)->m_condition.m_fParams[1], 26.0f);
    // A lookup must match list, column and formula together; a different column or a different
    // list alone gives null.
    EXPECT_EQ(group.FindEntry("行情", 5, "MACD"), group.GetEntry(1));
    EXPECT_EQ(group.FindEntry("行情", 4, "MACD"), nullptr);
    EXPECT_EQ(group.FindEntry("财务", 5, "MACD"), nullptr);
}

TEST_F(IndiSortGroupTest, WhatCannotBeUsedIsDropped)
{
    // kept is the number of definitions left after loading. In the first case one of two records
    // names a formula the tree lacks, and the other one, read after it, still survives.
    const struct {
        const char* what;
        std::string file;
        int kept;
    } cases[] = {
        {"a formula that is gone", Header(536, 2) + Record(3, "04 4B 44 4A 4A") + Record(5, "04 4D 41 43 44"), 1},
        {"a file of another kind", Header(513, 1) + Record(3, "04 4D 41 43 44"), 0},
        {"no definitions", Header(536, 0), 0},
    };
    for (const auto& c : cases) {
        CIndiSortGroup group;
        const std::string back = RoundTrip(c.file, group);
        EXPECT_EQ(group.GetCount(), c.kept) << c.what;
        // Guards the reads at offsets 4 and 12 below; a group without definitions still saves a
        // whole header.
        ASSERT_GE(back.size(), 16u) << c.what;
        // The saved count is that of the definitions kept, not the one the file came with: 2 on
        // reading becomes 1 on writing in the first case.
        EXPECT_EQ(uint8_t(back[12]), c.kept) << c.what;
        // The group writes its own kind, 536, even after refusing a file of kind 513.
        EXPECT_EQ(Hex(back.substr(4, 2)), "18 02") << c.what;
    }
}

TEST_F(IndiSortGroupTest, AddingFindsOrMakesOneDefinitionPerListAndColumn)
{
    CIndiSortGroup group;
    group.SetFormulaTree(&tree);
    // Only list, column and name are given. The parameters come from the formula's defaults and
    // the period is set to 8, the day period.
    CIndiSortData* first = group.AddEntry("行情", 3, "MACD");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_condition.m_nParamCount, 3);
    EXPECT_EQ(first->m_condition.m_wPeriod, 8);
    // Asking again for the same place returns the same object, which is why the count below is 2
    // and not 3.
    EXPECT_EQ(group.AddEntry("行情", 3, "MACD"), first);
    CIndiSortData* other = group.AddEntry("自选", 3, "MACD");
    EXPECT_NE(other, first);
    // An empty list name, a negative column and a formula the tree lacks are refused with null and
    // leave the group's count alone.
    EXPECT_EQ(group.AddEntry("", 3, "MACD"), nullptr);
    EXPECT_EQ(group.AddEntry("行情", -1, "MACD"), nullptr);
    EXPECT_EQ(group.AddEntry("行情", 4, "KDJ"), nullptr);
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_TRUE(group.IsModified());
}

// A second indicator with one parameter.
CFormulaObject* AddNamedKdj(CFormulaTree& tree)
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
    f->m_strName = "KDJ";
    f->m_nParamCount = 1;
    f->m_params[0].m_fDefault = 9;
    f->AddOutput("K");
    return tree.AddFormula(f.release(), 0, false, false);
}

PendingColumnCondition Pending(const char* list, uint16_t column, const CFormulaObject* formula, float first)
{
    PendingColumnCondition p{list, column, std::make_unique<CCondition>()};
    p.condition->SetFormula(formula, 8);
    // Set after SetFormula so that this value, different from the formula's default, lets the
    // tests tell a pending condition from a freshly made definition.
    p.condition->m_fParams[0] = first;
    return p;
}

class IndiSortSyncTest : public IndiSortGroupTest {
protected:
    void SetUp() override
    {
        // The base runs first because it adds MACD; KDJ then joins the same tree, so both formulas
        // are there before the group gets it.
        IndiSortGroupTest::SetUp();
        kdj = AddNamedKdj(tree);
        group.SetFormulaTree(&tree);
    }
    // Column index, formula name and first parameter of the list's definitions, in group order.
    std::vector<std::string> Stored(const std::string& list) const
    {
        // The first parameter is cut to a whole number, so the tests use whole values. The formula
        // of each definition must be in the tree, since its name is read straight through the
        // pointer found.
        std::vector<std::string> out;
        for (int i = 0; i < group.GetCount(); ++i)
            if (const CIndiSortData* d = group.GetEntry(i); d->m_strListName == list)
                out.push_back(std::to_string(d->m_nColumn) + " " + d->m_condition.FindSource(&tree)->m_strName + " " +
                              std::to_string(int(d->m_condition.m_fParams[0])));
        return out;
    }
    CIndiSortGroup group;
    CFormulaObject* kdj = nullptr;
};

// Code, name, then MACD in slot 0 and KDJ in slot 1.
const std::vector<SIndiSortListColumn> kColumns = {{1, ""}, {2, ""}, {600, "MACD"}, {601, "KDJ"}};

TEST_F(IndiSortSyncTest, EachFormulaColumnTakesItsOwnPendingConditionAndTheRestIsDropped)
{
    // Made with the default 12; the pending condition for this column carries 5, and the sync must
    // replace the one with the other.
    group.AddEntry("行情", 2, "MACD");
    group.AddEntry("行情", 5, "MACD"); // past the last column
    group.AddEntry("自选", 2, "MACD"); // another list: untouched
    std::vector<PendingColumnCondition> pending;
    pending.push_back(Pending("行情", 2, macd, 5));
    pending.push_back(Pending("行情", 3, kdj, 7));
    pending.push_back(Pending("行情", 3, macd, 1)); // not the column's formula: ignored
    pending.push_back(Pending("行情", 9, macd, 2)); // past the last column: dropped
    pending.push_back(Pending("自选", 9, macd, 3)); // another list: kept
    // AddEntry has marked the group as modified, so the mark is cleared here; otherwise the last
    // check would not show that the sync sets it.
    group.SetModified(false);
    group.SyncWithList("行情", kColumns, pending, false);
    EXPECT_EQ(Stored("行情"), (std::vector<std::string>{"2 MACD 5", "3 KDJ 7"}));
    EXPECT_EQ(Stored("自选"), (std::vector<std::string>{"2 MACD 12"}));
    // Of five pending conditions only the one at column 9 of 行情 goes. The one with the wrong
    // formula stays at index 2, unused, and the one for 自选 moves up from index 4 to 3.
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[2].column, 3);
    EXPECT_EQ(pending[3].listName, "自选");
    EXPECT_TRUE(group.IsModified());
}

TEST_F(IndiSortSyncTest, ADroppedFormulaColumnLosesItsDefinitionAndPendingCondition)
{
    std::vector<PendingColumnCondition> pending;
    pending.push_back(Pending("行情", 2, macd, 5));
    pending.push_back(Pending("行情", 3, kdj, 7));
    // The first sync stores both definitions and leaves their pending conditions in the vector,
    // which gives the second sync something to remove in both places.
    group.SyncWithList("行情", kColumns, pending, false);
    // Column 2 now shows the last price.
    const std::vector<SIndiSortListColumn> after = {{1, ""}, {2, ""}, {7, ""}, {601, "KDJ"}};
    // The column at index 2 now has no formula name, so its definition and its pending condition
    // both go; column 3 is unchanged and keeps its value 7.
    group.SyncWithList("行情", after, pending, false);
    EXPECT_EQ(Stored("行情"), (std::vector<std::string>{"3 KDJ 7"}));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].column, 3);
}

TEST_F(IndiSortSyncTest, TwoFormulaColumnsThatTradePlacesEachKeepTheirOwnFormula)
{
    std::vector<PendingColumnCondition> pending;
    pending.push_back(Pending("行情", 2, macd, 5));
    pending.push_back(Pending("行情", 3, kdj, 7));
    group.SyncWithList("行情", kColumns, pending, false);
    // The columns moved: KDJ first, MACD second; the list hands over their new places.
    const std::vector<SIndiSortListColumn> swapped = {{1, ""}, {2, ""}, {601, "KDJ"}, {600, "MACD"}};
    // A sync leaves the conditions it used in the vector, so the old places are cleared before the
    // new ones are handed over.
    pending.clear();
    pending.push_back(Pending("行情", 2, kdj, 7));
    pending.push_back(Pending("行情", 3, macd, 5));
    group.SyncWithList("行情", swapped, pending, false);
    EXPECT_EQ(Stored("行情"), (std::vector<std::string>{"2 KDJ 7", "3 MACD 5"}));
    // The old pairing of column 2 with MACD must be gone, not just joined by the new one.
    EXPECT_EQ(group.FindEntry("行情", 2, "MACD"), nullptr);
}

TEST_F(IndiSortSyncTest, ASyncWithSaveWritesTheFileThatReadsBackTheSame)
{
    const std::string path = dir.Path() + "/isort.dat";
    group.SetFilePath(path);
    std::vector<PendingColumnCondition> pending;
    pending.push_back(Pending("行情", 3, kdj, 7));
    // The last argument asks for the save, which goes to the path set above and clears the
    // modified mark.
    group.SyncWithList("行情", kColumns, pending, true);
    EXPECT_FALSE(group.IsModified());
    CIndiSortGroup again;
    again.SetFormulaTree(&tree);
    again.LoadFile(path);
    // Only KDJ had a pending condition. The MACD column had neither that nor a stored definition,
    // and the sync makes none for it.
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(again.GetEntry(0)->m_nColumn, 3);
    EXPECT_EQ(again.GetEntry(0)->m_condition.m_fParams[0], 7.0f);
}

} // namespace

// isort.dat damaged at any point gives the default, no stored formula
// columns, never those read before the damage: the file is told once and
// kept aside, and nothing is written in its place until a column changes.
TEST_F(IndiSortGroupTest, ADamagedFileAtStartGivesNoColumnsAndIsKeptAside)
{
    // Kept by itself because its size gives one of the cuts: after 16 + record.size() bytes the
    // first record is whole but the second, which the header promises, is absent. Even then
    // nothing may be kept.
    const std::string record = Record(3, "04 4D 41 43 44");
    const std::string good = Header(536, 2) + record + Record(5, "04 4D 41 43 44");
    std::vector<SDamageCase> cases = DamageCasesOf(good);
    cases.push_back({"a file of another kind", EDamage::hugeCount, Header(513, 2) + record + record});
    // Inside the header, inside the first record, after it, inside the last.
    for (size_t at : {size_t(7), size_t(16 + 10), 16 + record.size(), good.size() - 3})
        cases.push_back(CutAt(good, at));
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that a file set aside in one case cannot be taken for that of
        // the next.
        TempDir folder;
        const std::string path = folder.Path() + "/isort.dat";
        ASSERT_TRUE(MakeDamage(path, c.kind, c.good, 12));
        // Cleared for each case, so that the count below means one message for this file alone.
        boxes.Clear();
        CIndiSortGroup group;
        group.SetFormulaTree(&tree);
        LoadIndiSortStore(group, folder.Path() + "/");
        EXPECT_EQ(group.GetCount(), 0) << "the default: no stored columns";
        EXPECT_FALSE(group.IsModified());
        EXPECT_EQ(boxes.Texts().size(), 1u);
        EXPECT_TRUE(IsSetAside(path, c.kind, c.good, 12));
        SaveIndiSortStoreAtExit();
        EXPECT_FALSE(PathEntryExists(path)) << "the empty default needs no file";
    }
}
