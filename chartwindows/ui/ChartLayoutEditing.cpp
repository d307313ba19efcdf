// The chart view's layout editing: cells split, deleted and filled, the main
// chart moved (it is only ever hidden, never deleted), sheet containers made
// and changed, and the page written back, reverted or made anew.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/ui/NullChartRegion.h"
#include "chartwindows/LayoutCellGeometry.h"
#include "chartwindows/PageWriteBack.h"
#include "chartwindows/SheetContainerLink.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "foundation/util/FileErrors.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/LayoutNames.h"
#include "shell/layout/LayoutScheme.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/RegionKindCatalogue.h"
#include "shell/layout/WindowKinds.h"
#include "shell/layout/ui/DesignLayoutDlg.h"
#include "shell/layout/ui/SchemeSaveAsDlg.h"
#include "foundation/util/Pinyin.h"

#include <algorithm>
#include <memory>

namespace {

// Not a limit: AddRegions compares with > and only warns, first when 31 regions exist, and then
// adds the cell all the same.
constexpr size_t kManyRegions = 30;
// The range OnDesignCommand claims. The two commands at 23237 and 23238 lie outside it and are
// handled before it is tested.
constexpr UINT kFirstDesignCommand = 23070;
constexpr UINT kLastDesignCommand = 23102;
constexpr UINT kCmdDeleteCell = 23074;
constexpr UINT kCmdLockHeight = 23076;
constexpr UINT kCmdLockWidth = 23077;
constexpr UINT kCmdSaveLayout = 23091;
constexpr UINT kCmdRevertLayout = 23092;
constexpr UINT kCmdSaveLayoutAs = 23099;
constexpr UINT kCmdSetCellKind = 23100;
constexpr UINT kCmdIgnored = 23102;
constexpr UINT kCmdRedesign = 23237;
constexpr UINT kCmdNewPage = 23238;
constexpr UINT IDS_ONE_MAIN_CHART = 63477;
constexpr UINT IDS_PAGE_CHANGED = 63487;
constexpr UINT IDS_SAVED_AS = 63510;

// A page that could not be written keeps its changed mark; the user is told.
void ReportPageNotSaved(const std::string& name)
{
    QVMessageBox(Format("版面\"%s\"保存失败，修改仍然保留", name.c_str()), MB_OK | MB_ICONERROR);
}

} // namespace

// ---- cells

std::vector<SLayoutCell> CChartLogicView::CellsOfPage() const
{
    // One cell per region, in the order of m_ownRegions and with none skipped. The splitter, merge
    // and delete code all use indexes into this list as indexes into m_ownRegions, so leaving a
    // region out here would make them change the wrong cells.
    std::vector<SLayoutCell> cells;
    for (const CBaseChartRegion* region : m_ownRegions) {
        SLayoutCell cell{CellRect(region)};
        if (const CLayoutItemObj* item = region->GetOwnLayout()) {
            cell.lockWidth = item->m_bLockWidth != 0;
            cell.lockHeight = item->m_bLockHeight != 0;
            // 0 means the width is not fixed, whatever pixel count the record still holds.
            cell.fixedSize = item->m_bFixedWidth ? item->m_dwFixedWidthPixels : 0;
        }
        cells.push_back(cell);
    }
    return cells;
}

// The region's layout record comes first, then the region's own rectangle; a null cell gives an
// empty one.
CRect CChartLogicView::CellRect(const CBaseChartRegion* cell) const
{
    const CLayoutItemObj* item = cell ? cell->GetOwnLayout() : nullptr;
    return item ? item->m_rcPixels : (cell ? cell->GetRegionRect() : CRect());
}

// Keeps the record, the region and the percentages in step. Setting only one of them would let
// CellRect and the region disagree about where the cell is.
void CChartLogicView::SetCellRect(CBaseChartRegion* cell, const CRect& rect)
{
    if (!cell)
        return;
    if (CLayoutItemObj* item = cell->GetOwnLayout())
        item->m_rcPixels = rect;
    cell->SetRect(&rect);
    UpdateLayoutPercent(cell);
}

