/*
 * Runs a tabbed quote list: OnCreate has FillList turn the manager's block lists into tabs,
 * Refresh asks the manager to load a window of rows for the current tab, and Draw paints the
 * loaded columns, rows and cells. Tab clicks come back through TabCallback and OnTabClicked to
 * ShowBlock, which sets the tab's block and can reload. RecalcLayout decides how many rows fit,
 * and Refresh derives its row window from that number. Blocks are held as plain pointers, so
 * OnBlockDeleting has to drop them before the manager deletes one.
 */
#include "analysis/ui/ReportListChartRegion.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/text/Format.h"
#include "quotelists/ReportListCtrlManager.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/ReportListRecords.h"
#include "shell/ui/MainFrameServices.h"

#include <algorithm>

namespace {

struct SBoardCommand {
    UINT id;
    const char* text;
};

// The list menu; each command that is not built yet says so when chosen.
const SBoardCommand kBoardCommands[] = {
    {23434, "选择板块"},     {23435, "所属板块"},   {23436, "从板块中删除"}, {23437, "选择常用板块"},
    {23438, "设为常用板块"}, {23439, "加入板块"},   {23440, "加入到自选股"}, {23441, "加入到预警"},
    {23452, "删除标记"},     {23453, "批量操作"},   {23455, "显示网格线"},   {23456, "定位证券(&D)"},
};

} // namespace

CReportListChartRegion::CReportListChartRegion(CSheetRegionContainer* container)
    : CReportListChartRegion(kKind, container)
{
}

// Derived kinds come in here with their own kind number; their constructors run afterwards and may
// overwrite the titles and hint set below.
CReportListChartRegion::CReportListChartRegion(uint16_t kind, CSheetRegionContainer* container)
    : CReportRegionBase(kind, 18, 30, 160)
{
    m_pContainer = container;
    m_strTitle = "动态显示牌";
    m_strShortTitle = "报价";
    m_strIconLetter = "牌";
    m_strHint = "动态显示行情报价列表(点右键设置)";
    m_arrColumnWidths[0] = 30;
    m_sort = {0, kSortAscending};
    tabMode = 1;
    quoteListWindow = 0;
    m_tabs.m_bOwnedByWindow = 0;
}

// The listener captures this, so it must not stay registered after the region is gone. The stored
// manager is compared with the global one before use, so a pointer to a manager that no longer
// exists is not followed.
CReportListChartRegion::~CReportListChartRegion()
{
    // The manager heard from is the program's as long as it lives.
    if (m_pBlockManager && m_pBlockManager == CSecBlockManager::GetGlobal())
        m_pBlockManager->RemoveBlockDeletingListener(m_blockListener);
    // A gone view detached this region only: its tab strip must not tell the view either.
    if (!m_pOwner)
        m_tabs.DetachOwner();
}

// The order matters: the strip must exist before FillList, because BuildTabs sets it up. A failure
// of the base or of the strip gives -1 before the listener is registered.
int CReportListChartRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (CReportRegionBase::OnCreate(owner, mode) == -1)
        return -1;
    if (!m_tabs.Create(&m_rcRegion, owner, mode))
        return -1;
    // The test for a null m_pBlockManager keeps a second OnCreate from registering a second
    // listener, whose id would overwrite the first.
    if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal(); blocks && !m_pBlockManager) {
        m_pBlockManager = blocks;
        m_blockListener = blocks->AddBlockDeletingListener([this](CSecBlock& block) { OnBlockDeleting(block); });
    }
    LoadColumnsFromStyle();
    FillList();
    return 0;
}

void CReportListChartRegion::OnBlockDeleting(CSecBlock& block)
{
    // ForgetBlock stands first so that it runs even for the current block; with the operands
    // swapped, the short circuit would skip it.
    const bool held = ForgetBlock(&block) || m_pCurrentBlock == &block;
    if (m_pCurrentBlock == &block)
        m_pCurrentBlock = nullptr;
    if (held)
        Invalidate();
}

