// The comprehensive ranking region: its lists over a block, their titles and
// directions, the keys, the selection with and without synchronous update,
// the region-mode cells, and its layout record.

#include "tests/panels/ui/PanelFixture.h"
#include "tests/support/marketgen/TestMarket.h"

#include "panels/ui/OrderListChartRegion.h"
#include "platform/gui/Messages.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "shell/layout/PanelRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using paneltest::PanelHarness;

// The codes of a list in its display order, without the market prefix: "SH600001" comes back as
// "600001".
std::vector<std::string> Codes(const COrderListSingleWnd& list)
{
    std::vector<std::string> codes;
    for (const CSecurities* s : list.Securities())
        codes.push_back(s->GetCode());
    return codes;
}

// Fixture for the region in dialog mode, without a parent window: five securities in one block,
// laid out in a fixed rectangle. The panels member comes first so that the region kinds and fixed
// text metrics are in place before the region is built. The region comes last and is destroyed
// before the block and market whose objects it points to.
class OrderListRegion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Added out of code order, so that a sorted list shows the region's own ordering and not
        // the order of insertion.
        for (const char* code : {"SH600009", "SH600001", "SH600005", "SH600003", "SH600007"})
            block.AddSecurity(market.Add(code, std::string("证券") + code), false);
        region.SetMode(COrderListChartRegion::kDialogMode);
        // With no parent to take a size from, the rectangle is given by hand before creation and
        // layout.
        region.SetDialogRect(CRect(0, 0, 718, 558));
        ASSERT_EQ(region.OnCreate(nullptr, COrderListChartRegion::kDialogMode), 0);
        region.RecalcLayout();
        region.SetBlock(&block);
    }
    paneltest::RegisteredPanels panels;
    marketgen::CTestMarket market;
    CSecBlock block{"测试板块"};
    COrderListChartRegion region;
};

TEST_F(OrderListRegion, NineListsInCodeOrderWhileNobodyTraded)
{
    ASSERT_EQ(region.Lists().size(), 9u);
    const std::vector<std::string> byCode{"600001", "600003", "600005", "600007", "600009"};
    for (const auto& list : region.Lists()) {
        EXPECT_FALSE(list->Rect().IsRectEmpty());
        // Lists that rank downwards show the same ascending codes as those that rank upwards: the
        // code breaks ties and is not reversed with the direction.
        EXPECT_EQ(Codes(*list), byCode) << list->Index();
    }
    // A cell is 718 / 3 = 239 wide and 558 / 3 = 186 high, so the ninth starts at 2 * 239 = 478
    // and 2 * 186 = 372. Its right edge is 3 * 239 = 717: in this mode the spare pixel is not
    // given to the last column.
    EXPECT_EQ(region.Lists()[8]->Rect(), CRect(478, 372, 717, 558));
}

TEST_F(OrderListRegion, KindsOneAndTenStartAscendingAndDescendingLastsUntilTheNextLoad)
{
    struct Case {
        int list;
        const char* title;
    };
    // The arrow in the title is the sort direction: down for descending, up for ascending.
    for (const Case& c : {Case{0, "今日涨幅排名 ↓"}, Case{1, "今日跌幅排名 ↑"}, Case{8, "今日委差排名 ↓"}})
        EXPECT_EQ(region.List(c.list)->TitleText(), c.title);
    // Kind 10 through the menu command of list 0.
    // No list had its menu open: the commands go to the first list.
    region.OnCommand(COrderListSingleWnd::kFirstKindCommand + 10);
    // The kind is the command's offset from kFirstKindCommand, and choosing it also sets that
    // kind's own starting direction.
    EXPECT_EQ(region.List(0)->TitleText(), "今日涨速逆序排名 ↑");
    region.OnCommand(COrderListSingleWnd::kDescendingCommand);
    EXPECT_EQ(region.List(0)->TitleText(), "今日涨速逆序排名 ↓");
    region.Refresh(); // a refresh keeps the chosen direction
    EXPECT_EQ(region.List(0)->TitleText(), "今日涨速逆序排名 ↓");
    // Setting the same block again still counts as a load, so the direction falls back to the
    // kind's default.
    region.SetBlock(&block);
    EXPECT_EQ(region.List(0)->TitleText(), "今日涨速逆序排名 ↑");
}

