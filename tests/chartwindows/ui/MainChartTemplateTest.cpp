// The main chart's pane sets from indicator templates: the default template
// a chart opens with, a template applied to a chart (its picture), formulas
// put into panes, and the default template written when the chart closes.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaTemplManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace charttest {
namespace {

// A template manager of the system formulas in a folder of the test's own,
// installed as the program's for the charts the test opens.
class MainChartTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pane weights outlive a test, so they are reset here and again in TearDown; otherwise
        // the weights one test applies would shape the panes of the next.
        KLinePaneWeights().Reset();
        // Tests below count on three K-line panes, for instance where pane 2 is expected to be the
        // active one.
        SetMirrorSetting(SET_KCHART_INDICATOR_PANES, 3);
        SetMirrorSetting(SET_INTRADAY_INDICATOR_PANES, 1);
        // The formula tree and the folder are set before LoadAll, which works with both, and the
        // manager is installed only once it is loaded. Charts have to be opened after this.
        manager.SetFormulaTree(&SystemFormulas());
        manager.SetFolder(dir.File("inditempl"));
        manager.LoadAll();
        SetFormulaTemplManager(&manager);
    }
    void TearDown() override
    {
        // The harnesses are locals of the test bodies, so their charts have already closed, and
        // saved, with the manager still installed. The pointer is cleared before the manager
        // member is destroyed.
        SetFormulaTemplManager(nullptr);
        KLinePaneWeights().Reset();
    }

    CFormulaObject* Formula(const char* name, int cls = 0) { return SystemFormulas().FindFormula(name, cls); }

    // A K-line template of the named panes ("" for none), weights as given.
    CFormulaTemplItem Template(const std::vector<std::string>& names, const std::vector<float>& weights)
    {
        CFormulaTemplItem t;
        t.m_strName = "四图";
        t.m_dwPaneCount = static_cast<uint32_t>(names.size());
        // Pane 0 is always the price pane. A blank name still adds a pane, but one without name or
        // formula: {"", "VOL", "KDJ"} gives three panes, the first with no indicator.
        for (size_t i = 0; i < names.size(); ++i) {
            CFormulaTemplObj* p = t.AddPane();
            p->m_dwPane = static_cast<uint32_t>(i);
            p->m_bPricePane = i == 0;
            if (names[i].empty())
                continue;
            p->m_strName = names[i];
            p->m_pFormula = Formula(names[i].c_str());
        }
        for (size_t i = 0; i < weights.size(); ++i)
            t.m_fWeights[i] = weights[i];
        return t;
    }

    // Declared before the manager, so the folder is destroyed after it.
    TempDir dir;
    CFormulaTemplManager manager;
};

TEST_F(MainChartTemplateTest, AChartOpensWithTheSavedDefaultPaneSet)
{
    // A reference to the manager's own template, not a copy: changing it changes what a chart
    // opens with, so this must come before the harness is made.
    CFormulaTemplItem& day = manager.DefaultTemplate(false);
    day.CopyFrom(Template({"", "VOL", "KDJ"}, {1.0f, 0.3f, 0.3f}));
    MainChartHarness h(300);
    CMainChartWnd& c = *h.chart;
    ASSERT_EQ(c.KLineStack().count, 3);
    EXPECT_EQ(c.KLinePane(0)->GetFirstFormula(), nullptr); // "N/A": no main indicator
    EXPECT_EQ(c.KLinePane(1)->GetFormulaName(), "VOL");
    // Padding goes by position, not by what is already shown: places four to nine come from the
    // built-in list, which is why KDJ appears twice.
    EXPECT_EQ(c.KLinePane(2)->GetFormulaName(), "KDJ");
    // The list is padded to nine names from the built-in default template.
    EXPECT_EQ(c.KLineStack().indicatorList, "N/A;VOL;KDJ;KDJ;DDI;ARBR;DMI;CCI;OBV;");
    EXPECT_EQ(c.CommonIndicators(false).GetCount(), manager.CommonFormulas(false).GetCount());
    EXPECT_GT(c.CommonIndicators(false).GetCount(), 0);
}

