// The program's formula tree host: the often-used lists are the general
// options' (so what the user adds or removes is written to generalparam.ini
// at exit), and a changed list rebuilds the template manager's common
// indicators and tells the charts.

#include "tests/formula/FormulaFixtures.h"

#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"
#include "formulatools/ui/OftenFormulaHost.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/OftenFormulas.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> CommonNames(const CCommonFmlGroup& group)
{
    std::vector<std::string> names;
    for (int i = 0; i < group.GetCount(); ++i)
        names.push_back(group.Entry(i)->m_strName);
    return names;
}

TEST(OftenFormulaHost, ListsAreTheGeneralOptionsAndAChangeRebuildsTheCommonIndicators)
{
    CFormulaTree tree;
    CFormulaObject* ma = nullptr;
    CFormulaObject* kdj = AddMaAndKdj(tree, &ma);
    CFormulaObject* rsi = tree.AddFormula(MakeFormula(0, "RSI").release(), 0, false, false);
    CFormulaTemplManager templates;
    templates.SetFormulaTree(&tree);
    SetFormulaTemplManager(&templates);

    int told = 0;
    COftenFormulaHost host([&told] { ++told; });
    tree.SetHost(&host);
    g_strOftenFmlDay = "MA;KDJ";
    g_strOftenFmlReal = "MA";
    g_generalCalcParam.m_bModified = false;
    templates.LoadCommonFormulas(true);
    EXPECT_EQ(CommonNames(templates.CommonFormulas(false)), (std::vector<std::string>{"MA", "KDJ"}));

    tree.SetCommonListMember(rsi, true, 0, true);
    EXPECT_EQ(g_strOftenFmlDay, "MA;KDJ;RSI;");
    EXPECT_TRUE(g_generalCalcParam.m_bModified);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(CommonNames(templates.CommonFormulas(false)), (std::vector<std::string>{"MA", "KDJ", "RSI"}));

    tree.SetCommonListMember(kdj, false, 0, true);
    EXPECT_EQ(g_strOftenFmlDay, "MA;RSI;");
    EXPECT_EQ(kdj->m_bInDayList, 0u);
    EXPECT_EQ(CommonNames(templates.CommonFormulas(false)), (std::vector<std::string>{"MA", "RSI"}));
    // The intraday list is its own.
    tree.SetCommonListMember(rsi, true, 1, true);
    EXPECT_EQ(g_strOftenFmlReal, "MA;RSI;");
    EXPECT_EQ(g_strOftenFmlDay, "MA;RSI;");
    EXPECT_EQ(host.GetOftenFormulaList("nosuch"), "");

    // Without a chart window nothing is shown and nothing breaks.
    EXPECT_EQ(tree.ShowInActiveChart("MA", 0), 0);
    tree.SetHost(nullptr);
    SetFormulaTemplManager(nullptr);
}

} // namespace
