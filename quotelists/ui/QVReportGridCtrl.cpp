/*
 * Draws a virtual table from rows that it copies out of a list object. User actions, scrolling and
 * sizing arm a timer through RequestFill. When it fires, OnTimer calls FillGrid, which loads the
 * page around the visible rows, resolves its colours and stores it in m_shown. Painting then reads
 * m_shown and m_header through DisplayCallback and never asks the list. The highlight timer edits
 * the colours in m_shown until the next fill replaces them. Mouse and key handlers change the
 * list's sort, row order or columns first and then request a fill, so the list stays the one
 * source of truth.
 */
#include "quotelists/ui/QVReportGridCtrl.h"

#include "acquisition/DriverDataDispatch.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/TextMetrics.h"
#include "quotelists/ui/CellColors.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <algorithm>
#include <set>

namespace {

// Heading of grid column 0; FillGrid also measures this text to size that column.
constexpr const char* kNumberCaption = "序号";
// Field ids that FillGrid looks for among the list's columns to decide how many columns stay fixed
// at the left.
constexpr uint16_t kCodeField = 1;
constexpr uint16_t kNameField = 2;
// One line, centred vertically: a number never wraps in a narrow column.
constexpr UINT kLeftFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kRightFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kCentreFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

} // namespace

// The list is not owned. It receives pointers to the grid's formula columns and values, and the
// destructor calls it again to withdraw them.
CQVReportGridCtrl::CQVReportGridCtrl(IReportGridData* data) : m_data(data)
{
    // In virtual mode the base keeps no cell contents and asks the callback set below for each
    // one.
    SetVirtualMode(TRUE);
    // A press on a selected row keeps the selection, so several rows can be dragged.
    EnableDragAndDrop(TRUE);
    // The callback is static, so the grid itself travels as the LPARAM and DisplayCallback casts
    // it back to the same type.
    SetCallbackFunc(&CQVReportGridCtrl::DisplayCallback, reinterpret_cast<LPARAM>(this));
    if (m_data)
        m_data->SetFormulaColumns(&m_formulaColumns, &m_formulaValues);
}

CQVReportGridCtrl::~CQVReportGridCtrl()
{
    // The list outlives its grid (its region resets the grid first): it must
    // not read the grid's formula values once they are gone.
    m_sortWorker.Stop();
    if (m_data)
        m_data->SetFormulaColumns(nullptr, nullptr);
}

int CQVReportGridCtrl::OnCreate()
{
    const int created = CQVGridCtrlBase::OnCreate();
    // The base reports a failed creation with -1; the index timer needs a live window, so it
    // starts only after success.
    if (created != -1)
        SetTimer(kCustomIndexTimer, 6000);
    return created;
}

// ---- the rows on screen --------------------------------------------------------------

BOOL CQVReportGridCtrl::DisplayCallback(GridDispInfo* info, LPARAM param)
{
    reinterpret_cast<const CQVReportGridCtrl*>(param)->FillItem(info->item);
    return TRUE;
}

// Finds a loaded row by subtraction, which works because FillGrid keeps m_shown contiguous. With a
// first position of 41, row 45 is index 4, while row 40 gives null. The pointer is good only until
// the next fill replaces m_shown.
const CQVReportGridCtrl::SShownRow* CQVReportGridCtrl::ShownRow(int row) const
{
    if (m_shown.empty() || row < m_shown.front().position)
        return nullptr;
    // The check above has ruled out a row before the page, so the difference cannot be negative
    // and wrap round in the cast.
    const size_t index = static_cast<size_t>(row - m_shown.front().position);
    return index < m_shown.size() ? &m_shown[index] : nullptr;
}

// Writable access for StepFlash, which fades colours in place. The const_cast is sound because
// this method is not const, so m_shown is not const either.
CQVReportGridCtrl::SShownCell* CQVReportGridCtrl::ShownCell(int row, int col)
{
    auto* shown = const_cast<SShownRow*>(ShownRow(row));
    if (!shown || col < 0 || static_cast<size_t>(col) >= shown->cells.size())
        return nullptr;
    return &shown->cells[static_cast<size_t>(col)];
}

