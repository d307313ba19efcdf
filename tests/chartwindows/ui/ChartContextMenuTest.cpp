// The right-button menus of the main chart as the mouse opens them: a table
// of points over the chart window, each with the menu it must open and the
// checks and greyed items that menu must show; a pick reaches its command.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartwindows/RealChartRegion.h"
#include "chartwindows/ui/ChartMenus.h"
#include "formula/FormulaTemplManager.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/gui/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace charttest {
namespace {

// What the menu opened by a right click looked like.
struct SShownMenu {
    // Stays false when the click opened no menu, which the caller must rule out before it looks at
    // the copy.
    bool shown = false;
    std::vector<std::string> popups; // the titles of its popups
    const CMenu* menu = nullptr;
    // Made inside the track handler, so the queries below still work once the click is over and
    // the handler is gone. It stays null if no menu opened.
    std::shared_ptr<CMenu> copy;
    // An id the menu lacks is answered with -1. As a UINT that has every bit set and would read as
    // both checked and greyed, so the two queries below ask Has first.
    bool Has(UINT id) const { return copy && copy->GetMenuState(id, MF_BYCOMMAND) != static_cast<UINT>(-1); }
    bool Checked(UINT id) const { return Has(id) && (copy->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED); }
    bool Greyed(UINT id) const { return Has(id) && (copy->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED); }
};

// Puts its own handler in place of the one that tracks popup menus, sends a real press and release
// to the chart's widget and returns what the handler saw. The pick is what the handler answers as
// the chosen command; 0 chooses nothing, so the menu is only looked at.
SShownMenu RightClick(ChartViewHarness& h, CPoint p, UINT pick = 0)
{
    SShownMenu shown;
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        shown.shown = true;
        shown.copy = std::make_shared<CMenu>(menu);
        // Only the top level is walked. A popup has no command id of its own, so its title is read
        // by position.
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            if (menu.GetSubMenu(i))
                shown.popups.push_back(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        return pick;
    });
    QWidget* widget = h.view->GetWidget();
    guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::RightButton, Qt::RightButton);
    guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::RightButton);
    // The events have to run before the old handler is put back. The temporary one holds
    // references to locals of this function and must not outlive the call.
    guitest::PumpFor(30);
    SetMenuTrackHandler(previous);
    return shown;
}

// Goes straight to the command handling without opening a menu, so a command arrives even where
// its menu item would be greyed.
void SendCommand(ChartViewHarness& h, UINT id) { h.view->SendMessage(WM_COMMAND, id, 0); }

CPoint Middle(const CRect& r) { return r.CenterPoint(); }

// The point is a function because the rectangles can only be asked of a live chart, after the
// row's mode has been set. It may also prepare settings that the menu reads when it opens.
struct PointCase {
    const char* what;
    bool intraday;
    std::function<CPoint(ChartViewHarness&)> point;
    std::function<void(ChartViewHarness&, const SShownMenu&)> expect;
};

