// The star field's tool panel and interaction outside any window: the
// panel's parts at two widths, the information box's texts, the tool bar's
// buttons, the lines of the drawing mode, the wheel over the list, the
// right button in a chart, the keys, Esc's order, saving under a name that
// is taken or that cannot name a file, and the points added to a block.

#include "analysis/StarFieldGroup.h"
#include "analysis/ui/StarFieldListDlg.h"
#include "analysis/ui/StarFieldRegion.h"
#include "platform/core/Archive.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/SelectBlockDlg.h"
#include "platform/text/Format.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Checks the star field in two stages: plain functions for layout, texts and drawn lines are
// called with literal values, then a region is driven through direct calls to its mouse, wheel and
// key handlers. The region tests share a fixture that builds 40 securities, a block manager, a
// file folder and a group, and installs the manager and group globally. A calculation can finish
// after the call that starts it, so tests wait on the run counter before relying on results.
// Menus, message boxes and dialogs are answered by handlers that must be set before the action
// that opens them.
constexpr UINT kLeft = 0x0001, kRight = 0x0002;

// The panel is a stack of 21-pixel rows: seven for the set, four for the band, one for the tool
// bar when shown, then a 24-pixel list header and the list. From y 30 with the tool bar, the list
// starts at 30 + 12 * 21 = 282 and holds (600 - 282 - 24) / 21 = 14 rows; without it there is room
// for 15.
TEST(StarPanelLayout, PartsAtTwoWidths)
{
    const struct {
        int width;
        bool toolBar;
    } cases[] = {{250, true}, {250, false}, {407, true}};
    for (const auto& c : cases) {
        const CRect panel(100, 30, 100 + c.width, 600);
        const SStarPanelLayout l = LayoutStarPanel(panel, c.toolBar);
        SCOPED_TRACE(testing::Message() << c.width << (c.toolBar ? " with" : " without") << " tool bar");
        EXPECT_EQ(l.infoBox, CRect(100, 30, 100 + c.width, 30 + 11 * 21));
        EXPECT_EQ(l.bandBox, CRect(100, 30 + 7 * 21, 100 + c.width, 30 + 11 * 21));
        const int listTop = 30 + (c.toolBar ? 12 : 11) * 21;
        EXPECT_EQ(l.listArea, CRect(100, listTop, 100 + c.width, 600));
        EXPECT_EQ(l.listHeader, CRect(100, listTop, 100 + c.width, listTop + 24));
        EXPECT_EQ(l.scrollBar, CRect(100 + c.width - 12, listTop + 24, 100 + c.width, 600));
        EXPECT_EQ(l.listRows, CRect(100, listTop + 24, 100 + c.width - 12, 600));
        EXPECT_EQ(l.rowsPerPage, (600 - listTop - 24) / 21);
        // The scroll bar's 12 pixels come off first, and the unit is rounded down before it is
        // multiplied. At width 250 it is 238 / 4 - 1 = 58, so the first cell ends int(40.6) = 40
        // pixels from the left and the last ends at 232, six short of the rows' edge at 238.
        const int unit = (c.width - 12) / 4 - 1;
        EXPECT_EQ(l.headerCells[0].right, 100 + int(0.7 * unit));
        EXPECT_EQ(l.headerCells[1].right, 100 + 2 * unit);
        EXPECT_EQ(l.headerCells[3].right, 100 + 4 * unit);
        if (!c.toolBar) {
            EXPECT_TRUE(l.toolBar.IsRectEmpty());
            continue;
        }
        EXPECT_EQ(l.toolBar, CRect(100, 30 + 11 * 21, 100 + c.width, 30 + 12 * 21));
        // Multiplying before dividing spreads the remainder over the buttons. At width 250 the
        // first edges lie at 0, 22 and 45, so widths differ by a pixel while neighbours share an
        // edge. Dividing first would give 22 to each button and end the last one at 242.
        for (int i = 0; i < kStarToolButtons; ++i) {
            EXPECT_EQ(l.buttons[size_t(i)].left, 100 + i * c.width / 11) << i;
            EXPECT_EQ(l.buttons[size_t(i)].right, 100 + (i + 1) * c.width / 11) << i;
        }
        EXPECT_EQ(l.buttons[10].right, 100 + c.width) << "the last button ends at the bar's end";
    }
    EXPECT_TRUE(LayoutStarPanel(CRect(), true).infoBox.IsRectEmpty()) << "no panel, no parts";
}

