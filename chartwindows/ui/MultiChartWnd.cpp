/*
 * Runs a square grid of small charts that shows either a page of a security list or one security
 * in several cycles. SetupGrid comes first, with a list in place: it sizes the grid, creates
 * cells, picks the selection and, in both of these arrangements, ends in LoadPage. Mouse, wheel
 * and key input becomes selection, paging, zoom or a call to the host. m_cellCount is how many
 * cells the grid has and m_usedCells how many of them get data, while m_cells may hold more than
 * either.
 */
#include "chartwindows/ui/MultiChartWnd.h"

#include "acquisition/DataRequest.h"
#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "formula/FormulaObject.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cstring>

const char* const CMultiChartWnd::kRunTimeClass = "CMultiChartWnd";

CMultiChartWnd::CMultiChartWnd()
{
    SetFixedPanes(true);
    SetRegionCycle(8);
    // Half the default bar count, since a cell is smaller than a full chart: a setting of 120
    // gives 60. A setting of 1 or 0 truncates to 0 and falls back to 50.
    m_visibleBars = static_cast<int>(GetMirrorSetting(SET_DEFAULT_BAR_COUNT) * 0.5f);
    if (m_visibleBars < 1)
        m_visibleBars = 50;
}

CMultiChartWnd::~CMultiChartWnd()
{
    m_cells.clear();
}

int CMultiChartWnd::OnCreate(IRegionOwner*, uint16_t)
{
    // The grid makes no panes of its own: its cells are its charts.
    return 0;
}

// The grid's own security wins, then the source chart's, then the base class's. Once SetupGrid or
// ShowSecurity has set m_pGridSecurity, the source chart is no longer asked.
CSecurities* CMultiChartWnd::GetSecurity()
{
    if (m_pGridSecurity)
        return m_pGridSecurity;
    return m_pSourceChart ? m_pSourceChart->GetSecurity() : CMainChartWnd::GetSecurity();
}

// The bound is m_cells.size(), not m_cellCount, so an index beyond the current grid can still
// return a cell left over from a larger one.
CMultiChartSingleWnd* CMultiChartWnd::Cell(int i) const
{
    return i >= 0 && i < static_cast<int>(m_cells.size()) ? m_cells[size_t(i)].get() : nullptr;
}

CSecurities* CMultiChartWnd::CellSecurity(int i) const
{
    const CMultiChartSingleWnd* cell = Cell(i);
    return cell ? cell->Security() : nullptr;
}

CSecurities* CMultiChartWnd::ListEntry(int i) const
{
    return i >= 0 && i < static_cast<int>(m_secList.size()) ? m_secList[size_t(i)] : nullptr;
}

