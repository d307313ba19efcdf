// The small-chart regions in a chart window's side panel, taken in from the
// region menu: the swapped chart shows the other view of the main chart;
// the attached chart follows its link group only in security mode 0, offers
// "锁定证券" only in mode 2, asks once per security and cycle for its data,
// and without a main chart is made even so, with no caption buttons.

#include "tests/panels/ui/PanelFixture.h"

#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "panels/ui/SmallChartRegions.h"
#include "platform/gui/Menu.h"
#include "securities/ui/SmallPickers.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using paneltest::PanelHarness;

// The region of the kind from the panel's region menu, shown.
template <class Region>
Region* TakeIn(PanelHarness& h, const std::string& entry)
{
    CSheetPanelWnd* panel = h.Panel();
    if (!panel)
        return nullptr;
    int index = -1;
    // The program's page may hold it already: the menu would take it away.
    if (auto* held = dynamic_cast<Region*>(panel->FindRegion(Region::kKind, &index))) {
        panel->SetActiveRegion(index, TRUE);
        return held;
    }
    const MenuTrackHandler previous = SetMenuTrackHandler([entry](const CMenu& menu, CPoint) -> UINT {
        for (const MenuItem& item : menu.Items())
            if (item.text.find(entry) != std::string::npos)
                return item.id;
        return 0;
    });
    const CRect strip = panel->TabStripRect();
    h.chart.Logic().OnRButtonDown(0, strip.left + 5, strip.top + 5);
    h.chart.Logic().OnRButtonUp(0, strip.left + 5, strip.top + 5);
    SetMenuTrackHandler(previous);
    auto* region = dynamic_cast<Region*>(panel->FindRegion(Region::kKind, &index));
    if (region)
        panel->SetActiveRegion(index, TRUE);
    return region;
}

bool HasItem(const CMenu& menu, UINT id)
{
    const auto& items = menu.Items();
    return std::any_of(items.begin(), items.end(), [id](const MenuItem& item) { return item.id == id; });
}

bool Checked(const CMenu& menu, UINT id)
{
    for (const MenuItem& item : menu.Items())
        if (item.id == id)
            return (item.flags & MF_CHECKED) != 0;
    return false;
}

size_t RequestsFor(const PanelHarness& h, const std::string& code, uint16_t cycle)
{
    size_t n = 0;
    for (const SDataRequest& r : h.chart.requests)
        for (const SDataRequest::SEntry& e : r.entries)
            n += e.code == code && e.cycle == cycle ? 1 : 0;
    return n;
}

TEST(SmallChartRegions, TheSwappedChartShowsTheOtherView)
{
    PanelHarness h;
    auto* region = TakeIn<CSubRealChartRegion>(h, "当前证券分时图");
    ASSERT_TRUE(region) << "the region menu gives kind 15";
    region->Refresh();
    EXPECT_EQ(region->Cycle(), 1) << "beside K-lines, the intraday chart";
    EXPECT_EQ(region->Cell().Security(), h.chart.pufa);
    guitest::SaveTestImage(h.chart.Render(), "panels-swapped-chart");
    h.chart.chart->SetRegionCycle(1);
    h.chart.chart->Refresh();
    region->Refresh();
    EXPECT_EQ(region->Cycle(), 8) << "beside the intraday chart, the day bars";
}