// Row 0 comes from m_header and other rows from the loaded page. For a cell that is not loaded the
// item is left as the caller set it up.
void CQVReportGridCtrl::FillItem(GridItem& item) const
{
    const SShownCell* cell = nullptr;
    if (item.row == 0) {
        if (item.col >= 0 && static_cast<size_t>(item.col) < m_header.size())
            cell = &m_header[static_cast<size_t>(item.col)];
    } else if (const SShownRow* row = ShownRow(item.row)) {
        if (item.col >= 0 && static_cast<size_t>(item.col) < row->cells.size())
            cell = &row->cells[static_cast<size_t>(item.col)];
    }
    if (!cell)
        return;
    item.strText = cell->text;
    item.nFormat = cell->format;
    item.crFgClr = cell->fg;
    item.crBkClr = cell->bg;
    item.lParam = static_cast<LPARAM>(cell->state);
}

// During a highlight this returns the faded colour of the moment, as StepFlash writes into the
// same cells. On false the two outputs are not written.
bool CQVReportGridCtrl::GetShownColors(int row, int col, COLORREF* text, COLORREF* back) const
{
    const SShownRow* shown = ShownRow(row);
    if (!shown || col < 0 || static_cast<size_t>(col) >= shown->cells.size())
        return false;
    *text = shown->cells[static_cast<size_t>(col)].fg;
    *back = shown->cells[static_cast<size_t>(col)].bg;
    return true;
}

CSecurities* CQVReportGridCtrl::GetRowSecurity(int row) const
{
    const SShownRow* shown = ShownRow(row);
    return shown ? shown->security : nullptr;
}

CSecurities* CQVReportGridCtrl::GetFocusSecurity() const { return GetRowSecurity(GetFocusCell().row); }

// Goes from the bottom row up: selected rows 3, 5 and 9 come out as 9, 5, 3, and FinishRowDrag
// turns them round again. A row counts when its number cell or its first cell after the fixed
// columns is selected. Selected rows outside the loaded page have no security here and are left
// out.
void CQVReportGridCtrl::GetSelectedSecurities(std::vector<CSecurities*>* out) const
{
    out->clear();
    std::set<int> rows;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (IsCellSelected(row, 0) || IsCellSelected(row, GetFixedColumnCount()))
            rows.insert(row);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (CSecurities* security = GetRowSecurity(*it))
            out->push_back(security);
}

// ---- filling ----------------------------------------------------------------------------

void CQVReportGridCtrl::RequestFill(bool realtime)
{
    // A timer needs a window. Without one nothing is armed, and m_bFillArmed stays clear so that
    // later requests still work.
    if (!IsWindow())
        return;
    // A user action replaces a throttled fill that is waiting; realtime joins it.
    if (realtime && m_bFillArmed)
        return;
    m_bFillArmed = true;
    SetTimer(kFillTimer, realtime ? m_throttle.DelayFor(QuoteListNowMs()) : 1);
}

void CQVReportGridCtrl::SetPendingRow(int row)
{
    // Holds one request: a second call before the fill replaces the first row.
    m_bPendingRow = 1;
    m_nPendingRow = row;
}

