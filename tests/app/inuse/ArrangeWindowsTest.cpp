// 窗口 > 层叠窗口 and then 还原窗口: the chart floats and comes back into
// the frame whole, every pane with its lines computed over the bars and the
// chart laid out over the width it has again; the menu bar keeps 画面 in
// its place while the chart floats.

#include "tests/app/inuse/ProgramInUse.h"

#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"

#include <cmath>

namespace {

class ArrangeWindows : public ProgramInUse {
protected:
    // What is wrong with the chart's panes; empty when each of them holds
    // its indicators' lines over all bars and spans the view.
    std::string PaneFaults() const
    {
        CMainChartWnd* chart = MainChart();
        if (!chart)
            return "no chart";
        std::string faults;
        const int bars = chart->DataList().GetCount();
        const CRect region = chart->GetRegionRect();
        for (int i = 0; i < chart->GetPaneCount(); ++i) {
            CIndicatorRegion* pane = chart->KLinePane(i);
            const std::string name = "pane " + std::to_string(i) + " (" + pane->GetFormulaName() + ")";
            const CRect& r = pane->GetPaneRect();
            if (r.left < region.left || r.right > region.right || r.Width() < region.Width() * 3 / 4)
                faults += name + " spans " + std::to_string(r.left) + ".." + std::to_string(r.right) + " of " +
                          std::to_string(region.left) + ".." + std::to_string(region.right) + " (" + std::to_string(region.top) + ".." + std::to_string(region.bottom) + "); ";
            if (i > 0 && pane->Groups().empty())
                faults += name + " has no indicator; ";
            for (const CObjArrGroup* group : pane->Groups())
                for (const CChartObjArr* line : group->m_arrObjArrs)
                    if (line->GetCount() != bars || !std::isfinite(line->ValueAt(bars - 1)))
                        faults += name + " has a line of " + std::to_string(line->GetCount()) + " values; ";
        }
        return faults;
    }
    std::vector<std::string> MenuTitles() const
    {
        std::vector<std::string> titles;
        for (QAction* a : m_frame->CommandBars().MenuBar()->actions())
            titles.push_back(a->text().toStdString());
        return titles;
    }
};

TEST_F(ArrangeWindows, CascadeThenRestoreLeavesTheChartWhole)
{
    ASSERT_TRUE(OpenChart());
    ASSERT_TRUE(guitest::WaitUntil([this] { return PaneFaults().empty(); })) << PaneFaults();
    ASSERT_GE(MainChart()->GetPaneCount(), 3);
    const CRect docked = MainChart()->GetRegionRect();
    const std::vector<std::string> menus = MenuTitles();

    ChooseMenu("窗口", "层叠窗口");
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->FrameOf(ChartWindow())->m_nFrameKind == FRAMEKIND_DOCKING; }));
    guitest::PumpFor(100);
    EXPECT_EQ(MenuTitles(), menus) << "the menus keep their places while the chart floats";
    EXPECT_TRUE(PaneFaults().empty()) << PaneFaults();

    ChooseMenu("窗口", "还原窗口");
    ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->FrameOf(ChartWindow())->m_nFrameKind == FRAMEKIND_CHILD; }));
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_TRUE(guitest::WaitUntil([&] {
        return view->isVisible() && MainChart()->GetRegionRect() == docked && PaneFaults().empty();
    })) << PaneFaults() << " the chart spans " << MainChart()->GetRegionRect().right << " of " << docked.right;
    EXPECT_EQ(MenuTitles(), menus);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-chart-after-cascade-and-restore");
}

} // namespace