// Rows 0 to 6 describe the definition and need no band. Rows 7 to 10 come from the band statistics
// and keep empty values when that pointer is null. Axis names, set name and date are handed in as
// finished texts.
TEST(StarPanelTexts, InformationBoxRows)
{
    CStarFieldObj d;
    d.m_strName = "我的星空";
    d.m_points.resize(3);
    d.m_fXMin = 1.5f;
    d.m_fXMax = 123456.0f;
    d.m_fYMin = -2.0f;
    d.m_fYMax = 3.25f;
    auto rows = StarInfoRows(d, "最新价", "涨幅", "A股板块", "2026-12-18", nullptr);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].value, "我的星空");
    EXPECT_EQ(rows[1].label, "星空类型");
    EXPECT_EQ(rows[1].value, "证券星空图");
    EXPECT_EQ(rows[2].value, "2026-12-18");
    EXPECT_EQ(rows[3].value, "A股板块");
    EXPECT_EQ(rows[4].value, "3");
    EXPECT_EQ(rows[5].label, "横轴(最新价)范围");
    // A range is the minimum, a hyphen and the maximum. Small values get two decimals, while
    // 123456 is cut to units of ten thousand and reads 12万. A negative minimum keeps its sign,
    // hence the -2.00-3.25 below.
    EXPECT_EQ(rows[5].value, "1.50-12万");
    EXPECT_EQ(rows[6].label, "竖轴(涨幅)范围");
    EXPECT_EQ(rows[6].value, "-2.00-3.25");
    for (int i = 7; i < 11; ++i)
        EXPECT_EQ(rows[size_t(i)].value, "") << "no band: row " << i;

    d.m_wPointKind = STAR_POINTS_BLOCKS;
    const struct {
        // The values stand in the order count, share, x maximum, y maximum, x minimum, y minimum:
        // the first case reads 2 to 5 across and -1 to 1 upwards. A zero count or share gives an
        // empty text, and so does a range with both ends zero, but 4 to 4 is still printed.
        SStarBandStats band;
        const char *count, *share, *xRange, *yRange;
    } bands[] = {
        {{2, 2.0f / 3, 5, 1, 2, -1}, "2", "66.67%", "2.00-5.00", "-1.00-1.00"},
        {{0, 0, 0, 0, 0, 0}, "", "", "", ""},
        {{0, 0, 4, 0, 4, 0}, "", "", "4.00-4.00", ""},
    };
    for (const auto& b : bands) {
        rows = StarInfoRows(d, "x", "y", "", "", &b.band);
        EXPECT_EQ(rows[1].value, "板块星空图");
        EXPECT_EQ(rows[7].value, b.count);
        EXPECT_EQ(rows[8].value, b.share);
        EXPECT_EQ(rows[9].value, b.xRange);
        EXPECT_EQ(rows[10].value, b.yRange);
    }
}

TEST(StarPanelTexts, ToolButtonsAndListCells)
{
    // Labels, tip ids and live flags are matched by index, so inserting a button shifts the
    // numbers after it. Index 7 is a gap with no label and tip id 0, and it is not live.
    const char* labels[] = {"<<", "<", ">", ">>", "->", "刷", "画", "", "新", "存", "标"};
    const unsigned tips[] = {63583, 63578, 63579, 63582, 63576, 63635, 63604, 0, 63636, 63637, 63639};
    for (int i = 0; i < kStarToolButtons; ++i) {
        EXPECT_EQ(StarToolLabel(i), labels[i]);
        EXPECT_EQ(StarToolTipId(i), tips[i]);
        EXPECT_EQ(IsStarToolLive(i), i == 5 || i == 6 || i == 8 || i == 9) << i;
    }
    // At exactly 10000 the two decimals are still kept; above it the value is rounded to a whole
    // number, so 10000.6 becomes 10001.
    EXPECT_EQ(StarListValueText(10000.0f), "10000.00");
    EXPECT_EQ(StarListValueText(10000.6f), "10001");
    SStarPoint block;
    const struct {
        const char* text;
        int colour;
    } ratios[] = {{"3/4", 9}, {"1/4", 11}, {"2/4", 10}, {"12", 10}, {"0/0", 10}};
    // The colour follows the two numbers around the slash: 3 of 4 is over half and gives 9, 1 of 4
    // is under half and gives 11. An even 2/4, a text without a slash and 0/0 all give 10, so a
    // zero total needs a result too.
    for (const auto& r : ratios) {
        block.text = r.text;
        EXPECT_EQ(StarPointColourIndex(block), r.colour) << r.text;
    }
}

