/*
 * Computes statistics over a period for the members of the current block on a worker and shows
 * them in the board's list. Refresh marks a run as due when the block has changed, and
 * StartCalculation copies the list state to m_calc, takes a snapshot of the block and starts the
 * worker. The worker reports by posting to the progress bar; OnWorkerDone then moves the results
 * from m_calc into the region, sorts them and lays the list out again. While a run is going,
 * m_calc belongs to it and must not be changed.
 */
#include "analysis/ui/ReportRangeStatRegion.h"

#include "analysis/RangeStatRows.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "quotelists/ui/SetTimeRangeDlg.h"
#include "shell/layout/ReportListRecords.h"

#include <algorithm>

namespace {

// Indexes passed to ChartColor for the three parts of the title line; the note after them uses the
// label's colour.
constexpr int kTitleColour = 9;
constexpr int kLabelColour = 1;
constexpr int kPeriodColour = 24;
const char* const kDataNote = "(本报表基于本地日线数据计算，请确保数据完整，点右键操作)";

// An entry with a null text becomes a separator in ShowMenuOf.
const SReportMenuItem kStatMenu[] = {{23409, "设定区间(&S)"}, {0, nullptr},          {23410, "最近一周"},
                               {23411, "最近两周"},     {23412, "最近一个月"},  {23413, "最近一季度"},
                               {23414, "半年"},         {23415, "一年"},        {23416, "两年"},
                               {0, nullptr},            {23417, "刷新(&S)"},    {23418, "自动刷新(&R)"}};

} // namespace

CReportRangeStatRegion::CReportRangeStatRegion(CSheetRegionContainer* container)
    : CReportRangeStatRegion(kKind, container)
{
}

// While this constructor runs, the virtual FixedFields resolves to this class's list even for a
// derived kind. OnCreate fills the columns again, and by then the derived override is used.
CReportRangeStatRegion::CReportRangeStatRegion(uint16_t kind, CSheetRegionContainer* container)
    : CReportListChartRegion(kind, container)
{
    m_strTitle = "阶段统计";
    m_strShortTitle = "阶段";
    m_strIconLetter = "统";
    m_strHint = "阶段行情统计(点右键设置)";
    SetFixedColumns();
}

CReportRangeStatRegion::~CReportRangeStatRegion()
{
    // The run works on this region's copy of the list: it ends before the region goes.
    m_worker.Stop();
}

void CReportRangeStatRegion::OnBlockDeleting(CSecBlock& block)
{
    CReportListChartRegion::OnBlockDeleting(block);
    // The run has its own copy of the members; its list copy lets the block
    // go once the run no longer reads it.
    if (!m_worker.IsRunning())
        m_calc.ForgetBlock(&block);
    // Clearing the pointer also keeps a new block at the same address from passing for the one
    // already computed.
    if (m_pComputedBlock == &block) {
        m_pComputedBlock = nullptr;
        m_bDue = true;
    }
}

std::vector<uint16_t> CReportRangeStatRegion::FixedFields() const
{
    return {1, 2, 41, 42, 43, 65, 12, 14, 15, 16, 17, 18, 54, 66};
}

// The styleColumn pointers set in OnWorkerDone point into columns, so refilling it after a run
// leaves them stale until the next run ends.
void CReportRangeStatRegion::SetFixedColumns()
{
    columns.clear();
    for (uint16_t field : FixedFields()) {
        tagSListColXmlItem column;
        column.fieldId = field;
        columns.push_back(column);
    }
}

int CReportRangeStatRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (CReportListChartRegion::OnCreate(owner, mode) == -1)
        return -1;
    // The report's own columns replace the style's the board took.
    SetFixedColumns();
    ResumeAutoRefresh();
    return 0;
}

// The reserve is as high as the title line set below. It has to be set before the base layout,
// which would otherwise work with the former value.
void CReportRangeStatRegion::RecalcLayout()
{
    m_nTopReserve = m_nRowHeight;
    CReportListChartRegion::RecalcLayout();
    m_rcTitleLine = CRect(m_rcRegion.left, m_rcRegion.top, m_rcRegion.right, m_rcRegion.top + m_nRowHeight);
}

