// The range statistics report and the history report as a user opens them
// on a day chart: the right button on the side panel's tabbed area gives
// the panel's region menu, whose "阶段行情数据统计" and "历史行情数据报价"
// put the reports in the panel; each computes the rows of its block from the
// stored day bars, and the right button on its title line gives its periods.

#include "tests/app/inuse/ProgramInUse.h"

#include "analysis/ui/ReportHisDataRegion.h"
#include "analysis/ui/ReportRangeStatRegion.h"
#include "panels/ui/SheetPanelWnd.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Menu.h"

namespace {

class RangeReportsShown : public ProgramInUse {
protected:
    void SetUp() override
    {
        // Day bars up to a few days ago, so that the last month has figures.
        marketgen::SDayHistoryOptions options;
        const ChinaDateTime first = ToChinaTime(CurrentTimeSeconds() - 200 * 86400);
        options.firstDay = marketgen::ChinaDay(first.year, first.month, first.day);
        options.tradingDays = 150;
        options.exRightsChance = 0;
        options.suspendChance = 0;
        m_bars = marketgen::MakeDayHistory(11, options).bars;
        ProgramInUse::SetUp();
    }
    void TearDown() override
    {
        SetMenuTrackHandler(nullptr);
        ProgramInUse::TearDown();
    }
    CSheetPanelWnd* Panel() const
    {
        for (CBaseChartRegion* region : ChartView()->Logic().PageRegions())
            if (auto* panel = dynamic_cast<CSheetPanelWnd*>(region))
                return panel;
        return nullptr;
    }
    template <typename Region>
    Region* Shown() const
    {
        for (CSheetRegionBaseWnd* sheet : Panel()->Regions())
            if (auto* found = dynamic_cast<Region*>(sheet); found && typeid(*found) == typeid(Region))
                return found;
        return nullptr;
    }
    // The right button at the point of the chart's view; the menu it shows
    // answers with its entry of that text.
    std::vector<std::string> RightClick(CPoint at, const std::string& choice)
    {
        std::vector<std::string> texts;
        SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
            UINT answer = 0;
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                texts.push_back(menu.GetMenuString(UINT(i), MF_BYPOSITION));
                if (texts.back() == choice)
                    answer = menu.GetMenuItemID(i);
            }
            return answer;
        });
        QWidget* view = ViewWidgetOf(ChartWindow());
        const QPoint p(at.x, at.y);
        guitest::SendMouse(view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton);
        guitest::PumpFor(20);
        SetMenuTrackHandler(nullptr);
        return texts;
    }
    static bool HasFigures(const CReportRangeStatRegion* report)
    {
        for (const SListRowCells& row : report->loadedCells)
            for (size_t c = 2; c < row.size(); ++c)
                if (row[c].text != "-" && !row[c].text.empty())
                    return true;
        return false;
    }
};

TEST_F(RangeReportsShown, ThePanelsRegionMenuPutsBothReportsThereWithTheirFigures)
{
    ASSERT_TRUE(OpenChart());
    ASSERT_NE(Panel(), nullptr);
    const CPoint inPanel = Panel()->TabbedArea().CenterPoint();

    const std::vector<std::string> regions = RightClick(inPanel, "阶段行情数据统计");
    EXPECT_NE(std::find(regions.begin(), regions.end(), "历史行情数据报价"), regions.end());
    CReportRangeStatRegion* range = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (range = Shown<CReportRangeStatRegion>()) != nullptr; }));
    ASSERT_TRUE(guitest::WaitUntil([&] { return !range->Calculating() && !range->loadedRows.empty(); }, 10000));
    EXPECT_EQ(range->loadedCells[0][1].text, "浦发银行");
    EXPECT_TRUE(HasFigures(range)) << "the last fifteen days of 浦发银行";
    // Its title line's right button: the periods; "最近一个月" computes again.
    const CPoint title = range->TitleLineRect().CenterPoint();
    const std::vector<std::string> periods = RightClick(title, "最近一个月");
    EXPECT_NE(std::find(periods.begin(), periods.end(), "设定区间(&S)"), periods.end());
    ASSERT_TRUE(guitest::WaitUntil([&] { return !range->Calculating() && !range->loadedRows.empty(); }, 10000));
    EXPECT_EQ(range->Period().end - range->Period().start, 30 * 86400);
    EXPECT_TRUE(HasFigures(range));
    ChartView()->GetWidget()->update();
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-range-report");

    // Back to the panel's first region by its tab, whose right button gives the region menu again.
    ASSERT_FALSE(Panel()->Tabs().Tabs().empty());
    const CPoint firstTab = Panel()->Tabs().Tabs()[0].rect.CenterPoint();
    QWidget* view = ViewWidgetOf(ChartWindow());
    guitest::SendMouse(view, QEvent::MouseButtonPress, QPoint(firstTab.x, firstTab.y), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseButtonRelease, QPoint(firstTab.x, firstTab.y), Qt::LeftButton);
    ASSERT_TRUE(guitest::WaitUntil([&] { return Panel()->ShownRegion() != range; }));
    RightClick(inPanel, "历史行情数据报价");
    CReportHisDataRegion* history = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (history = Shown<CReportHisDataRegion>()) != nullptr; }));
    ASSERT_TRUE(guitest::WaitUntil([&] { return !history->Calculating() && !history->loadedRows.empty(); }, 10000));
    EXPECT_EQ(history->loadedCells[0][1].text, "浦发银行");
    const std::vector<std::string> days = RightClick(history->TitleLineRect().CenterPoint(), "前交易日(&P)");
    EXPECT_NE(std::find(days.begin(), days.end(), "选择交易日(&C)"), days.end());
    ASSERT_TRUE(guitest::WaitUntil([&] { return !history->Calculating() && !history->loadedRows.empty(); }, 10000));
    EXPECT_TRUE(HasFigures(history)) << "the day before the last trading day";
    ChartView()->GetWidget()->update();
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-history-report");
}

} // namespace