// When the 60 slots are full, the next Add writes slot 0 and sets the count to 1; older lines are
// not shifted down. That is why start[0] then reads (100, 0). Equal end points return false and
// leave the count alone.
TEST(StarPanelLines, SixtyAtMostThenTheListStartsOver)
{
    SStarLines lines;
    lines.SetDrawing(true);
    EXPECT_FALSE(lines.Add({5, 5}, {5, 5})) << "a press and release on one pixel";
    EXPECT_EQ(lines.count, 0);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(lines.Add({i, 0}, {i, 10}));
    EXPECT_EQ(lines.count, 60);
    lines.Add({100, 0}, {100, 10});
    EXPECT_EQ(lines.count, 1) << "the 61st is drawn alone";
    EXPECT_EQ(lines.start[0], CPoint(100, 0));
    lines.Add({101, 0}, {101, 10});
    EXPECT_EQ(lines.count, 2) << "the 62nd with it";
    lines.SetDrawing(false);
    lines.SetDrawing(true);
    EXPECT_EQ(lines.count, 0) << "off and on again shows no earlier line";
}

// A region outside any window over a block of 40 securities.
class StarFieldPanelRegionTest : public ::testing::Test {
protected:
    // The manager is made over the same list that holds the securities. A股板块 gets the 40
    // securities that become the region's 40 rows, while 收藏 stays empty as the target for joining
    // a block. The star field folder lies inside the temporary directory, so the files saved by
    // the tests go there.
    void SetUp() override
    {
        guitest::EnsureQApplication();
        marketgen::AddDefaultMarkets(list);
        for (int i = 0; i < 40; ++i)
            securities.push_back(list.AddSecurity(Format("SH6%05d", i), Format("证券%d", i)));
        manager = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        CSecBlock* kind = manager->NewBlockKind("市场板块");
        kind->AddChild(manager->GetOrCreateBlock({0, "A股板块"}, 1), 1);
        kind->AddChild(manager->GetOrCreateBlock({0, "收藏"}, 1), 1);
        for (CSecurities* s : securities)
            manager->FindBlock("A股板块")->AddSecurity(s, false);
        // Kept so that TearDown can put it back. The global is a plain pointer, and the manager
        // set next is owned by this fixture and dies with it.
        previousManager = CSecBlockManager::GetGlobal();
        CSecBlockManager::SetGlobal(manager.get());
        CStarFieldObj::SetFolder(dir.File("starfield"));
        SetStarFieldGroup(&group);
    }
    void TearDown() override
    {
        // The region goes first, while the group and the manager are still installed. The two
        // handlers are cleared because tests install lambdas that refer to their own locals, which
        // are gone once the test body has returned.
        region.reset();
        SetStarFieldGroup(nullptr);
        CSecBlockManager::SetGlobal(previousManager);
        CStarFieldRegion::ActivateQuoteListsHandler() = nullptr;
        SetMenuTrackHandler({});
    }
    // A region of 900 by 600 in the given hosting, computed once.
    void MakeRegion(bool inChart)
    {
        region = std::make_unique<CStarFieldRegion>();
        // Hosting and rectangle are set before the definition, so the region already has its
        // layout when the calculation starts.
        region->SetHostedInChart(inChart);
        const CRect rect(0, 0, 900, 600);
        region->SetRect(&rect);
        CStarFieldObj d;
        region->ApplyDefinition(d);
        // Both conditions are needed: the counter shows that a run has finished, and IsComputing
        // that no further one is under way. The row count then shows that a default definition
        // takes in the fixture's 40 securities.
        ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > 0 && !region->IsComputing(); }, 5000));
        ASSERT_EQ(region->RowCount(), 40);
    }
    // fx and fy count eighths from the plot's top left, so (4, 4) is the middle. The rectangle is
    // read at the call, which keeps the points right after the panel has been shown or hidden.
    CPoint PlotPoint(int fx, int fy) const
    {
        const CRect& p = region->PlotRect();
        return CPoint(p.left + p.Width() * fx / 8, p.top + p.Height() * fy / 8);
    }
    // One press, one move and one release are enough for a band or a line. The release passes 0
    // because a button-up message no longer carries the flag of the button let go.
    void Drag(UINT button, CPoint from, CPoint to)
    {
        if (button == kLeft) {
            region->OnLButtonDown(kLeft, from.x, from.y);
            region->OnMouseMove(kLeft, to.x, to.y);
            region->OnLButtonUp(0, to.x, to.y);
        } else {
            region->OnRButtonDown(kRight, from.x, from.y);
            region->OnMouseMove(kRight, to.x, to.y);
            region->OnRButtonUp(0, to.x, to.y);
        }
    }
    CPoint Center(const CRect& r) const { return r.CenterPoint(); }

    // Members are destroyed in reverse order, so the manager goes before the securities list it
    // points to, and the directory goes last.
    TempDir dir;
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    std::unique_ptr<CSecBlockManager> manager;
    CSecBlockManager* previousManager = nullptr;
    CStarFieldGroup group;
    std::unique_ptr<CStarFieldRegion> region;
};