// Loads the page, then swaps it in and repaints the differences. A FALSE return from the load
// leaves the previous m_shown in place.
BOOL CQVReportGridCtrl::FillGrid()
{
    // m_bFilling turns away a nested call that reaches the grid while the outer fill is still at
    // work.
    if (!m_data || !IsWindow() || !IsWindowVisible() || m_bFilling)
        return FALSE;
    m_bFilling = true;
    // Clears the flag on each way out, the early returns included; a flag left set would block all
    // later fills.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_bFilling};

    // Runs a second time only when the number of fixed columns changed, because that changes which
    // cells count as visible.
    for (;;) {
        // Old highlights refer to rows of the page about to be replaced, so they go before new
        // ones are collected.
        m_flashItems.clear();
        m_nFlashStep = 0;
        if (m_options.highlightNewPrice)
            SetTimer(kFlashTimer, static_cast<UINT>(std::max(1, m_options.highlightDelayMs)));
        else
            KillTimer(kFlashTimer);
        // The row count is set once, from the list, below: a count set and
        // taken back in every fill shows and hides the scroll bar each time.
        // Only a pending row needs rows to select before the list is loaded.
        if (m_bPendingRow && GetRowCount() <= m_nPendingRow)
            SetRowCount(std::max(100, m_nPendingRow + 1));
        // The selection comes before the visible range is read, so that the page loaded is the one
        // around the pending row. The request is used up here, even if the load then fails.
        if (m_bPendingRow) {
            SelectRow(m_nPendingRow, TRUE, TRUE);
            m_bPendingRow = 0;
            m_nPendingRow = 1;
        }

        const CellRange visible = GetVisibleNonFixedCellRange();
        const int first = std::max(visible.minRow, GetFixedRowCount());
        // Asks for twice the visible rows: with rows 11 to 40 on screen it requests 60 rows from
        // row 11. OnSize relies on this surplus. An empty range still asks for two rows.
        const int count = 2 * std::max(1, visible.maxRow - visible.minRow + 1);
        m_lastFill = SFillStats{first, count, 0, false};
        if (!m_data->LoadRows(first, count, visible.maxRow))
            return FALSE;
        const std::vector<SReportGridColumn>& columns = m_data->Columns();
        const int rowCount = m_data->RowCount();
        // An empty list that has columns goes on, so its header is still shown.
        if (rowCount == 0 && columns.empty())
            return FALSE;

        // Both are grid columns, one higher than the list's index because column 0 holds the row
        // number; -1 means the field is absent.
        int codeColumn = -1, nameColumn = -1;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (codeColumn < 0 && columns[i].fieldId == kCodeField)
                codeColumn = static_cast<int>(i) + 1;
            if (nameColumn < 0 && columns[i].fieldId == kNameField)
                nameColumn = static_cast<int>(i) + 1;
        }
        // Number, code and name are fixed together only when code and name lead in that order.
        // Field ids 1, 2, 7 give columns 1 and 2, hence 3 fixed; 2, 1, 7 give columns 2 and 1,
        // hence only the number column.
        const int fixedColumns = codeColumn == 1 && nameColumn == 2 ? 3 : 1;

        // One more than the list holds, for the header in row 0. List index 0 is therefore grid
        // row 1.
        SetRowCount(rowCount + 1);
        SetColumnCount(static_cast<int>(columns.size()) + 1);
        // The new layout is stored before the loop restarts, so the next pass finds it equal and
        // goes through.
        if (fixedColumns != m_nFixedColumnLayout) {
            m_nFixedColumnLayout = fixedColumns;
            SetFixedColumnCount(fixedColumns);
            continue; // the layout changed: fill again at once
        }
        m_nCodeColumn = codeColumn;
        m_nNameColumn = nameColumn;

        // Header row and widths.
        std::vector<SShownCell> header(columns.size() + 1);
        const COLORREF listBack = QuoteListColor(QLC_LIST_BACK);
        header[0] = {kNumberCaption, kCentreFormat, QuoteListAuxColor(2), listBack, 0};
        // A changed width shifts the cells to its right, so comparing cell contents would not be
        // enough; it forces a full repaint below.
        bool widthsChanged = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            header[i + 1] = {columns[i].caption, kCentreFormat, QuoteListAuxColor(2), listBack, 0};
            if (GetColumnWidth(static_cast<int>(i) + 1) != columns[i].width) {
                SetColumnWidth(static_cast<int>(i) + 1, columns[i].width);
                widthsChanged = true;
            }
        }
        const int numberWidth = TextMetricsProvider().TextExtent(QuoteListFont()->LogFont(), kNumberCaption).cx + 8;
        if (GetColumnWidth(0) != numberWidth) {
            SetColumnWidth(0, numberWidth);
            widthsChanged = true;
        }
        m_bWidthsFitted = 1;

        // The loaded rows with their colours.
        std::vector<SShownRow> shown;
        shown.reserve(m_data->Rows().size());
        for (const SReportGridRow& row : m_data->Rows()) {
            SShownRow r;
            r.position = row.position;
            r.security = row.security;
            r.cells.reserve(row.cells.size() + 1);
            r.cells.push_back({std::to_string(row.position), kCentreFormat, QuoteListColor(QLC_CHART_TEXT), listBack, 0});
            for (size_t j = 0; j < row.cells.size(); ++j) {
                const SReportGridCell& cell = row.cells[j];
                const SCellColors colours = ResolveCellColors(cell.colorState, m_options);
                // Alignment goes by place, not by field: the first two list columns are
                // left-aligned, the rest right-aligned.
                r.cells.push_back({cell.text, j < 2 ? kLeftFormat : kRightFormat, colours.text, colours.back,
                                   cell.colorState});
                // The cell starts in its highlight colours; the colours it must end with are kept
                // here for the last step of StepFlash.
                if (colours.flash && m_options.highlightNewPrice)
                    m_flashItems.push_back({row.position, static_cast<int>(j) + 1, colours.restoreText, colours.restoreBack});
            }
            // ShownRow depends on this: positions 5, 6, 8 keep only 5 and 6, since index 2 would
            // otherwise answer for row 7 with the data of row 8.
            if (!shown.empty() && r.position != shown.back().position + 1)
                break; // the page is contiguous; anything after a gap is not shown
            shown.push_back(std::move(r));
        }

        // Repaint what changed: every cell when the page moved or its columns
        // changed, else only the cells whose text or colours differ.
        bool sameLayout = !widthsChanged && header == m_header && shown.size() == m_shown.size();
        // Equal sizes were checked first, so the index fits both pages. A different security at
        // the same position, as after a sort, also counts as a new layout.
        for (size_t i = 0; sameLayout && i < shown.size(); ++i)
            sameLayout = shown[i].position == m_shown[i].position && shown[i].security == m_shown[i].security &&
                         shown[i].cells.size() == m_shown[i].cells.size();
        // The old page is kept for the comparison below, and the new one is in place before
        // anything is invalidated, since painting reads m_shown.
        std::vector<SShownRow> previous = std::move(m_shown);
        m_shown = std::move(shown);
        m_header = std::move(header);
        if (!sameLayout) {
            m_lastFill.fullRepaint = true;
            Invalidate();
        } else {
            // The same layout means both pages have equal shapes, so the indexes fit. A cell
            // caught halfway through its fade differs from its freshly resolved colours and is
            // repainted too.
            for (size_t i = 0; i < m_shown.size(); ++i)
                for (size_t j = 0; j < m_shown[i].cells.size(); ++j)
                    if (!(m_shown[i].cells[j] == previous[i].cells[j]) &&
                        InvalidateCellRect(m_shown[i].position, static_cast<int>(j)))
                        ++m_lastFill.repaintedCells;
        }
        if (m_flashItems.empty())
            KillTimer(kFlashTimer);
        // User fills count here as well, so the delay of the next realtime fill takes them into
        // account. A fill that returned early is not reported.
        m_throttle.OnFilled(QuoteListNowMs());
        return TRUE;
    }
}

