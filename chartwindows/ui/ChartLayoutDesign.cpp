// The chart view's layout design mode and its mouse work: the splitters
// between cells (at any time), cells and sheets dragged onto other cells in
// design mode, and the feedback of both drawn on the view's overlay layer,
// over the regions' picture, so nothing is drawn with XOR and the cursor is
// never confined: a splitter line simply stops at its limits.

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartToolBar.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/LayoutCellGeometry.h"
#include "chartwindows/SheetContainerLink.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/WindowKinds.h"
#include "shell/layout/ui/DesignLayoutDlg.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

// The dragged cell's frame and the drop target's.
constexpr COLORREF kDesignSourceColour = RGB(255, 255, 0);
constexpr COLORREF kDesignTargetColour = RGB(255, 0, 255);
constexpr COLORREF kSplitterColour = RGB(192, 192, 192);

// The design menu of a cell in design mode.
constexpr UINT kDesignMenuId = 188;

// Loading the menu is the test for whether it is registered, so this can run before each use. The
// first column is the depth: the entry at 0 is the popup that GetSubMenu(0) returns, and those at
// 1 are its items.
void RegisterDesignMenu()
{
    CMenu probe;
    if (probe.LoadMenu(kDesignMenuId))
        return;
    RegisterMenuResource(kDesignMenuId, {
        {0, MF_POPUP, 0, "版面设计"},
        {1, MF_STRING, kCmdInsertLeft, "左插入"},
        {1, MF_STRING, kCmdInsertRight, "右插入"},
        {1, MF_STRING, kCmdInsertAbove, "上插入"},
        {1, MF_STRING, kCmdInsertBelow, "下插入"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23074, "删除单元"},
        {1, MF_STRING, 23076, "锁定高度"},
        {1, MF_STRING, 23077, "锁定宽度"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23091, "保存版面设计"},
        {1, MF_STRING, 23099, "另存当前版面"},
        {1, MF_STRING, 23092, "恢复默认版面"},
        {1, MF_SEPARATOR, 0, ""},
        {1, MF_STRING, 23237, "结束版面设计"},
    });
}

} // namespace

// The mode is set before the dialog is shown, because RefreshDesigner and SetModified pass news to
// the dialog only in design mode.
void CChartLogicView::BeginLayoutDesign(bool newPage)
{
    m_bDesignMode = true;
    m_bDesignNewPage = newPage;
    ShowLayoutDesignDlg();
    Repaint();
}

// Leaves the page's changed mark alone, so the caller decides about saving; ToggleRedesign saves
// right after this. The dialog is hidden, not destroyed, and ShowLayoutDesignDlg shows the same
// one next time.
void CChartLogicView::EndLayoutDesign()
{
    m_bDesignMode = false;
    m_bDesignNewPage = false;
    m_pDragSource = nullptr;
    m_bDragging = false;
    m_dragInfo = m_lastDragInfo = {};
    m_nLayoutCursor = 0;
    if (m_designDlg && m_designDlg->IsWindow())
        m_designDlg->ShowWindow(SW_HIDE);
    Repaint();
}

// The dialog object and its window are checked separately, so a window that has gone is created
// anew on the same object.
void CChartLogicView::ShowLayoutDesignDlg()
{
    if (!m_designDlg)
        m_designDlg = std::make_unique<CDesignLayoutDlg>(m_pView, this);
    if (!m_designDlg->IsWindow())
        m_designDlg->Create(FALSE);
    SelectDefaultCell();
    m_designDlg->UpdateCaption(m_bPageModified);
    m_designDlg->ShowWindow(SW_SHOW);
}

void CChartLogicView::RefreshDesigner()
{
    if (m_bDesignMode && m_designDlg && m_designDlg->IsWindow())
        m_designDlg->RefreshSelection();
}

// ---- the mouse

