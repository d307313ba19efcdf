// Layout editing on the chart window's live page: splitting and deleting
// cells, the main chart that is only ever hidden, splitters, cell drags in
// design mode, and the page saved, kept when its save fails, and reverted.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartwindows/LayoutCellGeometry.h"
#include "platform/core/MessageBox.h"
#include "shell/layout/LayoutScheme.h"
#include "shell/layout/ui/DesignLayoutDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace charttest {
namespace {

// The technical page with only the main chart on it (the side panel deleted),
// so the cells are the client area's.
struct LayoutHarness : ChartViewHarness {
    LayoutHarness()
    {
        CChartLogicView& v = Logic();
        // Taken before any cell changes. The tests measure against it, since the cells together
        // fill this area.
        client = v.GetClientRectOfRegions();
        // Relies on the page opening with the main chart at index 0 and the side panel at index 1.
        v.SelectCell(v.PageRegions()[1]);
        v.DeleteCell(v.PageRegions()[1]);
        // Deleting the panel is itself an edit. The mark is cleared so that a test sees only the
        // changes it makes.
        v.SetModified(false);
    }
    CChartLogicView& V() { return Logic(); }
    CRect RectOf(size_t i) { return V().PageRegions()[i]->GetRegionRect(); }
    // Finds the first empty cell, or null if there is none. Callers that use the result directly
    // have just inserted a cell.
    CBaseChartRegion* Empty()
    {
        for (CBaseChartRegion* r : V().PageRegions())
            if (r->m_wRegionKind == WK_NULL_REGION)
                return r;
        return nullptr;
    }
    // Built from the current page on each call, so it follows a change of page. The root is joined
    // without a separator and must already end in one.
    std::string PageFile()
    {
        CLayoutItemGroup* page = V().Pages().currentPage;
        return page->m_strRoot + page->m_strSchemeName + "/" + page->m_strMarketFolder + "/" + page->m_strName + ".lyt";
    }
    CRect client;
};

TEST(ChartLayoutEdit, DeletingTheSidePanelGivesItsAreaToTheMainChart)
{
    LayoutHarness h;
    ASSERT_EQ(h.V().PageRegions().size(), 1u);
    EXPECT_EQ(h.RectOf(0), h.client);
    // Compares the objects: the remaining cell is the main chart itself, not a new region of the
    // same kind.
    EXPECT_EQ(h.V().PageRegions()[0], h.V().MainChart());
}

TEST(ChartLayoutEdit, InsertCommandsSplitTheSelectedCell)
{
    struct {
        UINT cmd;
        bool newFirst; // the new cell takes the left or top half
        bool vertical;
    } const cases[] = {{kCmdInsertLeft, true, false}, {kCmdInsertRight, false, false},
                       {kCmdInsertAbove, true, true}, {kCmdInsertBelow, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        LayoutHarness h;
        h.V().SelectCell(h.V().MainChart());
        ASSERT_TRUE(h.V().OnViewCommand(c.cmd));
        ASSERT_EQ(h.V().PageRegions().size(), 2u);
        CBaseChartRegion* empty = h.Empty();
        ASSERT_NE(empty, nullptr);
        // The expected halves come from the shared geometry helper. The test therefore pins which
        // half goes to the new cell and which the chart keeps, not how the halves are computed.
        const SCellSplit split = SplitCellRect(h.client, c.cmd);
        EXPECT_EQ(empty->GetRegionRect(), split.added);
        EXPECT_EQ(h.V().MainChart()->GetRegionRect(), split.kept);
        EXPECT_TRUE(h.V().PageModified());
    }
}

TEST(ChartLayoutEdit, CommandsWithoutASelectedCellChangeNothing)
{
    LayoutHarness h;
    h.V().SelectCell(nullptr);
    for (UINT id : {23070u, 23074u, 23076u}) {
        // True means that the command was recognised, not that it did anything; the next two
        // checks show that the page is untouched.
        EXPECT_TRUE(h.V().OnViewCommand(id));
        EXPECT_EQ(h.V().PageRegions().size(), 1u);
        EXPECT_FALSE(h.V().PageModified());
    }
}

TEST(ChartLayoutEdit, DeletingTheLastCellHidesTheMainChartAndLeavesAnEmptyCell)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    EXPECT_TRUE(h.V().OnViewCommand(23074));
    // A page is never left without cells: when the last one goes, an empty cell takes over the
    // whole client area.
    ASSERT_EQ(h.V().PageRegions().size(), 1u);
    EXPECT_EQ(h.V().PageRegions()[0]->m_wRegionKind, WK_NULL_REGION);
    EXPECT_EQ(h.RectOf(0), h.client);
    // The chart is hidden, not destroyed, so it can still be asked for here and be put back below.
    EXPECT_FALSE(h.V().MainChart()->m_bVisible);
    // The main chart comes back into the empty page.
    h.V().SelectCell(h.V().PageRegions()[0]);
    // The answer is queued before the move, so a question raised during it finds one waiting.
    ScriptedMessageBoxes boxes({IDYES});
    h.V().MoveMainChart(WK_KLINE_CHART);
    ASSERT_EQ(h.V().PageRegions().size(), 1u);
    EXPECT_EQ(h.V().PageRegions()[0], h.V().MainChart());
    EXPECT_TRUE(h.V().MainChart()->m_bVisible);
    EXPECT_EQ(h.RectOf(0), h.client);
}

TEST(ChartLayoutEdit, ASecondMainChartIsRefused)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    ScriptedMessageBoxes boxes;
    h.V().AddRegions(kCmdInsertRight, {WK_INTRADAY_CHART}, false);
    // Fatal, because the text is read by index on the next line.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "只能有一个主图分析单元,请选择\"附加图形\"单元");
    EXPECT_EQ(h.V().PageRegions().size(), 1u);
}

