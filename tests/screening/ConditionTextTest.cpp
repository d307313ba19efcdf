// The texts of conditions, groups and composite conditions, and the
// composite condition's building operations.

#include "ScreeningFixtures.h"

#include "screening/ComposeCondition.h"

#include <gtest/gtest.h>

using namespace screening_test;

namespace {

// An indicator with two unnamed lines and one parameter.
CFormulaObject* AddTwoLineIndicator(CFormulaTree& tree)
{
    // The unique_ptr holds the formula until release() gives the raw pointer to the tree. The
    // pointer AddFormula returns is the one callers keep using.
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
    f->m_strName = "TWO";
    f->m_nParamCount = 1;
    // The expected texts show this value as TWO(2.5), though the test never writes a parameter
    // into the condition.
    f->m_params[0].m_fDefault = 2.5f;
    // Both names are left empty on purpose: the text then has to count lines instead, and it
    // counts from one, so line index 1 reads 第2条指标线.
    f->AddOutput("");
    f->AddOutput("");
    return tree.AddFormula(f.release(), 0, false, false);
}

// The kind goes in twice, to NewOfKind and as the tree's own argument. With no parameters set, the
// text shows the name without parentheses, as in XG[日线].
CFormulaObject* AddSignalFormula(CFormulaTree& tree, uint32_t kind, const char* name)
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(kind));
    f->m_strName = name;
    // The expected texts show this description for kind 1 when the explanation flag is on. The
    // kind 2 row has the flag on too and still leaves it out.
    f->m_strDescription = "说明";
    f->AddOutput("");
    return tree.AddFormula(f.release(), int(kind), false, false);
}

} // namespace

TEST(ConditionText, FormulaConditionTexts)
{
    CFormulaTree tree;
    const CFormulaObject* two = AddTwoLineIndicator(tree);
    const CFormulaObject* macd = AddNamedMacd(tree);
    const CFormulaObject* screen = AddSignalFormula(tree, 1, "XG");
    const CFormulaObject* system = AddSignalFormula(tree, 2, "JY");
    // How the rows read: BETWEEN prints both values. KEEP_BELOW_THEN_UP takes v1 as the number of
    // periods and v2 as the level, so 5 and 0 give 维持5周期后上穿0. With line1 set, v1 is a line index:
    // 1 on TWO becomes 第2条指标线, and 7 on MACD has no named line, so it falls back to 第8条指标线. With
    // test off, the text stops after the line's own name.
    struct Case {
        const CFormulaObject* formula;
        uint16_t line, op;
        float v1, v2;
        uint32_t line1, line2;
        bool explanation, test;
        const char* text;
    } cases[] = {
        {two, 1, COND_OP_BETWEEN, 20, 80, 0, 0, true, true, "技术指标:TWO(2.5)[日线]第2条指标线介于20-80"},
        {two, 0, COND_OP_KEEP_BELOW_THEN_UP, 5, 0, 0, 0, true, true, "技术指标:TWO(2.5)[日线]第1条指标线维持5周期后上穿0"},
        {two, 0, COND_OP_GREATER, 1, 0, 1, 0, true, true, "技术指标:TWO(2.5)[日线]第1条指标线大于第2条指标线"},
        {two, 0, COND_OP_EQUAL, 1.25f, 0, 0, 0, true, false, "技术指标:TWO(2.5)[日线]第1条指标线"},
        {macd, 2, COND_OP_CROSS_DOWN, 0.125f, 0, 0, 0, true, true, "技术指标:MACD(12,26,9)[日线]指标线MACD下破0.125"},
        {macd, 0, COND_OP_GREATER, 7, 0, 1, 0, true, true, "技术指标:MACD(12,26,9)[日线]指标线DIF大于第8条指标线"},
        {screen, 0, COND_OP_SIGNAL, 0, 0, 0, 0, true, true, "条件选股:XG[日线]说明"},
        {screen, 0, COND_OP_SIGNAL, 0, 0, 0, 0, false, true, "条件选股:XG[日线]"},
        {system, 0, COND_OP_SIGNAL, 0, 0, 0, 0, true, true, "交易系统:JY[日线]"},
    };
    for (const Case& c : cases) {
        CCondition condition;
        // Period 8 is the day period and prints as [日线] in each row.
        condition.SetFormula(c.formula, 8);
        condition.m_test.m_wLineIndex = c.line;
        condition.m_test.m_wOperator = c.op;
        condition.m_test.m_fValue1 = c.v1;
        condition.m_test.m_fValue2 = c.v2;
        condition.m_test.m_bValue1IsLine = c.line1;
        condition.m_test.m_bValue2IsLine = c.line2;
        std::string text;
        EXPECT_EQ(condition.GetDescription(text, c.explanation, c.test, &tree), c.text);
    }
}

