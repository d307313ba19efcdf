// The buy and sell rules of an indicator in its formula record, against
// bytes written out by hand from the record's layout.

#include "formula/FormulaKinds.h"
#include "formulatools/FmlEnterRule.h"
#include "tests/formula/ArchiveBytes.h"

#include <gtest/gtest.h>

namespace {

std::string U16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string U32(uint32_t v) { return U16(uint16_t(v & 0xFFFF)) + U16(uint16_t(v >> 16)); }

class FmlEnterRuleTest : public ::testing::Test {
protected:
    void SetUp() override { SetFormulaConditionRuleFactory(&NewFmlEnterRule); }
    void TearDown() override { SetFormulaConditionRuleFactory(nullptr); }
};

TEST_F(FmlEnterRuleTest, RulesRoundTripByteExactInTheIndicatorRecord)
{
    CIndiAnaysisFormula f;
    f.m_strName = "KDJ";
    f.m_strSource = "K:50;D:40;";
    f.m_bMainChart = 0;
    f.m_bMainChartOverlay = 1;
    f.m_arrRefLines = {20.0f};
    auto buy = std::make_unique<CFmlEnterRule>();
    buy->m_wLineIndex = 0;
    buy->m_wOperator = 3; // 介于 30 and 2.5 (typed)
    buy->m_fValue1 = 30.0f;
    buy->m_fValue2 = 2.5f;
    auto sell = std::make_unique<CFmlEnterRule>();
    sell->m_wLineIndex = 1;
    sell->m_wOperator = 5; // 下破 line 0
    sell->m_fValue1 = 0.0f;
    sell->m_bValue1IsLine = 1;
    f.m_bBuyRule = 1;
    f.m_bSellRule = 1;
    f.m_pBuyRule = std::move(buy);
    f.m_pSellRule = std::move(sell);

    // After the base record: overlay, main chart, the axis lines, then each
    // rule's on word and its test record (version 1, subversion 1, fields).
    const std::string tail = U32(1) + U32(0) + U32(1) + U32(0x41A00000) // 20.0
                             + U32(1) + U16(1) + U16(1) + U16(0) + U16(3) + U32(0x41F00000) + U32(0x40200000) +
                             U32(0) + U32(0) // buy
                             + U32(1) + U16(1) + U16(1) + U16(1) + U16(5) + U32(0) + U32(0) + U32(1) + U32(0); // sell
    const std::string bytes = StoreToBytes(f);
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);

    CIndiAnaysisFormula read;
    LoadFromBytes(read, bytes);
    CFmlEnterRule* b = FmlEnterRuleOf(read.m_pBuyRule.get());
    CFmlEnterRule* s = FmlEnterRuleOf(read.m_pSellRule.get());
    ASSERT_TRUE(b && s);
    EXPECT_EQ(b->m_wOperator, 3);
    EXPECT_FLOAT_EQ(b->m_fValue1, 30.0f);
    EXPECT_FLOAT_EQ(b->m_fValue2, 2.5f);
    EXPECT_EQ(s->m_wLineIndex, 1);
    EXPECT_EQ(s->m_bValue1IsLine, 1u);
    EXPECT_EQ(StoreToBytes(read), bytes);

    // A copy (the editor's working copy) holds rules of its own with the same bytes.
    CIndiAnaysisFormula copy;
    copy.CopyFrom(read);
    EXPECT_NE(copy.m_pBuyRule.get(), read.m_pBuyRule.get());
    EXPECT_EQ(StoreToBytes(copy), bytes);
}

TEST_F(FmlEnterRuleTest, ARuleSwitchedOffIsNotWrittenEvenWhenItIsThere)
{
    CIndiAnaysisFormula f;
    f.m_strName = "MA";
    f.m_bBuyRule = 0;
    f.m_pBuyRule = std::make_unique<CFmlEnterRule>();
    const std::string bytes = StoreToBytes(f);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), U32(0) + U32(0));
    CIndiAnaysisFormula read;
    LoadFromBytes(read, bytes);
    EXPECT_FALSE(read.m_pBuyRule);
}

TEST(FmlRuleOperatorText, NamesTheEightOperatorsAndNothingElse)
{
    const char* names[] = {"大于", "小于", "等于", "介于", "上穿", "下破", "维持", "保持"};
    for (int i = 0; i < kFmlRuleOperatorCount; ++i)
        EXPECT_EQ(FmlRuleOperatorText(i), names[i]);
    EXPECT_EQ(FmlRuleOperatorText(-1), "");
    EXPECT_EQ(FmlRuleOperatorText(8), "");
}

} // namespace