TEST(ChartLayoutEdit, SplitterMovesWithinItsLimits)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertRight);
    // The left edge of the new cell is also the right edge of the chart, so this is where the
    // splitter lies.
    const int border = h.Empty()->GetRegionRect().left;
    const int y = h.client.top + 100;
    // Pressed one pixel beside the border and released at border - 100, a way of 101 pixels. The
    // edge must end at border - 100, so it follows the pointer's position and not the distance
    // moved.
    h.V().OnLButtonDown(MK_LBUTTON, border + 1, y);
    h.V().OnMouseMove(MK_LBUTTON, border - 100, y);
    h.V().OnLButtonUp(0, border - 100, y);
    EXPECT_EQ(h.V().MainChart()->GetRegionRect().right, border - 100);
    EXPECT_EQ(h.Empty()->GetRegionRect().left, border - 100);
    EXPECT_TRUE(h.V().PageModified());
    // No closer than 50 pixels to the far edge of either cell.
    h.V().OnLButtonDown(MK_LBUTTON, border - 100, y);
    // This would leave the right cell 5 pixels wide, so the edge stops at 50 pixels from the
    // client's right side instead.
    h.V().OnMouseMove(MK_LBUTTON, h.client.right - 5, y);
    h.V().OnLButtonUp(0, h.client.right - 5, y);
    EXPECT_EQ(h.Empty()->GetRegionRect().left, h.client.right - 50);
    // A locked width holds the splitter.
    h.V().SelectCell(h.Empty());
    // The lock applies to the selected cell, hence the selection just before. The drag that
    // follows asks for 300 pixels and the cell must keep its 50.
    h.V().OnViewCommand(23077);
    h.V().OnLButtonDown(MK_LBUTTON, h.client.right - 50, y);
    h.V().OnMouseMove(MK_LBUTTON, h.client.right - 300, y);
    h.V().OnLButtonUp(0, h.client.right - 300, y);
    EXPECT_EQ(h.Empty()->GetRegionRect().left, h.client.right - 50);
}