// Returns FALSE and changes nothing when the list is empty. An index outside the list is accepted:
// the several-securities arrangement then starts from position 0, the several-cycles one from
// GetSecurity().
BOOL CMultiChartWnd::SetupGrid(int listIndex, CFormulaObject* formula)
{
    if (m_secList.empty())
        return FALSE;
    const int size = static_cast<int>(m_secList.size());
    m_listIndex = listIndex;
    m_pFormula = formula;
    std::copy(std::begin(g_multiChartParams), std::end(g_multiChartParams), std::begin(m_params));
    m_gridSize = std::clamp(static_cast<int>(GetMirrorSetting(SET_MULTICHART_ROWS)), 1, 10);
    m_cols = m_rows = m_gridSize;
    m_cellCount = m_cols * m_rows;
    // Still -1 before the first setup, which skips the search below because no cell has shown
    // anything yet.
    const int previousSel = m_selCell;
    m_selCell = 0;
    // The security at listIndex keeps its cell when the grid is set up again.
    if (m_arrangement == MULTI_SECURITIES && listIndex >= 0 && listIndex < size && previousSel >= 0)
        for (int i = 0; i < std::min(m_cellCount, static_cast<int>(m_cells.size())); ++i)
            if (m_cells[size_t(i)]->Security() == m_secList[size_t(listIndex)]) {
                m_selCell = i;
                break;
            }
    // Cells are added but not removed. Going from 10 x 10 to 3 x 3 leaves 91 spare cells, so loops
    // over the visible grid must stop at m_cellCount.
    while (static_cast<int>(m_cells.size()) < m_cellCount) {
        auto cell = std::make_unique<CMultiChartSingleWnd>();
        const CRect empty;
        cell->SetRect(&empty, this);
        m_cells.push_back(std::move(cell));
    }
    for (int i = 0; i < m_cellCount; ++i) {
        CMultiChartSingleWnd& cell = *m_cells[size_t(i)];
        cell.Reset();
        cell.m_selected = FALSE;
        cell.SetMetrics(m_metrics);
        cell.SetRect(&cell.GetPaneRect(), this);
    }
    // Needs the row and column counts and the cells from above, and gives the cells their
    // rectangles before LoadPage fills them.
    RecalcLayout();
    if (m_arrangement == MULTI_SECURITIES) {
        // A 3 x 3 grid over 5 securities uses 5 cells; the other 4 stay reset but are still drawn.
        m_usedCells = std::min(m_cellCount, size);
        if (m_pSourceChart)
            m_cycle = m_pSourceChart->GetRegionCycle();
        if (m_cycle == 0)
            m_cycle = 8;
        m_isRealMode = m_cycle == 1;
        for (int i = 0; i < m_usedCells; ++i) {
            CMultiChartSingleWnd& cell = *m_cells[size_t(i)];
            cell.m_nVisibleBars = m_visibleBars;
            cell.SetPaneCycle(m_cycle);
            cell.m_bIntraday = m_isRealMode;
        }
        const SMultiChartStart start =
            MultiChartSecuritiesStart(listIndex >= 0 && listIndex < size ? listIndex : 0, m_selCell, size);
        // The list is not empty and the grid has at least one cell, so m_usedCells - 1 cannot be
        // negative here.
        m_selCell = std::min(start.selCell, m_usedCells - 1);
        SelectCell(m_selCell);
        LoadPage(start.first);
    } else if (m_arrangement == MULTI_CYCLES) {
        // The cap also keeps the index into kMultiChartCycles below m_maxCycleCells when the grid
        // has more cells than there are cycles.
        m_usedCells = std::min(m_maxCycleCells, m_cellCount);
        // GetSecurity() is read before m_pGridSecurity is replaced, so an index outside the list
        // keeps the security the grid already had.
        CSecurities* security = listIndex >= 0 && listIndex < size ? m_secList[size_t(listIndex)] : GetSecurity();
        m_pGridSecurity = security;
        for (int i = 0; i < m_usedCells; ++i) {
            CMultiChartSingleWnd& cell = *m_cells[size_t(i)];
            cell.SetSecurity(security);
            cell.m_nVisibleBars = m_visibleBars;
            cell.SetPaneCycle(kMultiChartCycles[i]);
            cell.m_bIntraday = kMultiChartCycles[i] == 1;
        }
        if (m_pSourceChart)
            m_cycle = m_pSourceChart->GetRegionCycle();
        const SMultiChartStart start = MultiChartCyclesStart(m_cycle, m_cellCount);
        m_selCell = std::clamp(start.selCell, 0, std::max(m_usedCells - 1, 0));
        SelectCell(m_selCell);
        // In this arrangement the argument is only stored as m_pageStart; the security shown comes
        // from m_listIndex.
        LoadPage(start.first);
    } else {
        // Several intraday days are not built: the grid stays empty.
        m_usedCells = 0;
    }
    return TRUE;
}

// With several securities the cells are filled here. With several cycles the work goes to the
// host, which returns through ShowSecurity, or straight to ShowSecurity when there is no host.
void CMultiChartWnd::LoadPage(int first)
{
    if (m_secList.empty())
        return;
    m_pageStart = first;
    if (m_arrangement == MULTI_SECURITIES) {
        const std::vector<int> positions = MultiChartPagePositions(first, m_usedCells, static_cast<int>(m_secList.size()));
        for (int i = 0; i < m_usedCells; ++i) {
            CMultiChartSingleWnd& cell = *m_cells[size_t(i)];
            // The reset comes before the check for a negative position, so a cell without a list
            // entry on this page does not go on showing the previous page.
            cell.Reset();
            cell.SetPaneCycle(m_cycle);
            cell.m_nVisibleBars = m_visibleBars;
            const int p = positions[size_t(i)];
            if (p < 0)
                continue;
            cell.SetSecurity(m_secList[size_t(p)]);
            cell.LoadCycle(m_cycle);
            cell.RecalcLayout();
        }
        if (m_pHost)
            m_pHost->MultiChartPageLoaded(ListEntry(first));
        RepaintAll();
        return;
    }
    if (m_arrangement == MULTI_CYCLES) {
        if (CSecurities* security = ListEntry(m_listIndex)) {
            if (m_pHost)
                m_pHost->ShowMultiChartSecurity(security);
            else
                ShowSecurity(security, m_listIndex);
        } else {
            // Without a list position the grid keeps its security.
            ShowSecurity(GetSecurity(), m_listIndex);
        }
    }
}

