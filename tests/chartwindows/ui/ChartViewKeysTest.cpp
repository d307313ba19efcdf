// The chart window's keys and messages: its shortcuts (F5, F8 through the
// program's shortcut list), Esc, the formulas-changed message, the panes'
// cursor, going back to the quote list, and the start security kept at close.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/util/DataCycle.h"
#include "shell/accel/AccelGroup.h"

#include <gtest/gtest.h>

namespace charttest {
namespace {

// The program's default shortcut list while it lives.
struct DefaultShortcuts {
    DefaultShortcuts()
    {
        group.CreateDefaults();
        group.BuildTables();
        SetAccelGroup(&group);
    }
    ~DefaultShortcuts() { SetAccelGroup(nullptr); }
    CAccelGroup group;
};

// The formula names of every shown K-line pane, pane by pane.
std::vector<std::vector<std::string>> PaneFormulas(CMainChartWnd& chart)
{
    std::vector<std::vector<std::string>> out;
    for (int i = 0; i < chart.KLineStack().count; ++i) {
        out.emplace_back();
        for (const CObjArrGroup* group : chart.KLinePane(i)->Groups())
            out.back().push_back(group->GetFormulaName());
    }
    return out;
}

TEST(ChartViewKeys, F8StepsThroughThePeriodTableAndF5TogglesIntraday)
{
    DefaultShortcuts shortcuts;
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    MSG f8 = h.Key(VK_F8), f5 = h.Key(VK_F5);
    struct Case {
        uint16_t from, to;
    };
    // Year to multi-day, multi-day to multi-minute, multi-minute to intraday;
    // the multi-second chart is not in the table and stays.
    for (const Case& c : {Case{11, 16}, Case{16, 15}, Case{15, 1}, Case{14, 14}, Case{8, 9}}) {
        v.SetChartCycle(c.from);
        EXPECT_TRUE(v.PreTranslateMessage(&f8)) << c.from;
        EXPECT_EQ(v.MainChart()->GetRegionCycle(), c.to) << c.from;
    }
    // F8 into intraday hands the chart page over to the intraday page.
    v.SetChartCycle(15);
    v.PreTranslateMessage(&f8);
    EXPECT_EQ(v.Pages().pageName, "分时走势");
    // F5 from the week chart goes to intraday, and F5 again to the day chart.
    v.SetChartCycle(CYCLE_WEEK);
    EXPECT_TRUE(v.PreTranslateMessage(&f5));
    EXPECT_EQ(v.MainChart()->GetRegionCycle(), CYCLE_REALTIME);
    EXPECT_TRUE(v.PreTranslateMessage(&f5));
    EXPECT_EQ(v.MainChart()->GetRegionCycle(), CYCLE_DAY);
    // The menu's commands do the same.
    h.view->SendMessage(WM_COMMAND, CChartLogicView::kCmdNextCycle, 0);
    EXPECT_EQ(v.MainChart()->GetRegionCycle(), 9);
    // A key without a shortcut stays a key.
    MSG home = h.Key(VK_HOME);
    EXPECT_FALSE(v.PreTranslateMessage(&home));
}

TEST(ChartViewKeys, ShortcutsComeThroughTheWindowsKeyPresses)
{
    DefaultShortcuts shortcuts;
    ChartViewHarness h;
    QWidget* widget = h.view->GetWidget();
    guitest::SendKey(widget, Qt::Key_F8);
    EXPECT_EQ(h.Logic().MainChart()->GetRegionCycle(), 9);
    // Ctrl+F5 is another shortcut (系统指示), which the chart does not carry out.
    guitest::SendKey(widget, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(h.Logic().MainChart()->GetRegionCycle(), 9);
    guitest::SendKey(widget, Qt::Key_F5);
    EXPECT_EQ(h.Logic().MainChart()->GetRegionCycle(), CYCLE_REALTIME);
}

TEST(ChartViewKeys, WithoutAShortcutListF5IsAPlainKey)
{
    ChartViewHarness h;
    MSG f5 = h.Key(VK_F5);
    EXPECT_FALSE(h.Logic().PreTranslateMessage(&f5));
    EXPECT_EQ(h.Logic().MainChart()->GetRegionCycle(), CYCLE_DAY);
}

TEST(ChartViewKeys, EscLeavesAnInformationPageForTheChartPageOfTheCycle)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    MSG esc = h.Key(VK_ESCAPE);
    // On the chart page the main chart takes Esc (crosshair, band); the frame's follows.
    EXPECT_FALSE(v.PreTranslateMessage(&esc));
    struct Case {
        uint16_t cycle;
        const char* back;
    };
    for (const Case& c : {Case{CYCLE_DAY, "技术分析"}, Case{CYCLE_REALTIME, "分时走势"}}) {
        v.SetChartCycle(c.cycle);
        v.LoadLayoutPage(v.Pages().FindSchemePage("基本资料"), -1, true);
        ASSERT_EQ(v.Pages().pageName, "基本资料");
        EXPECT_FALSE(v.MainChart()->m_bVisible);
        if (c.cycle == CYCLE_DAY)
            guitest::SaveTestImage(h.Render(), "chartwindows-view-base-info");
        EXPECT_TRUE(v.PreTranslateMessage(&esc)) << c.cycle;
        EXPECT_EQ(v.Pages().pageName, c.back);
        EXPECT_TRUE(v.MainChart()->m_bVisible);
        EXPECT_EQ(v.MainChart()->GetRegionCycle(), c.cycle);
    }
    guitest::SaveTestImage(h.Render(), "chartwindows-view-after-esc");
}

TEST(ChartViewKeys, EscRestoresAMaximisedRegionFirst)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    v.MaximizeRegion(v.PageRegions()[1]);
    ASSERT_EQ(v.GetMaximizedRegion(), v.PageRegions()[1]);
    MSG esc = h.Key(VK_ESCAPE);
    EXPECT_TRUE(v.PreTranslateMessage(&esc));
    EXPECT_EQ(v.GetMaximizedRegion(), nullptr);
    EXPECT_EQ(v.MainChart()->GetRegionRect().right, 800);
}

TEST(ChartViewKeys, BackToQuoteListNeedsTheListThatOpenedTheChart)
{
    ChartViewHarness h;
    CListViewMsgProcessor listLogic;
    h.listWindow->m_pLogicView = &listLogic;
    EXPECT_EQ(h.Logic().BackToQuoteList(nullptr), nullptr);
    ASSERT_TRUE(h.chartWindow->LinkToList(h.listWindow));
    EXPECT_EQ(h.Logic().BackToQuoteList(h.vanke), &listLogic);
    EXPECT_EQ(h.Shown(), h.pufa); // the chart keeps its security
    h.listWindow->m_pLogicView = nullptr;
}

TEST(ChartViewKeys, FormulasChangedMakesTheIndicatorsAgainFromTheTree)
{
    ChartViewHarness h;
    CMainChartWnd& chart = *h.Logic().MainChart();
    const auto before = PaneFormulas(chart);
    ASSERT_GE(before.size(), 2u);
    ASSERT_FALSE(before[1].empty());
    // Every formula still in the tree: the same indicators in the same order, computed.
    h.view->SendMessage(WM_CHART_FORMULAS_CHANGED, 0, 0);
    EXPECT_EQ(PaneFormulas(chart), before);
    ASSERT_FALSE(chart.KLinePane(1)->Groups().empty());
    EXPECT_FALSE(chart.KLinePane(1)->Groups()[0]->m_arrObjArrs.empty());
    // A tree without them: every indicator whose formula left goes.
    CFormulaTree empty;
    chart.SetFormulaTree(&empty);
    h.view->SendMessage(WM_CHART_FORMULAS_CHANGED, 0, 0);
    for (const auto& pane : PaneFormulas(chart))
        EXPECT_TRUE(pane.empty());
    chart.SetFormulaTree(&SystemFormulas());
}

TEST(ChartViewKeys, PanesCursorIndexIsClampedToTheBars)
{
    ChartViewHarness h(CSize(1000, 620), 300);
    CChartLogicView& v = h.Logic();
    const int bars = v.MainChart()->DataList().GetCount();
    ASSERT_GT(bars, 10);
    struct Case {
        int n, expected;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{10, 10}, Case{bars, bars - 1}, Case{1 << 20, bars - 1}}) {
        v.SetPanesCursorIndex(c.n);
        EXPECT_EQ(v.MainChart()->GetCursorBarIndex(), c.expected) << c.n;
    }
}