// The panel sits in a strip 260 wide with a margin of 5: in a region of 900 by 600 it runs from
// 645 to 895 and the plot ends at 635. Hiding it empties its rectangle and moves the plot's edge
// beyond 640.
TEST_F(StarFieldPanelRegionTest, PanelAtTheRightAndTheToggle)
{
    MakeRegion(false);
    const SStarPanelLayout& l = region->Panel();
    EXPECT_EQ(l.panel, CRect(900 - 260 + 5, 5, 900 - 5, 600 - 5));
    EXPECT_EQ(region->PlotRect().right, 900 - 260 - 5);
    EXPECT_EQ(region->ToggleRect().Width(), 21);
    EXPECT_FALSE(l.toolBar.IsRectEmpty()) << "the star field window has the tool bar";
    const CPoint toggle = Center(region->ToggleRect());
    region->OnLButtonDown(kLeft, toggle.x, toggle.y);
    EXPECT_EQ(region->Definition().m_bShowToolBar, 0u);
    EXPECT_TRUE(region->Panel().panel.IsRectEmpty());
    EXPECT_GT(region->PlotRect().right, 900 - 260) << "the plot takes the width";
    // The toggle's rectangle is asked for again because the click changed the layout, and the
    // earlier point may no longer lie on it.
    region->OnMouseMove(0, Center(region->ToggleRect()).x, Center(region->ToggleRect()).y);
    EXPECT_EQ(region->LastTip(), "显示/隐藏工具栏");
}

TEST_F(StarFieldPanelRegionTest, ToolBarButtons)
{
    MakeRegion(false);
    auto click = [&](int button) {
        const CPoint at = Center(region->Panel().buttons[size_t(button)]);
        region->OnLButtonDown(kLeft, at.x, at.y);
        region->OnLButtonUp(0, at.x, at.y);
    };
    // MakeRegion has already completed at least one run, so the counts below are taken relative to
    // this one.
    const int runs = region->ComputedRuns();
    click(2);
    EXPECT_FALSE(region->IsComputing());
    EXPECT_EQ(region->ComputedRuns(), runs) << "'>' only repaints";
    EXPECT_FALSE(region->Lines().drawing);
    click(5);
    EXPECT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() == runs + 1; }, 5000)) << "'刷' recalculates";
    click(6);
    ASSERT_TRUE(region->Lines().drawing);
    // With drawing off, the same kind of drag zooms, as the test of the Esc order relies on.
    Drag(kLeft, PlotPoint(1, 1), PlotPoint(3, 3));
    EXPECT_EQ(region->Lines().count, 1);
    EXPECT_FALSE(region->IsZoomed()) << "a drag in drawing mode draws, it does not zoom";
    click(6);
    EXPECT_FALSE(region->Lines().drawing);
    EXPECT_EQ(region->Lines().count, 0) << "off drops the lines";
    const CPoint tip = Center(region->Panel().buttons[0]);
    region->OnMouseMove(0, tip.x, tip.y);
    EXPECT_EQ(region->LastTip(), "快退") << "a greyed button still tips";
}

