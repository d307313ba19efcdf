/*
 * Shows a sortable, scrolling list of block-analysis results for the group chosen on the bottom
 * tabs. SelectGroup fills m_arrBlocks, StartAnalysis hands snapshots of them to the worker, and
 * the posted done message leads through OnAnalysisDone to Refresh, which loads one page for Draw
 * to paint. m_bStarted tells Refresh whether to start a calculation or only reload the page, and
 * no page is loaded while the worker runs. A tab change selects and calculates anew; a double
 * click passes the block to a linked board or the quote list.
 */
#include "analysis/ui/ReportAnalRegion.h"

#include "analysis/ui/ReportCellText.h"
#include "analysis/ui/ReportListChartRegion.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/text/Format.h"
#include "quotelists/ui/SecReportListWnd.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/PanelRecords.h"
#include "shell/layout/WindowKinds.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"

#include <algorithm>

namespace {

constexpr int kNameWidth = 90, kIndustryNameWidth = 190;
constexpr unsigned kAllKinds = 63048;     // "全部类型"
constexpr unsigned kSelfSelected = 62800; // "自选股"
// Both names are compared with the kinds' own names in SelectGroup, so they must match them
// character for character.
const char* const kIndustryKind = "证监会行业";
const char* const kIndexKind = "指数板块";
// Index 0 is the row-number column and index 1 the name column, which RecalcLayout overwrites with
// 90 or 190.
const int kDefaultWidths[] = {30, 90, 55, 65, 65, 65, 80, 80, 65, 65, 80, 70};

} // namespace

CReportAnalRegion::CReportAnalRegion(CSheetRegionContainer* container)
    : CReportRegionBase(kKind, kBlkAnaSlots, 30, 200)
{
    m_pContainer = container;
    m_strTitle = "板块分析";
    m_strShortTitle = "板块";
    m_strIconLetter = "板";
    m_strHint = "热门板块排名分析列表(点右键设置)";
    for (size_t i = 0; i < std::size(kDefaultWidths); ++i)
        m_arrColumnWidths[i] = kDefaultWidths[i];
    m_sort = {0, kSortAscending};
    m_tabs.m_bOwnedByWindow = 0;
}

CReportAnalRegion::~CReportAnalRegion()
{
    // The manager heard from is the program's as long as it lives.
    if (m_pBlockManager && m_pBlockManager == CSecBlockManager::GetGlobal())
        m_pBlockManager->RemoveBlockDeletingListener(m_blockListener);
    // The run stops and is joined before the analysis it works on goes.
    m_worker.Stop();
    // A gone view detached this region only: its tab strip must not tell the view either.
    if (!m_pOwner)
        m_tabs.DetachOwner();
}

int CReportAnalRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (CReportRegionBase::OnCreate(owner, mode) == -1)
        return -1;
    if (!m_tabs.Create(&m_rcRegion, owner, mode))
        return -1;
    // The tabs need their texts before SelectGroup runs, as it looks a kind up by the text of its
    // tab.
    BuildGroupTabs();
    // m_pBlockManager also marks that the listener is registered: a second OnCreate adds no second
    // one, and the destructor knows which manager to leave.
    if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal(); blocks && !m_pBlockManager) {
        m_pBlockManager = blocks;
        m_blockListener = blocks->AddBlockDeletingListener([this](CSecBlock& block) { OnBlockDeleting(block); });
    }
    m_analysis.Initialize();
    // m_nGroupTab may already hold the tab read by LoadProps. An index beyond the present tabs
    // leaves the group empty, and StartAnalysis then returns at once.
    SelectGroup(m_nGroupTab);
    m_tabs.SetCurSel(m_nGroupTab);
    ResumeAutoRefresh();
    // The blocks are chosen now: the first calculation starts (the layout
    // would start it too, but a window may be laid out before its regions exist).
    StartAnalysis();
    return 0;
}

