// The stored formula columns (isort.dat): a hand-made file reads and writes
// back byte for byte, a definition whose formula is gone is dropped, a file
// of another kind gives an empty group, and the lookups by list and column.

#include "ScreeningFixtures.h"

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "screening/IndiSortGroup.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using screening_test::Bytes;
using screening_test::Hex;

const char* const kTest = "01 00 01 00 00 00 04 00 00 00 80 3F 00 00 00 00 01 00 00 00 00 00 00 00";

// Column 3 of "行情" computed by the formula named name (4 letters), values 12 26 9.
std::string Record(int column, const char* nameHex)
{
    return Bytes("01 00 01 00") + std::string(1, char(column)) + Bytes("00 00 00  04 D0 D0 C7 E9") +
           Bytes("01 00 01 00  00 00 00 00  08 00  03 00 00 00") + Bytes(nameHex) +
           Bytes("00 00 40 41  00 00 D0 41  00 00 10 41") + Bytes(kTest);
}

std::string Header(uint16_t kind, int count)
{
    std::string h = Bytes("01 00 01 00") + std::string(1, char(kind & 0xFF)) + std::string(1, char(kind >> 8)) +
                    Bytes("01 00  44 33 22 11") + std::string(1, char(count)) + Bytes("00 00 00");
    return h;
}

class IndiSortGroupTest : public ::testing::Test {
protected:
    void SetUp() override { macd = screening_test::AddNamedMacd(tree); }
    std::string RoundTrip(const std::string& bytes, CIndiSortGroup& group)
    {
        const std::string in = dir.Path() + "/isort.dat", out = dir.Path() + "/back.dat";
        EXPECT_TRUE(WriteFileAtomically(in, bytes));
        group.SetFormulaTree(&tree);
        group.LoadFile(in);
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
    EXPECT_EQ(Hex(RoundTrip(file, group)), Hex(file));
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetEntry(1)->m_nColumn, 5);
    EXPECT_EQ(group.GetEntry(0)->m_strListName, "行情");
    EXPECT_EQ(group.GetEntry(0)->m_condition.m_fParams[1], 26.0f);
    EXPECT_EQ(group.FindEntry("行情", 5, "MACD"), group.GetEntry(1));
    EXPECT_EQ(group.FindEntry("行情", 4, "MACD"), nullptr);
    EXPECT_EQ(group.FindEntry("财务", 5, "MACD"), nullptr);
}

TEST_F(IndiSortGroupTest, WhatCannotBeUsedIsDropped)
{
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
        ASSERT_GE(back.size(), 16u) << c.what;
        EXPECT_EQ(uint8_t(back[12]), c.kept) << c.what;
        EXPECT_EQ(Hex(back.substr(4, 2)), "18 02") << c.what;
    }
}

TEST_F(IndiSortGroupTest, AddingFindsOrMakesOneDefinitionPerListAndColumn)
{
    CIndiSortGroup group;
    group.SetFormulaTree(&tree);
    CIndiSortData* first = group.AddEntry("行情", 3, "MACD");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_condition.m_nParamCount, 3);
    EXPECT_EQ(first->m_condition.m_wPeriod, 8);
    EXPECT_EQ(group.AddEntry("行情", 3, "MACD"), first);
    CIndiSortData* other = group.AddEntry("自选", 3, "MACD");
    EXPECT_NE(other, first);
    EXPECT_EQ(group.AddEntry("", 3, "MACD"), nullptr);
    EXPECT_EQ(group.AddEntry("行情", -1, "MACD"), nullptr);
    EXPECT_EQ(group.AddEntry("行情", 4, "KDJ"), nullptr);
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_TRUE(group.IsModified());
}

} // namespace