TEST_F(StarFieldPanelRegionTest, LinesOfTheDrawingMode)
{
    MakeRegion(false);
    const CPoint draw = Center(region->Panel().buttons[kStarToolDraw]);
    // The press alone switches drawing on. Without it the presses below would start a zoom band
    // instead of a line.
    region->OnLButtonDown(kLeft, draw.x, draw.y);
    const CPoint a = PlotPoint(2, 2);
    region->OnLButtonDown(kLeft, a.x, a.y);
    region->OnLButtonUp(0, a.x, a.y);
    EXPECT_EQ(region->Lines().count, 0) << "one pixel stores no line";
    region->OnLButtonDown(kLeft, a.x, a.y);
    region->OnMouseMove(kLeft, a.x + 30, a.y + 10);
    EXPECT_TRUE(region->IsLinePreviewShown());
    EXPECT_FALSE(region->IsBandShown());
    region->OnLButtonUp(0, a.x + 30, a.y + 10);
    ASSERT_EQ(region->Lines().count, 1);
    EXPECT_EQ(region->Lines().end[0], CPoint(a.x + 30, a.y + 10));
    // One line is stored already, so the drags up to i = 59 fill the 60 slots and the one at i =
    // 60 starts over. The end point moves by a pixel each time and never equals the start, so no
    // drag is refused.
    for (int i = 1; i < 61; ++i)
        Drag(kLeft, a, CPoint(a.x + i, a.y + 40));
    EXPECT_EQ(region->Lines().count, 1) << "the 61st alone";
    Drag(kLeft, a, CPoint(a.x + 5, a.y + 60));
    EXPECT_EQ(region->Lines().count, 2) << "the 62nd with it";
}

TEST_F(StarFieldPanelRegionTest, WheelOverTheList)
{
    MakeRegion(false);
    const CPoint list = Center(region->Panel().listRows);
    // 120 is one notch and moves one row, and the list can scroll because 14 of its 40 rows fit.
    // The half notch of 60 is accepted but moves nothing, and it is not carried over: were it
    // added to the next 120, the final -120 would leave the list at row 1, not 2.
    const struct {
        short delta;
        int first;
    } wheels[] = {{-240, 2}, {60, 2}, {120, 1}, {-120, 2}};
    for (const auto& w : wheels) {
        EXPECT_TRUE(region->OnMouseWheel(0, w.delta, list.x, list.y));
        EXPECT_EQ(region->FirstRow(), w.first) << w.delta;
    }
    const CPoint plot = PlotPoint(4, 4);
    EXPECT_FALSE(region->OnMouseWheel(0, -120, plot.x, plot.y)) << "the plot takes no wheel";
}

