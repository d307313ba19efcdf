// The tool strip under the main chart as the mouse uses it: where it lies
// while "显示常用指标工具栏" is on, a common-indicator tab putting its
// indicator into the active pane, "模板" showing the templates that apply to
// the security (twelve at most, then "存为模板"), a template tab applying its
// template, the template tab's menu by the binding setting and the
// security's binding, and a bound template coming with its security.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ui/ChartToolStrip.h"
#include "formula/FormulaTemplManager.h"
#include "formula/TemplBindGroup.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "securities/SecKindInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace charttest {
namespace {

// Drives the chart view with commands, mouse buttons and changes of security, and reads back the
// tabs, panes, menus and bindings that result. The tabs get their rectangles when the strip is
// painted, so a Render has to come between a change of the row and a click on it. RightClickTab
// stands in for the user at the popup menu: it records the entries and returns the chosen command.
// TemplateTabMenuTest prepares the state its tests share, with two templates, their row in view
// and a binding group of its own.
void SendToolCommand(ChartViewHarness& h, UINT id) { h.view->SendMessage(WM_COMMAND, id, 0); }

// The strip on, as the menu command turns it on.
void ShowStrip(ChartViewHarness& h)
{
    SendToolCommand(h, 23274);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(h.chart->ToolStrip().IsShown());
    h.Render(); // the tabs take their places as the strip is painted
}

// Both button events go straight to the logic. The pump afterwards lets queued work run before the
// test looks at the result.
void Click(ChartViewHarness& h, CPoint p)
{
    h.Logic().OnLButtonDown(MK_LBUTTON, p.x, p.y);
    h.Logic().OnLButtonUp(0, p.x, p.y);
    guitest::PumpFor(20);
}

// Picks the row that belongs to the current display, since intraday and K-line keep separate tabs.
const CQVTabRegion& Row(ChartViewHarness& h, bool templates)
{
    return h.chart->ToolStrip().Tabs(h.chart->IsRealMode(), templates);
}

std::vector<std::string> Captions(const CQVTabRegion& row)
{
    std::vector<std::string> texts;
    for (const STabItem& tab : row.Tabs())
        texts.push_back(tab.caption);
    return texts;
}

// An index past the last tab throws instead of reading a wrong rectangle. The point is good only
// for the row as it was last painted.
CPoint TabPoint(ChartViewHarness& h, bool templates, int i)
{
    return Row(h, templates).Tabs().at(size_t(i)).rect.CenterPoint();
}

// A K-line template: MA over the prices, the indicator in pane 1, two panes.
CFormulaTemplItem* Template(const std::string& name, const char* indicator, uint32_t scope = 0,
                            const std::string& key = "")
{
    // Nothing here deletes the item; each caller hands it straight to the Add of a template group.
    auto* t = new CFormulaTemplItem;
    t->m_strName = name;
    t->m_dwScope = scope;
    t->m_strScopeKey = key;
    // Has to agree with the two AddPane calls below; applying the template sets the chart to this
    // many panes.
    t->m_dwPaneCount = 2;
    CFormulaTemplObj* price = t->AddPane();
    price->m_bPricePane = 1;
    price->m_strName = "MA";
    price->m_pFormula = SystemFormulas().FindFormula("MA", 0);
    CFormulaTemplObj* pane = t->AddPane();
    // The second object is assigned to pane 1 explicitly, below the prices.
    pane->m_dwPane = 1;
    pane->m_strName = indicator;
    pane->m_pFormula = SystemFormulas().FindFormula(indicator, 0);
    // The price pane gets twice the weight of the indicator pane.
    t->m_fWeights[0] = 1.0f;
    t->m_fWeights[1] = 0.5f;
    return t;
}

// What the right click on a tab opened.
struct STabMenu {
    // Stays false when the click opens no menu, because only the handler sets it.
    bool shown = false;
    std::vector<std::string> texts; // "-" for a separator
    std::vector<UINT> checked;
};

// Replaces the menu tracking for the length of one right click. The handler copies the entries
// while the menu exists and answers with pick as if the user had chosen it; 0 stands for no
// choice.
STabMenu RightClickTab(ChartViewHarness& h, CPoint p, UINT pick = 0)
{
    STabMenu seen;
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        seen.shown = true;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT id = menu.GetMenuItemID(i);
            // An id of 0 marks a separator, which has no text of its own, so "-" is recorded to
            // keep its place in the order.
            seen.texts.push_back(id == 0 ? "-" : menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
            if (id && (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED))
                seen.checked.push_back(id);
        }
        return pick;
    });
    h.Logic().OnRButtonDown(MK_RBUTTON, p.x, p.y);
    h.Logic().OnRButtonUp(0, p.x, p.y);
    // Pumped while the handler is still in place, so a menu opened from the message queue is
    // caught too and the chosen command can run.
    guitest::PumpFor(30);
    // The handler refers to the local seen, so it must not stay installed after this function
    // returns.
    SetMenuTrackHandler(previous);
    return seen;
}