TEST(ChartLayoutEdit, DroppingTheMainChartOnEachPartOfACell)
{
    // The main chart on the left half, an empty cell on the right.
    struct {
        int part;
        const char* name;
    } const cases[] = {{1, "whole"}, {2, "left"}, {3, "right"}, {4, "top"}, {5, "bottom"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutHarness h;
        h.V().SelectCell(h.V().MainChart());
        h.V().OnViewCommand(kCmdInsertRight);
        const CRect left = h.V().MainChart()->GetRegionRect(), right = h.Empty()->GetRegionRect();
        // In design mode a press inside a cell picks the cell up; the drag below depends on it.
        h.V().BeginLayoutDesign(false);
        ScriptedMessageBoxes boxes({IDYES});
        const CPoint down = left.CenterPoint();
        CPoint at = right.CenterPoint();
        // Ten pixels inside one edge, with the other coordinate left at the centre, so that just
        // one edge is near. Part 1 keeps the centre point and means the whole cell.
        if (c.part == 2) at.x = right.left + 10;
        if (c.part == 3) at.x = right.right - 10;
        if (c.part == 4) at.y = right.top + 10;
        if (c.part == 5) at.y = right.bottom - 10;
        h.V().OnLButtonDown(MK_LBUTTON, down.x, down.y);
        // Read between the press and the first move, so the cursor has to change as soon as the
        // cell is taken.
        EXPECT_EQ(h.V().LayoutCursorKind(), 3);
        h.V().OnMouseMove(MK_LBUTTON, at.x, at.y);
        h.V().OnLButtonUp(0, at.x, at.y);
        ASSERT_EQ(h.V().PageRegions().size(), 2u);
        const CRect chart = h.V().MainChart()->GetRegionRect(), empty = h.Empty()->GetRegionRect();
        if (c.part == 1) {
            // Asked first, then the two swap places.
            EXPECT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(chart, right);
            EXPECT_EQ(empty, left);
        } else {
            // The chart's cell went to the target, which gave the chart half of it.
            const CRect whole = h.client;
            // With a client area from 0 to 1000, the chart starts on 0 to 500 and the empty cell
            // on 500 to 1000. Once the chart is lifted, the empty cell grows to 0 to 1000. A drop
            // on its left part then gives the chart 0 to 500, a drop on its right part 500 to
            // 1000.
            EXPECT_EQ(chart, DropPartRect(whole, c.part));
            // The chart's half touches a full side of the area, so moving one edge of the whole is
            // enough to get what remains for the empty cell.
            CRect rest = whole;
            if (c.part == 2) rest.left = chart.right;
            if (c.part == 3) rest.right = chart.left;
            if (c.part == 4) rest.top = chart.bottom;
            if (c.part == 5) rest.bottom = chart.top;
            EXPECT_EQ(empty, rest);
        }
        EXPECT_TRUE(h.V().PageModified());
    }
}

TEST(ChartLayoutEdit, ADropOnTheDraggedCellItselfDoesNothing)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertRight);
    // The insert has marked the page. Without clearing that, the last check could not tell whether
    // the drop changed anything.
    h.V().SetModified(false);
    h.V().BeginLayoutDesign(false);
    const CRect empty = h.Empty()->GetRegionRect();
    h.V().OnLButtonDown(MK_LBUTTON, empty.CenterPoint().x, empty.CenterPoint().y);
    // Five pixels is a real movement, but it ends in the cell where it began.
    h.V().OnMouseMove(MK_LBUTTON, empty.CenterPoint().x + 5, empty.CenterPoint().y);
    h.V().OnLButtonUp(0, empty.CenterPoint().x + 5, empty.CenterPoint().y);
    EXPECT_EQ(h.Empty()->GetRegionRect(), empty);
    EXPECT_FALSE(h.V().PageModified());
}

TEST(ChartLayoutEdit, SavedPageComesBackAndRevertRestoresIt)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertBelow);
    EXPECT_TRUE(h.V().OnViewCommand(23091)); // "保存版面设计"
    EXPECT_FALSE(h.V().PageModified());
    {
        // What is in the file: the chart above an empty cell.
        CLayoutItemGroup read;
        // Read into a separate object, so the checks see what was written to disk and not the page
        // in memory.
        ASSERT_EQ(read.LoadFile(h.PageFile()), 1);
        ASSERT_EQ(read.GetCount(), 2);
        EXPECT_EQ(read.GetItem(0)->m_wWindowKind, WK_KLINE_CHART);
        EXPECT_EQ(read.GetItem(1)->m_wWindowKind, WK_NULL_REGION);
        // The chart's lower edge and the empty cell's upper edge must be the same line, or the
        // cells would gap or overlap when loaded.
        EXPECT_FLOAT_EQ(read.GetItem(0)->m_fBottom, read.GetItem(1)->m_fTop);
    }
    // An edit after the save is given up by "恢复默认版面".
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertRight);
    ASSERT_EQ(h.V().PageRegions().size(), 3u);
    // Goes back to the two cells saved above, not to the single cell the test started with.
    EXPECT_TRUE(h.V().OnViewCommand(23092));
    EXPECT_FALSE(h.V().PageModified());
    ASSERT_EQ(h.V().PageRegions().size(), 2u);
    EXPECT_EQ(h.V().MainChart()->GetRegionRect(), SplitCellRect(h.client, kCmdInsertBelow).kept);
}

TEST(ChartLayoutEdit, AFailedSaveIsToldAndKeepsTheEditsAndTheMark)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertRight);
    // Something no page file can replace stands where the page goes.
    std::filesystem::remove(h.PageFile());
    // A folder that holds another folder stands at the file's own path, so it can be neither
    // overwritten as a file nor removed as an empty folder.
    std::filesystem::create_directories(h.PageFile() + "/kept");
    ScriptedMessageBoxes boxes({IDOK, IDOK, IDYES, IDOK, IDOK});
    h.V().SavePageIfModified(false);
    EXPECT_TRUE(h.V().PageModified());
    // The wording is searched for among all the messages, so the test does not depend on how many
    // are shown or in what order.
    bool told = false;
    for (const std::string& t : boxes.Texts())
        told = told || t.find("保存失败，修改仍然保留") != std::string::npos;
    EXPECT_TRUE(told);
    // Leaving the page asks, the save fails again, and the page stays with its edits.
    boxes.Clear();
    CLayoutItemGroup* page = h.V().Pages().currentPage;
    // Picks a tab that is sure to differ from the current one, as choosing the same page would not
    // be a change.
    h.V().OnPageTab(h.V().PageTabs().GetCurSel() == 0 ? 1 : 0);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts()[0], page->m_strName + "页面已经改变，是否保存");
    // The tab change is given up as a whole: the same page object stays current, with both cells
    // and its mark.
    EXPECT_EQ(h.V().Pages().currentPage, page);
    EXPECT_EQ(h.V().PageRegions().size(), 2u);
    EXPECT_TRUE(h.V().PageModified());
    // The window is not closed over the unsaved edits either.
    boxes.Clear();
    // Yes asks for a save, which fails because the folder is still in the way. SaveModified then
    // returns false, and that holds the window open.
    boxes.Answer(IDYES);
    EXPECT_FALSE(h.V().SaveModified());
}