// The item is only borrowed: callers free it once this returns, so the region must refer to its
// own copy by then. Returns null when the region cannot be made.
CBaseChartRegion* CChartLogicView::AddCellRegion(uint16_t kind, CLayoutItemObj& item)
{
    CBaseChartRegion* region = CreateRegion(kind, &item);
    if (!region)
        return nullptr;
    region->SetLayoutItem(&item);
    // The page does not hold the item yet: the region's own copy is its record until the page is saved.
    region->RepointLayoutRecord(region->GetOwnLayout());
    if (CLayoutItemObj* own = region->GetOwnLayout())
        own->m_pRegion = region;
    // Created with an empty rectangle; SetCellRect gives the real one afterwards and works out the
    // percentages with it.
    const CRect empty;
    if (!region->Create(&empty, this, m_wFrameMode)) {
        // The region leaves the view's lists before it is deleted, so none keeps a dangling
        // pointer. The erase relies on CreateRegion having entered the region in m_ownRegions.
        ForgetRegion(region);
        m_ownRegions.erase(std::find(m_ownRegions.begin(), m_ownRegions.end(), region));
        delete region;
        return nullptr;
    }
    SetCellRect(region, item.m_rcPixels);
    return region;
}

CBaseChartRegion* CChartLogicView::CreateEmptyCell(const CRect& rect)
{
    std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(WK_NULL_REGION));
    item->m_rcPixels = rect;
    return AddCellRegion(WK_NULL_REGION, *item);
}

// Returns null for an empty list of kinds. Main-area kinds are passed over, since they cannot be
// sheets.
CBaseChartRegion* CChartLogicView::CreateSheetContainer(const std::vector<uint16_t>& kinds, const CRect& rect)
{
    if (kinds.empty())
        return nullptr;
    std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(WK_SHEET_CONTAINER));
    auto* sheets = dynamic_cast<CSheetWndLytObj*>(item.get());
    if (!sheets)
        return nullptr;
    item->m_rcPixels = rect;
    // The container makes one sheet per record; a kind that gives no sheet
    // region is left out by the container.
    for (uint16_t kind : kinds)
        if (!IsMainAreaRegionKind(kind))
            sheets->GetProp(kind);
    return AddCellRegion(WK_SHEET_CONTAINER, *item);
}

CBaseChartRegion* CChartLogicView::CreateQuotePanel()
{
    std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(WK_SHEET_PANEL));
    if (auto* sheets = dynamic_cast<CSheetWndLytObj*>(item.get()))
        sheets->GetProp(7); // the tick list
    return AddCellRegion(WK_SHEET_PANEL, *item);
}

// A cell that is not in m_ownRegions counts as no selection, so m_pHitRegion never takes up a
// region the page does not hold.
void CChartLogicView::SelectCell(CBaseChartRegion* cell)
{
    m_pHitRegion = cell && std::find(m_ownRegions.begin(), m_ownRegions.end(), cell) != m_ownRegions.end() ? cell : nullptr;
    RefreshDesigner();
    Repaint();
}

// Lays out and repaints only. ApplyLayoutChange also refreshes the regions and marks the page as
// changed.
void CChartLogicView::RedrawNow()
{
    RelayoutClient();
    Repaint();
}

void CChartLogicView::ApplyLayoutChange()
{
    RelayoutClient();
    RefreshRegions();
    Repaint();
    SetModified(true);
}

void CChartLogicView::SetModified(bool modified)
{
    m_bPageModified = modified;
    if (m_bDesignMode && m_designDlg)
        m_designDlg->UpdateCaption(modified);
}

// ---- the design menu

bool CChartLogicView::OnLayoutCommand(UINT id)
{
    // These two lie above the range of OnDesignCommand, which would turn them away: 23237 is
    // greater than 23102.
    switch (id) {
    case kCmdRedesign: ToggleRedesign(); return true;
    case kCmdNewPage: OnNewPage(); return true;
    default: return OnDesignCommand(id);
    }
}