TEST(MainChartToolStrip, TheStripTakesTheLowestSixteenPixelsWhileItsSettingIsOn)
{
    for (const bool intraday : {false, true}) {
        SCOPED_TRACE(intraday ? "intraday" : "K-line");
        ChartViewHarness h;
        if (intraday)
            SendToolCommand(h, 32858);
        const CRect r = h.chart->GetRegionRect();
        ASSERT_FALSE(r.IsRectEmpty());
        // Off (a fresh program's test settings): no strip, the panes reach the bottom.
        EXPECT_FALSE(h.chart->ToolStrip().IsShown());
        EXPECT_EQ(h.chart->PaneRects().back().bottom, r.bottom);
        ShowStrip(h);
        const CChartToolStrip& strip = h.chart->ToolStrip();
        EXPECT_EQ(strip.CommonButtonRect(), CRect(r.left, r.bottom - 16, r.left + 32, r.bottom));
        EXPECT_EQ(strip.TemplateButtonRect(), CRect(r.left + 32, r.bottom - 16, r.left + 64, r.bottom));
        // The tabs start one pixel above the buttons and reach into the last row of the panes.
        // With a bottom of 600, the buttons begin at 584 and the tabs at 583, while the panes end
        // at 584.
        EXPECT_EQ(strip.TabRect(), CRect(r.left + 64, r.bottom - 17, r.right, r.bottom));
        EXPECT_EQ(h.chart->PaneRects().back().bottom, r.bottom - 16);
        guitest::SaveTestImage(h.Render(), intraday ? "toolstrip-intraday" : "toolstrip-kline");
    }
}

TEST(MainChartToolStrip, ACommonTabPutsItsIndicatorIntoTheActivePane)
{
    ChartViewHarness h;
    h.UseCommonIndicators({"KDJ", "RSI", "MACD"});
    ShowStrip(h);
    EXPECT_EQ(Captions(Row(h, false)), (std::vector<std::string>{"KDJ", "RSI", "MACD"}));
    ASSERT_NE(h.chart->ActivePane(), nullptr);
    // Tab 1 is the second one, RSI; the cycling further down has to go on from it to MACD.
    Click(h, TabPoint(h, false, 1));
    EXPECT_EQ(h.chart->ActivePane()->GetFormulaName(), "RSI");
    EXPECT_EQ(Row(h, false).GetCurSel(), 1);
    // The keyboard's cycling goes on from the tab clicked.
    h.chart->CycleCommonIndicator(false);
    EXPECT_EQ(h.chart->ActivePane()->GetFormulaName(), "MACD");
    guitest::SaveTestImage(h.Render(), "toolstrip-common-tab");
}

TEST(MainChartToolStrip, FifteenTemplatesGiveTwelveTabsAndTheSaveTabAndATabAppliesItsTemplate)
{
    ChartViewHarness h;
    CFormulaTemplGroup program;
    const char* indicators[] = {"KDJ", "RSI", "MACD", "OBV", "CCI"};
    for (int i = 0; i < 15; ++i)
        program.Add(Template("模板" + std::to_string(i + 1), indicators[i % 5]));
    h.chart->SetTemplateTabs(program, false);
    ShowStrip(h);
    Click(h, h.chart->ToolStrip().TemplateButtonRect().CenterPoint());
    EXPECT_TRUE(h.chart->ToolStrip().ShowsTemplates(false));
    EXPECT_FALSE(h.chart->ToolStrip().ShowsTemplates(true)); // the other display keeps its choice
    h.Render();
    const std::vector<std::string> tabs = Captions(Row(h, true));
    // Twelve of the fifteen templates and the save tab make 13, with the twelfth template at index
    // 11 and the save tab at 12.
    ASSERT_EQ(tabs.size(), 13u);
    EXPECT_EQ(tabs[11], "模板12");
    EXPECT_EQ(tabs[12], "存为模板");

    Click(h, TabPoint(h, true, 2));
    EXPECT_EQ(h.chart->TemplateTabs(false).SelectedTab(), 2);
    // The chart takes over the template's pane count, and MACD moves up into pane 1.
    EXPECT_EQ(h.chart->KLineStack().count, 2);
    EXPECT_EQ(h.chart->KLinePane(1)->GetFormulaName(), "MACD");
    guitest::SaveTestImage(h.Render(), "toolstrip-templates");

    // "指标" brings the common indicators back.
    Click(h, h.chart->ToolStrip().CommonButtonRect().CenterPoint());
    EXPECT_FALSE(h.chart->ToolStrip().ShowsTemplates(false));
}