bool CChartLogicView::StartSplitterDrag(int x, int y)
{
    // Columns are tried before rows, so where two splitters cross the column wins.
    const std::vector<SLayoutCell> cells = CellsOfPage();
    for (const bool row : {false, true}) {
        const SSplitterHit hit = row ? HitRowSplitter(cells, y) : HitColumnSplitter(cells, x);
        if (!hit.Hit())
            continue;
        // CellsOfPage lists cells in the order of m_ownRegions, so an index into one is valid for
        // the other. Region pointers are kept for the length of the drag, and OnLButtonUp turns
        // them back into indexes against the list as it is then.
        m_splitBefore.clear();
        m_splitAfter.clear();
        for (size_t i : hit.before)
            m_splitBefore.push_back(m_ownRegions[i]);
        for (size_t i : hit.after)
            m_splitAfter.push_back(m_ownRegions[i]);
        const SSplitterRange range = SplitterRange(cells, hit, row);
        m_nSplitLow = range.low;
        m_nSplitHigh = range.high;
        // Clamped from the start, so a press slightly off a limit does not draw the line outside
        // the allowed range.
        m_nSplitLine = range.Clamp(row ? y : x);
        m_bDragColSplit = !row;
        m_bDragRowSplit = row;
        InvalidateOverlay(m_rcClient);
        return true;
    }
    return false;
}

// The order of the branches is the order of precedence: quick bar, splitter drag, cell drag,
// splitter cursor, and last the regions through the base class.
void CChartLogicView::OnMouseMove(UINT flags, int x, int y)
{
    if (m_bMultiChartMode)
        return; // the grid follows no mouse move
    // The quick bar is asked only while nothing is dragged; otherwise a splitter line or a cell
    // would stop following the pointer over the bar.
    if (!m_bDragColSplit && !m_bDragRowSplit && !m_bDragging && m_bShowQuickBar &&
        m_quickBar->OnMouseMove(flags, x, y))
        return;
    if (m_bDragColSplit || m_bDragRowSplit) {
        // std::clamp needs low <= high, hence the max. With limits 100 and 400 a pointer at 450
        // gives 400; with 300 and 280 both bounds become 300 and the line stays there.
        const int v = std::clamp(m_bDragColSplit ? x : y, m_nSplitLow, std::max(m_nSplitLow, m_nSplitHigh));
        if (v != m_nSplitLine) {
            m_nSplitLine = v;
            InvalidateOverlay(m_rcClient);
        }
        return;
    }
    if (m_bDragging) {
        // Built anew on each move, so over the source itself or over no cell there is no target,
        // and a release there drops nothing.
        m_dragInfo = {};
        for (CBaseChartRegion* region : m_ownRegions) {
            const CRect r = CellRect(region);
            if (!region->m_bVisible || !r.PtInRect(CPoint(x, y)))
                continue;
            if (region != m_pDragSource) {
                const auto* link = dynamic_cast<ISheetContainerLink*>(m_pDragSource);
                // The tab is the sheet shown in the source, or -1 when the source is no sheet
                // container; DropDraggedCell then finds no sheet to move.
                m_dragInfo = {region, DropPartAt(r, x, y), link ? link->ShownSheetIndex() : -1};
            }
            break;
        }
        // The overlay is redrawn only when the target, part or tab changes, not for each pixel of
        // movement.
        if (!(m_dragInfo == m_lastDragInfo)) {
            m_lastDragInfo = m_dragInfo;
            InvalidateOverlay(m_rcClient);
        }
        return;
    }
    // Over a splitter the cursor says so; otherwise the regions choose.
    const std::vector<SLayoutCell> cells = CellsOfPage();
    // 0 is no splitter, 1 a column splitter, 2 a row splitter; LayoutButtonDown uses 3 for a cell
    // being dragged.
    int kind = 0;
    if (m_rcClient.PtInRect(CPoint(x, y))) {
        if (HitColumnSplitter(cells, x).Hit())
            kind = 1;
        else if (HitRowSplitter(cells, y).Hit())
            kind = 2;
    }
    // The cursor is touched only on a change. Unsetting it on every move would wipe out a cursor
    // chosen by a region.
    if (kind != m_nLayoutCursor && m_pView && m_pView->IsWindow()) {
        if (kind)
            m_pView->GetWidget()->setCursor(kind == 1 ? Qt::SplitHCursor : Qt::SplitVCursor);
        else
            m_pView->GetWidget()->unsetCursor();
    }
    m_nLayoutCursor = kind;
    if (kind)
        return;
    CBaseLogicView::OnMouseMove(flags, x, y);
}