// False only for an id outside the range. A command inside it is claimed even when there is
// nothing to do, for instance when no cell is selected.
bool CChartLogicView::OnDesignCommand(UINT id)
{
    if (id < kFirstDesignCommand || id > kLastDesignCommand)
        return false;
    switch (id) {
    case kCmdSetCellKind:
    case kCmdIgnored: return true;
    case kCmdSaveLayout: SavePageIfModified(false); return true;
    case kCmdRevertLayout: RevertPage(); return true;
    case kCmdSaveLayoutAs: SaveLayoutPageAs(); return true;
    default: break;
    }
    // The commands above concern the page as a whole; from here on a selected cell is needed.
    if (!m_pHitRegion)
        return true;
    switch (id) {
    case kCmdInsertLeft:
    case kCmdInsertRight:
    case kCmdInsertAbove:
    case kCmdInsertBelow: InsertEmptyCell(id); break;
    case kCmdDeleteCell: DeleteCell(m_pHitRegion); break;
    case kCmdLockHeight:
    case kCmdLockWidth:
        if (CLayoutItemObj* item = m_pHitRegion->GetOwnLayout()) {
            // A reference to one of the two flags, so the same line switches either lock.
            uint32_t& lock = id == kCmdLockHeight ? item->m_bLockHeight : item->m_bLockWidth;
            lock = lock ? 0 : 1;
        }
        break;
    default: break; // the groups and the rest change no cell here
    }
    SetModified(true);
    return true;
}

void CChartLogicView::InsertEmptyCell(UINT positionCmd)
{
    AddRegions(positionCmd, {}, true);
}

// Splits the selected cell and puts something in the freed part: an empty cell when blank, a quote
// panel, or one container with a sheet for each kind. A main chart kind never splits the cell but
// goes to MoveMainChart.
void CChartLogicView::AddRegions(UINT positionCmd, const std::vector<uint16_t>& kinds, bool blank)
{
    if (m_ownRegions.size() > kManyRegions)
        QVMessageBox("窗口过多会造成系统运行缓慢，建议将窗口数量控制在30个以内", MB_OK);
    if (!m_pHitRegion)
        return;
    const CRect cell = CellRect(m_pHitRegion);
    // Without kinds and without blank no cell is split; the page is only marked as changed.
    if (kinds.empty() && !blank) {
        SetModified(true);
        return;
    }
    CBaseChartRegion* panel = nullptr;
    // Settled before the split, so a refused second main chart leaves the selected cell whole. A
    // quote panel ends the search, and the kinds listed after it are not used.
    for (uint16_t kind : kinds) {
        if (IsMainChartKind(kind)) {
            if (!m_mainChart->m_bVisible)
                MoveMainChart(kind);
            else
                QVMessageBox(LoadResString(IDS_ONE_MAIN_CHART), MB_OK);
            return;
        }
        if (kind == WK_SHEET_PANEL) {
            panel = CreateQuotePanel();
            break;
        }
    }
    const SCellSplit split = SplitCellRect(cell, positionCmd);
    // The selected cell keeps its region and shrinks to its part; only the added part gets a new
    // region.
    SetCellRect(m_pHitRegion, split.kept);
    if (blank)
        CreateEmptyCell(split.added);
    else if (panel)
        SetCellRect(panel, split.added);
    else if (CBaseChartRegion* container = CreateSheetContainer(kinds, split.added))
        container->Refresh();
    RedrawNow();
    SetModified(true);
}

// For a page with no cell selected: one container over the whole client area. A main chart kind
// goes to MoveMainChart instead, and a selected cell stops the filling.
void CChartLogicView::FillEmptyPage(const std::vector<uint16_t>& kinds)
{
    for (uint16_t kind : kinds)
        if (IsMainChartKind(kind)) {
            if (!m_mainChart->m_bVisible)
                MoveMainChart(kind);
            else
                QVMessageBox(LoadResString(IDS_ONE_MAIN_CHART), MB_OK);
            return;
        }
    if (m_pHitRegion)
        return;
    if (CreateSheetContainer(kinds, m_rcClient))
        ApplyLayoutChange();
}

// Takes a region off the page. It does not fill the space left behind; that is the work of
// MergeCellIntoTwin and DeleteCell. After this returns true, a pointer to any region but the main
// chart is dead.
bool CChartLogicView::RemoveRegion(CBaseChartRegion* region)
{
    const auto it = std::find(m_ownRegions.rbegin(), m_ownRegions.rend(), region);
    if (it == m_ownRegions.rend())
        return false;
    // A reverse iterator's base() is one past its element, hence the next: with three entries and
    // a match on the last, it.base() is the end, and next(it).base() is index 2.
    m_ownRegions.erase(std::next(it).base());
    // The selection and the drag source are the plain pointers that may still name this region, so
    // both are cleared before the delete.
    if (m_pHitRegion == region)
        m_pHitRegion = nullptr;
    if (m_pDragSource == region)
        m_pDragSource = nullptr;
    // The main chart belongs to m_mainChart, so it is only hidden here. Deleting it would free it
    // twice.
    if (region == m_mainChart.get()) {
        m_mainChart->m_bVisible = 0;
        return true;
    }
    ForgetRegion(region);
    region->DetachOwner();
    delete region;
    return true;
}