TEST_F(StarFieldPanelRegionTest, RightButtonInAChartGivesTheMenuAndTheLeftZooms)
{
    MakeRegion(true);
    EXPECT_TRUE(region->Panel().toolBar.IsRectEmpty()) << "no tool bar in a chart";
    std::vector<std::string> items;
    // Takes the place of the menu's own loop. Returning 0 means that no command was chosen, so the
    // test sees the menu without carrying out an entry.
    SetMenuTrackHandler([&](const CMenu& menu, CPoint) {
        items.clear();
        for (const MenuItem& item : menu.Items())
            items.push_back(item.text);
        return UINT(0);
    });
    region->OnRButtonDown(kRight, PlotPoint(1, 1).x, PlotPoint(1, 1).y);
    region->OnMouseMove(kRight, PlotPoint(5, 5).x, PlotPoint(5, 5).y);
    EXPECT_FALSE(region->IsBandShown()) << "a right drag draws no band in a chart";
    region->OnRButtonUp(0, PlotPoint(5, 5).x, PlotPoint(5, 5).y);
    EXPECT_FALSE(region->IsZoomed());
    EXPECT_EQ(region->LastMenu(), 1);
    ASSERT_GE(items.size(), 6u);
    EXPECT_EQ(items[0], "取消放大");
    EXPECT_EQ(items[3], "自动刷新");
    EXPECT_EQ(items[5], "设       置");

    // Hosting decides which button selects an area: in a chart the left one does, while the right
    // one ends in the menu even after a drag. Row 7 is the first band row, and it has its label
    // while the band is up.
    region->OnLButtonDown(kLeft, PlotPoint(1, 1).x, PlotPoint(1, 1).y);
    region->OnMouseMove(kLeft, PlotPoint(5, 5).x, PlotPoint(5, 5).y);
    EXPECT_TRUE(region->IsBandShown());
    EXPECT_EQ(region->InfoRows()[7].label, "当前选中");
    region->OnLButtonUp(0, PlotPoint(5, 5).x, PlotPoint(5, 5).y);
    EXPECT_TRUE(region->IsZoomed());
}

TEST_F(StarFieldPanelRegionTest, RightDragInTheWindowZoomsAndARightClickGivesTheMenu)
{
    MakeRegion(false);
    int menus = 0;
    SetMenuTrackHandler([&](const CMenu&, CPoint) {
        ++menus;
        return UINT(0);
    });
    region->OnRButtonDown(kRight, PlotPoint(1, 1).x, PlotPoint(1, 1).y);
    region->OnMouseMove(kRight, PlotPoint(5, 5).x, PlotPoint(5, 5).y);
    EXPECT_TRUE(region->IsBandShown()) << "the star field window draws a band with the right button too";
    region->OnRButtonUp(0, PlotPoint(5, 5).x, PlotPoint(5, 5).y);
    EXPECT_TRUE(region->IsZoomed());
    EXPECT_EQ(menus, 0) << "a band let go zooms, no menu";
    // No move comes between press and release, so there is no band to zoom to and the button gives
    // the menu.
    region->OnRButtonDown(kRight, PlotPoint(2, 2).x, PlotPoint(2, 2).y);
    region->OnRButtonUp(0, PlotPoint(2, 2).x, PlotPoint(2, 2).y);
    EXPECT_EQ(menus, 1);
    const CPoint list = Center(region->Panel().listRows);
    EXPECT_FALSE(region->ShowPopupMenu(nullptr, list.x, list.y)) << "outside the plot the container offers its menu";
    EXPECT_EQ(menus, 1);
}

TEST_F(StarFieldPanelRegionTest, MenuOfTheWindowWithChecksAndGreying)
{
    MakeRegion(false);
    std::vector<std::pair<std::string, UINT>> items;
    SetMenuTrackHandler([&](const CMenu& menu, CPoint) {
        items.clear();
        // Texts and states are copied out here because the menu is only lent to the handler for
        // the call.
        for (const MenuItem& item : menu.Items())
            items.emplace_back(item.text, menu.GetMenuState(item.id, MF_BYCOMMAND));
        return UINT(0);
    });
    const CPoint at = PlotPoint(3, 3);
    region->OnRButtonDown(kRight, at.x, at.y);
    region->OnRButtonUp(0, at.x, at.y);
    EXPECT_EQ(region->LastMenu(), 0);
    // Empty texts are the separators, and they count in the indexes used below: auto refresh is 7
    // here, but 3 in the shorter chart menu.
    const char* texts[] = {"取消放大", "加入到板块", "", "新建", "打开", "保存", "", "自动刷新", "从结果中筛选", "", "设       置"};
    ASSERT_EQ(items.size(), std::size(texts));
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].first, texts[i]);
    EXPECT_TRUE(items[0].second & MF_GRAYED) << "not zoomed";
    EXPECT_FALSE(items[1].second & MF_GRAYED) << "securities can join a block";
    EXPECT_TRUE(items[7].second & MF_CHECKED) << "auto refresh is on";
    EXPECT_TRUE(items[8].second & MF_GRAYED) << "filtering has no action";
}