TEST(MainChartToolStrip, ASecurityTemplateShowsOnlyWhileItsSecurityIsCurrent)
{
    ChartViewHarness h;
    CFormulaTemplGroup program;
    program.Add(Template("通用", "KDJ"));
    // This one carries a scope and the code of a single security, while the other template keeps
    // scope 0 and shows for both.
    program.Add(Template("浦发", "RSI", 2, "SH600000"));
    h.chart->SetTemplateTabs(program, false);
    ShowStrip(h);
    Click(h, h.chart->ToolStrip().TemplateButtonRect().CenterPoint());
    h.Logic().ChangeSecurity(h.pufa, false, -1);
    h.Render();
    EXPECT_EQ(Captions(Row(h, true)), (std::vector<std::string>{"通用", "浦发", "存为模板"}));
    // The second tab is chosen first, so that the return to tab 0 after the next change of
    // security is a real change.
    Click(h, TabPoint(h, true, 1));
    EXPECT_EQ(h.chart->TemplateTabs(false).SelectedTab(), 1);
    // Another security: its tabs, the first one chosen again.
    h.Logic().ChangeSecurity(h.pingan, false, -1);
    h.Render();
    EXPECT_EQ(Captions(Row(h, true)), (std::vector<std::string>{"通用", "存为模板"}));
    EXPECT_EQ(h.chart->TemplateTabs(false).SelectedTab(), 0);
}

class TemplateTabMenuTest : public ::testing::Test {
protected:
    // Leaves the template row painted with pufa as the current security. The binding group is
    // installed before anything else, so the chart works on the fixture's own bindings from the
    // start.
    void SetUp() override
    {
        SetTemplBindGroup(&bindings);
        program.Add(Template("波段", "KDJ"));
        program.Add(Template("趋势", "RSI"));
        h.chart->SetTemplateTabs(program, false);
        ShowStrip(h);
        Click(h, h.chart->ToolStrip().TemplateButtonRect().CenterPoint());
        h.Logic().ChangeSecurity(h.pufa, false, -1);
        h.Render();
        // The name is read through this pointer on the next line. A fatal failure in SetUp also
        // keeps the test body from running.
        ASSERT_NE(h.pufa->GetKindInfo(), nullptr);
        kind = h.pufa->GetKindInfo()->name;
    }
    // Runs before the members are destroyed, so the shared pointer does not outlive the group it
    // refers to.
    void TearDown() override { SetTemplBindGroup(nullptr); }

    ChartViewHarness h;
    CTemplBindGroup bindings;
    CFormulaTemplGroup program;
    // Part of the expected menu texts; taken from the security so that they follow its kind's
    // name.
    std::string kind;
};

TEST_F(TemplateTabMenuTest, TheMenuNamesTheSecurityItsKindAndTheTemplateClicked)
{
    SetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING, 1);
    // The right click chooses the tab: the menu's commands act on it.
    const STabMenu m = RightClickTab(h, TabPoint(h, true, 1), 23210);
    ASSERT_TRUE(m.shown);
    EXPECT_EQ(m.texts, (std::vector<std::string>{"允许证券绑定模板", "浦发银行个股绑定到\"趋势\"模板",
                                                 kind + "类型绑定到\"趋势\"模板", "-", "删除模板"}));
    EXPECT_EQ(m.checked, std::vector<UINT>{23209});
    EXPECT_EQ(h.chart->TemplateTabs(false).SelectedTab(), 1);
    // 23210 bound the security to the template clicked; the menu now offers to undo it.
    EXPECT_TRUE(bindings.HasBinding(h.pufa, CTemplBindObject::BIND_SECURITY, 0, "趋势"));
    const STabMenu bound = RightClickTab(h, TabPoint(h, true, 0));
    // The binding entries name the template just clicked, while the entry that undoes the binding
    // names the one that is bound.
    EXPECT_EQ(bound.texts, (std::vector<std::string>{"允许证券绑定模板", "浦发银行个股绑定到\"波段\"模板",
                                                     kind + "类型绑定到\"波段\"模板", "-",
                                                     "取消浦发银行绑定到\"趋势\"模板", "删除模板"}));
}