TEST_F(MainChartTemplateTest, AnAppliedTemplateGivesItsPanesWeightsAndValues)
{
    MainChartHarness h(400, CSize(900, 700));
    CMainChartWnd& c = *h.chart;
    CFormulaTemplItem t = Template({"MA", "MACD", "KDJ", "RSI"}, {1.0f, 0.2f, 0.4f, 0.2f});
    // The pane's own parameters. The 20 must turn up in the pane's formula group after the
    // refresh, and again in the template filled from the chart below.
    t.GetPane(2)->m_dwParamCount = 3;
    t.GetPane(2)->m_fParams[0] = 20;
    t.GetPane(2)->m_fParams[1] = 3;
    t.GetPane(2)->m_fParams[2] = 3;
    ASSERT_TRUE(c.ApplyTemplate(&t, false, true));
    h.chart->Refresh();
    ASSERT_EQ(c.KLineStack().count, 4);
    EXPECT_EQ(c.KLinePane(1)->GetFormulaName(), "MACD");
    EXPECT_EQ(c.KLinePane(2)->GetFormulaName(), "KDJ");
    EXPECT_EQ(c.KLinePane(2)->Groups().front()->m_fParamValues[0], 20.0f);
    EXPECT_EQ(c.KLinePane(3)->GetFormulaName(), "RSI");
    // Looked up by pane count first, then pane index: four panes, pane 2.
    EXPECT_EQ(KLinePaneWeights().Get(4, 2), 0.4f);
    // KDJ has twice the height of MACD and RSI.
    const std::vector<CRect>& r = c.PaneRects();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[2].Height(), 2 * r[1].Height(), 2);
    EXPECT_NEAR(r[3].Height(), r[1].Height(), 4); // the last pane takes what truncation leaves
    // The template replaces the first four names only; places five to nine keep their padding.
    EXPECT_EQ(c.KLineStack().indicatorList, "MA;MACD;KDJ;RSI;DDI;ARBR;DMI;CCI;OBV");
    guitest::SaveTestImage(h.Render(), "chartwindows-template-applied");

    // The way back: the chart's panes are read into a blank template, and count, parameters, price
    // pane flag and weights must match what was applied.
    CFormulaTemplItem filled;
    ASSERT_TRUE(c.FillTemplate(filled, false));
    EXPECT_EQ(filled.m_dwPaneCount, 4u);
    EXPECT_EQ(filled.FindPane(2)->m_fParams[0], 20.0f);
    EXPECT_EQ(filled.FindPane(0)->m_bPricePane, 1u);
    EXPECT_FLOAT_EQ(filled.m_fWeights[2], 0.4f);

    // A template without panes is refused. With fixed panes even the template that was accepted
    // above is refused.
    CFormulaTemplItem empty;
    EXPECT_FALSE(c.ApplyTemplate(&empty, false, true));
    c.SetFixedPanes(true);
    EXPECT_FALSE(c.ApplyTemplate(&t, false, true));
}

TEST_F(MainChartTemplateTest, FormulasGoToTheirPanesAndAMainPaneIndicatorToggles)
{
    MainChartHarness h(300);
    CMainChartWnd& c = *h.chart;
    CFormulaObject* ma = Formula("MA");
    ASSERT_EQ(c.KLinePane(0)->GetFirstFormula(), ma);
    EXPECT_TRUE(c.SetIndicator(ma, nullptr, false, nullptr, true)); // shown already: toggled off
    EXPECT_EQ(c.KLinePane(0)->GetFirstFormula(), nullptr);
    EXPECT_TRUE(c.SetIndicator(ma, nullptr, false, nullptr, true));
    EXPECT_EQ(c.KLinePane(0)->GetFirstFormula(), ma);

    // An indicator pane's formula goes to the active pane, the last one shown.
    ASSERT_EQ(c.KLineStack().activeIndex, 2);
    EXPECT_TRUE(c.SetIndicator(Formula("KDJ"), nullptr, false, nullptr, true));
    EXPECT_EQ(c.KLinePane(2)->GetFormulaName(), "KDJ");
    EXPECT_GT(c.KLinePane(2)->Groups().front()->m_arrObjArrs.size(), 0u); // computed
    // A pane given explicitly wins over the active one: RSI goes to pane 1 while pane 2 stays
    // active and keeps KDJ.
    EXPECT_TRUE(c.SetIndicator(Formula("RSI"), c.KLinePane(1), false, nullptr, false));
    // The first twelve characters cover the three shown panes and the start of the padding.
    EXPECT_EQ(c.KLineStack().indicatorList.substr(0, 12), "MA;RSI;KDJ;K");

    EXPECT_FALSE(c.SetIndicator(nullptr, nullptr, false, nullptr, false));
    EXPECT_FALSE(c.SetIndicator(Formula("KDJ"), c.KLinePane(0), false, nullptr, false)); // not a main-pane one
    // A region that belongs to no pane of the chart, so it is refused as a target.
    CIndicatorRegion stranger;
    EXPECT_FALSE(c.SetIndicator(Formula("KDJ"), &stranger, false, nullptr, false));
    CFormulaObject* screening = SystemFormulas().GetClass(1)->GetFormula(0);
    ASSERT_NE(screening, nullptr);
    EXPECT_FALSE(c.SetIndicator(screening, nullptr, false, nullptr, false));
    // None of the refused calls above touched pane 1, which still has the RSI set before them.
    EXPECT_EQ(c.KLinePane(1)->GetFormulaName(), "RSI");

    // One pane: nothing to cycle.
    c.SetPaneCount(1);
    c.CycleCommonIndicator(false);
    c.StepIndicator(false);
    EXPECT_EQ(c.KLinePane(1)->GetFormulaName(), "RSI");
}