TEST_F(StarFieldPanelRegionTest, KeysAndEscInOrder)
{
    MakeRegion(false);
    EXPECT_FALSE(region->PreTranslateKey(VK_F2)) << "F2 is left to the window";
    EXPECT_FALSE(region->OnTypedChar('+')) << "the keypad's plus opens no wizard";
    // True means that the key is consumed, not that it did something: with the bottom line hidden
    // the cycle stays at 8.
    EXPECT_TRUE(region->PreTranslateKey(VK_F5)) << "F5 without the bottom line is swallowed";
    EXPECT_EQ(region->BottomCycle(), 8);
    EXPECT_TRUE(region->PreTranslateKey(VK_F8));

    int activated = 0;
    CStarFieldRegion::ActivateQuoteListsHandler() = [&] { ++activated; };
    // A row double-clicked: selected, and the bottom line shows its security.
    const CRect& rows = region->Panel().listRows;
    // Rows are 21 high, so 21 + 10 pixels below the top falls in the middle of the second row,
    // index 1.
    region->OnLButtonDblClk(kLeft, rows.left + 30, rows.top + 21 + 10);
    EXPECT_EQ(region->SelectedRowIndex(), 1);
    EXPECT_TRUE(region->IsSelectTimerActive());
    ASSERT_TRUE(region->IsBottomShown());
    EXPECT_TRUE(region->PreTranslateKey(VK_F5));
    EXPECT_EQ(region->BottomCycle(), 1) << "F5 swaps to intraday";
    region->PreTranslateKey(VK_F5);
    EXPECT_EQ(region->BottomCycle(), 8);
    Drag(kLeft, PlotPoint(1, 1), PlotPoint(6, 6));
    ASSERT_TRUE(region->IsZoomed());

    // Each Esc undoes one layer and leaves the ones beneath: first the zoom, then the bottom line,
    // then the selection with its timer. With nothing left to undo, the next press calls the
    // handler, so the order of these checks is the rule itself.
    region->HandleKey(VK_ESCAPE, 0);
    EXPECT_FALSE(region->IsZoomed());
    EXPECT_TRUE(region->IsBottomShown());
    region->HandleKey(VK_ESCAPE, 0);
    EXPECT_FALSE(region->IsBottomShown());
    EXPECT_EQ(region->SelectedRowIndex(), 1);
    region->HandleKey(VK_ESCAPE, 0);
    EXPECT_EQ(region->SelectedRowIndex(), -1);
    EXPECT_FALSE(region->IsSelectTimerActive());
    EXPECT_EQ(activated, 0);
    region->HandleKey(VK_ESCAPE, 0);
    EXPECT_EQ(activated, 1) << "the quote lists come forward last";
}

// The file of a name, read back.
std::unique_ptr<CStarFieldObj> ReadBack(const std::string& name)
{
    auto d = std::make_unique<CStarFieldObj>();
    // LoadFromFile reports success as 1. Other results become null, which callers assert on before
    // reading a field.
    if (d->LoadFromFile(CStarFieldObj::FilePathOf(name)) != 1)
        return nullptr;
    return d;
}

TEST_F(StarFieldPanelRegionTest, SavingUnderATakenNameAsksFirst)
{
    MakeRegion(false);
    // Takes the name under which the region's default definition is saved, with a different x axis
    // so that the two can be told apart. It goes both to disk and into the group, because an
    // overwrite has to replace both.
    CStarFieldObj old;
    old.m_strName = "新建1";
    old.m_wXAxisKind = STAR_SEC_TURNOVER;
    ASSERT_EQ(old.SaveToFile(), 1);
    group.AddOrUpdate(old, false);

    ScriptedMessageBoxes no({IDNO});
    region->SaveDefinition();
    ASSERT_EQ(no.Texts().size(), 1u);
    EXPECT_EQ(no.Texts()[0], "星空图文件新建1已经存在，是否覆盖");
    auto kept = ReadBack("新建1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_wXAxisKind, STAR_SEC_TURNOVER) << "No keeps the old file";

    // Answers are used up in order: Yes for the overwrite question, OK for the message after
    // saving. The refusal above needed a single answer, since no success message follows it.
    ScriptedMessageBoxes yes({IDYES, IDOK});
    region->SaveDefinition();
    ASSERT_EQ(yes.Texts().size(), 2u);
    EXPECT_EQ(yes.Texts()[1], "保存成功");
    auto replaced = ReadBack("新建1");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->m_wXAxisKind, STAR_SEC_PRICE);
    EXPECT_EQ(group.FindByName("新建1")->m_wXAxisKind, STAR_SEC_PRICE);
}