std::vector<PointCase> PointCases()
{
    return {
        {"the K-line chart: the chart menu, pan and measure unchecked", false,
         [](ChartViewHarness& h) { return Middle(h.chart->PaneRects().at(0)); },
         [](ChartViewHarness&, const SShownMenu& m) {
             // A fatal assertion leaves only this lambda, which is enough to keep front() off an
             // empty list.
             ASSERT_FALSE(m.popups.empty());
             EXPECT_EQ(m.popups.front(), "分析周期");
             EXPECT_TRUE(m.Has(22965));
             EXPECT_TRUE(m.Has(22841)); // the drawing commands
             EXPECT_FALSE(m.Greyed(32851));
             EXPECT_FALSE(m.Checked(32851));
             EXPECT_TRUE(m.Checked(32865)); // the day period
         }},
        {"an indicator pane: the pane menu with its common indicators", false,
         [](ChartViewHarness& h) { return Middle(h.chart->PaneRects().at(1)); },
         [](ChartViewHarness& h, const SShownMenu& m) {
             EXPECT_TRUE(m.Has(22982));
             ASSERT_EQ(m.popups, std::vector<std::string>{"常用指标"});
             const CCommonFmlGroup& common = h.chart->CommonIndicators(false);
             ASSERT_GT(common.GetCount(), 0);
             // Entry i of the common indicators has the id 7301 + i. With three entries the ids
             // run from 7301 to 7303, so 7300 + 3 is the last one present and 7301 + 3 must be
             // missing.
             EXPECT_TRUE(m.Has(7301));
             EXPECT_EQ(m.copy->GetMenuString(7301, MF_BYCOMMAND), common.Entry(0)->m_strName);
             EXPECT_TRUE(m.Has(7300 + common.GetCount()));
             EXPECT_FALSE(m.Has(7301 + common.GetCount()));
             EXPECT_TRUE(m.Has(23271) && m.Has(23272) && m.Has(32849));
             // The list stands before "设为常用".
             const CMenu& top = *m.copy;
             // If 22986 is missing, setCommon stays -1 and the comparison fails, since list + 1 is
             // never below 0. That a popup exists is already settled by the check of the titles
             // above.
             int list = -1, setCommon = -1;
             for (int i = 0; i < top.GetMenuItemCount(); ++i) {
                 if (top.GetSubMenu(i))
                     list = i;
                 if (top.GetMenuItemID(i) == 22986)
                     setCommon = i;
             }
             EXPECT_EQ(list + 1, setCommon);
         }},
        {"the price axis: the value-axis menu with the axis kind checked", false,
         [](ChartViewHarness& h) { return Middle(h.chart->ValueAxisRect(0)); },
         [](ChartViewHarness&, const SShownMenu& m) {
             EXPECT_TRUE(m.Has(22997));
             EXPECT_TRUE(m.Checked(22950));
             // 22965 belongs to the chart menu, so its absence shows that the axis did not simply
             // get the menu of the pane beside it.
             EXPECT_FALSE(m.Has(22965));
         }},
        {"the time axis: the time-axis menu", false,
         [](ChartViewHarness& h) { return Middle(h.chart->KLineTimeAxisRect()); },
         [](ChartViewHarness&, const SShownMenu& m) {
             EXPECT_TRUE(m.Has(23001));
             EXPECT_TRUE(m.Has(23335));
             EXPECT_FALSE(m.Has(22997));
         }},
        {"the intraday chart: its menu, pan greyed", true,
         [](ChartViewHarness& h) { return Middle(h.chart->RealPriceRect()); },
         [](ChartViewHarness&, const SShownMenu& m) {
             EXPECT_TRUE(m.Has(23003));
             EXPECT_TRUE(m.Greyed(32851));
             EXPECT_FALSE(m.Greyed(32852));
             EXPECT_TRUE(m.Checked(32858)); // the intraday period
         }},
        {"the intraday volume area: 23006-23008 checked from their settings", true,
         [](ChartViewHarness& h) {
             // Set before the click because the menu takes its checks from them when it opens. The
             // mixed values 1, 0, 1 would expose an item tied to its neighbour's setting.
             SetMirrorSetting(SET_INTRADAY_VOLUME_RATIO_OVERLAY, 1);
             SetMirrorSetting(SET_INTRADAY_VOLUME_COLORS, 0);
             SetMirrorSetting(SET_INTRADAY_TREND_COLORED, 1);
             return Middle(h.chart->RealVolumeRect());
         },
         [](ChartViewHarness&, const SShownMenu& m) {
             EXPECT_EQ(m.copy->GetMenuItemCount(), 3);
             EXPECT_TRUE(m.Checked(23006));
             EXPECT_FALSE(m.Checked(23007));
             EXPECT_TRUE(m.Checked(23008));
         }},
    };
}