// Removes a cell by letting one neighbour take over its place. Returns false and changes nothing
// when FindMergeTwin has no such neighbour.
bool CChartLogicView::MergeCellIntoTwin(CBaseChartRegion* cell)
{
    const auto it = std::find(m_ownRegions.begin(), m_ownRegions.end(), cell);
    if (it == m_ownRegions.end())
        return false;
    const auto twin = FindMergeTwin(CellsOfPage(), static_cast<size_t>(it - m_ownRegions.begin()));
    if (!twin)
        return false;
    CBaseChartRegion* grown = m_ownRegions[twin->index];
    // The grown cell gives up its fixed width; a width from before would no longer fit the new
    // rectangle.
    if (CLayoutItemObj* item = grown->GetOwnLayout())
        item->m_dwFixedWidthPixels = 0;
    SetCellRect(grown, twin->rect);
    // The neighbour grows first, since its index counts in the list that still holds the cell.
    RemoveRegion(cell);
    if (m_bDesignMode)
        SelectCell(grown);
    if (m_ownRegions.empty())
        CreateEmptyCell(m_rcClient);
    RedrawNow();
    return true;
}

// Tries a single neighbour first, then shares the space among the cells FindDeleteFill names.
// False only for a cell that is not on the page. The cell is gone afterwards, unless it was the
// main chart.
bool CChartLogicView::DeleteCell(CBaseChartRegion* cell)
{
    if (MergeCellIntoTwin(cell))
        return true;
    const auto it = std::find(m_ownRegions.begin(), m_ownRegions.end(), cell);
    if (it == m_ownRegions.end())
        return false;
    const std::vector<SCellGrowth> fill = FindDeleteFill(CellsOfPage(), static_cast<size_t>(it - m_ownRegions.begin()));
    // The indexes are turned into region pointers before anything changes, as they hold only for
    // the list as it is now.
    std::vector<std::pair<CBaseChartRegion*, CRect>> growths;
    for (const SCellGrowth& g : fill)
        growths.emplace_back(m_ownRegions[g.index], g.rect);
    for (const auto& [region, rect] : growths)
        SetCellRect(region, rect);
    RemoveRegion(cell);
    if (m_bDesignMode)
        SelectCell(m_mainChart->m_bVisible ? m_mainChart.get() : nullptr);
    // The page never ends up without a cell: removing the last one puts an empty cell over the
    // whole client area.
    if (m_ownRegions.empty())
        CreateEmptyCell(m_rcClient);
    RedrawNow();
    return true;
}