TEST(ConditionText, QuoteFieldPatternAndCompositeTexts)
{
    // The match degree is cut, not rounded: 85.7 gives 85%. A pattern without a name gives an
    // empty text even though it has a degree, while the finance and realtime kinds have fixed
    // texts that need no name.
    struct Case {
        int kind;
        const char* name;
        float value0;
        const char* text;
    } cases[] = {
        {COND_KIND_FINANCE, "", 0, "财务数据"},
        {COND_KIND_REALTIME, "", 0, "动态行情"},
        {COND_KIND_PATTERN, "头肩底", 85.7f, "模式匹配:头肩底, 匹配度:85%"},
        {COND_KIND_PATTERN, "", 85, ""},
        {COND_KIND_COMPOSITE, "我的条件", 0, "我的条件"},
        {COND_KIND_NONE, "X", 0, ""},
    };
    CFormulaTree tree;
    for (const Case& c : cases) {
        CCondition condition;
        condition.m_nKind = c.kind;
        condition.m_strName = c.name;
        condition.m_nParamCount = 1;
        // The pattern kind reads its match degree from this first parameter slot; the other kinds
        // in the table print nothing from it.
        condition.m_fParams[0] = c.value0;
        std::string text;
        EXPECT_EQ(condition.GetDescription(text, true, true, &tree), c.text) << c.kind;
    }
}

TEST(ConditionText, GroupWindowNeedsBothBounds)
{
    // The window is printed when near and far are both nonzero: 2 and 5 give 向前2 - 5周期之间. Near 0
    // with far 5, or near 3 with far 0, leaves just the sentence about how the conditions are
    // joined.
    struct Case {
        uint32_t all, nearBack, farBack;
        const char* text;
    } cases[] = {
        {1, 0, 5, "下列条件同时成立"},
        {0, 2, 5, "下列条件之一成立向前2 - 5周期之间"},
        {1, 3, 0, "下列条件同时成立"},
    };
    for (const Case& c : cases) {
        CConditionGroup group;
        group.m_bAllMustHold = c.all;
        group.m_dwNearBack = c.nearBack;
        group.m_dwFarBack = c.farBack;
        std::string text;
        EXPECT_EQ(group.GetDescription(text), c.text);
    }
}

