/*
 * Shows the quotes of the blocks related to the current security, one tab per block, with a last
 * tab that opens a menu of the blocks that do not fit. Refresh rebuilds the blocks through
 * FillList when the security changes, then has the base class refresh the list and marks the rows
 * overlaid on the main chart. m_related and tabs run in parallel and currentTab indexes both, so
 * they must change together. LoadProps and SaveProps carry sorting, columns and the chosen block
 * through the layout record.
 */
#include "analysis/ui/RelateSecChartRegion.h"

#include "analysis/RelatedBlocks.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/ui/TextInputDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/text/Format.h"
#include "securities/FieldText.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/BlockPickers.h"
#include "shell/layout/ReportListRecords.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBoxWidth = 16;
// Both ends of the command range are usable, hence the + 1. ShowOtherMenu stops at this count so
// that its ids do not run past the range OnCommand recognises.
constexpr int kMaxMenuBlocks = int(CRelateSecChartRegion::kLastOtherBlockCommand -
                                   CRelateSecChartRegion::kFirstOtherBlockCommand + 1);

struct SFieldGroup {
    const char* caption;
    std::vector<uint32_t> ids;
};

// Field ids offered for a column, with both ends of each range included: 57, 17 and 34 ids.
// ShowColumnMenu creates exactly three popups and indexes them by group, so a further group needs
// a further popup there.
std::vector<SFieldGroup> FieldGroups()
{
    std::vector<SFieldGroup> groups = {{"基本行情", {1, 2}}, {"股本数据", {}}, {"财务数据", {}}};
    for (uint32_t id = 12; id <= 66; ++id)
        groups[0].ids.push_back(id);
    for (uint32_t id = 411; id <= 427; ++id)
        groups[1].ids.push_back(id);
    for (uint32_t id = 451; id <= 484; ++id)
        groups[2].ids.push_back(id);
    return groups;
}

// Null both without a chart and when the chart's owner is some other kind of window; callers treat
// the two alike and do nothing.
CChartLogicView* ChartViewOf(CMainChartWnd* chart)
{
    return chart ? dynamic_cast<CChartLogicView*>(chart->GetOwner()) : nullptr;
}

} // namespace

CRelateSecChartRegion::CRelateSecChartRegion(CSheetRegionContainer* container)
    : CReportListChartRegion(kKind, container)
{
    m_strTitle = "相关证券";
    m_strShortTitle = "相关";
    m_strIconLetter = "关";
    m_strHint = "与当前证券有关联的证券及其行情列表(点右键设置)";
    std::fill(m_arrColumnWidths.begin(), m_arrColumnWidths.end(), 60);
    m_arrColumnWidths[0] = 95;
    m_arrColumnWidths[1] = 60;
    m_arrColumnWidths[2] = 70;
}

int CRelateSecChartRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    // Columns from the layout stay; otherwise the first list style's.
    const std::vector<tagSListColXmlItem> fromLayout = columns;
    if (CReportListChartRegion::OnCreate(owner, mode) == -1)
        return -1;
    // m_bColumnsSet is set by LoadProps or by a field chosen from the menu. Creation fails if
    // neither source has left a column to show.
    if (m_bColumnsSet)
        columns = fromLayout;
    return columns.empty() ? -1 : 0;
}

// Rebuilds m_related and tabs from the current security and resets the scroll position and
// selection. An active locked block takes precedence over the tab proposed by BuildRelatedBlocks.
// It returns TRUE even if no block was found, in which case currentBlock is null; FALSE means only
// that there is no security.
int CRelateSecChartRegion::FillList()
{
    m_related.clear();
    tabs.clear();
    CSecurities* security = GetSecurity();
    if (!security)
        return FALSE;
    const SRelatedBlocks related = BuildRelatedBlocks(security, CSecBlockManager::GetGlobal(), m_indexBlock, LinkGroup());
    m_related = related.blocks;
    for (CSecBlock* block : m_related)
        tabs.push_back({{block}, block});
    int shown = related.shownTab;
    if (CSecBlock* locked = ApplyLockedBlock()) {
        const auto it = std::find(m_related.begin(), m_related.end(), locked);
        // A locked block unrelated to this security gets a place at the end of both lists. With
        // three related blocks it becomes index 3, and that index is the one shown.
        if (it == m_related.end()) {
            m_related.push_back(locked);
            tabs.push_back({{locked}, locked});
        }
        shown = int(std::find(m_related.begin(), m_related.end(), locked) - m_related.begin());
    }
    currentTab = m_related.empty() ? 0 : shown;
    m_nRowCaptionKind = currentTab == 0 ? 0 : 2;
    currentBlock = m_pCurrentBlock = m_related.empty() ? nullptr : m_related[size_t(currentTab)];
    BuildStrip();
    m_nFirstRow = 0;
    m_scrollBar.SetScrollPos(0, FALSE);
    m_pSelected = nullptr;
    return TRUE;
}

