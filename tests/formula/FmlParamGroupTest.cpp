/*
 * Checks parameter sets, which hold a formula's values for one period, and the group that keeps
 * them in a file. The fixture's tree supplies MA and KDJ; groups made from it share one folder, so
 * what one saves the next can load.
 */
#include "ArchiveBytes.h"
#include "FormulaFixtures.h"

#include "formula/FmlParamGroup.h"
#include "formula/FormulaTree.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

namespace {

class FmlParamTest : public ::testing::Test {
protected:
    TempDir dir;
    CFormulaTree tree;
    CFormulaObject* ma = nullptr;
    CFormulaObject* kdj = nullptr;

    void SetUp() override
    {
        kdj = AddMaAndKdj(tree, &ma);
    }

    // A group needs its folder and its tree before Load or Save: the tree decides which stored
    // sets still have a formula.
    std::unique_ptr<CFmlParamGroup> NewGroup()
    {
        auto g = std::make_unique<CFmlParamGroup>();
        g->SetRootFolder(dir.Path());
        g->SetFormulaTree(&tree);
        return g;
    }

    std::string Read(const std::string& path)
    {
        std::string b;
        ReadWholeFile(path, b);
        return b;
    }
};

} // namespace

TEST_F(FmlParamTest, SetsTakeTheFormulasDefaults)
{
    CFormulaParam p(kdj, 8);
    EXPECT_EQ(p.m_strFormulaName, "KDJ");
    EXPECT_EQ(p.m_dwFormulaKind, 0u);
    EXPECT_EQ(p.m_dwValueCount, 3u);
    EXPECT_EQ(p.m_fValues[2], 7.0f);
    // KDJ has three parameters, so the two 77s lie past the count and must be dropped.
    const float values[16] = {9, 3, 3, 77, 77};
    p.SetValues(values);
    EXPECT_EQ(p.m_fValues[3], 0.0f);
    std::string b = StoreToBytes(p);
    EXPECT_EQ(b.size(), 4u + 4 + 2 + 4 + 4 + 3 * 4); // versions, "KDJ", period, kind, count, 3 values

    CFormulaParam empty(nullptr, 8);
    EXPECT_EQ(empty.m_dwFormulaKind, 0xFFFFFFFFu);
    EXPECT_EQ(empty.m_dwValueCount, 0u);
}

TEST_F(FmlParamTest, FindByFormulaObjectAndPeriod)
{
    auto g = NewGroup();
    g->Add(new CFormulaParam(ma, 8));
    g->Add(new CFormulaParam(ma, 9));
    g->GetParam(1)->m_fValues[0] = 10;
    EXPECT_EQ(g->FindParam(ma, 8), g->GetParam(0));
    EXPECT_EQ(g->FindParamValues(ma, 9)[0], 10.0f);
    EXPECT_EQ(g->FindParam(ma, 10), nullptr);
    EXPECT_EQ(g->FindParam(kdj, 8), nullptr);
    // Its period matches but it has no formula, so a search for null must still find nothing.
    CFormulaParam unbound;
    unbound.m_wPeriod = 8;
    g->Add(new CFormulaParam(unbound));
    EXPECT_EQ(g->FindParam(nullptr, 8), nullptr);
}

TEST_F(FmlParamTest, FileRoundTripAndDroppedSets)
{
    auto g = NewGroup();
    g->Add(new CFormulaParam(ma, 8));
    g->Add(new CFormulaParam(kdj, 9));
    ASSERT_EQ(g->Save(), 1);
    const std::string first = Read(g->FilePath());
    EXPECT_EQ(U16At(first, 4), 513);
    EXPECT_EQ(U32At(first, 12), 2u);

    auto h = NewGroup();
    ASSERT_EQ(h->Load(), 1);
    ASSERT_EQ(h->GetCount(), 2);
    EXPECT_EQ(h->FindParam(kdj, 9)->m_dwValueCount, 3u);
    ASSERT_EQ(h->SaveFile(dir.File("again.dat")), 1);
    // Loading and saving again gives the same bytes.
    EXPECT_EQ(Read(dir.File("again.dat")), first);

    // With MA gone from the tree its set is dropped on loading, and the next save writes a count
    // of 1.
    tree.RemoveFormula(ma, 0);
    auto k = NewGroup();
    ASSERT_EQ(k->Load(), 1);
    EXPECT_EQ(k->GetCount(), 1);
    k->SetModified();
    ASSERT_EQ(k->Save(), 1);
    EXPECT_EQ(U32At(Read(k->FilePath()), 12), 1u);
}

TEST_F(FmlParamTest, OutOfRangeCountsAndForeignFiles)
{
    CFormulaParam p(kdj, 8);
    std::string b = StoreToBytes(p);
    // The offset is 14. Thirteen zero values join the three stored ones, giving the 16 that the
    // reader takes from a count of 40.
    b[4 + 4 + 2 + 4] = 40; // value count 40
    b.append(13 * 4, '\0');
    CFormulaParam q;
    LoadFromBytes(q, b);
    EXPECT_EQ(q.m_dwValueCount, 16u);

    p.m_dwValueCount = 99; // the bound formula says how many
    EXPECT_EQ(U32At(StoreToBytes(p), 14), 3u);

    auto g = NewGroup();
    g->Add(new CFormulaParam(ma, 8));
    // Saved under another kind number, the file must load as empty in a group of the normal kind.
    g->m_wKindId = 502;
    ASSERT_EQ(g->Save(), 1);
    const std::string foreign = Read(g->FilePath());
    ScriptedMessageBoxes boxes;
    auto h = NewGroup();
    h->Load();
    EXPECT_EQ(h->GetCount(), 0);
    // A file of another kind is damage: told once and kept aside.
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(Read(g->FilePath() + ".bad"), foreign);
}