// Puts the one main chart at the selected cell. On an empty page it fills the client area; a
// hidden chart replaces the selected cell, which is deleted; a visible chart changes places with
// it. Callers must set m_pHitRegion first, and without the user's Yes nothing is moved.
void CChartLogicView::MoveMainChart(uint16_t kind)
{
    if (!IsMainChartKind(kind))
        return;
    CMainChartWnd& chart = *m_mainChart;
    if (m_ownRegions.empty()) {
        std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(kind));
        // In percent of the page, so the chart covers all of it.
        item->m_fLeft = 0, item->m_fRight = 100, item->m_fTop = 0, item->m_fBottom = 100;
        item->m_rcPixels = m_rcClient;
        chart.SetLayoutItem(item.get());
        // The item is freed at the end of this block, so the chart's record must be its own copy.
        chart.RepointLayoutRecord(chart.GetOwnLayout());
        chart.m_bVisible = 1;
        chart.SetRect(&m_rcClient);
        m_ownRegions.push_back(&chart);
    } else {
        if (!m_pHitRegion || m_pHitRegion == &chart)
            return;
        if (QVMessageBox("确定将主图移至该位置吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        CBaseChartRegion* cell = m_pHitRegion;
        // Read before RemoveRegion deletes the cell.
        const CRect cellRect = CellRect(cell);
        if (!chart.m_bVisible) {
            if (!chart.GetOwnLayout()) {
                std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(kind));
                chart.SetLayoutItem(item.get());
                chart.RepointLayoutRecord(chart.GetOwnLayout());
            }
            RemoveRegion(cell);
            chart.m_bVisible = 1;
            m_ownRegions.push_back(&chart);
            SetCellRect(&chart, cellRect);
        } else {
            // Both rectangles are known before either is set, so the exchange loses neither.
            const CRect chartRect = CellRect(&chart);
            SetCellRect(&chart, cellRect);
            if (CLayoutItemObj* item = cell->GetOwnLayout())
                item->m_dwFixedWidthPixels = 0;
            SetCellRect(cell, chartRect);
        }
    }
    // Reached from all three cases: the record and the region must name the same kind, or the page
    // would be saved with the old one.
    if (CLayoutItemObj* item = chart.GetOwnLayout()) {
        item->m_wWindowKind = kind;
        item->m_pRegion = &chart;
    }
    chart.m_wRegionKind = kind;
    // Kind and cycle must agree, cycle 1 being intraday. A K-line chart at cycle 1 is set to 8 and
    // one at cycle 5 keeps it, while an intraday chart is always set to 1.
    if (kind == WK_KLINE_CHART && chart.GetRegionCycle() == 1)
        chart.SetRegionCycle(8);
    else if (kind == WK_INTRADAY_CHART)
        chart.SetRegionCycle(1);
    // The view follows the cycle the chart ended up with, read back after the changes.
    m_wCycle = chart.GetRegionCycle();
    UpdateLayoutPercent(&chart);
    ApplyLayoutChange();
}

// Sides are numbered as the drop parts: 2 left, 3 right, 4 top, 5 bottom. Works only on a hidden
// chart, so a visible one must be taken off the page with DeleteCell first.
void CChartLogicView::ShowMainChartBeside(CBaseChartRegion* region, int side)
{
    CMainChartWnd& chart = *m_mainChart;
    if (!region || chart.m_bVisible || side < 2 || side > 5)
        return;
    const CRect r = CellRect(region);
    const CRect chartRect = DropPartRect(r, side);
    // What the chart leaves of the region. For side 2, a region from x 0 to 800 and a chart part
    // ending at 400 leave 400 to 800.
    CRect rest = r;
    switch (side) {
    case 2: rest.left = chartRect.right; break;
    case 3: rest.right = chartRect.left; break;
    case 4: rest.top = chartRect.bottom; break;
    default: rest.bottom = chartRect.top; break;
    }
    if (CLayoutItemObj* item = region->GetOwnLayout())
        item->m_dwFixedWidthPixels = 0;
    SetCellRect(region, rest);
    // A chart that was on the page before keeps its record; one without gets a record of its
    // present kind.
    if (!chart.GetOwnLayout()) {
        std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(chart.m_wRegionKind == WK_INTRADAY_CHART ? WK_INTRADAY_CHART : WK_KLINE_CHART));
        chart.SetLayoutItem(item.get());
        chart.RepointLayoutRecord(chart.GetOwnLayout());
    }
    chart.m_bVisible = 1;
    m_ownRegions.push_back(&chart);
    SetCellRect(&chart, chartRect);
    ApplyLayoutChange();
}

// The chart is hidden and its rectangle goes to the new region. Null when the chart was hidden
// already, when the kind is another main-area kind, or when no region could be made.
CBaseChartRegion* CChartLogicView::ReplaceMainChart(uint16_t kind)
{
    CMainChartWnd& chart = *m_mainChart;
    if (!chart.m_bVisible)
        return nullptr;
    const CRect rect = CellRect(&chart);
    RemoveRegion(&chart);
    CBaseChartRegion* region = nullptr;
    if (kind == WK_SHEET_PANEL) {
        region = CreateQuotePanel();
        SetCellRect(region, rect);
    } else if (!IsMainAreaRegionKind(kind)) {
        region = CreateSheetContainer({kind}, rect);
    }
    ApplyLayoutChange();
    return region;
}