// The context is the region pointer that BuildTabs handed to SetCallback. The tab is read from the
// strip's selection, not from the click argument.
void CReportListChartRegion::TabCallback(uintptr_t context, UINT message, const STabClick*, const CPoint*)
{
    auto* self = reinterpret_cast<CReportListChartRegion*>(context);
    if (message == CQVTabRegion::kMsgTabClicked)
        self->OnTabClicked(self->m_tabs.GetCurSel());
}

// Empty lists get no tab, so a tab index can differ from the index in the manager's tabLists:
// lists of 3, 0 and 1 blocks give two tabs, the first starting on its list[1], the second on its
// list[0]. Rows are not loaded here; that is left to Refresh.
int CReportListChartRegion::FillList()
{
    tabs.clear();
    if (CReportListCtrlManager* manager = GetManager())
        for (const std::vector<CSecBlock*>& list : manager->tabLists) {
            if (list.empty())
                continue;
            SListTabItem tab;
            tab.blocks = list;
            tab.currentBlock = list.size() > 1 ? list[1] : list[0];
            tabs.push_back(std::move(tab));
        }
    // The tab from the layout is used once and then reset to -1. An index out of range falls back
    // to 0: a pending 5 with three tabs selects tab 0.
    currentTab = m_nPendingTab >= 0 && m_nPendingTab < int(tabs.size()) ? m_nPendingTab : 0;
    m_nPendingTab = -1;
    BuildTabs();
    m_nFirstRow = 0;
    m_scrollBar.SetScrollPos(0, FALSE);
    m_pSelected = nullptr;
    return 1;
}

// The ▲ marks a tab that has more than one block to choose from.
void CReportListChartRegion::SetTabCaption(int tab, const std::string& name)
{
    if (tab < 0 || tab >= int(tabs.size()))
        return;
    m_tabs.SetTabText(tab, tabs[size_t(tab)].blocks.size() > 1 ? name + "▲" : name);
}

// Without tabs the strip stays as it was. Setup gets an empty rectangle because RecalcLayout
// places the strip later. The callback is attached last, after the captions and the selection are
// in place.
bool CReportListChartRegion::BuildTabs()
{
    if (tabs.empty())
        return false;
    m_tabs.Setup(CRect(), reinterpret_cast<uintptr_t>(this), TRUE, int(tabs.size()), CQVTabRegion::kStyleChamfered,
                 FALSE, FALSE);
    m_tabs.SetTabCount(int(tabs.size()));
    for (size_t i = 0; i < tabs.size(); ++i)
        SetTabCaption(int(i), tabs[i].currentBlock ? tabs[i].currentBlock->GetName() : std::string());
    if (currentTab >= 0 && currentTab < int(tabs.size()))
        m_tabs.SetCurSel(currentTab);
    m_tabs.SetCallback(&CReportListChartRegion::TabCallback, reinterpret_cast<uintptr_t>(this));
    return true;
}

// A click on a tab whose block is already shown does nothing. The selection is dropped here
// because ShowBlock resets the scroll position but leaves m_pSelected alone.
void CReportListChartRegion::OnTabClicked(int tab)
{
    if (tab < 0 || tab >= int(tabs.size()) || tabs[size_t(tab)].currentBlock == m_pCurrentBlock)
        return;
    currentTab = tab;
    m_nFirstRow = 0;
    m_pSelected = nullptr;
    ShowBlock(tabs[size_t(tab)].currentBlock, tab, TRUE);
    NotifyOwner();
}

// With a tab index given, just the range is checked, not whether that tab holds the block. The
// block is stored in the tab before Refresh runs, since Refresh takes m_pCurrentBlock back from
// the tab.
BOOL CReportListChartRegion::ShowBlock(CSecBlock* block, int tab, BOOL refresh)
{
    if (!block)
        return FALSE;
    // A tab holds a block that is in its list or is a direct child of one in the list; deeper
    // levels are not searched.
    auto holds = [block](const SListTabItem& item) {
        for (const CSecBlock* b : item.blocks)
            if (b == block || std::find(b->Children().begin(), b->Children().end(), block) != b->Children().end())
                return true;
        return false;
    };
    if (tab < 0) {
        for (size_t i = 0; i < tabs.size() && tab < 0; ++i)
            if (holds(tabs[i]))
                tab = int(i);
        if (tab < 0)
            return FALSE;
    } else if (tab >= int(tabs.size())) {
        return FALSE;
    }
    tabs[size_t(tab)].currentBlock = block;
    currentTab = tab;
    m_tabs.SetCurSel(tab);
    currentBlock = m_pCurrentBlock = block;
    SetTabCaption(tab, block->GetName());
    m_nFirstRow = 0;
    m_scrollBar.SetScrollPos(0, FALSE);
    if (refresh) {
        Refresh();
        Invalidate();
    }
    return TRUE;
}