void CReportAnalRegion::TabCallback(uintptr_t context, UINT message, const STabClick*, const CPoint*)
{
    // The context is the this pointer that BuildGroupTabs passed to SetCallback.
    if (message == CQVTabRegion::kMsgTabClicked)
        reinterpret_cast<CReportAnalRegion*>(context)->OnGroupTabChanged();
}

bool CReportAnalRegion::BuildGroupTabs()
{
    if (m_wFixedSet != 0)
        return false;
    // Tab 0 must stay the one for all kinds, since SelectGroup tests for index 0. Null kinds get
    // no tab, so a tab's position can differ from its kind's position in the manager's list.
    std::vector<std::string> texts = {LoadResString(kAllKinds)};
    if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
        for (const CSecBlock* kind : blocks->GetKindList())
            if (kind)
                texts.push_back(kind->GetName());
    m_tabs.Setup(CRect(), reinterpret_cast<uintptr_t>(this), TRUE, int(texts.size()), CQVTabRegion::kStyleChamfered,
                 FALSE, FALSE);
    m_tabs.SetTabCount(int(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        m_tabs.SetTabText(int(i), texts[i]);
    m_tabs.SetCallback(&CReportAnalRegion::TabCallback, reinterpret_cast<uintptr_t>(this));
    return true;
}

void CReportAnalRegion::OnGroupTabChanged()
{
    if (m_wFixedSet != 0)
        return;
    m_nGroupTab = m_tabs.GetCurSel();
    SelectGroup(m_nGroupTab);
    StartAnalysis();
}

void CReportAnalRegion::AppendUnique(CSecBlock* block)
{
    if (!block)
        return;
    // Blocks count as equal by name, not by pointer: when two kinds hold a block of the same name,
    // the first one met is kept.
    for (const CSecBlock* held : m_arrBlocks)
        if (held->GetName() == block->GetName())
            return;
    m_arrBlocks.push_back(block);
}

// Replaces the group with the blocks of the tab and scrolls to the top. The old group is cleared
// first, so a missing manager or an index outside the tabs returns false with an empty group. The
// loaded page is not touched here.
bool CReportAnalRegion::SelectGroup(int index)
{
    m_bIndustryMode = false;
    m_arrBlocks.clear();
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    if (!blocks)
        return false;
    if (index == 0) {
        for (CSecBlock* kind : blocks->GetKindList())
            if (kind && kind->GetName() != kIndustryKind && kind->GetName() != kIndexKind)
                for (CSecBlock* child : kind->Children())
                    AppendUnique(child);
    } else if (index >= 1 && index < m_tabs.GetTabCount()) {
        const std::string text = m_tabs.GetTabText(index);
        if (text == LoadResString(kSelfSelected)) {
            // Here the listed blocks themselves form the group, not their children, and equal
            // names are not filtered out.
            for (CSecBlock* self : blocks->GetSelfSelectedList())
                if (self)
                    m_arrBlocks.push_back(self);
        } else {
            // Only the flag is set here; the wider name column appears when RecalcLayout next
            // runs.
            m_bIndustryMode = text == kIndustryKind;
            if (CSecBlock* kind = blocks->GetBlocksOfKind(text))
                for (CSecBlock* child : kind->Children())
                    AppendUnique(child);
        }
    } else {
        return false;
    }
    ResetScroll();
    return true;
}

int CReportAnalRegion::ResetScroll()
{
    m_scrollBar.SetScrollPos(0, TRUE);
    m_nFirstRow = 0;
    return 1;
}

CSecBlock* CReportAnalRegion::FindBlockByName(const std::string& name) const
{
    for (CSecBlock* block : m_arrBlocks)
        if (block->GetName() == name)
            return block;
    return nullptr;
}

// Starts one run over the present group. With an empty group or a fixed set it does nothing and
// leaves m_bStarted as it was.
void CReportAnalRegion::StartAnalysis()
{
    if (m_arrBlocks.empty() || m_wFixedSet != 0)
        return;
    // The flag is set before the Refresh below, which would otherwise call back into this method
    // instead of going on to the page.
    m_bStarted = true;
    // A run in progress is left to finish and no second one is queued. A group chosen meanwhile
    // needs a later Recalculate to be calculated.
    if (m_worker.IsRunning())
        return;
    ShowProgress(true);
    // The callbacks capture the window handle by value and not the region. They only post
    // messages, so the worker never touches the region's members through them.
    const CWndHandle bar = m_progress.GetHandle();
    SSectorAnalysisJob job;
    job.analysis = &m_analysis;
    // The worker's own snapshots: the group may change, and a block go, meanwhile.
    job.blocks = SnapshotBlkAnaBlocks(m_arrBlocks);
    job.progress.setRange = [bar](int low, int high) { bar.PostMessage(WM_REPORT_PROGRESS_RANGE, WPARAM(low), LPARAM(high)); };
    job.progress.setPos = [bar](int pos) { bar.PostMessage(WM_REPORT_PROGRESS_POS, WPARAM(pos)); };
    job.progress.step = [bar](int delta) { bar.PostMessage(WM_REPORT_PROGRESS_STEP, WPARAM(delta)); };
    job.done = [bar](bool computed) { bar.PostMessage(WM_REPORT_WORKER_DONE, kKind, computed ? 1 : 0); };
    m_worker.Start(std::move(job));
    Refresh();
}

void CReportAnalRegion::OnBlockDeleting(CSecBlock& block)
{
    std::erase(m_arrBlocks, &block);
    if (m_pSelectedBlock == &block)
        m_pSelectedBlock = nullptr;
    // The row stays on the page with a null block: pressing it clears the selection, and a double
    // click on it opens nothing.
    for (SSectorRowHead& head : m_page.heads)
        if (head.block == &block)
            head.block = nullptr;
    // The analysis belongs to the worker during a run, so its handles are cleared in
    // OnAnalysisDone. By then the noted pointers may be addresses of deleted blocks, to be
    // compared but not followed.
    if (m_worker.IsRunning())
        m_goneDuringRun.push_back(&block);
    else
        m_analysis.ForgetBlock(&block);
    Invalidate();
}

void CReportAnalRegion::OnAnalysisDone(bool)
{
    // The run is finished first, because the analysis may be changed only after it, and the
    // deleted blocks are forgotten before Refresh loads rows that could still name them.
    m_worker.Finish();
    for (const CSecBlock* gone : m_goneDuringRun)
        m_analysis.ForgetBlock(gone);
    m_goneDuringRun.clear();
    Refresh();
    Invalidate();
}

void CReportAnalRegion::Recalculate()
{
    // Clearing the flag makes Refresh take its StartAnalysis branch; with the flag set it would
    // only load the page from the last results.
    m_bStarted = false;
    Refresh();
}

void CReportAnalRegion::Refresh()
{
    if (m_arrBlocks.empty())
        return;
    if (!m_bStarted) {
        StartAnalysis();
        return;
    }
    // The page counts rows from 1 while m_nFirstRow counts from 0. With m_nFirstRow 10 and 20 rows
    // per page it asks for rows 11 to 30, and for 40 rows to load.
    m_page.firstRow = uint32_t(m_nFirstRow + 1);
    m_page.lastRow = uint32_t(m_nFirstRow + m_nRowsPerPage);
    m_page.rowsToLoad = uint32_t(2 * std::max(m_nRowsPerPage, 1));
    // When nothing is loaded, as during a run, the row count and the scroll range keep their last
    // values.
    if (LoadData()) {
        m_nRowCount = int(m_page.rowCount);
        m_scrollBar.SetRange(m_nRowCount, FALSE);
    }
}

int CReportAnalRegion::LoadData()
{
    if (m_worker.IsRunning())
        return 0;
    m_page.fixedSet = m_wFixedSet;
    m_page.sortColumn = m_sort.column;
    m_page.sortOrder = m_sort.direction;
    return m_manager.LoadSectorPage(m_analysis, m_page) ? 1 : 0;
}

void CReportAnalRegion::RecalcLayout()
{
    CReportRegionBase::RecalcLayout();
    // The width must be set before LayoutColumns below uses it.
    m_arrColumnWidths[1] = m_bIndustryMode ? kIndustryNameWidth : kNameWidth;
    const CRect strip(m_rcRegion.left, m_rcRegion.bottom - kTabHeight, m_rcRegion.right, m_rcRegion.bottom);
    m_tabs.SetRect(&strip);
    m_tabs.LayoutTabs();
    // The base class has laid the list out first; here its bottom moves up to make room for the
    // tab strip. The scroll bar and the rows per page follow from the new height: a list 205 high
    // with rows of 20 holds 10 whole rows.
    m_rcList.bottom = m_rcRegion.bottom - kTabHeight;
    m_rcScrollBar.bottom = m_rcList.bottom;
    m_scrollBar.SetRect(&m_rcScrollBar);
    m_scrollBar.Layout();
    m_nRowsPerPage = m_nRowHeight > 0 ? std::max(0, m_rcList.Height() / m_nRowHeight) : 0;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);
    // The extra column is the row number, which is not among the page's columns.
    LayoutColumns(int(m_page.columns.size()) + 1);
    if (!m_bStarted)
        StartAnalysis();
}

void CReportAnalRegion::Draw(CDC* dc)
{
    CFont* oldFont = dc->SelectObject(ChartFont(CHART_FONT_CHART));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    dc->FillSolidRect(m_rcCaption, ChartColor(CHART_CLR_TAB_BACK));
    m_tabs.Draw(dc);
    DrawScrollBar(dc);
    DrawCaptionParts(dc);
    LayoutColumns(int(m_page.columns.size()) + 1);
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    // Column 0 is the row number, so header c shows page column c - 1. The first empty rectangle
    // ends the header, and the cell loop below stops the same way.
    for (size_t c = 0; c <= m_page.columns.size() && c < m_arrColumnRects.size(); ++c) {
        const CRect& r = m_arrColumnRects[c];
        if (r.IsRectEmpty())
            break;
        dc->DrawText(c == 0 ? std::string("序号") : m_page.columns[c - 1].caption, r, centred);
        dc->MoveTo(r.right - 1, r.top);
        dc->LineTo(r.right - 1, r.bottom);
    }
    const int captionBottom = m_rcCaption.bottom + 1;
    // FitCellText must measure with the font the cells are drawn in, so its description is taken
    // from the context after the chart font is selected.
    LOGFONT font{};
    if (CFont* f = dc->GetCurrentFont())
        f->GetLogFont(&font);
    for (size_t k = 0; k < m_page.heads.size() && k < m_page.cells.size(); ++k) {
        const int r = int(m_page.heads[k].row);
        // Row numbers start at 1. With m_nFirstRow 10 and a row height of 20, row 11 begins at
        // captionBottom and row 12 begins 20 below it.
        const int top = (r - m_nFirstRow - 1) * m_nRowHeight + captionBottom;
        const int bottom = (r - m_nFirstRow) * m_nRowHeight + captionBottom;
        // The page may hold more rows than fit, as Refresh asks for twice the visible number; a
        // row that would be cut off at the bottom is not drawn.
        if (top < captionBottom || bottom > m_rcList.bottom)
            continue;
        if (m_pSelectedBlock && m_page.heads[k].block == m_pSelectedBlock)
            dc->FillSolidRect(CRect(m_rcList.left + 1, top, m_rcList.right, bottom - 3), ChartColor(CHART_CLR_HIGHLIGHT));
        dc->SetTextColor(ChartColor(1));
        CRect number = m_arrColumnRects[0];
        number.top = top + 3;
        number.bottom = bottom;
        dc->DrawText(Format("%d", r), number, centred);
        const auto& cells = m_page.cells[k];
        for (size_t j = 0; j < cells.size() && j + 1 < m_arrColumnRects.size(); ++j) {
            CRect cell = m_arrColumnRects[j + 1];
            if (cell.IsRectEmpty())
                break;
            cell.top = top + 3;
            cell.bottom = bottom;
            cell.DeflateRect(2, 0);
            dc->SetTextColor(ChartColor(ReportStateColor(cells[j].state, true)));
            // Names are cut between characters to their column, on the copy drawn.
            const std::string text =
                cells[j].state == SECTOR_CELL_NAME ? FitCellText(font, cells[j].text, cell.Width()) : cells[j].text;
            dc->DrawText(text, cell, (j == 0 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    dc->SelectObject(oldPen);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CReportAnalRegion::OnHeaderClicked(int column)
{
    // Equality is allowed because column 0 is the row number: with 11 page columns, header 11 is
    // the last valid one.
    if (column > int(m_page.columns.size()))
        return;
    m_sort = NextSectorSort(m_sort, uint32_t(column));
}

void CReportAnalRegion::OnRowPressed(int row)
{
    if (row < 0)
        return;
    m_nSelectedRow = row;
    // The row counts from 0 over the whole list, while heads holds the loaded page: with
    // m_nFirstRow 10, row 12 is heads[2].
    const int k = row - m_nFirstRow;
    if (k >= 0 && size_t(k) < m_page.heads.size())
        m_pSelectedBlock = m_page.heads[size_t(k)].block;
}

void CReportAnalRegion::OnLButtonDown(UINT flags, int x, int y)
{
    // The strip lies inside the region, so its clicks are taken out before the base class sees
    // them.
    const CRect& strip = m_tabs.GetRegionRect();
    if (x >= strip.left && x < strip.right && y >= strip.top && y < strip.bottom) {
        m_tabs.OnLButtonDown(flags, x, y);
        Invalidate();
        return;
    }
    CReportRegionBase::OnLButtonDown(flags, x, y);
}

void CReportAnalRegion::OnLButtonDblClk(UINT flags, int x, int y)
{
    if (y < m_rcList.top || y >= m_rcList.bottom || x < m_rcList.left + 2 || x >= m_rcList.right)
        return;
    const int k = m_nRowHeight > 0 ? (y - m_rcList.top) / m_nRowHeight : -1;
    // The last page may be short: with 25 rows, m_nFirstRow 20 and 10 rows per page, only k from 0
    // to 4 hits a row.
    if (k < 0 || k >= std::min(m_nRowsPerPage, int(m_page.rowCount) - m_nFirstRow))
        return;
    OnRowPressed(m_nFirstRow + k);
    Invalidate();
    if (m_pSelectedBlock)
        OpenBlock(m_pSelectedBlock);
}

// Looks at the window's own regions and at the sheets inside its containers, and returns the first
// board with the same link group, or null.
CReportListChartRegion* CReportAnalRegion::FindLinkedBoard() const
{
    IRegionChildWindow* window = GetChildWindow();
    if (!window)
        return nullptr;
    for (CBaseChartRegion* region : window->GetRegions()) {
        if (auto* board = dynamic_cast<CReportListChartRegion*>(region); board && board->LinkGroup() == LinkGroup())
            return board;
        if (auto* container = dynamic_cast<CSheetRegionContainer*>(region))
            for (CSheetRegionBaseWnd* sheet : container->Regions())
                if (auto* board = dynamic_cast<CReportListChartRegion*>(sheet); board && board->LinkGroup() == LinkGroup())
                    return board;
    }
    return nullptr;
}

void CReportAnalRegion::OpenBlock(CSecBlock* block)
{
    if (!block)
        return;
    // A board that refuses the block is passed over, and the quote list is tried as if there were
    // no board.
    if (CReportListChartRegion* board = FindLinkedBoard(); board && board->ShowBlock(block, -1, TRUE)) {
        board->NotifyOwner();
        return;
    }
    auto* window = dynamic_cast<CLogicChildWindow*>(GetChildWindow());
    CLogicWorkSpace* workspace = window ? window->m_pWorkSpace : nullptr;
    CLogicChildWindow* list = workspace ? workspace->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
    // Each missing link, from the window to the list region, makes this null, and the double click
    // then has no effect beyond the selection.
    auto* listRegion = list ? dynamic_cast<CSecReportListWnd*>(list->FindRegionByKind(WK_QUOTE_LIST)) : nullptr;
    if (listRegion && listRegion->ShowBlock(block))
        if (IChildWindowHost* host = workspace->GetHost())
            host->ShowChildFrame(list, true);
}

BOOL CReportAnalRegion::ShowPopupMenu(CWnd*, int x, int y)
{
    // The settings are the caption row's; below it there is no menu.
    if (y < m_rcCaption.top || y >= m_rcList.top)
        return FALSE;
    ShowCaptionMenu(x, y);
    return TRUE;
}

void CReportAnalRegion::ShowCaptionMenu(int x, int y)
{
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kCmdRefresh, "刷新(&S)");
    menu.AppendMenu(MF_STRING | (m_bAutoRefresh ? UINT(MF_CHECKED) : 0u), kCmdAutoRefresh, "自动刷新(&R)");
    TrackRegionMenu(menu, x, y);
}

BOOL CReportAnalRegion::OnCommand(UINT id)
{
    // The base class gets the command first, so an id it handles never reaches the two tests
    // below.
    if (CReportRegionBase::OnCommand(id))
        return TRUE;
    if (id == kCmdRefresh)
        Recalculate();
    else if (id == kCmdAutoRefresh)
        ToggleAutoRefresh();
    return FALSE;
}

BOOL CReportAnalRegion::LoadProps(CSavePropObj* record)
{
    if (!CSheetRegionBaseWnd::LoadProps(record))
        return FALSE;
    // The base properties are already loaded when this check fails; only the region's own settings
    // stay unchanged.
    auto* own = dynamic_cast<CReportAnaLytObj*>(record);
    if (!own || record->m_wWindowKind != kKind)
        return FALSE;
    m_wFixedSet = own->m_wTabMode;
    m_sort.column = own->m_dwSortColumn;
    // Any stored value other than descending is read as ascending, so m_sort never holds an
    // unknown direction.
    m_sort.direction = own->m_dwSortOrder == kSortDescending ? kSortDescending : kSortAscending;
    m_nRefreshInterval = ClampRefreshInterval(own->m_dwRefreshInterval);
    m_bAutoRefresh = own->m_bAutoRefresh != 0;
    // A stored 0xFFFFFFFF reads as -1 and keeps the present tab. The index is only remembered
    // here; OnCreate selects the group.
    if (int32_t(own->m_dwSelectedTab) >= 0)
        m_nGroupTab = int(own->m_dwSelectedTab);
    return TRUE;
}

BOOL CReportAnalRegion::SaveProps(CSavePropObj* record)
{
    if (!CSheetRegionBaseWnd::SaveProps(record))
        return FALSE;
    auto* own = dynamic_cast<CReportAnaLytObj*>(record);
    if (!own || record->m_wWindowKind != kKind)
        return FALSE;
    own->m_wTabMode = m_wFixedSet;
    own->m_dwSortColumn = m_sort.column;
    own->m_dwSortOrder = m_sort.direction;
    own->m_dwRefreshInterval = m_nRefreshInterval;
    own->m_bAutoRefresh = m_bAutoRefresh ? 1 : 0;
    own->m_dwSelectedTab = uint32_t(m_nGroupTab);
    return TRUE;
}