// Returns null unless the lock is on and a block has been chosen, so switching the lock off keeps
// the choice for later.
CSecBlock* CRelateSecChartRegion::ApplyLockedBlock()
{
    if (!m_bLockOn || !m_pLockedBlock)
        return nullptr;
    currentBlock = m_pCurrentBlock = m_pLockedBlock;
    return m_pLockedBlock;
}

// One slot is kept for the "其他" tab. With 5 blocks and 4 slots, visible is 3: tabs 0 to 2 carry
// block names, tab 3 is "其他" and higher indexes give an empty string. BuildStrip and OnTabClicked
// use the same formula, so the three must stay in step.
std::string CRelateSecChartRegion::TabCaption(int i) const
{
    const int visible = std::min(int(m_related.size()), m_nTabSlots - 1);
    if (i >= 0 && i < visible)
        return m_related[size_t(i)]->GetName();
    return i == visible ? "其他" : std::string();
}

void CRelateSecChartRegion::BuildStrip()
{
    const int visible = std::min(int(m_related.size()), m_nTabSlots - 1);
    m_tabs.Setup(CRect(), reinterpret_cast<uintptr_t>(this), TRUE, visible + 1, CQVTabRegion::kStyleChamfered, FALSE,
                 FALSE);
    m_tabs.SetTabCount(visible + 1);
    for (int i = 0; i <= visible; ++i)
        m_tabs.SetTabText(i, TabCaption(i));
    // A current block without a tab of its own selects the "其他" tab instead.
    m_tabs.SetCurSel(std::min(currentTab, visible));
    m_tabs.SetCallback(&CReportListChartRegion::TabCallback, reinterpret_cast<uintptr_t>(this));
}

// The blocks are gathered again only when the security differs from m_pShown, so an ordinary
// refresh keeps the tab, scroll position and selection. MarkOverlays runs after the base refresh
// because the marks are stored in loadedRows itself.
void CRelateSecChartRegion::Refresh()
{
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    if (security != m_pShown) {
        m_bFilled = FillList() != 0;
        m_pShown = security;
    }
    if (!m_bFilled)
        return;
    CReportListChartRegion::Refresh();
    MarkOverlays();
}

void CRelateSecChartRegion::MarkOverlays()
{
    // The box follows the main chart's overlays, whoever added or removed them.
    CMainChartWnd* chart = GetMainChart();
    for (SLoadedRowHead& row : loadedRows)
        row.reserved = chart && chart->IsOverlaid(row.security) ? 1 : 0;
}

void CRelateSecChartRegion::RecalcLayout()
{
    CReportListChartRegion::RecalcLayout();
    // At least one slot remains however narrow the region is; it then holds only the "其他" tab.
    const int slotCount = std::max(1, m_rcData.Width() / kTabSlotWidth);
    if (slotCount != m_nTabSlots) {
        m_nTabSlots = slotCount;
        if (!m_related.empty()) {
            // BuildStrip sets the strip up with an empty rectangle, so it has to be given its
            // place and laid out again here.
            BuildStrip();
            const CRect strip(m_rcData.left, m_rcRegion.bottom - kTabHeight, m_rcData.right, m_rcRegion.bottom);
            m_tabs.SetRect(&strip);
            m_tabs.LayoutTabs();
        }
    }
    // The page holds as many rows as now fit.
    Refresh();
}