// A splitter takes the press first, in design mode or not. The result is true when the press is
// used up here and false when the region under the point should have it too.
bool CChartLogicView::LayoutButtonDown(int x, int y)
{
    if (StartSplitterDrag(x, y))
        return true;
    if (!m_bDesignMode || !m_designDlg)
        return false;
    m_pDragSource = RegionFromPoint(x, y);
    SelectCell(m_pDragSource);
    if (!m_pDragSource)
        return false;
    m_bDragging = true;
    m_nLayoutCursor = 3;
    if (m_pView && m_pView->IsWindow())
        m_pView->GetWidget()->setCursor(Qt::SizeAllCursor);
    InvalidateOverlay(m_rcClient);
    // A click on the main chart only picks it; another cell also gets it.
    return m_pDragSource == m_mainChart.get();
}

// True also when the menu cannot be shown: in design mode the click on a filled cell is used up
// either way.
bool CChartLogicView::LayoutRightButton(int x, int y)
{
    if (!m_bDesignMode)
        return false;
    CBaseChartRegion* cell = RegionFromPoint(x, y);
    // An empty cell keeps its own menu, which holds the same commands.
    if (!cell || cell->m_wRegionKind == WK_NULL_REGION)
        return false;
    // Selected before the menu opens, since the design commands act on m_pHitRegion.
    SelectCell(cell);
    RegisterDesignMenu();
    CMenu menu;
    if (!m_pView || !m_pView->IsWindow() || !menu.LoadMenu(kDesignMenuId))
        return true;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        CPoint at(x, y);
        // The point is in client coordinates, while TrackPopupMenu wants screen coordinates.
        m_pView->ClientToScreen(&at);
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_pView);
    }
    return true;
}

void CChartLogicView::OnLButtonUp(UINT flags, int x, int y)
{
    if (m_bDragColSplit || m_bDragRowSplit) {
        // The axis is read before both flags are cleared on the next line.
        const bool row = m_bDragRowSplit;
        m_bDragColSplit = m_bDragRowSplit = false;
        std::vector<SLayoutCell> cells = CellsOfPage();
        SSplitterHit hit;
        // Rebuilds the hit as indexes into the present list. A region that has left the list since
        // the press matches nothing and drops out.
        for (size_t i = 0; i < m_ownRegions.size(); ++i) {
            if (std::find(m_splitBefore.begin(), m_splitBefore.end(), m_ownRegions[i]) != m_splitBefore.end())
                hit.before.push_back(i);
            if (std::find(m_splitAfter.begin(), m_splitAfter.end(), m_ownRegions[i]) != m_splitAfter.end())
                hit.after.push_back(i);
        }
        // No move is made when a side of the splitter is gone or the limits are crossed.
        // ApplySplitterMove changes only the local cells, and the loop below copies their
        // rectangles to the regions.
        if (hit.Hit() && m_nSplitLow <= m_nSplitHigh && ApplySplitterMove(cells, hit, row, m_nSplitLine))
            for (size_t i = 0; i < cells.size(); ++i) {
                CBaseChartRegion* region = m_ownRegions[i];
                if (CLayoutItemObj* item = region->GetOwnLayout())
                    if (item->m_bFixedWidth)
                        item->m_dwFixedWidthPixels = cells[i].fixedSize;
                SetCellRect(region, cells[i].rect);
            }
        m_splitBefore.clear();
        m_splitAfter.clear();
        RedrawNow();
        SetModified(true);
        return;
    }
    if (m_bDragging) {
        m_bDragging = false;
        m_nLayoutCursor = 0;
        if (m_pView && m_pView->IsWindow())
            m_pView->GetWidget()->unsetCursor();
        // Source and target are copied and the drag state is emptied before the drop, since the
        // drop may delete the source region and may open a message box while this call is still
        // running.
        CBaseChartRegion* source = m_pDragSource;
        const SDragInfo info = m_dragInfo;
        m_pDragSource = nullptr;
        m_dragInfo = m_lastDragInfo = {};
        InvalidateOverlay(m_rcClient);
        DropDraggedCell(source, info);
    }
    CBaseLogicView::OnLButtonUp(flags, x, y);
}