// ToggleSheetKind adds or removes depending on what is there, so the test for a sheet of this kind
// comes first; without it a second call would remove the sheet.
bool CChartLogicView::AddSheet(CBaseChartRegion* container, uint16_t kind)
{
    auto* link = dynamic_cast<ISheetContainerLink*>(container);
    if (!link || link->FindSheetOfKind(kind) >= 0 || IsMainAreaRegionKind(kind))
        return false;
    return link->ToggleSheetKind(kind);
}

// The last sheet is not toggled off: the whole cell is deleted, or the call refuses when
// deleteCellWhenLast is false. After a true result with deleteCellWhenLast set, the container may
// be gone and must not be used.
bool CChartLogicView::RemoveSheet(CBaseChartRegion* container, uint16_t kind, bool deleteCellWhenLast)
{
    auto* link = dynamic_cast<ISheetContainerLink*>(container);
    if (!link || link->FindSheetOfKind(kind) < 0)
        return false;
    if (link->SheetCount() > 1)
        return link->ToggleSheetKind(kind);
    return deleteCellWhenLast && DeleteCell(container);
}

// ---- pages

bool CChartLogicView::SavePage(CLayoutItemGroup* page, bool clearModified, bool keepCopy)
{
    // Writes the visible regions' records into page. clearModified drops the changed mark after a
    // successful write; keepCopy also makes the result the state that RevertPage returns to.
    if (!page || m_ownRegions.empty())
        return false;
    // Two lists in step: entry i of saved is the region of entry i of items, and the rebinding
    // below depends on it.
    std::vector<const CLayoutItemObj*> items;
    std::vector<CBaseChartRegion*> saved;
    for (CBaseChartRegion* region : m_ownRegions) {
        CLayoutItemObj* item = region->GetOwnLayout();
        if (!region->m_bVisible || !item)
            continue;
        if (IsMainChartKind(item->m_wWindowKind))
            SetMainChartModeFlag(*item, item->m_wWindowKind);
        else if (item->IsSheetContainer())
            region->SaveLayout(item); // the sheets' settings and the shown tab
        item->m_rcPixels = CellRect(region);
        item->m_pRegion = region;
        items.push_back(item);
        saved.push_back(region);
    }
    // The result is tested only after the regions are rebound, so the rebinding also takes place
    // when the write fails.
    const bool written = WritePageItems(*page, items);
    // The regions refer to the page's new items from now on.
    for (size_t i = 0; i < saved.size() && static_cast<int>(i) < page->GetCount(); ++i) {
        saved[i]->RepointLayoutRecord(page->GetItem(static_cast<int>(i)));
        page->GetItem(static_cast<int>(i))->m_pRegion = saved[i];
    }
    if (!written)
        return false;
    // m_workPage is the page as last saved. It is left alone after a failed write, so a revert
    // still finds the earlier state.
    if (keepCopy)
        m_workPage.CopyFrom(page);
    if (clearModified)
        SetModified(false);
    return true;
}

bool CChartLogicView::SaveRegionStates(CLayoutItemGroup* page)
{
    // Saves what the regions themselves remember, without the user's layout edits. The settings go
    // into m_workPage, which holds the layout as last saved, and from there to the page, so moved
    // or split cells are not written.
    if (!page || m_ownRegions.empty())
        return false;
    bool changed = false;
    for (CBaseChartRegion* region : m_ownRegions) {
        if (!region->m_bVisible)
            continue;
        for (int i = 0; i < m_workPage.GetCount(); ++i)
            if (CLayoutItemObj* item = m_workPage.GetItem(i); item && item->m_pRegion == region) {
                // The call stands before the ||, as the other way round the regions after the
                // first change would be skipped.
                changed = region->SaveLayout(item) || changed;
                break;
            }
    }
    if (changed) {
        page->CopyFrom(&m_workPage);
        // The page now holds other items than before, so the regions' records have to be pointed
        // at them.
        for (int i = 0; i < page->GetCount(); ++i)
            if (CLayoutItemObj* item = page->GetItem(i); item && item->m_pRegion)
                item->m_pRegion->RepointLayoutRecord(item);
        // A failed write is reported here, and the result stays true.
        if (!WritePage(*page))
            ReportFileAccessFailure(page->m_strName + "." + kLayoutFileExtension, false);
    }
    return true;
}

