// Moving a formula to another group, and finding a held formula again.

#include "formula/FormulaClass.h"
#include "formulatools/FormulaGroupMove.h"
#include "formulatools/FormulaHandle.h"
#include "formulatools/FormulaTreeBuild.h"
#include "tests/formulatools/FormulaFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FormulaGroupMoveTest, TheTargetsAreTheOtherGroupsOfTheClass)
{
    auto tree = fmltest::MakeFormulaSet();
    BuildFormulaTreeNodes(*tree, SFormulaTreeFill()); // learns 趋势, 量能, 其它
    EXPECT_EQ(FormulaMoveTargets(*tree, *tree->FindFormula("MACD", 0)), (std::vector<std::string>{"量能", "其它"}));
    // A formula without a group is shown in "其它", which is then no target.
    EXPECT_EQ(FormulaMoveTargets(*tree, *tree->FindFormula("KDJ", 0)), (std::vector<std::string>{"趋势", "量能"}));
    // A class with only the formula's own group offers nothing.
    EXPECT_TRUE(FormulaMoveTargets(*tree, *tree->FindFormula("突破", 1)).empty());
}

TEST(FormulaGroupMoveTest, MovingMarksOnlyTheFileTheFormulaLivesIn)
{
    struct Case {
        const char* name;
        bool system, user;
    } cases[] = {{"MACD", true, false}, {"MA", false, true}};
    for (const Case& c : cases) {
        auto tree = fmltest::MakeFormulaSet();
        CFormulaObject* f = tree->FindFormula(c.name, 0);
        ASSERT_TRUE(MoveFormulaToGroup(*tree, *f, "量能"));
        EXPECT_EQ(f->m_strGroup, "量能");
        EXPECT_EQ(tree->IsSystemFileModified(), c.system) << c.name;
        EXPECT_EQ(tree->IsUserFileModified(), c.user) << c.name;
    }
    auto tree = fmltest::MakeFormulaSet();
    EXPECT_FALSE(MoveFormulaToGroup(*tree, *tree->FindFormula("MA", 0), ""));
}

TEST(FormulaHandleTest, AHeldFormulaIsFoundByItsExactNameAndGoneAfterDeletion)
{
    auto tree = fmltest::MakeFormulaSet();
    CFormulaObject* ma = tree->FindFormula("MA", 0);
    const SFormulaHandle held = SFormulaHandle::Of(ma);
    EXPECT_EQ(held.Resolve(tree.get()), ma);
    // "MA" is no prefix match of "MACD", and the other way round.
    EXPECT_EQ(SFormulaHandle::Of(tree->FindFormula("MACD", 0)).Resolve(tree.get())->m_strName, "MACD");
    tree->RemoveFormula(ma, 0);
    EXPECT_EQ(held.Resolve(tree.get()), nullptr);
    EXPECT_EQ(SFormulaHandle().Resolve(tree.get()), nullptr);
}

} // namespace