// The list info counts rows from 1 while m_nFirstRow counts from 0. With m_nFirstRow 20 and 10
// rows per page it asks for firstRow 21, lastRow 30 and 20 rows to load; before a layout, with 0
// rows per page, it still asks for 2. If the load fails, the former row count and scroll range
// stay.
void CReportListChartRegion::Refresh()
{
    CReportListCtrlManager* manager = GetManager();
    if (tabs.empty() || !manager)
        return;
    firstRow = uint32_t(m_nFirstRow + 1);
    rowsToLoad = uint32_t(2 * std::max(m_nRowsPerPage, 1));
    lastRow = uint32_t(m_nFirstRow + m_nRowsPerPage);
    if (manager->LoadListData(*this)) {
        if (currentTab >= 0 && currentTab < int(tabs.size()))
            m_pCurrentBlock = tabs[size_t(currentTab)].currentBlock;
        m_nRowCount = int(rowCount);
        m_scrollBar.SetRange(m_nRowCount, FALSE);
    }
}

// The base lays out the whole region first, then the tab strip is cut from the bottom and the list
// and scroll bar end at its top. Rows per page must be computed after that cut: a list 205 high
// with rows of 20 holds 10. Without tabs the base layout stands.
void CReportListChartRegion::RecalcLayout()
{
    CReportRegionBase::RecalcLayout();
    if (tabs.empty())
        return;
    const CRect strip(m_rcData.left, m_rcRegion.bottom - kTabHeight, m_rcData.right, m_rcRegion.bottom);
    m_tabs.SetRect(&strip);
    m_tabs.LayoutTabs();
    m_rcList.bottom = strip.top;
    m_rcScrollBar.bottom = strip.top;
    m_scrollBar.SetRect(&m_rcScrollBar);
    m_scrollBar.Layout();
    m_nRowsPerPage = m_nRowHeight > 0 ? std::max(0, m_rcList.Height() / m_nRowHeight) : 0;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);
    LayoutColumns(ShownColumnCount());
}