// Negative times are raised to 0 before narrowing, since -1 would turn into 4294967295. This
// stores the period but starts nothing; callers follow it with Recalculate.
void CReportRangeStatRegion::SetPeriod(const SReportPeriod& period, bool fixed)
{
    rangeStart = uint32_t(std::max<int64_t>(period.start, 0));
    rangeEnd = uint32_t(std::max<int64_t>(period.end, 0));
    m_bFixedPeriod = fixed;
}

// Forces a run even for an unchanged block, as after a new period. If a run is still going,
// StartCalculation returns early and m_bDue stays set for a later Refresh.
void CReportRangeStatRegion::Recalculate()
{
    m_bDue = true;
    Refresh();
    NotifyOwner();
}

// Replaces the board's direct load. When the tab's block is the one already computed and nothing
// else set m_bDue, no new run starts.
void CReportRangeStatRegion::Refresh()
{
    if (currentTab >= 0 && size_t(currentTab) < tabs.size() && tabs[size_t(currentTab)].currentBlock != m_pComputedBlock)
        m_bDue = true;
    StartCalculation();
}

// A call that is turned away here leaves m_bDue untouched, so a run that is due is put off, not
// lost.
void CReportRangeStatRegion::StartCalculation()
{
    if (m_rcRegion.Width() < 20 || tabs.empty() || !m_bDue || m_worker.IsRunning())
        return;
    firstRow = uint32_t(m_nFirstRow + 1);
    rowsToLoad = uint32_t(2 * std::max(m_nRowsPerPage, 1));
    lastRow = uint32_t(m_nFirstRow + m_nRowsPerPage);
    // Cleared before the start, so that a change made during the run can set it again.
    m_bDue = false;
    if (currentTab >= 0 && size_t(currentTab) < tabs.size())
        currentBlock = m_pCurrentBlock = tabs[size_t(currentTab)].currentBlock;
    m_pComputedBlock = m_pCurrentBlock;
    // The run's copy: every row of the block from the first.
    m_calc = static_cast<const CSecReportListInfoBase&>(*this);
    // The region's firstRow follows the scroll position, but the copy starts at 1 so that an index
    // in loadedRows is the row's index in the whole list; OnRowPressed relies on this.
    m_calc.firstRow = 1;
    ShowProgress(true);
    // The callbacks below capture the window handle and the kind by value and not the region, so
    // they don't touch its members from the worker.
    const CWndHandle bar = m_progress.GetHandle();
    const int kind = m_wKind;
    SRangeStatJob job;
    job.list = &m_calc;
    // The block is read now: the user may delete or edit it while the run goes on.
    CReportAnaDataCtrlManager::SnapshotListBlock(job);
    job.history = IsHistory();
    job.progress.setRange = [bar](int low, int high) { bar.PostMessage(WM_REPORT_PROGRESS_RANGE, WPARAM(low), LPARAM(high)); };
    job.progress.setPos = [bar](int pos) { bar.PostMessage(WM_REPORT_PROGRESS_POS, WPARAM(pos)); };
    job.progress.step = [bar](int delta) { bar.PostMessage(WM_REPORT_PROGRESS_STEP, WPARAM(delta)); };
    job.done = [bar, kind](int, bool result) { bar.PostMessage(WM_REPORT_WORKER_DONE, WPARAM(kind), result ? 1 : 0); };
    m_worker.Start(std::move(job));
}

// Finish comes first because m_calc belongs to the run until then, and because SortRows does
// nothing while the worker counts as running. The layout is redone since the number of columns may
// have changed.
void CReportRangeStatRegion::OnWorkerDone(bool)
{
    m_worker.Finish();
    loadedColumns = std::move(m_calc.loadedColumns);
    // The columns point into the region's own column records.
    for (SLoadedColumn& c : loadedColumns)
        c.styleColumn = c.column >= 1 && c.column <= columns.size() ? &columns[c.column - 1] : nullptr;
    loadedRows = std::move(m_calc.loadedRows);
    loadedCells = std::move(m_calc.loadedCells);
    rowCount = uint32_t(loadedRows.size());
    m_nRowCount = int(rowCount);
    // Keeps the scroll position inside the new list: first row 40 with 25 rows becomes 24, and an
    // empty list gives 0.
    m_nFirstRow = std::clamp(m_nFirstRow, 0, std::max(0, m_nRowCount - 1));
    m_scrollBar.SetRange(m_nRowCount, FALSE);
    SortRows();
    RecalcLayout();
    Invalidate();
}

