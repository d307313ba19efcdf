// The side quote panel of a chart page: its areas for a stock and an index,
// the region menu on a right click, the chart's commands that bring up a
// sheet, and a picture of it.

#include "tests/panels/ui/PanelFixture.h"

#include "panels/ui/AskBidChartRegion.h"
#include "platform/gui/Menu.h"

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

class SidePanel : public ::testing::Test {
protected:
    CSheetPanelWnd& Panel()
    {
        CSheetPanelWnd* panel = h.Panel();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    PanelHarness h;
};

TEST_F(SidePanel, AFiveLevelStockGetsThirteenAndEightRows)
{
    ASSERT_NE(h.Panel(), nullptr) << "the page's kind-25 cell is the real panel";
    EXPECT_EQ(Panel().RowHeight(), 21);
    EXPECT_EQ(Panel().BidAskArea().Height(), 273);
    EXPECT_EQ(Panel().QuoteArea().Height(), 168);
    EXPECT_EQ(Panel().QuoteArea().top, Panel().BidAskArea().bottom);
    EXPECT_EQ(Panel().TabbedArea().top, Panel().QuoteArea().bottom);
    // The middle row (last price) 147 pixels below the area's top.
    EXPECT_EQ(Panel().AskBidRegion()->RowRect(CAskBidChartRegion::kMiddleRow).top - Panel().BidAskArea().top, 147);
}

TEST_F(SidePanel, AnIndexGetsTenOrderBookRows)
{
    CSecurities* index = h.chart.list.AddSecurity("SH000001", "上证指数");
    ASSERT_TRUE(index && index->IsIndex());
    h.chart.Logic().ChangeSecurity(index, false, -1);
    EXPECT_EQ(Panel().BidAskArea().Height(), 210);
    EXPECT_TRUE(Panel().AskBidRegion()->IsIndex());
}

TEST_F(SidePanel, TheRegionMenuTogglesTheKindsItChecks)
{
    std::vector<MenuItem> shown;
    UINT choose = 6956; // "显示分笔成交列表"
    const MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) {
        shown = menu.Items();
        return choose;
    });
    const CRect strip = Panel().TabStripRect();
    ASSERT_FALSE(strip.IsRectEmpty());
    const auto rightClick = [&] {
        h.chart.Logic().OnRButtonDown(0, strip.left + 5, strip.top + 5);
        h.chart.Logic().OnRButtonUp(0, strip.left + 5, strip.top + 5);
    };
    ASSERT_NE(Panel().FindRegion(7), nullptr);
    rightClick();
    std::vector<const MenuItem*> toggles;
    for (const MenuItem& item : shown)
        if (item.id >= 6951 && item.id <= 6981)
            toggles.push_back(&item);
    ASSERT_EQ(toggles.size(), 28u);
    EXPECT_TRUE(toggles[2]->flags & MF_CHECKED) << toggles[2]->text;
    EXPECT_FALSE(toggles[0]->flags & MF_CHECKED) << toggles[0]->text;
    EXPECT_TRUE(toggles[17]->flags & MF_MENUBARBREAK);
    EXPECT_EQ(Panel().FindRegion(7), nullptr) << "choosing the checked entry removes the tick list";

    rightClick();
    EXPECT_NE(Panel().FindRegion(7), nullptr) << "choosing it again adds it back";
    EXPECT_EQ(Panel().ShownSheetKind(), 7);
    SetMenuTrackHandler(previous);
}

TEST_F(SidePanel, QuickCommandsBringUpTheirSheet)
{
    ASSERT_NE(Panel().FindRegion(8), nullptr);
    Panel().SetActiveRegion(0, TRUE);
    EXPECT_TRUE(h.chart.Logic().OnViewCommand(10007)); // "个股分价"
    EXPECT_EQ(Panel().ShownSheetKind(), 8);
    EXPECT_TRUE(h.chart.Logic().OnViewCommand(10006)); // "个股成交明细"
    EXPECT_EQ(Panel().ShownSheetKind(), 7);
    h.chart.Logic().ShowSheetRegionOfKind(8); // the keyboard wizard's "02"
    EXPECT_EQ(Panel().ShownSheetKind(), 8);
    h.chart.Logic().ShowSheetKind(33); // no container holds a star field
    EXPECT_EQ(Panel().ShownSheetKind(), 8);
    EXPECT_EQ(Panel().Regions().size(), 7u) << "nothing is created";
}

TEST_F(SidePanel, APictureOfTheChartWithItsPanel)
{
    const QImage image = h.chart.Render();
    guitest::SaveTestImage(image, "chart-side-panel-offscreen");
    const CRect area = Panel().BidAskArea();
    // The order book's level labels and prices are drawn in the area.
    int lit = 0;
    for (int y = area.top + 1; y < area.bottom - 1; ++y)
        for (int x = area.left + 1; x < area.right - 1; ++x)
            lit += guitest::PixelRgb(image, x, y) != 0;
    EXPECT_GT(lit, 200);
}

} // namespace