// Returns TRUE on every path, so neither a failed save nor a closed question stops the caller.
// With ask false the page is saved without a question.
BOOL CChartLogicView::SavePageIfModified(bool ask)
{
    CLayoutItemGroup* page = m_pages.currentPage;
    if (!m_bPageModified) {
        if (page)
            SaveRegionStates(page);
        return TRUE;
    }
    if (!page)
        return TRUE;
    const int answer = ask ? QVMessageBox(Format(LoadResString(IDS_PAGE_CHANGED).c_str(), page->m_strName.c_str()),
                                          MB_YESNO | MB_ICONQUESTION)
                           : IDYES;
    if (answer == IDYES) {
        // A page that could not be written keeps its mark, so the edits are
        // offered again instead of being dropped.
        if (!SavePage(page, true, true)) {
            ReportPageNotSaved(page->m_strName);
            return TRUE;
        }
    } else if (answer == IDNO) {
        // No drops the layout edits but still keeps the regions' own settings.
        SaveRegionStates(page);
    } else {
        return TRUE; // closed without an answer: nothing changes
    }
    SetModified(false);
    return TRUE;
}

// Puts the page back to m_workPage and loads it again.
void CChartLogicView::RevertPage()
{
    CLayoutItemGroup* page = m_pages.currentPage;
    if (!page)
        return;
    // The guard stays up over the whole reload and is taken down only after the mark is cleared.
    m_pages.revertGuard = true;
    m_bPageModified = false; // the edits go: nothing is to be saved first
    page->CopyFrom(&m_workPage);
    // Cleared before the reload, so the selection cannot point to a region that the reload
    // replaces. In design mode a new cell is selected at the end.
    m_pHitRegion = nullptr;
    LoadLayoutPage(page, -1, false);
    SetModified(false);
    m_pages.revertGuard = false;
    if (m_bDesignMode)
        SelectDefaultCell();
}

void CChartLogicView::SaveLayoutPageAs()
{
    CLayoutTree* tree = Layouts();
    CLayoutItemGroup* shown = m_pages.currentPage;
    if (!tree || !shown)
        return;
    CSchemeSaveAsDlg dlg(tree, Securities(), shown, m_pView);
    if (dlg.DoModal() != IDOK)
        return;
    const std::string& name = dlg.m_strPageName;
    const bool isPublic = dlg.m_strMarketCode == kPublicFolderName;
    CLayoutSchemeGroup* group = tree->FindScheme(dlg.m_strSchemeName);
    if (!group)
        return;
    // A public page needs no market list; for a market page a missing list ends the command.
    CMarketLayoutScheme* market = isPublic ? nullptr : group->FindMarketScheme(dlg.m_strMarketCode);
    if (!isPublic && !market)
        return;
    // A page of that name in the list it goes to is overwritten; a market
    // page never takes the place of a shared page of the same name.
    CLayoutItemGroup* page = nullptr;
    if (!isPublic)
        page = market->FindLayout(name, FALSE);
    else
        for (const auto& p : group->PublicPages())
            if (p->m_strName == name)
                page = p.get();
    if (!page) {
        std::unique_ptr<CLayoutItemGroup> made = group->NewPage(isPublic ? kPublicFolderName : dlg.m_strMarketCode);
        made->m_strName = name;
        page = isPublic ? group->AddPublicPage(std::move(made)) : market->AddPage(std::move(made));
    }
    // Saving under the page's own name and place is an ordinary save, with the changed mark
    // cleared and the saved copy renewed.
    if (page == shown) {
        if (SavePage(shown, true, true))
            QVMessageBox(LoadResString(IDS_SAVED_AS), MB_OK);
        else
            ReportPageNotSaved(name);
        return;
    }
    // Set before the copy is made, so the written copy carries the new name and flags.
    page->m_bPublic = isPublic ? 1 : 0;
    page->m_strName = name;
    page->m_strShortName = GetPinyinInitials(name);
    page->m_bPredefined = 0;
    // The view keeps showing its page; the copy goes to the file alone.
    auto rebind = [shown] {
        // The regions stay bound to the page they show.
        for (int i = 0; i < shown->GetCount(); ++i)
            if (CLayoutItemObj* item = shown->GetItem(i); item && item->m_pRegion)
                item->m_pRegion->RepointLayoutRecord(item);
    };
    // SavePage works on a local copy, and the target takes its content only after a successful
    // write. SavePage also binds the regions to the copy's items, which die with this function, so
    // both outcomes must call rebind.
    CLayoutItemGroup copy;
    copy.CopyFrom(page);
    // Neither flag is set: the shown page keeps its changed mark and its own state for a revert.
    if (SavePage(&copy, false, false)) {
        page->CopyFrom(&copy);
        rebind();
        page->SetModified(false);
        BuildPageTabs();
        QVMessageBox(LoadResString(IDS_SAVED_AS), MB_OK);
    } else {
        rebind();
        ReportPageNotSaved(name);
    }
}

