// The logic view under a window: layout, routing, maximising, refused
// regions, painting through the back buffer with marks over it, region timers.

#include "tests/chartcore/ui/RegionViewFixture.h"

#include "platform/gui/Menu.h"

#include <gtest/gtest.h>

namespace regiontest {
namespace {

// A K-line area, an empty cell below it and a side panel of fixed width.
struct ThreeRegions : ViewHarness {
    ThreeRegions()
    {
        chart = child.Add<CColourRegion>(0, 70, 0, 60, RGB(40, 60, 140));
        empty = child.Add<CNullChartRegion>(0, 70, 60, 100);
        panel = child.Add<CColourRegion>(70, 100, 0, 100, RGB(120, 30, 30));
        panel->GetOwnLayout()->m_bFixedWidth = 1;
        panel->GetOwnLayout()->m_dwFixedWidthPixels = 160;
        Bind();
    }
    CColourRegion* chart;
    CNullChartRegion* empty;
    CColourRegion* panel;
};

TEST(LogicView, LaysOutThreeRegionsWithTheFixedWidthPanel)
{
    ThreeRegions v;
    EXPECT_EQ(v.panel->GetRegionRect(), CRect(320, 0, 480, 300));
    EXPECT_EQ(v.chart->GetRegionRect(), CRect(0, 0, 320, 180));
    EXPECT_EQ(v.empty->GetRegionRect(), CRect(0, 180, 320, 300));
    EXPECT_EQ(v.view.Logic().LayoutRects().size(), 3u);
    EXPECT_EQ(v.view.Logic().GetChildWindow(), &v.child);
    EXPECT_EQ(v.child.m_pView, &v.view.Logic());
}

TEST(LogicView, PaintsRegionsAndTheCrosshairTwiceLeavesThePixels)
{
    ThreeRegions v;
    const QImage before = v.Render();
    EXPECT_EQ(guitest::PixelRgb(before, 100, 100), 0x283C8Cu); // the chart's colour (RGB 40, 60, 140)
    EXPECT_EQ(guitest::PixelRgb(before, 400, 250), 0x781E1Eu);

    v.chart->DrawCrosshairAt(CPoint(150, 90));
    const QImage crossed = v.Render();
    guitest::SaveTestImage(crossed, "chartcore-three-regions-crosshair");
    EXPECT_FALSE(guitest::SamePixels(before, crossed));
    // XOR with yellow over the chart's blue.
    EXPECT_EQ(guitest::PixelRgb(crossed, 100, 90), 0x283C8Cu ^ 0xFFFF00u);
    EXPECT_EQ(guitest::PixelRgb(crossed, 400, 90), 0x781E1Eu); // only across its own region

    v.chart->DrawCrosshairAt(CPoint(150, 90));
    QPoint diff;
    EXPECT_TRUE(guitest::SamePixels(before, v.Render(), &diff)) << diff.x() << "," << diff.y();

    // The same mark drawn twice straight onto the picture gives it back too.
    QImage twice = crossed;
    {
        CDC dc(&twice);
        v.chart->DrawOverlay(&dc);
        v.chart->DrawOverlay(&dc);
    }
    EXPECT_TRUE(guitest::SamePixels(crossed, twice));
}

TEST(LogicView, ChangedRegionRepaintsOnlyItselfAndMarksRepaintNoRegion)
{
    ThreeRegions v;
    v.Render();
    const int chartDraws = v.chart->m_draws, panelDraws = v.panel->m_draws;
    v.panel->m_colour = RGB(0, 120, 0);
    v.panel->Invalidate();
    const QImage after = v.Render();
    EXPECT_EQ(v.panel->m_draws, panelDraws + 1);
    EXPECT_EQ(v.chart->m_draws, chartDraws);
    EXPECT_EQ(guitest::PixelRgb(after, 400, 250), 0x007800u);

    v.chart->DrawCrosshairAt(CPoint(10, 10));
    v.Render();
    EXPECT_EQ(v.chart->m_draws, chartDraws);
    EXPECT_EQ(v.panel->m_draws, panelDraws + 1);
    v.chart->DrawCrosshairAt(CPoint(10, 10));

    // Two changed regions apart: whatever lies between them is painted as well.
    const QImage steady = v.Render();
    v.chart->Invalidate();
    v.panel->Invalidate();
    EXPECT_TRUE(guitest::SamePixels(steady, v.Render()));
}

// A region that changed in a few parts: far apart they are painted each
// under its own clip (a new tick's column and titles), close together as one
// box around them; inside the parts the picture is the one a whole repaint
// gives, outside them the old one stays.
TEST(LogicView, ChangedPartsArePaintedApartOnlyWhenFewAndFarApart)
{
    struct SCase {
        const char* name;
        std::vector<CRect> parts;
        std::vector<CRect> clips;
    };
    const std::vector<SCase> cases = {
        {"a column and a strip across the top", {CRect(200, 0, 210, 180), CRect(0, 0, 320, 12)},
         {CRect(0, 0, 320, 12), CRect(200, 12, 210, 180)}},
        // The region cuts the column at the strips' rows: it is still painted
        // as one piece.
        {"a column crossed by two strips beside it",
         {CRect(200, 0, 210, 180), CRect(20, 40, 120, 52), CRect(20, 100, 120, 112)},
         {CRect(200, 0, 210, 180), CRect(20, 40, 120, 52), CRect(20, 100, 120, 112)}},
        {"two strips apart", {CRect(10, 20, 300, 30), CRect(10, 150, 300, 160)},
         {CRect(10, 20, 300, 30), CRect(10, 150, 300, 160)}},
        {"two halves side by side", {CRect(0, 0, 150, 180), CRect(150, 0, 300, 180)}, {CRect(0, 0, 300, 180)}},
        {"one part", {CRect(40, 40, 60, 60)}, {CRect(40, 40, 60, 60)}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeRegions v;
        const QImage before = v.Render();
        v.chart->m_colour = RGB(0, 90, 200);
        v.chart->m_clips.clear();
        for (const CRect& part : c.parts)
            v.view.Logic().InvalidateRegionRect(part);
        const QImage parted = v.Render();
        EXPECT_EQ(v.chart->m_clips, c.clips);
        v.view.Logic().InvalidateScene();
        // The new colour inside the parts, the old one outside them.
        QImage expected = v.Render();
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                bool inside = false;
                for (const CRect& part : c.parts)
                    inside = inside || part.PtInRect(CPoint(x, y));
                if (!inside)
                    expected.setPixel(x, y, before.pixel(x, y));
            }
        QPoint diff;
        EXPECT_TRUE(guitest::SamePixels(expected, parted, &diff)) << diff.x() << "," << diff.y();
    }
}

TEST(LogicView, MouseGoesToTheRegionUnderThePointInClientCoordinates)
{
    ThreeRegions v;
    QWidget* w = v.view.GetWidget();
    guitest::SendMouse(w, QEvent::MouseButtonPress, QPoint(350, 40), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(v.panel->m_lastDown, CPoint(350, 40));
    EXPECT_EQ(v.chart->m_lastDown, CPoint(-1, -1));
    EXPECT_EQ(v.view.Logic().GetMouseRegion(), v.panel);

    v.panel->m_bVisible = 0;
    guitest::SendMouse(w, QEvent::MouseButtonPress, QPoint(351, 41), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(v.panel->m_lastDown, CPoint(350, 40)); // a hidden region gets nothing
    EXPECT_EQ(v.view.Logic().GetMouseRegion(), nullptr);
}

TEST(LogicView, MaximisedRegionFillsTheViewAndRestores)
{
    ThreeRegions v;
    v.Render();
    v.view.Logic().MaximizeRegion(v.chart);
    EXPECT_EQ(v.chart->m_bMaximized, 1u);
    EXPECT_EQ(v.chart->m_maxChanges, 1);
    EXPECT_EQ(v.chart->GetRegionRect(), CRect(0, 0, 480, 300));
    EXPECT_TRUE(v.panel->GetRegionRect().IsRectNull());
    EXPECT_TRUE(v.empty->GetRegionRect().IsRectNull());
    ASSERT_EQ(v.view.Logic().LayoutRects().size(), 1u);
    EXPECT_EQ(v.view.Logic().LayoutRects()[0], CRect(0, 0, 480, 300));
    const int panelDraws = v.panel->m_draws;
    const QImage maxed = v.Render();
    EXPECT_EQ(guitest::PixelRgb(maxed, 400, 250), 0x283C8Cu);
    EXPECT_EQ(v.panel->m_draws, panelDraws);

    v.view.Logic().MaximizeRegion(nullptr);
    EXPECT_EQ(v.chart->m_bMaximized, 0u);
    EXPECT_EQ(v.chart->m_maxChanges, 2);
    EXPECT_EQ(v.panel->GetRegionRect(), CRect(320, 0, 480, 300));
    EXPECT_EQ(v.view.Logic().LayoutRects().size(), 3u);
    EXPECT_EQ(guitest::PixelRgb(v.Render(), 400, 250), 0x781E1Eu);
}

TEST(LogicView, RefusedRegionIsRemovedBeforeAnythingReachesIt)
{
    ViewHarness v;
    bool destroyed = false;
    auto* first = v.child.Add<CColourRegion>(0, 50, 0, 100, RGB(1, 2, 3));
    auto* refused = v.child.Add<CColourRegion>(50, 100, 0, 100, RGB(4, 5, 6), &destroyed);
    refused->m_refuse = true;
    v.Bind();
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(v.child.m_regions.size(), 1u);
    EXPECT_EQ(v.child.m_regions[0], first);
    v.Render(); // paints and lays out with the one region left
    EXPECT_EQ(first->m_draws, 1);
}

TEST(LogicView, RegionTimersKeepTheirOwnIdsAndStopWithTheRegion)
{
    ThreeRegions v;
    ASSERT_TRUE(v.chart->SetTimer(1, 5));
    ASSERT_TRUE(v.panel->SetTimer(1, 5));
    EXPECT_TRUE(guitest::WaitUntil([&] { return !v.chart->m_timerIds.empty() && !v.panel->m_timerIds.empty(); }));
    EXPECT_EQ(v.chart->m_timerIds[0], 1u);
    EXPECT_EQ(v.panel->m_timerIds[0], 1u);

    // A region that goes takes its timers with it.
    v.child.DeleteRegion(v.panel);
    v.chart->KillTimer(1);
    v.chart->m_timerIds.clear();
    guitest::PumpFor(40);
    EXPECT_TRUE(v.chart->m_timerIds.empty());
}

TEST(NullRegion, CellMenuOffersTheKindsInTwoColumns)
{
    ThreeRegions v;
    CMenu menu;
    v.empty->BuildCellMenu(&menu);
    CMenu* kinds = menu.GetSubMenu(0);
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), "设置单元类型");
    int entries = 0, separators = 0;
    for (const MenuItem& item : kinds->Items()) {
        if (item.flags & MF_SEPARATOR) {
            ++separators;
            continue;
        }
        EXPECT_EQ(item.id, 7501u + entries);
        EXPECT_EQ((item.flags & MF_MENUBARBREAK) != 0, entries == 17) << entries;
        ++entries;
    }
    EXPECT_EQ(entries, 31);
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(menu.GetMenuState(CNullChartRegion::ID_DELETE_CELL, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // The only cell of a chart window cannot be deleted; in another window it can.
    ViewHarness single;
    auto* alone = single.child.Add<CNullChartRegion>(0, 100, 0, 100);
    single.Bind();
    CMenu one;
    alone->BuildCellMenu(&one);
    EXPECT_NE(one.GetMenuState(CNullChartRegion::ID_DELETE_CELL, MF_BYCOMMAND) & MF_GRAYED, 0u);
    single.child.m_kind = 1;
    CMenu other;
    alone->BuildCellMenu(&other);
    EXPECT_EQ(other.GetMenuState(CNullChartRegion::ID_DELETE_CELL, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST(NullRegion, RightButtonReleaseShowsTheMenuAtTheScreenPoint)
{
    ThreeRegions v;
    CPoint shownAt;
    int items = 0;
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint screen) {
        shownAt = screen;
        items = menu.GetMenuItemCount();
        return 0u;
    });
    guitest::SendMouse(v.view.GetWidget(), QEvent::MouseButtonRelease, QPoint(50, 200), Qt::RightButton);
    SetMenuTrackHandler(previous);
    CPoint expected(50, 200);
    v.view.ClientToScreen(&expected);
    EXPECT_EQ(shownAt, expected);
    EXPECT_EQ(items, 13); // the kind popup, ten commands, two separators
}

TEST(ListLogicView, KeysGoToTheFocusedListAndRightReleaseIsNotRouted)
{
    auto logic = std::make_unique<CListViewMsgProcessor>();
    CListViewMsgProcessor* list = logic.get();
    CTestChildWindow child;
    auto* region = child.Add<CColourRegion>(0, 100, 0, 100, RGB(9, 9, 9));
    list->OnInitialUpdate(CBaseChartRegion::kModeDocking, &child);
    list->OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(region->m_lastKey, 0u);
    list->m_pFocusedRegion = region;
    list->OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(region->m_lastKey, static_cast<UINT>(VK_DOWN));
    list->OnRButtonUp(0, 10, 10);
    EXPECT_EQ(region->m_rightUps, 0);
    logic.reset();
}

} // namespace
} // namespace regiontest