TEST_F(StarFieldPanelRegionTest, ASaveNameThatIsNoFileNameIsRefusedInTheBox)
{
    CStarFieldObj unnamed;
    // With the name empty, SaveDefinition has to open a box and ask for one.
    unnamed.m_strName.clear();
    region = std::make_unique<CStarFieldRegion>();
    region->SetHostedInChart(false);
    region->ApplyDefinition(unnamed);
    ScriptedMessageBoxes boxes;
    // Joined to the folder, ../x would land beside it and a/b in a subfolder, while blanks and ..
    // name no file. The checks after the loop look in those places.
    for (const char* name : {"../x", "a/b", "   ", ".."}) {
        boxes.Clear();
        bool refused = false, cancelled = false;
        // Must be set before SaveDefinition, which does not return until the dialog is closed. For
        // the same reason the locals captured by reference are still alive when the callback runs.
        guitest::WhenDialogOpens([&, name](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromUtf8(name));
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->text() == "确定")
                    b->click();
            // Judged after OK and before Cancel: the dialog must still be visible, with exactly
            // one message since Clear. Cancel then closes it and lets SaveDefinition return.
            refused = dialog->isVisible() && boxes.Texts().size() == 1;
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->text() == "取消")
                    b->click();
            cancelled = true;
        });
        region->SaveDefinition();
        EXPECT_TRUE(cancelled) << name;
        EXPECT_TRUE(refused) << name << ": the box stays open with a message";
    }
    EXPECT_FALSE(fs::exists(dir.File("x.stf")));
    EXPECT_FALSE(fs::exists(dir.File("starfield/a")));
    std::error_code ec;
    // The folder may not exist at all. Given an error code, is_empty returns false for a missing
    // path instead of throwing, and the second half then accepts the absence.
    EXPECT_TRUE(fs::is_empty(dir.File("starfield"), ec) || !fs::exists(dir.File("starfield")));
    EXPECT_EQ(group.GetCount(), 0);
}

TEST_F(StarFieldPanelRegionTest, AddToBlockTakesThePointsInListOrder)
{
    MakeRegion(false);
    CSecBlock* target = manager->FindBlock("收藏");
    ASSERT_NE(target, nullptr);
    bool opened = false;
    guitest::WhenDialogOpens([&](QWidget* modal) {
        auto* dialog = dynamic_cast<CBlockManagerDlg*>(CWnd::FromHandlePermanent(modal));
        ASSERT_NE(dialog, nullptr);
        opened = true;
        dialog->BlockPage()->SelectBlock(target);
        dialog->OnOK();
    });
    region->AddToBlock();
    EXPECT_TRUE(opened);
    const auto& points = region->Definition().m_points;
    // The target started empty, so equal sizes together with the comparison by index show that the
    // points joined once each and in order.
    ASSERT_EQ(target->Members().size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(target->Members()[i], points[i].security) << i;

    // Block points never join a block: no dialog opens, nothing changes.
    const size_t joined = target->Members().size();
    CStarFieldObj blocks;
    blocks.m_wPointKind = STAR_POINTS_BLOCKS;
    blocks.m_strRangeName = "全部板块";
    region->ApplyDefinition(blocks);
    // ApplyDefinition creates the points before it returns, so no wait is needed. With no points,
    // the unchanged size below would prove nothing.
    ASSERT_FALSE(region->Definition().m_points.empty());
    region->AddToBlock();
    EXPECT_EQ(target->Members().size(), joined);
}

} // namespace
