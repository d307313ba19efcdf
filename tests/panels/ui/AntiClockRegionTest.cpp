// The anti-clock curve in a chart window's side panel: taken in from the
// region menu and brought up by 23243 "逆时钟量价图(&A)", drawn over the
// main chart's bars with its legend and settings icon; its dialog 339
// stores the days clamped and "应用" redraws the curve with them.

#include "tests/panels/ui/PanelFixture.h"

#include "foundation/ini/GeneralCalcParam.h"
#include "foundation/ini/GlobalObjects.h"
#include "panels/ui/AntiClockChartRegion.h"
#include "panels/ui/SetAntiClockDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using paneltest::PanelHarness;

CAntiClockChartRegion* TakeInAntiClock(PanelHarness& h)
{
    CSheetPanelWnd* panel = h.Panel();
    if (!panel)
        return nullptr;
    // The program's page may hold it already.
    if (auto* held = dynamic_cast<CAntiClockChartRegion*>(panel->FindRegion(CAntiClockChartRegion::kKind)))
        return held;
    const MenuTrackHandler previous = SetMenuTrackHandler([](const CMenu& menu, CPoint) -> UINT {
        for (const MenuItem& item : menu.Items())
            if (item.text.find("逆时钟") != std::string::npos)
                return item.id;
        return 0;
    });
    const CRect strip = panel->TabStripRect();
    h.chart.Logic().OnRButtonDown(0, strip.left + 5, strip.top + 5);
    h.chart.Logic().OnRButtonUp(0, strip.left + 5, strip.top + 5);
    SetMenuTrackHandler(previous);
    return dynamic_cast<CAntiClockChartRegion*>(panel->FindRegion(CAntiClockChartRegion::kKind));
}

TEST(AntiClockRegion, TheCurveOfTheChartsBarsAndItsDialog)
{
    PanelHarness h;
    g_generalCalcParam.m_antiClock.m_nCalcDays = 20;
    CAntiClockChartRegion* region = TakeInAntiClock(h);
    ASSERT_TRUE(region) << "the page or the region menu gives \"逆时钟图\"";
    CSheetPanelWnd& panel = *h.Panel();
    panel.SetActiveRegion(0, TRUE);
    EXPECT_TRUE(h.chart.Logic().OnViewCommand(CChartLogicView::kCmdAntiClock));
    EXPECT_EQ(panel.ShownSheetKind(), CAntiClockChartRegion::kKind);
    region->Refresh();
    const QImage image = h.chart.Render();
    guitest::SaveTestImage(image, "panels-anticlock-region");
    EXPECT_EQ(region->Series().first, 19);
    EXPECT_FALSE(region->SettingsIconRect().IsRectEmpty()) << "drawn with its settings icon";
    // The page's panel starts below the price pane's top: the curve has its
    // own price axis, every average inside the plot.
    EXPECT_FALSE(region->BorrowsPriceAxis());
    CRect plot = region->PlotRect();
    plot.InflateRect(1, 1);
    const int from = std::max(region->Series().first, h.chart.chart->Range().firstVisible);
    for (int i = from; i <= h.chart.chart->Range().lastVisible; ++i)
        EXPECT_TRUE(plot.PtInRect(region->PointOf(i))) << i;

    int answered = 0;
    const MessageBoxHandler before = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++answered;
        return IDOK;
    });
    CSetAntiClockDlg dialog(nullptr, region);
    ASSERT_TRUE(dialog.Create(CSetAntiClockDlg::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(dialog.GetDlgItemText(CSetAntiClockDlg::kDays), "20");
    guitest::SaveTestImage(guitest::RenderWindow(&dialog), "panels-anticlock-dialog");
    struct {
        const char* typed;
        int stored;
    } cases[] = {{"6000", 20}, {"0", 20}, {"5001", 20}, {"5000", 5000}, {"1", 1}, {"5", 5}}; // outside 1..5000: refused
    for (const auto& c : cases) {
        dialog.SetDlgItemText(CSetAntiClockDlg::kDays, c.typed);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSetAntiClockDlg::kApply, BN_CLICKED), 0);
        EXPECT_EQ(g_generalCalcParam.m_antiClock.m_nCalcDays, c.stored) << c.typed;
    }
    // "应用" refreshed the region with the new days.
    EXPECT_EQ(region->Days(), 5);
    EXPECT_EQ(region->Series().first, 4);
    dialog.SetDlgItemText(CSetAntiClockDlg::kDays, "abc");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSetAntiClockDlg::kApply, BN_CLICKED), 0);
    EXPECT_EQ(g_generalCalcParam.m_antiClock.m_nCalcDays, 5) << "not a number stores nothing";
    EXPECT_EQ(answered, 4) << "three refused values and one that is no number";
    SetMessageBoxHandler(before);
    g_generalCalcParam.m_antiClock.m_nCalcDays = 20;
}

} // namespace