// Sorts the loaded rows in place, without a new run. Column 0 leaves them in the order they have.
void CReportRangeStatRegion::SortRows()
{
    if (m_worker.IsRunning() || m_sort.column == 0 || loadedRows.empty())
        return;
    SortRangeStatRows(*this, m_sort.column, m_sort.direction);
}

// A click during a run still changes m_sort; the sorting itself then happens in OnWorkerDone.
void CReportRangeStatRegion::OnHeaderClicked(int column)
{
    CReportListChartRegion::OnHeaderClicked(column);
    SortRows();
}

// Unlike the board, the row is used directly as the index, as loadedRows holds the list from its
// first row: row 25 is loadedRows[25] wherever the list is scrolled.
void CReportRangeStatRegion::OnRowPressed(int row)
{
    m_pSelected = nullptr;
    if (row >= 0 && size_t(row) < loadedRows.size()) {
        m_nSelectedRow = row;
        m_pSelected = loadedRows[size_t(row)].security;
    }
}

// Must be set before the base call, which reaches StartCalculation through ShowBlock and Refresh.
void CReportRangeStatRegion::OnTabClicked(int tab)
{
    m_bDue = true;
    CReportListChartRegion::OnTabClicked(tab);
}

// Steps through the rows in their present order and wraps at both ends: of 5 rows, next after
// index 4 is 0 and previous before 0 is (0 + 5 - 1) % 5 = 4. Adding n first avoids going below
// zero in an unsigned type. A security not in the list gives null.
CSecurities* CReportRangeStatRegion::GetAdjacentSecurity(CSecurities* security, bool next) const
{
    const size_t n = loadedRows.size();
    for (size_t i = 0; i < n; ++i)
        if (loadedRows[i].security == security)
            return loadedRows[next ? (i + 1) % n : (i + n - 1) % n].security;
    return nullptr;
}

void CReportRangeStatRegion::Draw(CDC* dc)
{
    CReportListChartRegion::Draw(dc);
    DrawTitle(dc);
}

std::vector<std::string> CReportRangeStatRegion::TitleParts() const
{
    return {"区间分析报表", "区间:", PeriodText(Period())};
}