int CRelateSecChartRegion::ShownColumnCount() const
{
    return std::min(CReportListChartRegion::ShownColumnCount(), m_nColumnCount);
}

void CRelateSecChartRegion::Draw(CDC* dc)
{
    if (!GetSecurity() || !m_bFilled)
        return;
    // Captions cut between characters to the width of a tab.
    const int width = m_tabs.GetTabCount() > 0 ? m_tabs.GetRegionRect().Width() / m_tabs.GetTabCount() - 6 : 0;
    CFont* oldFont = dc->SelectObject(ChartFont(3));
    for (int i = 0; i < m_tabs.GetTabCount(); ++i)
        m_tabs.SetTabText(i, dc->EndEllipsis(TabCaption(i), std::max(width, 8)));
    dc->SelectObject(oldFont);
    CReportListChartRegion::Draw(dc);
}

void CRelateSecChartRegion::DrawRowHead(CDC* dc, const CRect& cell, size_t k, int r)
{
    // The overlay box (ticked while overlaid) and the show-in-chart button.
    const int top = cell.top + 1;
    const CRect box(cell.left + 2, top, cell.left + 13, top + 11);
    CPen* oldPen = dc->SelectObject(ChartPen(1));
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.top);
    dc->LineTo(box.right, box.bottom);
    dc->LineTo(box.left, box.bottom);
    dc->LineTo(box.left, box.top);
    if (RowOverlaid(k)) {
        dc->MoveTo(box.left + 2, box.top + 5);
        dc->LineTo(box.left + 5, box.bottom - 2);
        dc->LineTo(box.right - 2, box.top + 2);
    }
    const int x = cell.left + kBoxWidth + 2;
    // Five vertical strokes, each 2 pixels shorter than the one before (10, 8, 6, 4, 2), form a
    // solid triangle pointing right. It starts beyond kBoxWidth, the limit by which OnLButtonDown
    // tells the box from the button.
    for (int d = 0; d < 5; ++d) {
        dc->MoveTo(x + d, top + 1 + d);
        dc->LineTo(x + d, top + 11 - d);
    }
    dc->SelectObject(oldPen);
    const std::string caption = Format(m_nRowCaptionKind == 0 ? "%d(板块指)" : "%d(自选股)", r);
    dc->DrawText(caption, CRect(cell.left + 32, cell.top, cell.right, cell.bottom),
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Switches to block index, which may lie beyond the visible tabs; the "其他" tab is then selected.
// An index outside m_related is ignored. The base Refresh is called directly, so FillList cannot
// run here and replace the choice with its own tab.
void CRelateSecChartRegion::ShowRelated(int index)
{
    if (index < 0 || size_t(index) >= m_related.size())
        return;
    currentTab = index;
    m_nRowCaptionKind = index == 0 ? 0 : 2;
    m_nFirstRow = 0;
    m_scrollBar.SetScrollPos(0, FALSE);
    m_pSelected = nullptr;
    currentBlock = m_pCurrentBlock = m_related[size_t(index)];
    m_tabs.SetCurSel(std::min(index, m_tabs.GetTabCount() - 1));
    CReportListChartRegion::Refresh();
    MarkOverlays();
    Invalidate();
}

// Drops the pointers this region holds to the block before the base class handles the deletion.
// The lock switch is left alone; with no locked block, ApplyLockedBlock returns null until another
// one is picked.
void CRelateSecChartRegion::OnBlockDeleting(CSecBlock& block)
{
    if (m_pLockedBlock == &block)
        m_pLockedBlock = nullptr;
    // Tab i shows related block i: both lose the block's place together.
    const auto at = std::find(m_related.begin(), m_related.end(), &block);
    if (at != m_related.end()) {
        const size_t k = size_t(at - m_related.begin());
        m_related.erase(at);
        if (k < tabs.size())
            tabs.erase(tabs.begin() + std::ptrdiff_t(k));
        if (currentTab >= int(m_related.size()))
            currentTab = 0;
        // Assigned even if currentTab has not changed, because after the erase the same index can
        // stand for a different block.
        currentBlock = m_pCurrentBlock = m_related.empty() ? nullptr : m_related[size_t(currentTab)];
        BuildStrip();
    }
    CReportListChartRegion::OnBlockDeleting(block);
}

void CRelateSecChartRegion::OnTabClicked(int tab)
{
    const int visible = std::min(int(m_related.size()), m_nTabSlots - 1);
    if (tab == visible) {
        const CRect r = m_tabs.GetRegionRect();
        // The menu opens at the left edge of the last tab: for a strip 400 wide ending at x = 400
        // with 4 tabs, at 300.
        ShowOtherMenu(r.right - r.Width() / std::max(1, m_tabs.GetTabCount()), r.top);
        return;
    }
    ShowRelated(tab);
    NotifyOwner();
}

void CRelateSecChartRegion::ShowOtherMenu(int x, int y)
{
    CMenu menu;
    menu.CreatePopupMenu();
    // The first block without a tab of its own. OnCommand adds the same offset to turn an item
    // back into an index: with 4 slots the first item is block 3 and the third is block 5. Change
    // both places together.
    const int first = std::max(0, m_nTabSlots - 1);
    int items = 0;
    for (int i = first; i < int(m_related.size()) && items < kMaxMenuBlocks; ++i, ++items)
        menu.AppendMenu(MF_STRING | (m_related[size_t(i)] == m_pCurrentBlock ? UINT(MF_CHECKED) : 0u),
                        kFirstOtherBlockCommand + UINT(items), m_related[size_t(i)]->GetName());
    if (items > 0)
        menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCmdPickBlock, m_pLockedBlock ? "自设板块:" + m_pLockedBlock->GetName() : "自设板块");
    menu.AppendMenu(MF_STRING | (m_bLockOn ? UINT(MF_CHECKED) : 0u), kCmdLockBlock, "锁定自设板块");
    TrackRegionMenu(menu, x, y);
}