TEST_F(OrderListRegion, TheKeys)
{
    struct Step {
        UINT vk;
        int active;
        const char* selected; // code, or "" for none
    };
    // Left and Right move the active list and wrap between 0 and 8; Up and Down move the
    // selection, which stops at both ends. With nothing selected, Up takes the first security. The
    // last step shows that changing lists keeps the selection.
    const Step steps[] = {
        {VK_LEFT, 8, ""},        {VK_RIGHT, 0, ""},       {VK_LEFT, 8, ""},
        {VK_UP, 8, "600001"},    {VK_UP, 8, "600001"}, // Up on the first stays
        {VK_DOWN, 8, "600003"},  {VK_DOWN, 8, "600005"}, {VK_DOWN, 8, "600007"},
        {VK_DOWN, 8, "600009"},  {VK_DOWN, 8, "600009"}, // Down on the last does nothing
        {VK_RIGHT, 0, "600009"},
    };
    // The steps run on one region, each starting from the state the one before it left, so their
    // order matters.
    for (const Step& s : steps) {
        EXPECT_TRUE(region.HandleKey(s.vk, 0));
        EXPECT_EQ(region.ActiveList(), s.active) << s.vk;
        EXPECT_EQ(region.Selected() ? region.Selected()->GetCode() : std::string(), s.selected) << s.vk;
    }
    EXPECT_FALSE(region.HandleKey(VK_F5, 0)) << "function keys go to the frame";
    // False tells the caller that the key was not used here.
    EXPECT_FALSE(region.HandleKey('A', 0));
    EXPECT_TRUE(region.HandleKey(VK_ESCAPE, 0));
    EXPECT_TRUE(region.HandleKey(VK_RETURN, 0)) << "opens the selection (no frame here)";
}

TEST_F(OrderListRegion, ClicksSelectAndWithoutSynchronousUpdateRepaintNothing)
{
    const COrderListSingleWnd& list = *region.List(4);
    const CRect& data = list.Geometry().data;
    const int pitch = list.Geometry().pitch;
    // Rows are pitch pixels high from data.top, so an offset of pitch + 2 falls two pixels into
    // row 1.
    region.OnLButtonDown(0, data.left + 30, data.top + pitch + 2); // the second row
    ASSERT_NE(region.Selected(), nullptr);
    EXPECT_EQ(region.Selected()->GetCode(), "600003");
    EXPECT_EQ(region.ActiveList(), 4);
    // 600003 is at index 1 in list 0 as well, and becomes its first visible row.
    EXPECT_EQ(region.List(0)->FirstVisible(), 1) << "the others scroll to it";

    region.OnCommand(COrderListSingleWnd::kSyncCommand);
    EXPECT_FALSE(region.SyncUpdate());
    // Read after the command, so that repaints caused by the switch itself are not counted against
    // the click.
    const int repaints = region.RepaintCount();
    region.OnLButtonDown(0, data.left + 30, data.top + 2);
    EXPECT_EQ(region.Selected()->GetCode(), "600001");
    EXPECT_EQ(region.RepaintCount(), repaints);
    EXPECT_EQ(region.List(0)->FirstVisible(), 1) << "nothing scrolls either";

    // Below the last security nothing is selected.
    region.OnLButtonDown(0, data.left + 30, data.top + 6 * pitch + 2);
    // An offset of 6 * pitch + 2 is row 6, past the last index 4; such a click leaves the earlier
    // selection standing.
    EXPECT_EQ(region.Selected()->GetCode(), "600001");
}

TEST_F(OrderListRegion, ABlockWithoutMembersShowsEmptyListsAndKeysDoNothing)
{
    CSecBlock empty("空板块");
    region.SetBlock(&empty);
    for (const auto& list : region.Lists())
        EXPECT_TRUE(list->Securities().empty());
    // The key still counts as handled, though there is no row to move to.
    EXPECT_TRUE(region.HandleKey(VK_DOWN, 0));
    EXPECT_EQ(region.Selected(), nullptr);
    region.OnLButtonDown(0, 30, 40);
    EXPECT_EQ(region.Selected(), nullptr);
    region.SetBlock(nullptr);
    EXPECT_EQ(region.Block(), &empty) << "a null block changes nothing";
}