// With several securities a page turn needs a list longer than the grid: 9 securities in a 3 x 3
// grid do not move. With several cycles each call steps m_listIndex, which must be updated before
// LoadPage because LoadPage reads the member.
void CMultiChartWnd::NextPage()
{
    const int size = static_cast<int>(m_secList.size());
    if (m_arrangement == MULTI_SECURITIES) {
        if (size > m_cellCount)
            LoadPage(MultiChartNextPageStart(m_pageStart, size, m_cellCount));
        return;
    }
    m_listIndex = MultiChartStepListIndex(m_listIndex, size, true);
    LoadPage(m_listIndex);
}

void CMultiChartWnd::PrevPage()
{
    const int size = static_cast<int>(m_secList.size());
    if (m_arrangement == MULTI_SECURITIES) {
        if (size > m_cellCount)
            LoadPage(MultiChartPrevPageStart(m_pageStart, size, m_cellCount));
        return;
    }
    m_listIndex = MultiChartStepListIndex(m_listIndex, size, false);
    LoadPage(m_listIndex);
}

// Returns FALSE with the bar count unchanged when MultiChartZoomBars gives no new value. Otherwise
// the spare cells get the new count too, so they agree if the grid grows again.
BOOL CMultiChartWnd::ZoomCells(BOOL more)
{
    int h = 0;
    if (!MultiChartZoomBars(m_visibleBars, more != 0, &h))
        return FALSE;
    m_visibleBars = h;
    for (auto& cell : m_cells) {
        cell->m_nVisibleBars = h;
        cell->SetVisibleBars(h);
    }
    RepaintAll();
    return TRUE;
}

// Leaves exactly one cell selected. A rejected index leaves the old selection in place.
BOOL CMultiChartWnd::SelectCell(int index)
{
    // Only the cells of the current grid: cells kept from a larger grid are hidden.
    if (index < 0 || index >= m_cellCount || index >= static_cast<int>(m_cells.size()))
        return FALSE;
    // Runs over the spare cells as well, so none of them keeps an old mark and comes back selected
    // in a larger grid.
    for (auto& cell : m_cells)
        cell->m_selected = FALSE;
    m_cells[size_t(index)]->m_selected = TRUE;
    const int previous = m_selCell;
    m_selCell = index;
    // On the first selection previous may be -1, which InvalidateCell ignores.
    if (previous != index)
        InvalidateCell(previous);
    InvalidateCell(index);
    return TRUE;
}

// Switches the grid to the several-cycles arrangement, whatever it was before. listIndex is stored
// unchecked, so -1 is possible for a security that is not in the list.
BOOL CMultiChartWnd::ShowSecurity(CSecurities* security, int listIndex)
{
    if (m_cells.empty() || !security)
        return FALSE;
    m_arrangement = MULTI_CYCLES;
    m_listIndex = listIndex;
    m_pGridSecurity = security;
    // Counted again because the previous arrangement may have used a different number of cells.
    m_usedCells = std::min(m_maxCycleCells, m_cellCount);
    for (int i = 0; i < m_usedCells; ++i) {
        CMultiChartSingleWnd& cell = *m_cells[size_t(i)];
        cell.Reset();
        cell.SetPaneCycle(kMultiChartCycles[i]);
        cell.m_nVisibleBars = m_visibleBars;
        cell.SetSecurity(security);
        cell.LoadCycle(kMultiChartCycles[i]);
        cell.RecalcLayout();
    }
    RepaintAll();
    return TRUE;
}

void CMultiChartWnd::RecalcCellIndicators()
{
    for (int i = 0; i < std::min(m_usedCells, static_cast<int>(m_cells.size())); ++i)
        m_cells[size_t(i)]->CalcIndicator();
    RepaintAll();
}

// A cycle of 0 is ignored. With several cycles the value is only remembered, since each cell there
// has its own cycle.
void CMultiChartWnd::SetGridCycle(uint16_t cycle)
{
    if (cycle == 0)
        return;
    m_cycle = cycle;
    m_isRealMode = cycle == 1;
    if (m_arrangement == MULTI_SECURITIES)
        LoadPage(m_pageStart);
}

uint32_t CMultiChartWnd::BuildRequest(SDataRequest& request) const
{
    request.entries.clear();
    // Arrangements above 2 are treated as 2, so the mode stays between 3 and 5 until the empty
    // check below can turn it into 0.
    request.mode = 3 + std::min<uint32_t>(m_arrangement, 2);
    for (int i = 0; i < std::min(m_usedCells, static_cast<int>(m_cells.size())); ++i) {
        const CMultiChartSingleWnd& cell = *m_cells[size_t(i)];
        if (cell.Security() && cell.PaneCycle() != 0)
            request.entries.push_back({cell.Security()->GetFullCode(), cell.PaneCycle(), 0});
    }
    if (request.entries.empty())
        request.mode = 0;
    return request.mode;
}