// k counts the loaded rows from the top of the page, not the rows of the whole list. The chart is
// asked whether the security is overlaid, since the mark in the row may be out of date.
void CRelateSecChartRegion::ToggleOverlay(size_t k)
{
    CMainChartWnd* chart = GetMainChart();
    if (!chart || k >= loadedRows.size() || !loadedRows[k].security)
        return;
    CSecurities* security = loadedRows[k].security;
    if (chart->IsOverlaid(security))
        chart->RemoveOverlay(security, false, true);
    else
        chart->AddOverlay(security, false);
    MarkOverlays();
    Invalidate();
}

// Handles the row head only: left of kBoxWidth toggles the overlay, the rest shows the security in
// the main chart. Other clicks, including those below the last loaded row, go to the base class.
// The row height is tested first because it is the divisor; at height 20, a click 45 pixels down
// is row 2.
void CRelateSecChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    if (y >= m_rcList.top && y < m_rcList.bottom && x >= m_rcList.left && x < m_rcList.left + kRowHeadWidth &&
        m_nRowHeight > 0) {
        const size_t k = size_t((y - m_rcList.top) / m_nRowHeight);
        if (k < loadedRows.size() && int(k) < m_nRowsPerPage) {
            if (x < m_rcList.left + kBoxWidth) {
                ToggleOverlay(k);
            } else if (CChartLogicView* view = ChartViewOf(GetMainChart())) {
                view->ChangeSecurity(loadedRows[k].security, false, -1);
            }
            return;
        }
    }
    CReportListChartRegion::OnLButtonDown(flags, x, y);
}

void CRelateSecChartRegion::OnLButtonDblClk(UINT flags, int x, int y)
{
    if (y < m_rcList.top || y >= m_rcList.bottom || m_nRowHeight <= 0)
        return;
    const int k = (y - m_rcList.top) / m_nRowHeight;
    if (k >= std::min(m_nRowsPerPage, int(loadedRows.size())))
        return;
    // OnRowPressed takes a row of the whole list, so the scroll offset is added to the row on the
    // page. m_pSelected is tested afterwards, as the press may leave nothing selected.
    OnRowPressed(m_nFirstRow + k);
    // The regions of the link group follow the security; the chart keeps its own.
    if (CChartLogicView* view = ChartViewOf(GetMainChart()); view && m_pSelected)
        view->SetGroupSecurity(LinkGroup(), m_pSelected);
}