TEST(OrderListRegionMode, CellsByTheRoomAndTheLayoutRecord)
{
    PanelHarness h;
    struct Case {
        int width, height, placed;
    };
    // The expected counts match whole cells of 210 by 160: 419 x 319 fits 1 x 1, 630 x 480 fits 3
    // x 3, and 1260 x 160 fits 6 in one row. The first case is one pixel short of a second column
    // and a second row.
    for (const Case& c : {Case{419, 319, 1}, Case{630, 480, 9}, Case{1260, 160, 6}}) {
        CSheetRegionContainer& container = h.MakeContainer(CRect(0, 0, c.width, c.height));
        auto* region = new COrderListChartRegion;
        container.AddRegion(region, TRUE);
        ASSERT_EQ(container.ShownRegion(), region) << c.width;
        region->RecalcLayout();
        EXPECT_EQ(region->ListsPlaced(), c.placed) << c.width << "x" << c.height;
        EXPECT_EQ(region->Mode(), COrderListChartRegion::kRegionMode);
        // Lists are placed from index 0 up, so placed - 1 is the last one with a cell.
        const COrderListSingleWnd& last = *region->Lists()[size_t(c.placed - 1)];
        EXPECT_EQ(last.Rect().right, c.width) << "the last column reaches the edge";
    }

    // The region menu's "综合排名" takes one in.
    CSheetRegionContainer& menuOne = h.MakeContainer(CRect(0, 0, 630, 480));
    // Another region is already shown, so the toggle has to add the ranking and bring it to the
    // front.
    menuOne.AddRegion(new CPlaterimChartRegion, TRUE);
    ASSERT_TRUE(menuOne.ToggleRegionOfKind(COrderListChartRegion::kKind));
    EXPECT_NE(dynamic_cast<COrderListChartRegion*>(menuOne.ShownRegion()), nullptr);

    // The record: the kinds of the lists, the lock and the block's name.
    CSheetRegionContainer& container = h.MakeContainer(CRect(0, 0, 630, 480));
    auto* region = new COrderListChartRegion;
    container.AddRegion(region, TRUE);
    region->OnCommand(COrderListSingleWnd::kLockCommand);
    COrderListLytObj record;
    // The caller fills in the kind; LoadProps compares it below and refuses a record of another
    // kind.
    record.m_wWindowKind = COrderListChartRegion::kKind;
    ASSERT_TRUE(region->SaveProps(&record));
    // The lock command set this; a stored 0 loads as unlocked below.
    EXPECT_EQ(record.m_dwBlockMode, 1u);
    EXPECT_EQ(record.m_arrCells[1], 1u);
    // Untouched cells hold their own index as the kind, and this runs past the nine lists up to
    // cell 10; cell 11 is 0.
    EXPECT_EQ(record.m_arrCells[10], 10u);
    EXPECT_EQ(record.m_arrCells[11], 0u);

    record.m_arrCells[0] = 7;
    record.m_arrCells[3] = 99; // no such kind: the first
    record.m_dwBlockMode = 0;
    auto* other = new COrderListChartRegion;
    container.AddRegion(other, TRUE);
    // One bad cell does not fail the load: cell 0 is taken as 7, while 99 in cell 3 becomes kind
    // 0.
    ASSERT_TRUE(other->LoadProps(&record));
    EXPECT_FALSE(other->Locked());
    EXPECT_EQ(other->List(0)->Kind(), 7);
    EXPECT_EQ(other->List(3)->Kind(), 0);

    COrderListLytObj wrongKind;
    wrongKind.m_wWindowKind = 33;
    EXPECT_FALSE(other->LoadProps(&wrongKind));
    // The container reads the record before it takes the region in.
    COrderListChartRegion loose;
    // Loading must work on a region that has no container, window or layout yet.
    EXPECT_TRUE(loose.LoadProps(&record));
    COrderListChartRegion window;
    window.SetMode(COrderListChartRegion::kDialogMode);
    EXPECT_FALSE(window.LoadProps(&record)) << "the ranking window keeps no record";
}

} // namespace
