// The day recall over a chart window's day chart: Enter on the crosshair
// asks once for the day's missing 1-minute bars and keeps the recall on,
// the next refresh after they were stored shows the day's intraday chart
// and the last page of its minutes, Esc takes it away, and a chart of any
// other cycle shows none.

#include "tests/panels/ui/PanelFixture.h"

#include "chartwindows/ui/ChartPopups.h"
#include "panels/ui/ChartPopupWindows.h"
#include "panels/ui/RecallDayRealWnd.h"
#include "platform/core/ChinaTime.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

namespace {

using paneltest::PanelHarness;

CRecallDayRealWnd* DayRecallOf(CMainChartWnd& chart)
{
    auto* popups = dynamic_cast<CChartPopupWindows*>(chart.Popups());
    return popups ? popups->DayRecall() : nullptr;
}

uint32_t MidnightOf(uint32_t time)
{
    const ChinaDateTime d = ToChinaTime(time);
    return static_cast<uint32_t>(FromChinaTime(d.year, d.month, d.day, 0, 0));
}

TEST(DayRecallWnd, AsksOnceForAMissingDayAndShowsItOnceStored)
{
    PanelHarness h;
    CMainChartWnd& c = *h.chart.chart;
    ASSERT_EQ(c.GetRegionCycle(), 8);
    c.OnKeyDown(VK_LEFT, 1, 0);
    c.OnKeyDown(VK_LEFT, 1, 0);
    h.chart.requests.clear();
    c.OnKeyDown(VK_RETURN, 1, 0);
    CRecallDayRealWnd* recall = DayRecallOf(c);
    ASSERT_TRUE(recall);
    EXPECT_FALSE(recall->isVisible()) << "no minutes of the day are stored";
    EXPECT_TRUE(c.DayRecallOn()) << "the recall waits for them";
    ASSERT_EQ(h.chart.requests.size(), 1u);
    EXPECT_EQ(h.chart.requests[0].mode, uint32_t(DATAREQ_HISTORY));
    ASSERT_EQ(h.chart.requests[0].entries.size(), 1u);
    EXPECT_EQ(h.chart.requests[0].entries[0].code, "SH600000");
    EXPECT_EQ(h.chart.requests[0].entries[0].cycle, 3);
    c.OnKeyDown(VK_RETURN, 1, 0);
    c.Refresh();
    EXPECT_EQ(h.chart.requests.size(), 1u) << "one request per day until its data came";

    const uint32_t day = MidnightOf(c.DataList().BarAt(c.GetCursorBarIndex()).time);
    h.chart.market.bars.SetBars(3, marketgen::MakeMinuteBars(7, {{930, 1130}, {1300, 1500}}, day, 10.0f, 1));
    // As the driver's store of arrived bars does: the kind is read again.
    h.chart.pufa->SetDataLoaded(3, false);
    c.Refresh();
    ASSERT_TRUE(recall->isVisible());
    EXPECT_EQ(recall->DayData().GetCount(), 240);
    EXPECT_EQ(recall->Title().rfind("浦发银行 ", 0), 0u) << recall->Title();
    const SDayRecallBoxes& boxes = recall->Boxes();
    EXPECT_EQ(recall->ScrollBar().GetScrollPos(), 240 - boxes.rowsPerPage) << "the last page shows";
    // The lower right two fifths of the 1000 x 760 view.
    const QPoint corner = h.chart.view->GetWidget()->mapToGlobal(QPoint(600, 456));
    EXPECT_EQ(recall->geometry(), QRect(corner, QSize(400, 304)));
    guitest::SaveTestImage(recall->grab().toImage(), "panels-day-recall");

    c.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(recall->isVisible());
    EXPECT_FALSE(c.DayRecallOn());
    EXPECT_TRUE(c.CrosshairOn()) << "Esc took the recall, not the crosshair";
}

TEST(DayRecallWnd, AnIntradayChartShowsNone)
{
    PanelHarness h;
    CMainChartWnd& c = *h.chart.chart;
    c.OnKeyDown(VK_LEFT, 1, 0);
    c.SetRegionCycle(1);
    c.Refresh();
    h.chart.requests.clear();
    c.ShowDayRecall(false);
    CRecallDayRealWnd* recall = DayRecallOf(c);
    ASSERT_TRUE(recall);
    EXPECT_FALSE(recall->isVisible());
    EXPECT_FALSE(c.DayRecallOn());
    EXPECT_TRUE(h.chart.requests.empty());
}

} // namespace