// FALSE means the click was not handled here. The column hit is kept in m_nClickedColumn, where
// OnCommand finds it once a field is chosen. Columns 0 to 2 count as handled but open no menu, so
// their fields cannot be changed this way.
BOOL CRelateSecChartRegion::ShowPopupMenu(CWnd*, int x, int y)
{
    if (!IsInCaption(x, y))
        return FALSE;
    if (!ChartViewOf(GetMainChart()))
        return FALSE;
    m_nClickedColumn = -1;
    for (int i = 0; i < m_nColumnSlots; ++i) {
        const CRect& r = m_arrColumnRects[size_t(i)];
        if (!r.IsRectEmpty() && x >= r.left && x < r.right)
            m_nClickedColumn = i;
    }
    if (m_nClickedColumn < 0)
        return FALSE;
    if (m_nClickedColumn <= 2)
        return TRUE;
    ShowColumnMenu(x, y, true);
    return TRUE;
}

void CRelateSecChartRegion::ShowColumnMenu(int x, int y, bool withFields)
{
    CMenu menu;
    menu.CreatePopupMenu();
    // The popups live until TrackRegionMenu returns, because the main menu is given pointers to
    // them.
    std::vector<CMenu> popups(3);
    m_fieldMenu.clear();
    if (withFields) {
        const std::vector<SFieldGroup> groups = FieldGroups();
        for (size_t g = 0; g < groups.size(); ++g) {
            popups[g].CreatePopupMenu();
            for (uint32_t id : groups[g].ids) {
                SFieldDefInfo def;
                // A field without a definition is left out and uses up no command id, so the id is
                // always kFirstFieldCommand plus the position in m_fieldMenu. If the third field
                // is missing, the fourth gets offset 2. The size test keeps the ids within the
                // command range.
                if (!LookUpFieldDef(id, def) || m_fieldMenu.size() >= kLastFieldCommand - kFirstFieldCommand + 1)
                    continue;
                popups[g].AppendMenu(MF_STRING, kFirstFieldCommand + UINT(m_fieldMenu.size()), def.caption);
                m_fieldMenu.push_back(id);
            }
            menu.AppendMenu(MF_POPUP, &popups[g], groups[g].caption);
        }
        menu.AppendMenu(MF_SEPARATOR);
    }
    menu.AppendMenu(MF_STRING, kCmdColumnCount, "设置栏目数量(&N)");
    TrackRegionMenu(menu, x, y);
}

CSecBlock* CRelateSecChartRegion::PickBlock()
{
    CSeleBlksTreeDlg dialog(ViewWnd());
    return dialog.DoModal() == IDOK ? dialog.m_pChosen : nullptr;
}