void CReportListChartRegion::Draw(CDC* dc)
{
    CFont* oldFont = dc->SelectObject(ChartFont(CHART_FONT_CHART));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    dc->FillSolidRect(m_rcCaption, ChartColor(CHART_CLR_TAB_BACK));
    m_tabs.Draw(dc);
    DrawScrollBar(dc);
    DrawCaptionParts(dc);
    // Laid out again because a Refresh since the last RecalcLayout may have loaded a different
    // number of columns.
    LayoutColumns(ShownColumnCount());
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    int fitted = 0;
    // Header c shows loadedColumns[c - 1], as column 0 is the row head. The first empty rectangle
    // ends the loop, and fitted then tells the grid lines where the last drawn column ends.
    for (size_t c = 0; c <= loadedColumns.size() && c < m_arrColumnRects.size(); ++c, ++fitted) {
        const CRect& r = m_arrColumnRects[c];
        if (r.IsRectEmpty())
            break;
        dc->DrawText(c == 0 ? FirstHeaderCaption() : loadedColumns[c - 1].caption, r, centred);
    }
    const int captionBottom = m_rcCaption.bottom + 1;
    // A row's place comes from its 1-based position, not from its index. With m_nFirstRow 20 and
    // rows of 18, position 22 is drawn from 18 to 36 below the caption. More rows may be loaded
    // than fit, so those outside the list are skipped.
    for (size_t k = 0; k < loadedRows.size() && k < loadedCells.size(); ++k) {
        const int r = int(loadedRows[k].position);
        const int top = (r - m_nFirstRow - 1) * m_nRowHeight + captionBottom;
        const int bottom = (r - m_nFirstRow) * m_nRowHeight + captionBottom;
        if (top < captionBottom || bottom > m_rcList.bottom)
            continue;
        // The highlight is matched by security, so it follows the security when its row moves.
        if (m_pSelected && loadedRows[k].security == m_pSelected)
            dc->FillSolidRect(CRect(m_rcData.left + 1, top, m_rcList.right, bottom - 3), ChartColor(CHART_CLR_HIGHLIGHT));
        dc->SetTextColor(ChartColor(1));
        CRect head = m_arrColumnRects[0];
        head.top = top + 3;
        head.bottom = bottom;
        DrawRowHead(dc, head, k, r);
        const SListRowCells& cells = loadedCells[k];
        for (size_t j = 0; j < cells.size() && j + 1 < m_arrColumnRects.size(); ++j) {
            CRect cell = m_arrColumnRects[j + 1];
            if (cell.IsRectEmpty())
                break;
            cell.top = top + 3;
            cell.bottom = bottom;
            cell.DeflateRect(2, 0);
            dc->SetTextColor(ChartColor(ReportStateColor(cells[j].state, false)));
            dc->DrawText(cells[j].text, cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (m_bGridLines && fitted > 0) {
            dc->MoveTo(m_rcList.left, bottom);
            dc->LineTo(m_arrColumnRects[size_t(fitted - 1)].right, bottom);
        }
    }
    dc->SelectObject(oldPen);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CReportListChartRegion::DrawRowHead(CDC* dc, const CRect& cell, size_t, int r)
{
    dc->DrawText(Format("%d", r), cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The new sort goes to m_sort, which SaveProps writes, and to sortColumn and sortOrder, which
// travel with the list info into LoadListData. The two must stay in step. Nothing is reloaded
// here.
void CReportListChartRegion::OnHeaderClicked(int column)
{
    if (column > int(loadedColumns.size()))
        return;
    m_sort = NextListSort(m_sort, uint32_t(column));
    sortColumn = int32_t(m_sort.column);
    sortOrder = m_sort.direction;
}

// The row is a 0-based index in the whole block, while loadedRows starts at the first visible row:
// row 25 with m_nFirstRow 20 is loadedRows[5]. A row of -1 clears the selected security.
void CReportListChartRegion::OnRowPressed(int row)
{
    m_pSelected = nullptr;
    const int k = row - m_nFirstRow;
    if (row >= 0 && k >= 0 && size_t(k) < loadedRows.size()) {
        m_nSelectedRow = row;
        m_pSelected = loadedRows[size_t(k)].security;
    }
}

// Clicks in the strip go to the tabs, and a change of tab comes back through TabCallback. Without
// tabs the strip has not been placed by RecalcLayout, so it is not tested.
void CReportListChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    const CRect& strip = m_tabs.GetRegionRect();
    if (!tabs.empty() && x >= strip.left && x < strip.right && y >= strip.top && y < strip.bottom) {
        m_tabs.OnLButtonDown(flags, x, y);
        Invalidate();
        return;
    }
    CReportRegionBase::OnLButtonDown(flags, x, y);
}

// The row is selected before the menu opens because most board commands act on m_pSelected. Below
// the last row -1 is passed: with 23 rows and m_nFirstRow 20, k = 3 is already past the end.
void CReportListChartRegion::OnRButtonDown(UINT flags, int x, int y)
{
    if (y >= m_rcList.top && y < m_rcList.bottom && m_nRowHeight > 0) {
        const int k = (y - m_rcList.top) / m_nRowHeight;
        OnRowPressed(k < std::min(m_nRowsPerPage, int(rowCount) - m_nFirstRow) ? m_nFirstRow + k : -1);
        Invalidate();
        ShowPopupMenu(ViewWnd(), x, y);
    }
}

// Uses the same hit test as the right button, but a double click below the last row leaves the
// selection as it is.
void CReportListChartRegion::OnLButtonDblClk(UINT flags, int x, int y)
{
    if (y < m_rcList.top || y >= m_rcList.bottom || m_nRowHeight <= 0)
        return;
    const int k = (y - m_rcList.top) / m_nRowHeight;
    if (k >= std::min(m_nRowsPerPage, int(rowCount) - m_nFirstRow))
        return;
    OnRowPressed(m_nFirstRow + k);
    if (m_pSelected)
        OpenSecurity(m_pSelected);
}

void CReportListChartRegion::OpenSecurity(CSecurities* security)
{
    if (IMainFrameServices* frame = GetMainFrameServices(); frame && security)
        frame->ShowSecurityInChart(security, 0, 0, "", -1);
}

// Outside the list rows the virtual ShowCaptionMenu takes over, so a derived kind can offer its
// own menu there.
BOOL CReportListChartRegion::ShowPopupMenu(CWnd*, int x, int y)
{
    if (y < m_rcList.top || y >= m_rcList.bottom) {
        ShowCaptionMenu(x, y);
        return TRUE;
    }
    CMenu menu;
    menu.CreatePopupMenu();
    for (const SBoardCommand& c : kBoardCommands)
        menu.AppendMenu(MF_STRING | (c.id == kCmdGridLines && m_bGridLines ? UINT(MF_CHECKED) : 0u), c.id, c.text);
    TrackRegionMenu(menu, x, y);
    return TRUE;
}

void CReportListChartRegion::ShowCaptionMenu(int x, int y)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | (m_bGridLines ? UINT(MF_CHECKED) : 0u), kCmdGridLines, "显示网格线");
    TrackRegionMenu(menu, x, y);
}

BOOL CReportListChartRegion::OnCommand(UINT id)
{
    if (id >= kFirstBoardCommand && id <= kLastBoardCommand) {
        OnBoardCommand(id);
        return TRUE;
    }
    return CReportRegionBase::OnCommand(id);
}

// The grid switch works without a selected row, so it is handled before the test of m_pSelected.
void CReportListChartRegion::OnBoardCommand(UINT id)
{
    if (id == kCmdCopyData)
        return;
    if (id == kCmdGridLines) {
        m_bGridLines = !m_bGridLines;
        Invalidate();
        NotifyOwner();
        return;
    }
    if (!m_pSelected)
        return;
    for (const SBoardCommand& c : kBoardCommands)
        if (c.id == id) {
            // The accelerator is cut off for the message: "定位证券(&D)" becomes "定位证券".
            std::string name = c.text;
            if (const size_t amp = name.find("(&"); amp != std::string::npos)
                name.resize(amp);
            QVMessageBox("「" + name + "」尚未提供", MB_OK | MB_ICONINFORMATION);
            return;
        }
}

// Calls CSheetRegionBaseWnd directly, then needs a CChartReportLytObj of the same window kind; on
// a mismatch the base part has already been loaded. The tab is just remembered for FillList, as
// the tabs may not exist yet. A stored order other than ascending counts as descending, and a
// negative sort column becomes 0 in m_sort.
BOOL CReportListChartRegion::LoadProps(CSavePropObj* record)
{
    if (!CSheetRegionBaseWnd::LoadProps(record))
        return FALSE;
    auto* own = dynamic_cast<CChartReportLytObj*>(record);
    if (!own || record->m_wWindowKind != m_wKind)
        return FALSE;
    m_dwStandardTabs = own->m_dwSourceMode;
    m_nPendingTab = int(own->m_dwBoardWord);
    sortColumn = int32_t(own->m_dwSortColumn);
    sortOrder = own->m_dwSortOrder == kSortAscending ? kSortAscending : kSortDescending;
    m_sort = {uint32_t(std::max(sortColumn, 0)), sortOrder};
    return TRUE;
}

// Writes the fields LoadProps reads. The tab is saved as an index among the tabs built, so it can
// select another tab if the manager's lists have changed by the next FillList.
BOOL CReportListChartRegion::SaveProps(CSavePropObj* record)
{
    if (!CSheetRegionBaseWnd::SaveProps(record))
        return FALSE;
    auto* own = dynamic_cast<CChartReportLytObj*>(record);
    if (!own || record->m_wWindowKind != m_wKind)
        return FALSE;
    own->m_dwSourceMode = m_dwStandardTabs;
    own->m_dwBoardWord = uint32_t(std::max(currentTab, 0));
    own->m_dwSortColumn = m_sort.column;
    own->m_dwSortOrder = m_sort.direction;
    return TRUE;
}