TEST(ChartLayoutEdit, AQuestionClosedWithoutAnAnswerKeepsThePage)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertRight);
    CLayoutItemGroup* page = h.V().Pages().currentPage;
    // IDCANCEL stands for a box closed without a choice. It must count neither as a save nor as
    // giving up the edits.
    ScriptedMessageBoxes boxes({IDCANCEL});
    h.V().OnPageTab(h.V().PageTabs().GetCurSel() == 0 ? 1 : 0);
    EXPECT_EQ(h.V().Pages().currentPage, page);
    EXPECT_TRUE(h.V().PageModified());
}

TEST(ChartLayoutEdit, CtrlSSavesThePage)
{
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertRight);
    guitest::SendKey(h.view->GetWidget(), Qt::Key_S, Qt::ControlModifier);
    // A plain key after it: the application no longer takes Ctrl as held.
    guitest::SendKey(h.view->GetWidget(), Qt::Key_unknown, Qt::NoModifier);
    EXPECT_FALSE(h.V().PageModified());
    CLayoutItemGroup read;
    // The cleared mark alone would not prove that anything was written, so the file is loaded as
    // well.
    ASSERT_EQ(read.LoadFile(h.PageFile()), 1);
    EXPECT_EQ(read.GetCount(), 2);
}

TEST(ChartLayoutEdit, AnotherPageInDesignModeAsksFirst)
{
    LayoutHarness h;
    h.V().OnViewCommand(23237);
    CLayoutItemGroup* page = h.V().Pages().currentPage;
    const int other = h.V().PageTabs().GetCurSel() == 0 ? 1 : 0;
    {
        // The block ends this scripted set before the next one is created, so each page change
        // meets only its own answer.
        ScriptedMessageBoxes boxes({IDNO});
        h.V().OnPageTab(other);
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"正在编辑页面，是否退出编辑"}));
        EXPECT_EQ(h.V().Pages().currentPage, page);
        EXPECT_TRUE(h.V().DesignMode());
    }
    ScriptedMessageBoxes boxes({IDYES});
    h.V().OnPageTab(other);
    EXPECT_FALSE(h.V().DesignMode());
    EXPECT_NE(h.V().Pages().currentPage, page);
}

TEST(ChartLayoutEdit, EmptyCellMenuCommandsActOnTheCellClicked)
{
    // Outside design mode too: the empty cell's own menu splits that cell.
    LayoutHarness h;
    h.V().SelectCell(h.V().MainChart());
    h.V().OnViewCommand(kCmdInsertRight);
    // With the selection dropped, the insert below can only find a cell if the click has selected
    // one.
    h.V().SelectCell(nullptr);
    const CRect empty = h.Empty()->GetRegionRect();
    h.V().OnLButtonDown(MK_LBUTTON, empty.CenterPoint().x, empty.CenterPoint().y);
    h.V().OnLButtonUp(0, empty.CenterPoint().x, empty.CenterPoint().y);
    // Two cells become three only if the clicked cell was split; without a selection the count
    // would stay at 2.
    EXPECT_TRUE(h.V().OnViewCommand(kCmdInsertBelow));
    EXPECT_EQ(h.V().PageRegions().size(), 3u);
}

TEST(ChartLayoutEdit, EscEndsDesignMode)
{
    LayoutHarness h;
    h.V().OnViewCommand(23237); // "重新设计版面"
    ASSERT_TRUE(h.V().DesignMode());
    ASSERT_NE(h.V().DesignDialog(), nullptr);
    EXPECT_TRUE(h.V().DesignDialog()->IsWindowVisible());
    MSG key = h.Key(VK_ESCAPE);
    // Esc is taken before it is dispatched, and true says that it was used up here.
    EXPECT_TRUE(h.V().PreTranslateMessage(&key));
    EXPECT_FALSE(h.V().DesignMode());
    // The dialog is hidden and not destroyed, so it can still be asked for after design mode has
    // ended.
    EXPECT_FALSE(h.V().DesignDialog()->IsWindowVisible());
}

} // namespace
} // namespace charttest