// ---- timers ---------------------------------------------------------------------------------

void CQVReportGridCtrl::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kFillTimer:
        // Window timers repeat; killing it makes it one-shot. The armed flag is cleared before the
        // fill, so a request made during the fill can arm the next one.
        KillTimer(kFillTimer);
        m_bFillArmed = false;
        // Formula columns are restored before the fill, so that the fill already finds their
        // entries.
        if (RestoreFormulaColumns())
            RestartIndicatorSort();
        // The range-statistics page is not filled from this timer, whichever event armed it.
        if (m_data && !m_data->IsRangeStatisticsPage())
            FillGrid();
        return;
    case kFlashTimer:
        StepFlash();
        return;
    case kAutoPageTimer:
        TurnPage();
        return;
    case kCustomIndexTimer:
        OnCustomIndexTimer();
        return;
    case kIndicatorSortTimer:
        // The next round starts only once the last one has ended, and only
        // when a quote came since it started: without one the values stand.
        if (!m_sortWorker.IsRunning() && GetLastQuoteTime() != m_sortQuoteTime)
            RestartIndicatorSort();
        return;
    default:
        CQVGridCtrlBase::OnTimer(id);
    }
}

// With five steps, steps 1 to 4 set the background to parts 2 to 5 of 5 on the way from highlight
// to normal, and step 5 puts back the stored colours. The text colour stays highlighted until that
// last step.
void CQVReportGridCtrl::StepFlash()
{
    ++m_nFlashStep;
    const bool done = m_nFlashStep >= kFlashSteps;
    const COLORREF from = QuoteListColor(QLC_HIGHLIGHT_BACK);
    const COLORREF to = QuoteListColor(QLC_BACKGROUND);
    for (const SFlashItem& item : m_flashItems) {
        // An item may name a row that is not in m_shown, so the lookup can give null.
        if (SShownCell* cell = ShownCell(item.row, item.col)) {
            if (done) {
                cell->fg = item.restoreFg;
                cell->bg = item.restoreBg;
            } else {
                cell->bg = InterpolateColor(from, to, m_nFlashStep + 1, kFlashSteps);
            }
        }
        InvalidateCellRect(item.row, item.col);
    }
    if (done)
        KillTimer(kFlashTimer);
}