// Parts run from 1 to 5: 1 is the cell as a whole, 2 left, 3 right, 4 top and 5 bottom. The main
// chart trades places or takes a side; from other cells only the shown sheet moves. Both cells are
// looked up in m_ownRegions first, so a region removed during the drag is never used.
void CChartLogicView::DropDraggedCell(CBaseChartRegion* source, const SDragInfo& info)
{
    CBaseChartRegion* target = info.target;
    const auto known = [this](CBaseChartRegion* r) {
        return r && std::find(m_ownRegions.begin(), m_ownRegions.end(), r) != m_ownRegions.end();
    };
    if (!known(source) || !known(target) || source == target || info.part < 1 || info.part > 5)
        return;
    CBaseChartRegion* chart = m_mainChart.get();
    // Cycle 1 is the intraday chart; with any other cycle the chart moves as a K-line chart.
    const uint16_t chartKind = m_mainChart->GetRegionCycle() == 1 ? WK_INTRADAY_CHART : WK_KLINE_CHART;
    const unsigned insert = InsertCommandOfDropPart(info.part);
    // Gives 0 when the container or the tab is missing, which the branches below take as nothing
    // to move.
    auto sheetKindOf = [&](CBaseChartRegion* container) -> uint16_t {
        const auto* link = dynamic_cast<ISheetContainerLink*>(container);
        return link && info.tab >= 0 ? link->SheetKindAt(info.tab) : 0;
    };
    if (source == chart) {
        m_pHitRegion = target;
        if (info.part == 1) {
            MoveMainChart(chartKind);
        } else {
            // The chart's cell goes to its neighbours first; the chart then
            // takes half of the target.
            DeleteCell(chart);
            // DeleteCell has only hidden the chart, as this call requires. The target may have
            // grown into the freed space, so its rectangle is read again inside.
            ShowMainChartBeside(target, info.part);
        }
        return;
    }
    const uint16_t sheet = sheetKindOf(source);
    if (target == chart) {
        m_pHitRegion = source;
        if (info.part == 1) {
            MoveMainChart(chartKind);
            return;
        }
        // The sheet is taken out before the chart's cell is split. If it was the last one its cell
        // goes too and the chart may grow, and AddRegions then splits the grown rectangle.
        if (!sheet || !RemoveSheet(source, sheet, true))
            return;
        // Set again because deleting a cell in design mode moves the selection.
        m_pHitRegion = chart;
        AddRegions(insert, {sheet}, false);
        ApplyLayoutChange();
        return;
    }
    // RemoveSheet stands last in the condition because it is the one test that changes something;
    // the target must already be known to hold sheets.
    if (!sheet || !dynamic_cast<ISheetContainerLink*>(target) || !RemoveSheet(source, sheet, true))
        return;
    if (info.part == 1) {
        AddSheet(target, sheet);
    } else {
        m_pHitRegion = target;
        AddRegions(insert, {sheet}, false);
    }
    ApplyLayoutChange();
}

// ---- the overlay

void CChartLogicView::DrawOverlays(CDC* dc)
{
    if (m_bDragColSplit || m_bDragRowSplit) {
        CPen pen(PS_SOLID, 2, kSplitterColour);
        CPen* old = dc->SelectObject(&pen);
        if (m_bDragColSplit) {
            dc->MoveTo(m_nSplitLine, m_rcClient.top);
            dc->LineTo(m_nSplitLine, m_rcClient.bottom);
        } else {
            dc->MoveTo(m_rcClient.left, m_nSplitLine);
            dc->LineTo(m_rcClient.right, m_nSplitLine);
        }
        // The old pen goes back before the local pen is destroyed at the end of the block.
        dc->SelectObject(old);
    }
    if (!m_bDesignMode)
        return;
    // During a drag the frame marks the source instead of the selected cell, so only one yellow
    // frame shows.
    if (m_pHitRegion && !m_bDragging) {
        CRect r = CellRect(m_pHitRegion);
        r.DeflateRect(1, 1);
        DrawDashedRect(dc, r, kDesignSourceColour);
    }
    if (m_bDragging && m_pDragSource) {
        CRect r = CellRect(m_pDragSource);
        r.DeflateRect(1, 1);
        DrawDashedRect(dc, r, kDesignSourceColour);
        if (m_dragInfo.target) {
            // Only the part of the target that would be taken is framed. ShowMainChartBeside uses
            // the same DropPartRect, so for the chart the frame matches the result.
            CRect t = DropPartRect(CellRect(m_dragInfo.target), m_dragInfo.part);
            t.DeflateRect(2, 2);
            DrawDashedRect(dc, t, kDesignTargetColour);
        }
    }
}