TEST(ChartContextMenus, EachPlaceOfTheChartOpensItsMenu)
{
    RegisterChartMenus();
    for (const PointCase& c : PointCases()) {
        SCOPED_TRACE(c.what);
        // A new chart for each row, so the switch to intraday made for one row does not carry over
        // into the next.
        ChartViewHarness h;
        h.UseCommonIndicators({"KDJ", "RSI", "MACD"});
        if (c.intraday) {
            // The switch comes before the point is asked for, as the intraday rectangles are
            // wanted from a chart already in that mode.
            SendCommand(h, 32858);
            ASSERT_TRUE(h.chart->IsRealMode());
            guitest::PumpFor(30);
        }
        const CPoint p = c.point(h);
        const SShownMenu m = RightClick(h, p);
        // Has to be fatal: some of the checks use the copied menu directly, and it is null when
        // nothing opened.
        ASSERT_TRUE(m.shown);
        c.expect(h, m);
    }
}

TEST(ChartContextMenus, TheCrosshairIsCheckedInTheChartMenuAndThePaneMenu)
{
    RegisterChartMenus();
    ChartViewHarness h;
    SendCommand(h, 23245);
    ASSERT_TRUE(h.chart->CrosshairOn());
    // Both menus are opened after a single switch of the crosshair, so they have to read the same
    // state.
    const SShownMenu chartMenu = RightClick(h, Middle(h.chart->PaneRects().at(0)));
    const SShownMenu paneMenu = RightClick(h, Middle(h.chart->PaneRects().at(1)));
    ASSERT_TRUE(chartMenu.Has(22965)); // the chart menu
    ASSERT_TRUE(paneMenu.Has(22982));  // the pane menu
    EXPECT_TRUE(chartMenu.Checked(23245));
    EXPECT_TRUE(paneMenu.Checked(23245));
}

TEST(ChartContextMenus, PanThenMeasureFromTheMenuLeavesOnlyMeasure)
{
    RegisterChartMenus();
    ChartViewHarness h;
    const CPoint p = Middle(h.chart->PaneRects().at(0));
    RightClick(h, p, 32851);
    EXPECT_TRUE(h.chart->PanMode());
    // The menu is copied before the pick is carried out. It therefore still shows pan checked,
    // while the chart asked afterwards is already in measure mode.
    const SShownMenu again = RightClick(h, p, 32852);
    EXPECT_TRUE(again.Checked(32851));
    EXPECT_TRUE(h.chart->MeasureMode());
    EXPECT_FALSE(h.chart->PanMode());
    // No pick this time: the menu is opened only to read the checks left by the previous command.
    const SShownMenu last = RightClick(h, p);
    EXPECT_TRUE(last.Checked(32852));
    EXPECT_FALSE(last.Checked(32851));
}

TEST(ChartContextMenus, PanModeIsRefusedOnTheIntradayChart)
{
    RegisterChartMenus();
    ChartViewHarness h;
    SendCommand(h, 32858);
    ASSERT_TRUE(h.chart->IsRealMode());
    // Sent past the menu, where the item is greyed, so the refusal has to come from the command
    // itself.
    SendCommand(h, 32851);
    EXPECT_FALSE(h.chart->PanMode());
}

TEST(ChartContextMenus, ACommonIndicatorPickedInThePaneMenuGoesIntoThatPane)
{
    RegisterChartMenus();
    ChartViewHarness h;
    h.UseCommonIndicators({"KDJ", "RSI", "MACD"});
    const CCommonFmlGroup& common = h.chart->CommonIndicators(false);
    // The pick below is the third entry, so there must be at least three.
    ASSERT_GT(common.GetCount(), 2);
    const CPoint p = Middle(h.chart->PaneRects().at(2));
    // 7303 is 7301 + 2, the entry at index 2. The click lands in the pane at index 2 as well, and
    // that pane has to receive the formula.
    RightClick(h, p, 7303);
    ASSERT_NE(h.chart->KLinePane(2), nullptr);
    EXPECT_EQ(h.chart->KLinePane(2)->GetFirstFormula(), common.Entry(2)->m_pFormula);
}

} // namespace
} // namespace charttest