void CQVReportGridCtrl::ToggleAutoPage()
{
    m_bAutoPage = !m_bAutoPage;
    if (!m_bAutoPage) {
        KillTimer(kAutoPageTimer);
        return;
    }
    // A setting below 1 becomes 10 seconds. The value is taken when paging is switched on, so a
    // later change of the option waits for the next switch.
    m_nPageSeconds = m_options.autoPageSeconds < 1 ? 10 : m_options.autoPageSeconds;
    SetTimer(kAutoPageTimer, static_cast<UINT>(m_nPageSeconds) * 1000u);
}

void CQVReportGridCtrl::TurnPage()
{
    // Stopped here and started again at the end, so the full interval passes after each page turn
    // however long the turn took.
    KillTimer(kAutoPageTimer);
    if (GetRowCount() >= RowsPerPage()) {
        SCROLLINFO si;
        GetScrollInfo(SB_VERT, &si, SIF_ALL);
        // At the end of the list it goes back to row 1. With a maximum of 1000 and a page of 300,
        // position 700 reaches 1000 and starts over, while position 400 reaches only 700 and pages
        // down.
        if (GetVScrollMax() <= 0 || GetScrollPos32(SB_VERT) + static_cast<int>(si.nPage) >= GetVScrollMax()) {
            SelectRow(1, TRUE, TRUE);
            RequestFill();
        } else {
            SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        }
        Invalidate();
    }
    if (m_bAutoPage)
        SetTimer(kAutoPageTimer, static_cast<UINT>(m_nPageSeconds) * 1000u);
}

// ---- columns, locating ---------------------------------------------------------------------

BOOL CQVReportGridCtrl::OnColumnWidthChanged(int col, int width)
{
    // The list must learn the new width, because the next fill sets each column back to the list's
    // value. Column 0 is left out: its width follows its caption.
    if (m_data && col >= 1 && static_cast<size_t>(col - 1) < m_data->Columns().size())
        m_data->SetColumnWidth(col - 1, width);
    return TRUE;
}

BOOL CQVReportGridCtrl::LocateSecurity(CSecurities* security)
{
    if (!security || !m_data)
        return FALSE;
    // The index is zero-based and negative when the list does not hold the security; the header
    // row makes the grid row one higher.
    const int index = m_data->IndexOfSecurity(security);
    if (index < 0)
        return FALSE;
    SelectRow(index + 1, TRUE, TRUE);
    // Fills directly instead of arming the timer, so the row is loaded on return if the grid is
    // visible. A hidden grid still answers TRUE with the row selected.
    FillGrid();
    return TRUE;
}

void CQVReportGridCtrl::DrawCellExtra(CDC* dc, int col, int row, int x, int y, int, int)
{
    // m_nNameColumn is set by each fill, so the icon follows the name column when columns move.
    if (col != m_nNameColumn || row < GetFixedRowCount())
        return;
    if (CSecurities* security = GetRowSecurity(row))
        DrawMarketFlagIcon(dc, security->GetFlags(), x, y);
}

// ---- mouse and keys -------------------------------------------------------------------------

void CQVReportGridCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    // Remembered for the move and the release: a press on a column border must neither sort nor
    // move the column.
    m_bColumnResizePress = MouseOverColumnResizeArea(point);
    CQVGridCtrlBase::OnLButtonDown(flags, point);
    m_bMouseDown = 1;
    m_pressPoint = point;
    m_pressCell = GetCellFromPt(point);
    m_pClickedSecurity = GetFocusSecurity();
    m_bHeaderPress = m_pressCell.row == 0 && m_pressCell.col >= 0;
    m_bRowDragArmed = 0;
    // Only a press below the header can start a row drag. The capture brings the release here even
    // when the pointer has left the window, where FinishRowDrag then rejects it.
    if (m_pressCell.row >= GetFixedRowCount()) {
        m_bRowDragArmed = 1;
        m_pDragSecurity = GetRowSecurity(m_pressCell.row);
        SetCapture();
    }
}

void CQVReportGridCtrl::OnMouseMove(UINT flags, CPoint point)
{
    // While the left button is down the base grid does not drag a selection;
    // only a column border being dragged goes on to it.
    if (m_bMouseDown && (flags & MK_LBUTTON) && !m_bColumnResizePress && GetMouseMode() != GRIDMOUSE_SIZING_COLUMN)
        return;
    CQVGridCtrlBase::OnMouseMove(flags, point);
}

void CQVReportGridCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    m_bMouseDown = 0;
    // The drop is handled before the base sees the release, and its result stops the plain-click
    // selection further down.
    const bool moved = m_bRowDragArmed && FinishRowDrag(flags, point);
    m_bRowDragArmed = 0;
    const BOOL headerPress = m_bHeaderPress;
    const BOOL resizePress = m_bColumnResizePress;
    m_bHeaderPress = 0;
    // Read before the base handles the release, as it describes the press that is just ending.
    const bool pressOnSelection = GetMouseMode() == GRIDMOUSE_PREPARE_DRAG;
    CQVGridCtrlBase::OnLButtonUp(flags, point);
    // A plain click on a selected row selects that row alone.
    if (pressOnSelection && !moved && m_pressCell.row >= GetFixedRowCount())
        SetFocusRow(m_pressCell.row);
    if (!headerPress || resizePress || !m_data || m_data->IsRangeStatisticsPage())
        return;
    const int pressCol = m_pressCell.col;
    const int releaseCol = GetCellFromPt(point).col;
    // Press and release on one header sort. A first click on column 5 sorts descending, the next
    // ascending, then descending again. Column 0 does nothing here, since sort column 0 stands for
    // no sort.
    if (releaseCol == pressCol) {
        if (pressCol < 1)
            return;
        if (m_data->SortColumn() == pressCol)
            m_data->SetSort(pressCol, m_data->SortOrder() == kSortAscending ? kSortDescending : kSortAscending);
        else
            m_data->SetSort(pressCol, kSortDescending);
        // The order changed, so the view returns to the top row instead of staying at a position
        // that now holds another security.
        SetPendingRow(1);
        RequestFill();
        return;
    }
    // Number, code and name stay where they are.
    if (releaseCol < 0 || pressCol < 3)
        return;
    // The list counts columns from zero: a header dragged from grid column 6 to 4 becomes a move
    // from 5 to 3.
    m_data->MoveColumn(pressCol - 1, releaseCol - 1);
    // Must come before the fill, so that the formula values are shown under the columns they
    // belong to.
    FollowFormulaColumns();
    RequestFill();
}