// Needs at least three parts from TitleParts; with fewer, at() throws.
void CReportRangeStatRegion::DrawTitle(CDC* dc)
{
    const std::vector<std::string> texts = TitleParts();
    const std::string& name = texts.at(0);
    const std::string& label = texts.at(1);
    const std::string& period = texts.at(2);
    CFont* oldFont = dc->SelectObject(ChartFont(CHART_FONT_CHART));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    dc->MoveTo(m_rcTitleLine.left, m_rcTitleLine.bottom - 1);
    dc->LineTo(m_rcTitleLine.right, m_rcTitleLine.bottom - 1);
    const COLORREF oldText = dc->GetTextColor();
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    int x = m_rcTitleLine.left + 10;
    // Holds references into texts, so texts must outlive the loop. Each part starts after the
    // measured width of the one before plus its gap: a name 72 wide puts the label at left + 10 +
    // 72 + 10.
    const struct {
        const std::string& text;
        int colour;
        int gapAfter;
    } parts[] = {{name, kTitleColour, 10}, {label, kLabelColour, 2}, {period, kPeriodColour, 10}};
    for (const auto& part : parts) {
        dc->SetTextColor(ChartColor(part.colour));
        dc->DrawText(part.text, CRect(x, m_rcTitleLine.top, m_rcTitleLine.right, m_rcTitleLine.bottom), format);
        x += dc->GetTextExtent(part.text).cx + part.gapAfter;
    }
    dc->SetTextColor(ChartColor(kLabelColour));
    dc->DrawText(kDataNote, CRect(x, m_rcTitleLine.top, m_rcTitleLine.right, m_rcTitleLine.bottom), format);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

// The title line and the column caption open the report menu; points below go to the board, which
// shows its row menu or calls ShowCaptionMenu.
BOOL CReportRangeStatRegion::ShowPopupMenu(CWnd* owner, int x, int y)
{
    if (!ViewWnd())
        return FALSE;
    if (y >= m_rcTitleLine.top && y < m_rcCaption.bottom) {
        ShowReportMenu(x, y);
        return TRUE;
    }
    return CReportListChartRegion::ShowPopupMenu(owner, x, y);
}

// The board calls this for points outside its rows, such as the tab strip, so the report menu
// opens there too.
void CReportRangeStatRegion::ShowCaptionMenu(int x, int y)
{
    ShowReportMenu(x, y);
}

void CReportRangeStatRegion::ShowReportMenu(int x, int y)
{
    ShowMenuOf(kStatMenu, x, y);
}

void CReportRangeStatRegion::ShowMenuOf(const SMenuItem* items, size_t count, int x, int y)
{
    CMenu menu;
    menu.CreatePopupMenu();
    for (size_t i = 0; i < count; ++i) {
        const SMenuItem& item = items[i];
        if (!item.text) {
            menu.AppendMenu(MF_SEPARATOR);
            continue;
        }
        menu.AppendMenu(MF_STRING | (item.id == kCmdAutoRefresh && m_bAutoRefresh ? UINT(MF_CHECKED) : 0u) |
                            (item.greyed ? UINT(MF_GRAYED) : 0u),
                        item.id, item.text);
    }
    TrackRegionMenu(menu, x, y);
}

// Period commands are tried first and stored as not fixed, so LoadProps may move their end later.
// A period from the dialog is fixed and comes back as it was saved. Ids not handled here go on to
// the board.
BOOL CReportRangeStatRegion::OnCommand(UINT id)
{
    SReportPeriod period;
    if (PeriodOfCommand(id, CurrentTimeSeconds(), period)) {
        SetPeriod(period, false);
        Recalculate();
        return TRUE;
    }
    switch (id) {
    case kCmdSetRange: {
        CSetTimeRangeDlg dialog(ViewWnd(), false);
        dialog.m_strCaption = "设定区间";
        dialog.m_tStart = rangeStart;
        dialog.m_tEnd = rangeEnd;
        // Closed without 确定, the period and the fixed flag stay.
        if (dialog.DoModal() == IDOK) {
            SetPeriod({dialog.m_tStart, dialog.m_tEnd}, true);
            Recalculate();
        }
        return TRUE;
    }
    case kCmdRefresh: Recalculate(); return TRUE;
    case kCmdAutoRefresh:
        ToggleAutoRefresh();
        NotifyOwner();
        return TRUE;
    default: return CReportListChartRegion::OnCommand(id);
    }
}

// The record must suit both the board and this class. A stored time of 0 leaves the present value.
// For a period that is not fixed just the end is moved, while the start stays as stored; a history
// report keeps both, since its start is the report day.
BOOL CReportRangeStatRegion::LoadProps(CSavePropObj* record)
{
    if (!CReportListChartRegion::LoadProps(record))
        return FALSE;
    auto* own = dynamic_cast<CRangeStatLytObj*>(record);
    if (!own)
        return FALSE;
    m_bFixedPeriod = own->m_bUserPeriod != 0;
    if (own->m_tStart)
        rangeStart = own->m_tStart;
    if (own->m_tEnd)
        rangeEnd = own->m_tEnd;
    // A period of the menu ends on the last weekday whenever it is loaded.
    if (!m_bFixedPeriod && !IsHistory())
        rangeEnd = uint32_t(LastWeekday(CurrentTimeSeconds()));
    m_bAutoRefresh = own->m_bAutoRefresh != 0;
    m_nRefreshInterval = own->m_dwRefreshInterval;
    m_bDue = true;
    return TRUE;
}

// The board's part is written first into the same record. The period is saved even when it is not
// fixed, because LoadProps takes the start from it.
BOOL CReportRangeStatRegion::SaveProps(CSavePropObj* record)
{
    if (!CReportListChartRegion::SaveProps(record))
        return FALSE;
    auto* own = dynamic_cast<CRangeStatLytObj*>(record);
    if (!own)
        return FALSE;
    own->m_tStart = rangeStart;
    own->m_tEnd = rangeEnd;
    own->m_bUserPeriod = m_bFixedPeriod ? 1 : 0;
    own->m_bAutoRefresh = m_bAutoRefresh ? 1 : 0;
    own->m_dwRefreshInterval = m_nRefreshInterval;
    return TRUE;
}