void CMultiChartWnd::Refresh()
{
    if (!m_pHost || !m_pHost->InMultiChartMode())
        return;
    for (int i = 0; i < std::min(m_usedCells, static_cast<int>(m_cells.size())); ++i)
        m_cells[size_t(i)]->Reload();
    RepaintAll();
}

void CMultiChartWnd::RecalcLayout()
{
    // Before SetupGrid both counts are 0, and the divisions below would fail.
    if (m_rows < 1 || m_cols < 1)
        return;
    m_cellHeight = m_rcRegion.Height() / m_rows;
    m_cellWidth = m_rcRegion.Width() / m_cols;
    for (int i = 0; i < std::min(m_cellCount, static_cast<int>(m_cells.size())); ++i) {
        const CRect r = MultiChartCellRect(m_rcRegion, m_cols, m_rows, i);
        m_cells[size_t(i)]->SetRect(&r, this);
        m_cells[size_t(i)]->RecalcLayout();
    }
}

// Paints m_cellCount cells, not just the used ones, so that cells without a security are drawn
// too. The background goes first because the region promises to cover its whole rectangle.
void CMultiChartWnd::Draw(CDC* dc)
{
    if (!dc)
        return;
    // The view paints every region into its one back buffer and copies it
    // to the window once: the cells all go there.
    const SChartPaintContext pc = CurrentChartPaintContext();
    dc->FillSolidRect(m_rcRegion, pc.Colour(CHART_CLR_BACKGROUND));
    const int n = std::min({m_cellCount, static_cast<int>(m_cells.size())});
    for (int i = 0; i < n; ++i)
        m_cells[size_t(i)]->Draw(dc, pc);
}

int CMultiChartWnd::CellAt(int x, int y) const
{
    return MultiChartCellAt(m_rcRegion, m_cols, m_rows, std::min(m_cellCount, static_cast<int>(m_cells.size())), x, y);
}

void CMultiChartWnd::OnLButtonDown(UINT, int x, int y)
{
    const int cell = CellAt(x, y);
    if (cell >= 0)
        SelectCell(cell);
}

void CMultiChartWnd::OnLButtonDblClk(UINT, int x, int y)
{
    const int cell = CellAt(x, y);
    if (cell < 0)
        return;
    // Selecting first keeps the grid's selection on the cell the host is about to open.
    SelectCell(cell);
    if (m_pHost)
        m_pHost->OpenMultiChartCell(cell);
}

// Left and Right stop at the ends of the grid and do not turn the page. Up and Down change the
// number of bars, not the selected row.
void CMultiChartWnd::OnKeyDown(UINT vk, UINT, UINT)
{
    switch (vk) {
    case VK_RETURN:
        if (m_pHost && m_selCell >= 0)
            m_pHost->OpenMultiChartCell(m_selCell);
        break;
    case VK_PRIOR: PrevPage(); break;
    case VK_NEXT: NextPage(); break;
    case VK_LEFT:
        if (m_selCell > 0)
            SelectCell(m_selCell - 1);
        break;
    case VK_RIGHT:
        // Only the cells the current grid shows.
        if (m_selCell + 1 < m_cellCount)
            SelectCell(m_selCell + 1);
        break;
    case VK_UP:
    case VK_ADD: ZoomCells(FALSE); break;
    case VK_DOWN:
    case VK_SUBTRACT: ZoomCells(TRUE); break;
    default: break;
    }
}

void CMultiChartWnd::OnRButtonUp(UINT, int x, int y)
{
    if (m_pHost)
        m_pHost->ShowMultiChartMenu(x, y);
}

// Reports every key as handled, including those OnKeyDown ignores.
BOOL CMultiChartWnd::HandleKey(UINT vk, UINT)
{
    OnKeyDown(vk, 1, 0);
    return TRUE;
}

// Only the sign of delta counts: -120 and -240 both turn one page forward.
BOOL CMultiChartWnd::OnMouseWheel(UINT, short delta, int, int)
{
    if (delta < 0)
        NextPage();
    else
        PrevPage();
    return TRUE;
}

// Does nothing for an index without a cell, for a spare cell outside the grid, or before the
// region has an owner. SelectCell relies on this.
void CMultiChartWnd::InvalidateCell(int index)
{
    CMultiChartSingleWnd* cell = Cell(index);
    if (cell && m_pOwner && index < m_cellCount)
        m_pOwner->InvalidateRegionRect(cell->GetPaneRect());
}

void CMultiChartWnd::RepaintAll()
{
    if (m_pHost)
        m_pHost->RepaintMultiChart();
    else
        Invalidate();
}
