// The region model without a window: layout arithmetic, routing by point,
// creation and refusal, layout items, and the timer ids of a view.

#include "chartcore/BaseChartRegion.h"
#include "chartcore/RegionLayout.h"
#include "chartcore/RegionTimerDispatcher.h"
#include "shell/layout/LayoutItemObj.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the region model on bare objects, with no window and a null owner. Layout items built
// here give edges in percent; LayOut turns them into pixels, hands each region its rectangle and
// then lets the fixed-width cells push their neighbours. The probe region stands in where a test
// needs a real rectangle or a refused creation. The last tests cover how a region takes over a
// layout item and how a dispatcher maps the timer numbers of several regions to ids of one view.
CLayoutItemObj Item(float left, float right, float top, float bottom)
{
    CLayoutItemObj item;
    item.m_wWindowKind = 2;
    item.m_fLeft = left;
    item.m_fRight = right;
    item.m_fTop = top;
    item.m_fBottom = bottom;
    return item;
}

TEST(RectFromPercent, EdgesRoundHalfUpInsideTheClientRectangle)
{
    struct Case {
        CRect client;
        float left, right, top, bottom;
        CRect expected;
    };
    // Edges are taken from the client's own corner: 50 % of a width of 100 starting at 10 gives
    // 60. In the fourth case 33.3 % of 333 is 110.9 and 66.6 % is 221.8, hence 111 and 222.
    const Case cases[] = {
        {{0, 0, 800, 600}, 0, 100, 0, 100, {0, 0, 800, 600}},
        {{0, 0, 101, 99}, 0, 50, 50, 100, {0, 50, 51, 99}},   // 50.5 and 49.5 round up
        {{10, 20, 110, 220}, 50, 100, 0, 50, {60, 20, 110, 120}},
        {{0, 0, 333, 7}, 33.3f, 66.6f, 0, 100, {111, 0, 222, 7}},
        {{0, 0, 0, 0}, 0, 100, 0, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const CLayoutItemObj item = Item(c.left, c.right, c.top, c.bottom);
        EXPECT_EQ(RectFromPercent(c.client, item), c.expected) << c.client.right << "x" << c.client.bottom;
    }
}

// A region that remembers the rectangles it was given.
class CProbeRegion : public CBaseChartRegion {
public:
    explicit CProbeRegion(CLayoutItemObj item, int refuse = 0) : m_refuse(refuse)
    {
        // The region makes a layout object of its own from the item, which GetOwnLayout returns
        // later; only the pointer to the item itself must not outlive this constructor.
        SetLayoutItem(&item);
        m_pLayoutRecord = nullptr; // the record was a temporary
    }
    int OnCreate(IRegionOwner*, uint16_t) override { return m_refuse ? -1 : 0; }
    void SetRect(const CRect* rect) override
    {
        CBaseChartRegion::SetRect(rect);
        ++m_setRects;
    }
    int m_refuse;
    int m_setRects = 0;
};

// The percentage layout a logic view runs, on pixels of the layout objects.
void LayOut(const std::vector<CBaseChartRegion*>& regions, const CRect& client)
{
    // All regions need their rectangles before the fixed widths are adjusted, since that step
    // compares the edges of neighbours.
    for (CBaseChartRegion* r : regions) {
        r->GetOwnLayout()->m_rcPixels = RectFromPercent(client, *r->GetOwnLayout());
        r->SetRect(&r->GetOwnLayout()->m_rcPixels);
    }
    AdjustFixedWidths(regions);
}

TEST(FixedWidth, CellKeepsItsRightEdgeAndNearNeighboursFollow)
{
    CProbeRegion chart(Item(0, 80, 0, 100));
    CProbeRegion below(Item(0, 79.9f, 50, 100)); // right edge 1 pixel from the panel's left edge
    CProbeRegion apart(Item(0, 79.6f, 0, 10));   // 2 pixels away: stays
    CProbeRegion panel(Item(80, 100, 0, 100));
    panel.GetOwnLayout()->m_bFixedWidth = 1;
    panel.GetOwnLayout()->m_dwFixedWidthPixels = 200;
    LayOut({&chart, &below, &apart, &panel}, CRect(0, 0, 500, 300));
    // The right edge stays at 500 and the left one moves from 400 to 500 - 200 = 300; the
    // neighbours that touched it end at 300 as well.
    EXPECT_EQ(panel.GetRegionRect(), CRect(300, 0, 500, 300));
    EXPECT_EQ(chart.GetRegionRect(), CRect(0, 0, 300, 300));
    EXPECT_EQ(below.GetRegionRect(), CRect(0, 150, 300, 300));
    EXPECT_EQ(apart.GetRegionRect(), CRect(0, 0, 398, 30));
}

TEST(FixedWidth, WiderThanTheViewStartsAtZero)
{
    CProbeRegion chart(Item(0, 50, 0, 100));
    CProbeRegion panel(Item(50, 100, 0, 100));
    panel.GetOwnLayout()->m_bFixedWidth = 1;
    panel.GetOwnLayout()->m_dwFixedWidthPixels = 900;
    LayOut({&chart, &panel}, CRect(0, 0, 400, 100));
    // 400 - 900 would put the left edge at -500; it is held at 0.
    EXPECT_EQ(panel.GetRegionRect(), CRect(0, 0, 400, 100));
    EXPECT_EQ(chart.GetRegionRect(), CRect(0, 0, 0, 100)); // squeezed to nothing, never inverted
}

TEST(RegionFromPoint, FirstVisibleRegionInListOrder)
{
    CProbeRegion a(Item(0, 60, 0, 100)), b(Item(40, 100, 0, 100)), hidden(Item(0, 100, 0, 100));
    // First in the list and covering everything, it would win each hit inside the client if
    // visibility were ignored.
    hidden.m_bVisible = 0;
    std::vector<CBaseChartRegion*> list{&hidden, &a, &b};
    LayOut(list, CRect(0, 0, 100, 100));
    EXPECT_EQ(RegionFromPoint(&list, 50, 50), &a); // overlap: the earlier one
    EXPECT_EQ(RegionFromPoint(&list, 70, 50), &b);
    EXPECT_EQ(RegionFromPoint(&list, 59, 99), &a);
    EXPECT_EQ(RegionFromPoint(&list, 100, 50), nullptr); // right edge excluded
    a.m_bPaintSuppressed = 1;
    EXPECT_EQ(RegionFromPoint(&list, 10, 10), &a); // not painted, still hit
    EXPECT_EQ(RegionFromPoint(nullptr, 10, 10), nullptr);
}

TEST(RegionCreate, RefusalLeavesTheRegionToItsOwner)
{
    CProbeRegion refused(Item(0, 1, 0, 1), 1);
    const CRect rect(1, 2, 3, 4);
    EXPECT_FALSE(refused.Create(&rect, nullptr, CBaseChartRegion::kModeMdiChild));
    // The mode is kept even when OnCreate refuses, while the rectangle is not.
    EXPECT_EQ(refused.m_wCreateMode, 1);
    EXPECT_TRUE(refused.GetRegionRect().IsRectNull()); // still whole, for the owner to delete

    CProbeRegion taken(Item(0, 1, 0, 1));
    EXPECT_TRUE(taken.Create(&rect, nullptr, CBaseChartRegion::kModeDocking));
    EXPECT_EQ(taken.GetRegionRect(), rect);
}

TEST(RegionModel, NewRegionAndItsLayout)
{
    CBaseChartRegion region;
    EXPECT_EQ(region.m_wRegionKind, 43);
    EXPECT_EQ(region.m_wDataCycle, 8);
    EXPECT_FALSE(region.IsMainAreaRegion());
    EXPECT_EQ(region.GetSecurity(), nullptr); // no child window
    EXPECT_FALSE(region.OnSetCursor(nullptr, 0, 0));
    region.m_nCursorKind = 16;
    EXPECT_TRUE(region.OnSetCursor(nullptr, 0, 0));

    CSheetWndLytObj sheet;
    sheet.m_wWindowKind = 27;
    // Leaves the sheet with one property, which the region's own copy must carry too.
    sheet.GetProp(33);
    region.SetLayoutItem(&sheet);
    EXPECT_EQ(region.m_wRegionKind, 27);
    EXPECT_TRUE(region.IsMainAreaRegion());
    ASSERT_NE(region.GetOwnLayout(), &sheet);
    // The cast holds only because the copy keeps the sheet's derived type instead of being cut
    // down to a plain layout item.
    EXPECT_EQ(static_cast<CSheetWndLytObj*>(region.GetOwnLayout())->GetPropCount(), 1);
    EXPECT_EQ(region.GetLayoutRecord(), &sheet);

    for (uint16_t kind : {2, 3, 25, 27, 41})
        EXPECT_TRUE(IsMainAreaRegionKind(kind)) << kind;
    // 26 lies between two main area kinds, so a plain range check from 2 to 41 would be wrong.
    for (uint16_t kind : {0, 1, 26, 42, 43})
        EXPECT_FALSE(IsMainAreaRegionKind(kind)) << kind;
}

TEST(RegionTimers, IdsOfDifferentRegionsNeverClash)
{
    CRegionTimerDispatcher timers;
    CBaseChartRegion a, b;
    // Both regions use their own number 1; the view sees a different id for each, and Find leads
    // back to the region and its number.
    const UINT_PTR a1 = timers.Add(&a, 1);
    const UINT_PTR b1 = timers.Add(&b, 1);
    const UINT_PTR a2 = timers.Add(&a, 2);
    EXPECT_NE(a1, b1);
    EXPECT_NE(a1, a2);
    EXPECT_GE(std::min({a1, b1, a2}), CRegionTimerDispatcher::kFirstViewId);
    EXPECT_EQ(timers.Add(&a, 1), a1); // restarting keeps the id
    EXPECT_EQ(timers.Find(b1).region, &b);
    EXPECT_EQ(timers.Find(b1).id, 1u);

    EXPECT_EQ(timers.Remove(&b, 1), b1);
    EXPECT_EQ(timers.Find(b1).region, nullptr);
    EXPECT_NE(timers.Add(&b, 1), b1); // a freed id is not handed out again at once
    // Two, not three: restarting timer 1 of this region added no entry. The one left is the other
    // region's new timer.
    EXPECT_EQ(timers.RemoveAll(&a).size(), 2u);
    EXPECT_EQ(timers.Count(), 1u);
    EXPECT_EQ(timers.Find(1).region, nullptr);
}

} // namespace