// Ending the mode saves the page without asking. The mode is ended first, so the hidden dialog is
// not updated by the save.
void CChartLogicView::ToggleRedesign()
{
    CLayoutItemGroup* page = m_pages.currentPage;
    if (!page)
        return;
    if (m_bDesignMode) {
        EndLayoutDesign();
        SavePageIfModified(false);
        return;
    }
    BeginLayoutDesign(false);
}

// ---- what the designer asks

std::string CChartLogicView::DesignSchemeName() const
{
    return m_pages.currentPage ? m_pages.currentPage->m_strSchemeName : m_pages.schemeName;
}

std::string CChartLogicView::DesignPageName() const
{
    return m_pages.currentPage ? m_pages.currentPage->m_strName : m_pages.pageName;
}

// The main chart when it is visible, else the first visible region; with neither the selection is
// cleared.
void CChartLogicView::SelectDefaultCell()
{
    CBaseChartRegion* cell = nullptr;
    if (m_mainChart->m_bVisible)
        cell = m_mainChart.get();
    else
        for (CBaseChartRegion* region : m_ownRegions)
            if (region->m_bVisible) {
                cell = region;
                break;
            }
    SelectCell(cell);
}

// 0 for no selection. The record's kind comes before the region's own.
uint16_t CChartLogicView::SelectedCellKind() const
{
    if (!m_pHitRegion)
        return 0;
    const CLayoutItemObj* item = m_pHitRegion->GetOwnLayout();
    return item ? item->m_wWindowKind : m_pHitRegion->m_wRegionKind;
}

std::vector<uint16_t> CChartLogicView::SelectedCellSheetKinds() const
{
    // Stays empty without a selection or for a cell that holds no sheets, since the cast gives
    // null in both cases.
    std::vector<uint16_t> kinds;
    if (auto* link = dynamic_cast<ISheetContainerLink*>(m_pHitRegion))
        for (int i = 0; i < link->SheetCount(); ++i)
            kinds.push_back(link->SheetKindAt(i));
    return kinds;
}

// Splits the selected cell, or fills the page when none is selected.
void CChartLogicView::AddCellsBeside(unsigned positionCmd, const std::vector<uint16_t>& kinds)
{
    if (m_pHitRegion)
        AddRegions(positionCmd, kinds, false);
    else
        FillEmptyPage(kinds);
}

void CChartLogicView::SetSelectedSheetKind(uint16_t kind, bool present)
{
    if (!m_pHitRegion)
        return;
    // The main chart is no sheet: switching it on moves it to the selected cell, and switching it
    // off does nothing here.
    if (IsMainChartKind(kind)) {
        if (present)
            MoveMainChart(kind);
        return;
    }
    // With false the last sheet is never removed, so m_pHitRegion is still alive for the refresh
    // below.
    const bool changed = present ? AddSheet(m_pHitRegion, kind) : RemoveSheet(m_pHitRegion, kind, false);
    if (changed) {
        m_pHitRegion->Refresh();
        SetModified(true);
    }
}

// True says that the main chart was the selected cell, not that a new region was made; if none
// was, the selection is simply cleared.
bool CChartLogicView::ReplaceMainChartWith(uint16_t kind)
{
    if (m_pHitRegion != m_mainChart.get())
        return false;
    CBaseChartRegion* region = ReplaceMainChart(kind);
    SelectCell(region);
    return true;
}

bool CChartLogicView::SaveDesignedPage()
{
    CLayoutItemGroup* page = m_pages.currentPage;
    if (!page)
        return false;
    if (!SavePage(page, true, true)) {
        ReportPageNotSaved(page->m_strName);
        return false;
    }
    // Cleared only after the page is written, so a failed save leaves it marked as new.
    m_bDesignNewPage = false;
    return true;
}