// Moves the dragged rows in front of the row under the pointer and returns false, with the list
// unchanged, when the drop does not qualify.
bool CQVReportGridCtrl::FinishRowDrag(UINT flags, CPoint point)
{
    // With Ctrl or Shift held, the release is not taken as a drop.
    if (flags & (MK_CONTROL | MK_SHIFT))
        return false;
    if (!GetClientRect().PtInRect(point))
        return false;
    // Only a block with the self flag has an order the user may change.
    CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    if (!block || !block->HasFlags(BLOCK_FLAG_SELF))
        return false;
    const CCellID cell = GetCellFromPt(point);
    CSecurities* target = GetRowSecurity(cell.row);
    // Null covers the header and rows that are not loaded; a release on the pressed row is a
    // click, not a move.
    if (!target || target == m_pDragSecurity)
        return false;
    SetFocusCell(cell.row, std::max(cell.col, GetFixedColumnCount()));
    std::vector<CSecurities*> selected;
    GetSelectedSecurities(&selected);
    std::vector<CSecurities*> moved;
    // With fewer than two selected securities, the row that was pressed is the one that moves.
    if (selected.size() < 2) {
        if (m_pDragSecurity)
            moved.push_back(m_pDragSecurity);
    } else {
        // The selection arrives bottom up, so walking it backwards keeps the order on screen. Rows
        // 2, 4 and 7 dropped on row 4 move as 2, 7; the target cannot go in front of itself and is
        // skipped.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            if (*it != target)
                moved.push_back(*it);
    }
    if (moved.empty())
        return false;
    // Sorting is switched off first, because a sorted list would not show the order made by hand.
    m_data->SetSort(0, m_data->SortOrder());
    m_data->MoveSecuritiesBefore(moved, target);
    RequestFill();
    return true;
}

void CQVReportGridCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    // Opens the focus row, not the cell under the pointer; header clicks and an empty page go to
    // the base.
    if (cell.row >= GetFixedRowCount() && !m_shown.empty()) {
        OpenFocusRow();
        return;
    }
    CQVGridCtrlBase::OnLButtonDblClk(flags, point);
}

void CQVReportGridCtrl::OpenFocusRow()
{
    m_pClickedSecurity = GetFocusSecurity();
    if (m_pClickedSecurity && m_data)
        m_data->OpenSecurity(m_pClickedSecurity);
}

void CQVReportGridCtrl::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    switch (vk) {
    case VK_RETURN:
        OpenFocusRow();
        return;
    case VK_F2:
        OnLocateSecurity();
        return;
    case VK_DELETE:
        RemoveFromCurrentBlock(SelectionOrFocus());
        return;
    // Works in two stages: the first press clears a selection that includes the focus cell, and
    // the next one cancels the sort.
    case VK_ESCAPE: {
        const CCellID focus = GetFocusCell();
        if (IsValid(focus) && IsCellSelected(focus)) {
            ResetSelectedRange();
            Invalidate();
        } else if (m_data && m_data->SortColumn() != 0) {
            m_data->SetSort(0, kSortAscending);
            RequestFill();
        }
        return;
    }
    default:
        break;
    }
    CQVGridCtrlBase::OnKeyDown(vk, repeat, flags);
    // The base has already moved the focus or scrolled, so the fill requested here reads the new
    // visible range.
    if (vk == VK_PRIOR || vk == VK_NEXT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME ||
        vk == VK_END)
        RequestFill();
}

void CQVReportGridCtrl::OnVScroll(UINT code, UINT pos, CWnd* bar)
{
    // The base scrolls first; the fill works out its page from the scrolled position.
    CQVGridCtrlBase::OnVScroll(code, pos, bar);
    RequestFill();
}

void CQVReportGridCtrl::OnHScroll(UINT code, UINT pos, CWnd* bar)
{
    CQVGridCtrlBase::OnHScroll(code, pos, bar);
    RequestFill();
}

void CQVReportGridCtrl::OnSize(UINT type, int cx, int cy)
{
    CQVGridCtrlBase::OnSize(type, cx, cy);
    // A scroll bar that a fill showed or hid brings no new rows into view
    // that the fill did not load (it loads twice the rows on screen); asking
    // for a fill then would set the row count again and loop.
    if (WasWindowResized())
        RequestFill();
}

void CQVReportGridCtrl::OnChar(UINT ch, UINT repeat, UINT flags)
{
    // Typed characters are offered to the windows above first, as keys are:
    // the quote list's logic view opens the keyboard wizard with them.
    MSG msg;
    msg.hwnd = this;
    msg.message = WM_CHAR;
    msg.wParam = ch;
    // Starts at the parent, so the grid does not offer the message to itself. The first window
    // that takes the character ends the walk, and the base gets it only when none did.
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (w->PreTranslateMessage(&msg))
            return;
    CQVGridCtrlBase::OnChar(ch, repeat, flags);
}