TEST(ChartViewKeys, TheKeyboardWizardsChoicesReachTheChart)
{
    ChartViewHarness h;
    IKeyboardChartView* chart = h.Logic().GetKeyboardChartView();
    ASSERT_NE(chart, nullptr);
    chart->ChangeSecurity(h.pingan);
    EXPECT_EQ(h.Shown(), h.pingan);
    EXPECT_EQ(h.Logic().MainChart()->GetRegionCycle(), CYCLE_DAY); // the cycle kept
    chart->SwitchToNextCycle();                                     // "08"
    EXPECT_EQ(h.Logic().MainChart()->GetRegionCycle(), 9);
    chart->SetCycle(0); // "05": intraday, on its page
    EXPECT_EQ(h.Logic().Pages().pageName, "分时走势");
    chart->ShowBaseInfoPage(); // "10" and F10
    EXPECT_EQ(h.Logic().Pages().pageName, "基本资料");
}

TEST(ChartViewKeys, FindRegionGivesTheMainChartForBothChartKinds)
{
    ChartViewHarness h;
    CChartLogicView& v = h.Logic();
    EXPECT_EQ(v.FindRegion(WK_KLINE_CHART, false, -1), v.MainChart());
    EXPECT_EQ(v.FindRegion(WK_INTRADAY_CHART, true, 0), v.MainChart());
    EXPECT_EQ(v.FindRegion(WK_SHEET_PANEL, false, -1), nullptr);
}

TEST(ChartViewKeys, ClosingKeepsTheLastSecurityOnlyWithAStartPageChosen)
{
    CLytSetParam& start = g_generalCalcParam.m_lytSet;
    const int savedOption = start.m_bOpenLayout;
    const std::string savedCode = start.m_strLastCode;
    const bool savedModified = g_generalCalcParam.m_bModified;
    for (const int option : {0, 1}) {
        start.m_bOpenLayout = option;
        start.m_strLastCode = "SH600000";
        g_generalCalcParam.m_bModified = false;
        {
            ChartViewHarness h;
            h.Logic().ChangeSecurity(h.vanke, false, -1);
        }
        EXPECT_EQ(start.m_strLastCode, option ? "SZ000002" : "SH600000") << option;
        EXPECT_EQ(g_generalCalcParam.m_bModified, option == 1) << option;
    }
    start.m_bOpenLayout = savedOption;
    start.m_strLastCode = savedCode;
    g_generalCalcParam.m_bModified = savedModified;
}

TEST(ChartViewKeys, TheDocumentSeesTheChartViewAsAChart)
{
    ChartViewHarness h;
    EXPECT_EQ(h.view->GetDocumentViewKind(), IDocumentView::Kind::Chart);
    EXPECT_EQ(h.view->GetSchemeName(), "默认方案");
    EXPECT_EQ(h.view->GetPageName(), "技术分析");
}

} // namespace
} // namespace charttest