TEST_F(MainChartTemplateTest, KeysStepTheActivePaneThroughCommonIndicatorsAndTheTree)
{
    MainChartHarness h(300);
    CMainChartWnd& c = *h.chart;
    const CCommonFmlGroup& tabs = c.CommonIndicators(false);
    // At least three tabs are needed to tell the wrap-around from a plain step. With three, the
    // steps below go to entry 1, then back to 0, then round to 2; with two, entry 1 would itself
    // be the last.
    ASSERT_GT(tabs.GetCount(), 2);
    c.CycleCommonIndicator(false);
    EXPECT_EQ(c.KLinePane(2)->GetFirstFormula(), tabs.Entry(1)->m_pFormula);
    c.CycleCommonIndicator(true);
    c.CycleCommonIndicator(true);
    EXPECT_EQ(c.KLinePane(2)->GetFirstFormula(), tabs.Entry(tabs.GetCount() - 1)->m_pFormula);

    CFormulaObject* before = c.KLinePane(2)->GetFirstFormula();
    c.StepIndicator(false);
    CFormulaObject* next = c.KLinePane(2)->GetFirstFormula();
    EXPECT_NE(next, before);
    // The step through the tree must land on another formula of kind 0, and the opposite step must
    // lead back to the starting one.
    EXPECT_EQ(next->GetKind(), 0u);
    c.StepIndicator(true);
    EXPECT_EQ(c.KLinePane(2)->GetFirstFormula(), before);
}

TEST_F(MainChartTemplateTest, ClosingTheChartSavesItsPaneSetsAsTheDefaults)
{
    {
        // The inner scope matters: the chart closes at its end, and that is when the pane sets are
        // written.
        MainChartHarness h(300);
        h.chart->SetIndicator(Formula("KDJ"), h.chart->KLinePane(1), false, nullptr, false);
        h.chart->SetPaneCount(2);
    }
    // A second manager loads the same folder, so the checks see what reached the disk and not what
    // the fixture's manager holds in memory.
    CFormulaTemplManager next;
    next.SetFormulaTree(&SystemFormulas());
    next.SetFolder(dir.File("inditempl"));
    next.LoadAll();
    const CFormulaTemplItem& day = next.DefaultTemplate(false);
    EXPECT_EQ(day.m_dwPaneCount, 2u);
    ASSERT_NE(day.FindPane(1), nullptr);
    EXPECT_EQ(day.FindPane(1)->m_strName, "KDJ");
    // The intraday set is written too, though only K-line panes were changed.
    EXPECT_TRUE(std::filesystem::exists(dir.File("inditempl/default/real.itd")));

    {
        MainChartHarness fixed(300);
        fixed.chart->SetFixedPanes(true);
        // One pane differs from the two already saved, so a write by this chart would show in the
        // count read below.
        fixed.chart->SetPaneCount(1);
    }
    CFormulaTemplItem again;
    ASSERT_EQ(again.Load(manager.DefaultTemplatePath(false), &SystemFormulas()), 1);
    EXPECT_EQ(again.m_dwPaneCount, 2u); // the fixed chart wrote nothing
}

} // namespace
} // namespace charttest