BOOL CRelateSecChartRegion::OnCommand(UINT id)
{
    if (id >= kFirstOtherBlockCommand && id <= kLastOtherBlockCommand) {
        const int index = std::max(0, m_nTabSlots - 1) + int(id - kFirstOtherBlockCommand);
        if (index < int(m_related.size()))
            ShowRelated(index);
        return TRUE;
    }
    if (id >= kFirstFieldCommand && id <= kLastFieldCommand) {
        const size_t n = id - kFirstFieldCommand;
        if (m_nClickedColumn < 1 || n >= m_fieldMenu.size())
            return FALSE;
        // Column 0 is the row head, so the clicked column c belongs to columns[c - 1]; column 3
        // changes columns[2].
        if (size_t(m_nClickedColumn) <= columns.size()) {
            columns[size_t(m_nClickedColumn - 1)].fieldId = uint16_t(m_fieldMenu[n]);
            m_bColumnsSet = true;
        }
        CReportListChartRegion::Refresh();
        MarkOverlays();
        Invalidate();
        NotifyOwner();
        return TRUE;
    }
    switch (id) {
    case kCmdLockBlock:
        // Only the switch changes here; ApplyLockedBlock reads it the next time FillList runs.
        m_bLockOn = !m_bLockOn;
        NotifyOwner();
        return TRUE;
    case kCmdPickBlock:
        // The chosen block is shown at once, whether or not the lock is on. If it is not yet in
        // the list it is added to both m_related and tabs, and the iterator is taken again because
        // push_back may have invalidated it.
        if (CSecBlock* block = PickBlock()) {
            m_pLockedBlock = block;
            auto it = std::find(m_related.begin(), m_related.end(), block);
            if (it == m_related.end()) {
                m_related.push_back(block);
                tabs.push_back({{block}, block});
                it = m_related.end() - 1;
            }
            ShowRelated(int(it - m_related.begin()));
            NotifyOwner();
        }
        return TRUE;
    case kCmdColumnCount: {
        CTextInputDlg dialog(ViewWnd());
        dialog.m_strCaption = "设置栏目数量";
        dialog.m_strLabel = "请输入栏目数量(1-18)";
        dialog.m_strValue = Format("%d", m_nColumnCount);
        if (dialog.DoModal() != IDOK)
            return TRUE;
        // atoi gives 0 for text that is not a number, so such input is refused along with counts
        // below 1. The limits in the two texts are written out and have to follow kMaxColumns.
        const int count = std::atoi(dialog.m_strValue.c_str());
        if (count < 1 || count > kMaxColumns) {
            QVMessageBox("栏目数量必须介于1-18", MB_OK | MB_ICONINFORMATION);
            return TRUE;
        }
        m_nColumnCount = count;
        RecalcLayout();
        Invalidate();
        NotifyOwner();
        return TRUE;
    }
    default: return CReportRegionBase::OnCommand(id);
    }
}

BOOL CRelateSecChartRegion::LoadProps(CSavePropObj* record)
{
    if (!CSheetRegionBaseWnd::LoadProps(record))
        return FALSE;
    auto* own = dynamic_cast<CRelateSecLytObj*>(record);
    if (!own || record->m_wWindowKind != kKind)
        return FALSE;
    // A negative sort column is kept in sortColumn, but m_sort gets 0 because its column is
    // unsigned. Any stored order other than ascending is read as descending.
    sortColumn = int32_t(own->m_dwSortColumn);
    sortOrder = own->m_dwSortOrder == kSortAscending ? kSortAscending : kSortDescending;
    m_sort = {uint32_t(std::max(sortColumn, 0)), sortOrder};
    if (!own->m_arrColumnFields.empty()) {
        columns.resize(own->m_arrColumnFields.size());
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i].fieldId = uint16_t(own->m_arrColumnFields[i]);
    }
    // One or two stored columns are loaded above but do not count as a set, so OnCreate does not
    // put them back over those of the base class.
    m_bColumnsSet = own->m_arrColumnFields.size() >= 3;
    // m_dwQuoteField holds the number of columns to show in this kind of record; a stored 0
    // becomes 1.
    m_nColumnCount = std::clamp(int(own->m_dwQuoteField), 1, kMaxColumns);
    m_bLockOn = own->m_dwListWord != 0;
    m_pLockedBlock = own->GetListBlock();
    return TRUE;
}

// Writes the fields LoadProps reads, so the two must change together. The block is stored by name,
// with m_bUseBlock telling whether there is one, and is saved even while the lock is off.
BOOL CRelateSecChartRegion::SaveProps(CSavePropObj* record)
{
    if (!CSheetRegionBaseWnd::SaveProps(record))
        return FALSE;
    auto* own = dynamic_cast<CRelateSecLytObj*>(record);
    if (!own || record->m_wWindowKind != kKind)
        return FALSE;
    own->m_dwSortColumn = m_sort.column;
    own->m_dwSortOrder = m_sort.direction;
    own->m_arrColumnFields.clear();
    for (const tagSListColXmlItem& c : columns)
        own->m_arrColumnFields.push_back(c.fieldId);
    own->m_dwQuoteField = uint32_t(m_nColumnCount);
    own->m_dwListWord = m_bLockOn ? 1 : 0;
    own->m_bUseBlock = m_pLockedBlock ? 1 : 0;
    own->m_strBlockName = m_pLockedBlock ? m_pLockedBlock->GetName() : std::string();
    return TRUE;
}
