// The choice of the main chart's right-button menu from what lies under the
// pointer, and the pan and measure modes that exclude each other.

#include "chartwindows/ChartContextMenu.h"

#include <gtest/gtest.h>

namespace {

// The base for the K-line cases: value-initialised facts, to which a case adds just what it is
// about.
SChartPointFacts KLine() { return {}; }
SChartPointFacts Real()
{
    SChartPointFacts f;
    f.realMode = true;
    return f;
}

TEST(ChartContextMenu, ThePointChoosesTheMenu)
{
    struct Case {
        const char* what;
        SChartPointFacts facts;
        SChartMenuChoice menu;
    };
    std::vector<Case> cases;
    // Stores a copy of the facts, so a block can go on changing f without touching the cases
    // already added.
    auto add = [&](const char* what, SChartPointFacts f, SChartMenuChoice m) { cases.push_back({what, f, m}); };
    {
        SChartPointFacts f = KLine();
        // Both facts are set at once, so only the order of the checks in ChooseChartMenu decides
        // the result.
        f.onPeriodButton = f.drawingSelected = true;
        f.pane = 0;
        add("the period button wins over a selected drawing", f, {kPeriodMenuId, 0});
        f = Real();
        f.onPeriodButton = f.inRealVolumeArea = true;
        add("the period button of the intraday chart", f, {kPeriodMenuId, 0});
    }
    {
        SChartPointFacts f = KLine();
        f.drawingSelected = true;
        f.pane = 2;
        f.valueAxisPane = 0;
        add("a selected drawing wins over the areas", f, {kDrawingMenuId, kDrawingPopup});
    }
    {
        SChartPointFacts f = Real();
        f.pane = 0;
        f.inRealVolumeArea = true;
        add("the intraday volume area", f, {kAxisMenusId, kRealVolumePopup});
        // The pane stays 0 from the case above; only the volume flag goes, and the same point
        // falls through to the chart's own menu.
        f.inRealVolumeArea = false;
        add("the intraday chart", f, {kChartMenusId, kRealChartPopup});
        f.pane = 1;
        add("an indicator pane under the intraday chart", f, {kChartMenusId, kIndicatorPanePopup});
        f.pane = -1;
        // With no pane hit, the expected choice is the value-initialised one.
        add("nothing of the intraday chart", f, {});
    }
    {
        SChartPointFacts f = KLine();
        f.pane = 0;
        add("the K-line chart", f, {kChartMenusId, kKLineChartPopup});
        f.valueAxisPane = 0;
        add("the price pane's value axis", f, {kAxisMenusId, kValueAxisPopup});
        // Only pane 0 has a menu for its value axis; on pane 1 the axis fact changes nothing.
        f.valueAxisPane = 1;
        f.pane = 1;
        add("an indicator pane's value axis is the pane's", f, {kChartMenusId, kIndicatorPanePopup});
        // Starts afresh, as the pane and axis left from the case above would otherwise still
        // count.
        f = KLine();
        f.onTimeAxis = true;
        add("the time axis", f, {kAxisMenusId, kTimeAxisPopup});
        f = KLine();
        f.pane = 0;
        // Pane 0 alone would give the K-line popup; a hit on the title, or a selected series
        // below, turns it into the indicator popup.
        f.mainTitleHit = true;
        add("the title of the main indicator", f, {kChartMenusId, kIndicatorPanePopup});
        f = KLine();
        f.pane = 0;
        f.seriesSelected = true;
        add("a selected series", f, {kChartMenusId, kIndicatorPanePopup});
    }
    for (const Case& c : cases) {
        const SChartMenuChoice got = ChooseChartMenu(c.facts);
        EXPECT_EQ(got.resource, c.menu.resource) << c.what;
        EXPECT_EQ(got.popup, c.menu.popup) << c.what;
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(ChooseRangeMenu(false), (SChartMenuChoice{kChartMenusId, kKLineChartPopup}));
    EXPECT_EQ(ChooseRangeMenu(true), (SChartMenuChoice{kChartMenusId, kRealChartPopup}));
}

TEST(ChartContextMenu, PanAndMeasureExcludeEachOther)
{
    // One object runs through all the steps, so each expectation depends on the toggles before it.
    SChartToolModes m;
    m.TogglePan();
    EXPECT_TRUE(m.pan);
    m.ToggleMeasure();
    EXPECT_TRUE(m.measure);
    EXPECT_FALSE(m.pan);
    m.TogglePan();
    EXPECT_TRUE(m.pan);
    EXPECT_FALSE(m.measure);
    m.TogglePan(); // off again: the other stays off
    EXPECT_FALSE(m.pan);
    EXPECT_FALSE(m.measure);
    EXPECT_TRUE(PanModeAvailable(false));
    EXPECT_FALSE(PanModeAvailable(true));
}

TEST(ChartContextMenu, CommonIndicatorCommandsMapToTheirIndex)
{
    // The index counts from 7301, so 7310 gives 9. The ids just outside either end give -1, which
    // cannot be mistaken for the first index, 0.
    EXPECT_EQ(CommonIndicatorOfCommand(7300), -1);
    EXPECT_EQ(CommonIndicatorOfCommand(7301), 0);
    EXPECT_EQ(CommonIndicatorOfCommand(7310), 9);
    EXPECT_EQ(CommonIndicatorOfCommand(kLastCommonIndicatorCommand), 63);
    EXPECT_EQ(CommonIndicatorOfCommand(kLastCommonIndicatorCommand + 1), -1);
}

} // namespace