TEST(ComposeCondition, TitleAndDescription)
{
    CFormulaTree tree;
    const CFormulaObject* macd = AddNamedMacd(tree);
    auto composite = MakeMacdCrossComposite(*macd);
    std::string text;
    // A composite with a single condition takes that condition's text as its title, without the
    // test: the line DIF is named but not the cross.
    EXPECT_EQ(composite->GetTitle(text, &tree), "技术指标:MACD(12,26,9)[日线]指标线DIF");
    // Groups are numbered from one, and a condition's number is the group's followed by its own,
    // so the first condition of the first group is 1,1. Each line ends in a space and \r\n.
    EXPECT_EQ(composite->GetDescription(text, &tree),
              "1, 下列条件同时成立 \r\n1,1 技术指标:MACD(12,26,9)[日线]指标线DIF上穿指标线DEA \r\n");
    composite->GetGroup(0)->m_strName = "组一";
    // With two conditions in its only group, the composite can no longer be titled by one
    // condition, so the group's name is used. The new condition is passed as a raw pointer and is
    // not deleted here.
    composite->AddCondition(new CCondition(*composite->GetFirstCondition()), 0);
    EXPECT_EQ(composite->GetTitle(text, &tree), "组一");
    // Index 3 is past the only group, so the condition lands in a new group at index 1, with no
    // empty groups between. Two groups make the title fall back to the composite's own name.
    composite->AddCondition(new CCondition, 3);
    EXPECT_EQ(composite->GetCount(), 2) << "an index past the groups appends one group";
    EXPECT_EQ(composite->GetTitle(text, &tree), "测试");
    // Without groups the title is empty, even though a new composite already carries a default
    // name.
    CComposeCondition empty;
    EXPECT_EQ(empty.GetTitle(text, &tree), "");
    EXPECT_EQ(empty.GetFirstCondition(), nullptr);
    EXPECT_EQ(empty.m_strName, "新组合条件");
}

TEST(ComposeCondition, CopyIsDeepAndLeavesTheBlockRange)
{
    CFormulaTree tree;
    auto source = MakeMacdCrossComposite(*AddNamedMacd(tree));
    source->m_arrBlockNames = {"上证A股"};
    source->m_bScript = 1;
    CComposeCondition copy;
    // The target gets a block range of its own before the copy, so that a copy which overwrote it
    // would show up below.
    copy.m_arrBlockNames = {"深证A股"};
    copy.Copy(source.get());
    EXPECT_EQ(copy.m_strName, "测试");
    EXPECT_EQ(copy.m_bScript, 1u);
    EXPECT_EQ(copy.m_dwCreateTime, source->m_dwCreateTime);
    EXPECT_EQ(copy.m_arrBlockNames, std::vector<std::string>{"深证A股"});
    ASSERT_EQ(copy.GetCount(), 1);
    // Different addresses with equal contents show that groups and conditions are duplicated, so
    // either composite can be changed or destroyed without touching the other.
    EXPECT_NE(copy.GetGroup(0), source->GetGroup(0));
    EXPECT_NE(copy.GetFirstCondition(), source->GetFirstCondition());
    EXPECT_EQ(copy.GetFirstCondition()->m_test.m_wOperator, COND_OP_CROSS_UP);
    // Copying from null leaves the target as it was; the group copied before is still there.
    copy.Copy(nullptr);
    EXPECT_EQ(copy.GetCount(), 1);
}

TEST(ComposeCondition, FromFormulaTakesTheTestOfItsKind)
{
    CFormulaTree tree;
    struct Case {
        uint32_t kind;
        uint16_t op;
    } cases[] = {{0, COND_OP_GREATER}, {1, COND_OP_SIGNAL}, {2, COND_OP_SIGNAL}, {3, COND_OP_SIGNAL}};
    for (const Case& c : cases) {
        // The kind is part of the name, F0 to F3, because the formulas all go into the same tree.
        const CFormulaObject* f = AddSignalFormula(tree, c.kind, ("F" + std::to_string(c.kind)).c_str());
        CComposeCondition composite;
        // This condition is put in first so that SetFromFormula has something to replace; the
        // counts of one group and one condition below would fail if it only appended.
        composite.AddCondition(new CCondition, 0);
        composite.SetFromFormula(f, 9);
        ASSERT_EQ(composite.GetCount(), 1);
        EXPECT_EQ(composite.m_dwConditionKind, c.kind);
        const CCondition* condition = composite.GetFirstCondition();
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->m_test.m_wOperator, c.op);
        EXPECT_EQ(condition->m_wPeriod, 9);
        EXPECT_EQ(condition->m_nKind, int(c.kind));
        EXPECT_EQ(composite.GetGroup(0)->GetCount(), 1);
    }
}