TEST(SmallChartRegions, TheAttachedChartsGroupModesAndRequests)
{
    PanelHarness h;
    auto* region = TakeIn<CSingleChartRegion>(h, "显示指定的证券的动态/历史行情走势");
    ASSERT_TRUE(region) << "the region menu gives kind 35";
    // Taken in, it asked for its intraday data; refreshes ask no more.
    const size_t asked = RequestsFor(h, "SH600000", 1);
    EXPECT_GE(asked, 1u);
    region->Refresh();
    region->Refresh();
    EXPECT_EQ(region->Security(), h.chart.pufa);
    EXPECT_EQ(RequestsFor(h, "SH600000", 1), asked) << "one request per security and cycle";

    // Link group 3 holds 平安银行: mode 0 follows it, and no mode is checked.
    h.chart.Logic().SetGroupSecurity(3, h.chart.pingan);
    region->OnCommand(CSingleChartRegion::kCmdFirstGroup + 3);
    EXPECT_EQ(region->LinkGroup(), 3);
    EXPECT_EQ(region->Security(), h.chart.pingan);
    EXPECT_TRUE(region->FollowingGroup());
    CMenu following;
    region->BuildSecurityMenu(following);
    EXPECT_FALSE(Checked(following, CSingleChartRegion::kCmdSecurityOfMain));
    EXPECT_FALSE(HasItem(following, CSingleChartRegion::kCmdLockSecurity)) << "only in mode 2";
    region->OnCommand(CSingleChartRegion::kCmdIndexOfMain);
    EXPECT_FALSE(region->FollowingGroup()) << "mode 1 ignores the group";

    // A security handed in: mode 2, the group ignored, "锁定证券" offered.
    region->ShowSecurity(h.chart.vanke, 8);
    EXPECT_EQ(region->SecurityMode(), 2);
    EXPECT_EQ(region->Security(), h.chart.vanke);
    EXPECT_EQ(region->Cycle(), 8);
    CMenu chosen;
    region->BuildSecurityMenu(chosen);
    EXPECT_TRUE(HasItem(chosen, CSingleChartRegion::kCmdLockSecurity));
    EXPECT_TRUE(Checked(chosen, CSingleChartRegion::kCmdLockSecurity)) << "locked by default";
    EXPECT_EQ(RequestsFor(h, "SZ000002", 8), 1u);

    // Locked, the chosen security stays when the window's changes; unlocked it follows.
    h.chart.Logic().ChangeSecurity(h.chart.pingan, false, -1);
    region->Refresh();
    EXPECT_EQ(region->Security(), h.chart.vanke);
    region->OnCommand(CSingleChartRegion::kCmdLockSecurity);
    h.chart.Logic().ChangeSecurity(h.chart.pufa, false, -1);
    region->Refresh();
    EXPECT_EQ(region->Security(), h.chart.pufa);

    // "与主图周期一致" twice: back to its own cycle.
    region->OnCommand(CSingleChartRegion::kCmdSameCycle);
    EXPECT_EQ(region->CycleRule(), 1);
    region->OnCommand(CSingleChartRegion::kCmdSameCycle);
    EXPECT_EQ(region->CycleRule(), -1);
    region->RecalcLayout();
    guitest::SaveTestImage(h.chart.Render(), "panels-attached-chart");
}

TEST(SmallChartRegions, TheAttachedIndicatorIsSharedAndItsRemovalReachesEveryChart)
{
    SharedMainPaneFormula::Set(nullptr); // as at the program's start
    PanelHarness h;
    auto* region = TakeIn<CSingleChartRegion>(h, "显示指定的证券的动态/历史行情走势");
    ASSERT_TRUE(region);
    ASSERT_TRUE(SharedMainPaneFormula::Get()) << "the first small chart sets \"MA\"";
    EXPECT_EQ(SharedMainPaneFormula::Get()->m_strName, "MA");
    SetSelectFormulaRunner([](SFormulaChoice& choice, CWnd*) {
        EXPECT_EQ(choice.treeMode, 5);
        choice.formulaName = "MACD";
        return true;
    });
    region->OnCommand(CSingleChartRegion::kCmdAttachIndicator);
    SetSelectFormulaRunner(nullptr);
    EXPECT_TRUE(region->IndicatorAttached());
    ASSERT_TRUE(SharedMainPaneFormula::Get());
    EXPECT_EQ(SharedMainPaneFormula::Get()->m_strName, "MACD");
    CMenu withIndicator;
    region->BuildCycleMenu(withIndicator);
    EXPECT_TRUE(Checked(withIndicator, CSingleChartRegion::kCmdAttachIndicator));
    EXPECT_TRUE(HasItem(withIndicator, CSingleChartRegion::kCmdRemoveIndicator));

    region->OnCommand(CSingleChartRegion::kCmdRemoveIndicator);
    EXPECT_FALSE(region->IndicatorAttached());
    EXPECT_EQ(SharedMainPaneFormula::Get(), nullptr) << "gone for every small chart";
    CMenu without;
    region->BuildCycleMenu(without);
    EXPECT_FALSE(HasItem(without, CSingleChartRegion::kCmdIndicatorOnly));
    EXPECT_FALSE(HasItem(without, CSingleChartRegion::kCmdRemoveIndicator));
}

TEST(SmallChartRegions, WithoutAMainChartNoButtons)
{
    PanelHarness h;
    CSingleChartRegion region;
    const CRect rect(0, 0, 300, 200);
    ASSERT_TRUE(region.Create(&rect, &h.chart.Logic(), CBaseChartRegion::kModeMdiChild));
    region.SetRect(&rect);
    region.RecalcLayout();
    const CRect day = region.Boxes().day;
    region.OnLButtonDown(0, (day.left + day.right) / 2, (day.top + day.bottom) / 2);
    EXPECT_EQ(region.Cycle(), 1) << "the day button is not there";
}

} // namespace