TEST_F(TemplateTabMenuTest, WithoutTheBindingSettingOnlyUnbindingAndDeletingAreOffered)
{
    SetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING, 0);
    const STabMenu m = RightClickTab(h, TabPoint(h, true, 0));
    ASSERT_TRUE(m.shown);
    EXPECT_EQ(m.texts, (std::vector<std::string>{"取消模板绑定", "删除模板"}));
}

TEST_F(TemplateTabMenuTest, TheSaveTabAndTheCommonTabsOpenNoMenu)
{
    // Two templates take the tabs 0 and 1, so index 2 is the save tab.
    EXPECT_FALSE(RightClickTab(h, TabPoint(h, true, 2)).shown); // "存为模板"
    h.UseCommonIndicators({"KDJ", "RSI"});
    Click(h, h.chart->ToolStrip().CommonButtonRect().CenterPoint());
    h.Render();
    // Makes sure that there is a tab to click; TabPoint would throw on an empty row.
    ASSERT_GT(Row(h, false).GetTabCount(), 0);
    EXPECT_FALSE(RightClickTab(h, TabPoint(h, false, 0)).shown);
}

TEST_F(TemplateTabMenuTest, DeletingFromTheMenuAsksThenTakesTheClickedTemplateAway)
{
    CFormulaTemplManager manager;
    // The manager gets templates of its own with the same names: deleting works on the manager,
    // while the tabs were filled from the fixture's group.
    manager.Templates(false).Add(Template("波段", "KDJ"));
    manager.Templates(false).Add(Template("趋势", "RSI"));
    SetFormulaTemplManager(&manager);
    {
        // The scripted answer holds only within this block, so it is gone before the yes is set
        // up.
        ScriptedMessageBoxes no({IDNO});
        RightClickTab(h, TabPoint(h, true, 1), 23212);
        // The question names the template that was clicked; after a no, the template must still be
        // there.
        EXPECT_EQ(no.Texts(), std::vector<std::string>{"确定删除模板\"趋势\"吗"});
        EXPECT_NE(manager.Templates(false).FindByName("趋势"), nullptr);
    }
    ScriptedMessageBoxes yes({IDYES});
    RightClickTab(h, TabPoint(h, true, 1), 23212);
    EXPECT_EQ(manager.Templates(false).FindByName("趋势"), nullptr);
    // The strip has to be painted again before its row is read.
    h.Render();
    EXPECT_EQ(Captions(Row(h, true)), (std::vector<std::string>{"波段", "存为模板"}));
    // The manager is local to this test, so the shared pointer is taken back before it goes away.
    SetFormulaTemplManager(nullptr);
}

TEST_F(TemplateTabMenuTest, ABoundTemplateComesWithItsSecurityWhileBindingIsAllowed)
{
    ASSERT_EQ(bindings.AddBinding(h.pufa, CTemplBindObject::BIND_SECURITY, 8, "趋势"), 1);
    SetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING, 1);
    h.Logic().ChangeSecurity(h.pingan, false, -1);
    // Three panes are set while the other security is shown, so the two panes found afterwards can
    // come only from the bound template.
    h.chart->SetPaneCount(3);
    h.Logic().ChangeSecurity(h.pufa, false, -1);
    EXPECT_EQ(h.chart->KLineStack().count, 2);
    EXPECT_EQ(h.chart->KLinePane(1)->GetFormulaName(), "RSI");
    CTemplBindObject* used = nullptr;
    // The call also hands back the binding it used, which tells that it was this security's own.
    ASSERT_NE(h.chart->FindBoundTemplate(&used), nullptr);
    EXPECT_EQ(used->m_strTemplateName, "趋势");

    SetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING, 0);
    h.chart->SetPaneCount(3);
    h.Logic().ChangeSecurity(h.pingan, false, -1);
    h.Logic().ChangeSecurity(h.pufa, false, -1);
    // The same round trip with the setting off keeps the three panes, although the binding itself
    // still exists.
    EXPECT_EQ(h.chart->KLineStack().count, 3);
}

} // namespace
} // namespace charttest
