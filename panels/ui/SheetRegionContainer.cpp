/*
 * Keeps an owned, ordered list of sheet regions of which one is shown, and routes layout, paint,
 * input and refresh to it. OnCreate fills the list from the layout item through MakeSheetRegion,
 * LoadProps and AddRegion; later changes come through the region menu and ToggleRegionOfKind, and
 * SaveLayout writes the list back into records. SetActiveRegion sets m_pShown, m_nShown, the
 * visible flags and the tab selection together, so the shown region should be changed through it.
 * RecalcLayout must run after the list changes, because the regions read their area from the
 * container and the tab texts depend on the final width.
 */
#include "panels/ui/SheetRegionContainer.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/RegionChildWindow.h"
#include "chartcore/ui/BaseLogicView.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "panels/RegionMenuEntries.h"
#include "panels/ui/PanelRealtimeHub.h"
#include "panels/ui/PlaceholderSheetRegions.h"
#include "panels/ui/SheetRegionBaseWnd.h"
#include "panels/ui/TickFullListRegion.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "platform/gui/TextMetrics.h"
#include "platform/gui/Wnd.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/SavePropObj.h"

#include <algorithm>

QV_IMPLEMENT_DYNCREATE(CSheetRegionContainer, CBaseChartRegion)

namespace {

// The layout-cell menu the region menu ends with, when the chart window has one.
constexpr UINT kLayoutCellMenuId = 367;
constexpr UINT kStringLayoutCell = 62901; // "图形单元"
// These two ids have to match the items of the layout-cell menu, since OnRButtonUp finds the items
// to check by command id.
constexpr UINT kCmdLockHeight = 23076;
constexpr UINT kCmdLockWidth = 23077;

} // namespace

CSheetRegionContainer::CSheetRegionContainer()
{
    m_wRegionKind = WK_SHEET_CONTAINER;
}

// Leaves the realtime hub before anything is freed, so the hub no longer holds this container
// while its regions go. Each region is then either forgotten by the view or cut from it before its
// delete. m_tabs is a member and is destroyed after this body, which is why its owner has to be
// cleared here.
CSheetRegionContainer::~CSheetRegionContainer()
{
    PanelRealtimeHub().Remove(this);
    for (CSheetRegionBaseWnd* region : m_regions) {
        if (m_pOwner)
            m_pOwner->ForgetRegion(region);
        else
            region->DetachOwner(); // a gone view detached only this container: its regions must not tell it either
        delete region;
    }
    m_regions.clear();
    // A gone view detached this region only: its tab strip must not tell the view either.
    if (!m_pOwner)
        m_tabs.DetachOwner();
}

// Asks the factory first and falls back to a placeholder. The result can still be null, so callers
// check it. A factory object that is not a sheet region is deleted here, and a null from the
// factory passes harmlessly through both the cast and the delete.
CSheetRegionBaseWnd* CSheetRegionContainer::MakeSheetRegion(uint16_t kind)
{
    CBaseChartRegion* made = CBaseGraphicCtrl::CreateRegion(kind, 0);
    if (auto* sheet = dynamic_cast<CSheetRegionBaseWnd*>(made))
        return sheet;
    delete made;
    // A kind the menu offers whose region is not built yet still shows,
    // under its name, that it is not provided.
    return CSheetPlaceholderRegion::ForKind(kind);
}

// Regions added later receive the chart in AddRegion, so the two places together keep every held
// region on the container's chart.
void CSheetRegionContainer::SetMainChart(CMainChartWnd* chart)
{
    m_pMainChart = chart;
    for (CSheetRegionBaseWnd* region : m_regions)
        region->SetMainChart(chart);
}

// Null when the container has no layout item, or one that is not a sheet container. Callers then
// go on without stored records.
CSheetWndLytObj* CSheetRegionContainer::OwnSheetItem() const
{
    auto* item = dynamic_cast<CSheetWndLytObj*>(GetOwnLayout());
    return item && item->IsSheetContainer() ? item : nullptr;
}

// Order matters here: the tab strip is created before any region, because AddRegion already sets
// tab counts and selection. The main chart is also found first, because AddRegion hands it to each
// region before creating it.
int CSheetRegionContainer::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (!m_pChildWindow)
        return -1;
    const CRect empty;
    if (!m_tabs.Create(&empty, owner, mode))
        return -1;
    // The container passes itself as the context, and TabCallback casts it back.
    m_tabs.SetCallback(&CSheetRegionContainer::TabCallback, reinterpret_cast<uintptr_t>(this));
    PanelRealtimeHub().Add(this);
    // The owner is the view's logic itself, whatever frame holds the view.
    if (!m_pMainChart)
        if (auto* view = dynamic_cast<CChartLogicView*>(owner))
            m_pMainChart = view->MainChart();
    // Regions left from an earlier creation are deleted first, so building from the records does
    // not double them.
    while (!m_regions.empty())
        RemoveRegion(m_regions.back());
    if (CSheetWndLytObj* own = OwnSheetItem()) {
        for (int i = 0; i < own->GetPropCount(); ++i) {
            CSavePropObj* record = own->GetPropAt(i);
            CSheetRegionBaseWnd* region = MakeSheetRegion(record->m_wWindowKind);
            if (!region)
                continue;
            // Settings are loaded before AddRegion, so the region already has them when it is
            // created. LoadProps also makes the record point to the region.
            region->LoadProps(record);
            AddRegion(region, FALSE);
            // AddRegion may have deleted the region after a failed creation. The pointer is
            // therefore compared but not followed, and the record drops it so that SaveLayout does
            // not meet a dead region.
            if (FindRegion(record->m_wWindowKind) != region)
                record->m_pRegion = nullptr; // refused or failed: no live region
        }
        SyncLayoutItem();
        // Each AddRegion above made its own region the shown one, so the stored tab is applied
        // last. A stored index beyond the regions actually built falls back to the first.
        SetActiveRegion(static_cast<int>(own->m_dwActiveTab), FALSE);
    } else {
        RebuildTabs(false);
        SetActiveRegion(0, FALSE);
    }
    return 0;
}

// Replaces the page item's records with copies of the own item's, including the active tab.
// Returns false, changing nothing, when either item is not a sheet container or both are the same
// object; in that last case DeleteChildren would destroy the very records about to be copied.
bool CSheetRegionContainer::SyncLayoutItem()
{
    CSheetWndLytObj* own = OwnSheetItem();
    auto* page = dynamic_cast<CSheetWndLytObj*>(GetLayoutRecord());
    if (!own || !page || !page->IsSheetContainer() || page == own)
        return false;
    page->DeleteChildren();
    for (int i = 0; i < own->GetPropCount(); ++i) {
        const CSavePropObj* from = own->GetPropAt(i);
        // A kind for which no record can be created is left out of the page's copy.
        std::unique_ptr<CSavePropObj> prop(CreateLayoutProp(from->m_wWindowKind));
        if (!prop)
            continue;
        prop->CopyFrom(from);
        page->m_arrProps.push_back(std::move(prop));
    }
    page->m_dwActiveTab = own->m_dwActiveTab;
    return true;
}

void CSheetRegionContainer::Renumber()
{
    for (size_t i = 0; i < m_regions.size(); ++i)
        m_regions[i]->m_nContainerIndex = static_cast<int>(i);
}

// Gives up a region without deleting it, for a container that takes it over in AddRegion. The view
// forgets it as well, since the new container creates it again under its own owner.
void CSheetRegionContainer::DetachRegion(CSheetRegionBaseWnd* region)
{
    const auto it = std::find(m_regions.begin(), m_regions.end(), region);
    if (it == m_regions.end())
        return;
    // Taken before the erase, which invalidates the iterator.
    const int position = static_cast<int>(it - m_regions.begin());
    m_regions.erase(it);
    if (m_pOwner)
        m_pOwner->ForgetRegion(region);
    Renumber();
    RebuildTabs(false);
    if (m_regions.empty()) {
        m_pShown = nullptr;
        m_nShown = 0;
    } else if (m_pShown == region) {
        SetActiveRegion(0, FALSE);
    } else if (position < m_nShown) {
        // A region before the shown one left, so the same region now sits one place lower. With
        // three regions and the third shown, removing the first turns index 2 into 1 and the shown
        // region stays the same.
        SetActiveRegion(m_nShown - 1, FALSE);
    }
    region->SetContainer(nullptr);
}

// Once Create has been tried, the container either owns the region or has deleted it. The method
// reports nothing, so callers compare FindRegion with their pointer to learn the outcome and must
// not follow the pointer before that.
void CSheetRegionContainer::AddRegion(CSheetRegionBaseWnd* region, BOOL redraw)
{
    if (!region || std::find(m_regions.begin(), m_regions.end(), region) != m_regions.end())
        return;
    if (region->SheetKind() == CSheetRegionBaseWnd::kNoSheetKind || region->Title() == "A" ||
        region->ShortTitle() == "A")
        return;
    // The other container lets go first; otherwise both lists would hold the region and both
    // destructors would delete it.
    if (CSheetRegionContainer* other = region->GetContainer(); other && other != this)
        other->DetachRegion(region);
    region->SetContainer(this);
    region->SetMainChart(m_pMainChart);
    // The page is attached ahead of Create, and a region that already has one keeps it.
    if (m_pChildWindow && !region->GetChildWindow())
        region->AttachChildWindow(m_pChildWindow);
    const CRect empty;
    // Created with an empty rectangle; the real one comes from the next RecalcLayout.
    if (!region->Create(&empty, m_pOwner, m_wCreateMode)) {
        delete region;
        return;
    }
    m_regions.push_back(region);
    Renumber();
    RebuildTabs(false);
    SetActiveRegion(static_cast<int>(m_regions.size()) - 1, FALSE);
    if (redraw) {
        // Laid out first: a region refreshed before it has its place (a
        // report that computes for its width) would wait for the next refresh.
        RecalcLayout();
        Refresh();
    }
}

// Deletes the region, so the caller's pointer is dead afterwards. The records of the layout item
// are not touched here; ToggleRegionOfKind and SaveLayout drop them.
void CSheetRegionContainer::RemoveRegion(CSheetRegionBaseWnd* region)
{
    const auto it = std::find(m_regions.begin(), m_regions.end(), region);
    const int position = static_cast<int>(it - m_regions.begin());
    if (it != m_regions.end()) {
        m_regions.erase(it);
        // The view must forget the region before the delete, or it would keep a pointer to freed
        // memory.
        if (m_pOwner)
            m_pOwner->ForgetRegion(region);
        delete region;
    }
    RebuildTabs(false);
    if (m_regions.empty()) {
        m_pShown = nullptr;
        m_nShown = 0;
    } else if (m_pShown == region || m_nShown != position - 1) {
        // The shown region may be gone or have moved up: show the first.
        SetActiveRegion(0, FALSE);
    }
    Renumber();
    Refresh();
    RecalcLayout();
}

// Returns the first region of the kind in tab order. On a miss the index becomes -1, so a caller
// need not preset it.
CSheetRegionBaseWnd* CSheetRegionContainer::FindRegion(uint16_t kind, int* index) const
{
    for (size_t i = 0; i < m_regions.size(); ++i)
        if (m_regions[i]->SheetKind() == kind) {
            if (index)
                *index = static_cast<int>(i);
            return m_regions[i];
        }
    if (index)
        *index = -1;
    return nullptr;
}

// Keeps one rule for the whole class: m_pShown is the region at m_nShown, and it alone is visible.
// With an empty list it returns null and leaves both fields alone, so code that empties the list
// resets them itself. It does not refresh the region's data; SelectNextRegion, TabCallback and
// ShowSheetAt do that afterwards.
CSheetRegionBaseWnd* CSheetRegionContainer::SetActiveRegion(int index, BOOL redraw)
{
    if (m_regions.empty())
        return nullptr;
    if (index < 0 || index >= static_cast<int>(m_regions.size()))
        index = 0;
    for (CSheetRegionBaseWnd* region : m_regions)
        region->m_bVisible = 0;
    CSheetRegionBaseWnd* chosen = m_regions[static_cast<size_t>(index)];
    chosen->m_bVisible = 1;
    m_nShown = index;
    m_tabs.SetCurSel(index);
    m_pShown = chosen;
    if (redraw) {
        RecalcLayout();
        Invalidate();
    }
    return chosen;
}

// With three regions and the last shown, going forward gives index 3, which wraps to 0; going back
// from 0 gives -1, which wraps to 2. With noWrap both cases return FALSE and change nothing. With
// no regions the index is always out of range and SetActiveRegion returns null, so the answer is
// FALSE.
BOOL CSheetRegionContainer::SelectNextRegion(bool forward, bool noWrap)
{
    const int count = static_cast<int>(m_regions.size());
    int index = m_nShown + (forward ? 1 : -1);
    if (index < 0 || index >= count) {
        if (noWrap)
            return FALSE;
        index = index < 0 ? count - 1 : 0;
    }
    if (CSheetRegionBaseWnd* shown = SetActiveRegion(index, TRUE)) {
        shown->Refresh();
        return TRUE;
    }
    return FALSE;
}

BOOL CSheetRegionContainer::ForwardCommand(UINT id)
{
    return m_pShown ? m_pShown->OnCommand(id) : FALSE;
}

bool CSheetRegionContainer::IsShownFullPanel() const
{
    return m_pShown && m_pShown->IsFullPanelRegion();
}

void CSheetRegionContainer::OnChartCursorMoved()
{
    // Drawing happens in paint only: the region's part is asked for again.
    if (IsShownFullPanel()) {
        m_pShown->Refresh();
        m_pShown->Invalidate();
    }
}

// Returns true when the set of regions changed. The own item is brought in line before
// SyncLayoutItem copies it to the page's item, so that order must stay.
bool CSheetRegionContainer::ToggleRegionOfKind(uint16_t kind)
{
    if (kind == 0)
        return false;
    CSheetWndLytObj* own = OwnSheetItem();
    if (CSheetRegionBaseWnd* held = FindRegion(kind)) {
        // The last region is refused before anything is touched, so the container does not end up
        // empty through the menu.
        if (m_regions.size() <= 1)
            return false;
        RemoveRegion(held);
        if (own) {
            auto& props = own->m_arrProps;
            // The record pointed to the region just deleted, so it has to go before the item is
            // used again.
            props.erase(std::remove_if(props.begin(), props.end(),
                                       [kind](const auto& p) { return p->m_wWindowKind == kind; }),
                        props.end());
        }
    } else {
        CSheetRegionBaseWnd* region = MakeSheetRegion(kind);
        if (!region)
            return false;
        // GetProp may find no record for the kind; LoadProps accepts null and the region keeps its
        // defaults.
        if (own)
            region->LoadProps(own->GetProp(kind));
        AddRegion(region, TRUE);
        if (FindRegion(kind) != region)
            return false;
    }
    if (own)
        own->m_dwActiveTab = static_cast<uint32_t>(std::max(m_nShown, 0));
    SyncLayoutItem();
    Invalidate();
    return true;
}

// ---- layout and paint

void CSheetRegionContainer::RebuildTabs(bool laidOut)
{
    const int count = static_cast<int>(m_regions.size());
    if (!laidOut) {
        m_tabs.Setup(CRect(), reinterpret_cast<uintptr_t>(this), m_nTabStyle == kTabStyleBottom, std::max(count, 1),
                     CQVTabRegion::kStyleChamfered, TRUE, FALSE);
        return;
    }
    if (count == 0) {
        m_tabs.SetTabCount(1);
        m_tabs.SetTabText(0, "A");
        m_tabs.LayoutTabs();
        return;
    }
    // Measured in the font the tabs draw with. Short titles also have to
    // fit the tab: drawn wider than it they run into their neighbours.
    const LOGFONT font = CQVTabRegion::CaptionFont();
    // The empty list returned above, so the division is sound. Suppose "证券" measures 24 pixels:
    // the limit is 26, so three regions in 80 pixels get 26 each and show letters, while 81 pixels
    // give 27 each and allow short titles, provided every title also fits with its 2 pixels.
    const int tabWidth = m_rcRegion.Width() / count;
    bool wide = tabWidth > TextMetricsProvider().TextExtent(font, "证券").cx + 2;
    for (int i = 0; i < count && wide; ++i)
        wide = tabWidth > TextMetricsProvider().TextExtent(font, m_regions[static_cast<size_t>(i)]->ShortTitle()).cx + 2;
    if (m_tabs.GetTabCount() != count)
        m_tabs.SetTabCount(count);
    for (int i = 0; i < count; ++i) {
        const CSheetRegionBaseWnd* region = m_regions[static_cast<size_t>(i)];
        m_tabs.SetTabText(i, wide ? region->ShortTitle() : region->IconLetter());
    }
    m_tabs.SetCurSel(m_nShown);
    m_tabs.LayoutTabs();
}

// The region area is set before the regions are laid out, because they take their rectangle from
// it. Hidden regions are laid out too, so they have a place when they are shown. The tabs come
// last, when their width is known.
void CSheetRegionContainer::RecalcLayout()
{
    if (m_rcRegion.IsRectEmpty()) {
        m_rcTabs = m_rcRegionArea = CRect();
        return;
    }
    if (m_regions.size() >= 2) {
        // In a rectangle from top 0 to bottom 200 the strip takes 184 to 200 and the regions 0 to
        // 184. With a single region the strip is empty, and Draw and the hit test in OnLButtonDown
        // then pass it by.
        m_rcTabs = CRect(m_rcRegion.left, m_rcRegion.bottom - kTabStripHeight, m_rcRegion.right, m_rcRegion.bottom);
        m_rcRegionArea = CRect(m_rcRegion.left, m_rcRegion.top, m_rcRegion.right, m_rcRegion.bottom - kTabStripHeight);
    } else {
        m_rcTabs = CRect();
        m_rcRegionArea = m_rcRegion;
    }
    m_tabs.SetRect(&m_rcTabs);
    for (CSheetRegionBaseWnd* region : m_regions)
        region->RecalcLayout();
    RebuildTabs(true);
}

void CSheetRegionContainer::OnSize(UINT type, int cx, int cy)
{
    CBaseChartRegion::OnSize(type, cx, cy);
    for (CSheetRegionBaseWnd* region : m_regions)
        region->RecalcLayout();
}

void CSheetRegionContainer::Draw(CDC* dc)
{
    // Told on every paint, even when no region is shown.
    PanelRealtimeHub().NoteDrawn(this);
    dc->FillSolidRect(m_rcRegion, ChartColor(kColorBackground));
    if (!m_rcTabs.IsRectEmpty())
        m_tabs.Draw(dc);
    if (m_pShown && !m_pShown->GetRegionRect().IsRectEmpty())
        m_pShown->Draw(dc);
}

// Hidden regions are not refreshed, so whoever shows one has to refresh it then.
void CSheetRegionContainer::Refresh()
{
    CBaseChartRegion::Refresh();
    if (m_pShown)
        m_pShown->Refresh();
}

void CSheetRegionContainer::ShowAgain()
{
    RecalcLayout();
    Invalidate();
}

// The page's own security wins; only without one is the main chart's view asked. Null when neither
// gives a security.
CSecurities* CSheetRegionContainer::GetSecurity()
{
    if (CSecurities* security = CBaseChartRegion::GetSecurity())
        return security;
    if (m_pMainChart)
        if (auto* view = dynamic_cast<CChartLogicView*>(m_pMainChart->GetOwner()))
            return view->GetCurrentSecurity();
    return nullptr;
}

// Hidden regions are told as well, since each one keeps its own row height.
void CSheetRegionContainer::OnOptionsChanged()
{
    for (CSheetRegionBaseWnd* region : m_regions)
        region->OnOptionsChanged();
}

BOOL CSheetRegionContainer::HandleKey(UINT vk, UINT flags)
{
    return m_pShown ? m_pShown->HandleKey(vk, flags) : FALSE;
}

CSecurities* CSheetRegionContainer::GetLinkedSecurity()
{
    return m_pShown ? m_pShown->GetLinkedSecurity() : nullptr;
}

// Works in three passes: drop the records of regions no longer held, tie each held region to a
// record, then let each region write its settings. The result tells whether records were added or
// dropped or a region reported a change; the active tab is stored without counting as one.
BOOL CSheetRegionContainer::SaveLayout(CLayoutItemObj* item)
{
    auto* sheet = dynamic_cast<CSheetWndLytObj*>(item);
    if (!sheet || !sheet->IsSheetContainer())
        return FALSE;
    const bool validShown = m_nShown >= 0 && m_nShown < static_cast<int>(m_regions.size());
    BOOL changed = FALSE;
    // The page's item follows the regions taken in or dropped through the
    // region menu: a region without a record gets one, the record of a
    // dropped region goes (a record whose region was refused stays).
    auto& props = sheet->m_arrProps;
    // Compares addresses only, because a record may still point to a region that has been deleted.
    const auto held = [this](const CBaseChartRegion* region) {
        return std::find(m_regions.begin(), m_regions.end(), region) != m_regions.end();
    };
    const size_t before = props.size();
    props.erase(std::remove_if(props.begin(), props.end(),
                               [&held](const auto& p) { return p->m_pRegion && !held(p->m_pRegion); }),
                props.end());
    changed |= props.size() != before;
    for (CSheetRegionBaseWnd* region : m_regions) {
        const auto recorded = std::find_if(props.begin(), props.end(), [region](const auto& p) {
            // A region takes its own record, or an unclaimed one of its kind. A record tied to
            // another held region is not taken over, so two regions do not write into the same
            // one.
            return p->m_pRegion == region || (!p->m_pRegion && p->m_wWindowKind == region->SheetKind());
        });
        if (recorded != props.end()) {
            (*recorded)->m_pRegion = region;
            continue;
        }
        if (CSavePropObj* made = CreateLayoutProp(region->SheetKind())) {
            made->m_pRegion = region;
            props.emplace_back(made);
            changed = TRUE;
        }
    }
    for (int i = 0; i < sheet->GetPropCount(); ++i) {
        CSavePropObj* record = sheet->GetPropAt(i);
        for (CSheetRegionBaseWnd* region : m_regions)
            if (record->m_pRegion == region)
                changed |= region->SaveProps(record);
    }
    sheet->m_dwActiveTab = validShown ? static_cast<uint32_t>(m_nShown) : 0;
    return changed;
}

// ---- mouse, keys and timers

void CSheetRegionContainer::TabCallback(uintptr_t context, UINT message, const STabClick*, const CPoint*)
{
    auto* self = reinterpret_cast<CSheetRegionContainer*>(context);
    if (message != CQVTabRegion::kMsgTabClicked)
        return;
    if (CSheetRegionBaseWnd* shown = self->SetActiveRegion(self->m_tabs.GetCurSel(), TRUE))
        shown->Refresh();
}

void CSheetRegionContainer::OnLButtonDblClk(UINT flags, int x, int y)
{
    if (m_pShown && InTabbedArea(x, y))
        m_pShown->OnLButtonDblClk(flags, x, y);
}

void CSheetRegionContainer::OnLButtonDown(UINT flags, int x, int y)
{
    if (m_regions.empty() || !InTabbedArea(x, y))
        return;
    // The strip is tested first, so a click on a tab does not also reach the shown region as a
    // click on its data.
    if (m_rcTabs.PtInRect(CPoint(x, y))) {
        m_tabs.OnLButtonDown(flags, x, y);
        return;
    }
    if (m_pShown)
        m_pShown->OnLButtonDown(flags, x, y);
}

void CSheetRegionContainer::OnLButtonUp(UINT flags, int x, int y)
{
    if (m_pShown && InTabbedArea(x, y))
        m_pShown->OnLButtonUp(flags, x, y);
}

void CSheetRegionContainer::OnRButtonDown(UINT flags, int x, int y)
{
    if (m_pShown)
        m_pShown->OnRButtonDown(flags, x, y);
}

// Tries the shown region's own menu first and builds the region menu only when that one declines.
// The region gets the point in view coordinates, while the menu needs screen coordinates, so both
// are kept.
void CSheetRegionContainer::OnRButtonUp(UINT flags, int x, int y)
{
    CWnd* owner = m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
    CPoint screen(x, y);
    if (owner && owner->IsWindow())
        owner->ClientToScreen(&screen);
    // The region tells its own parts apart by the point in the view.
    if (m_pShown && m_pShown->ShowPopupMenu(owner, x, y))
        return;
    std::vector<uint16_t> held;
    for (const CSheetRegionBaseWnd* region : m_regions)
        held.push_back(region->SheetKind());
    CMenu menu;
    menu.CreatePopupMenu();
    for (const SRegionMenuEntry& e : RegionMenuEntries(held)) {
        UINT flags = MF_STRING;
        if (e.checked)
            flags |= MF_CHECKED;
        if (e.columnBreak)
            flags |= MF_MENUBARBREAK;
        menu.AppendMenu(flags, e.id, e.text);
        if (e.separatorAfter)
            menu.AppendMenu(MF_SEPARATOR);
    }
    // The layout-cell commands belong to the chart window's layout editing;
    // the container offers them when the window has that menu.
    CMenu cells;
    // A maximized container leaves these commands out. The loaded menu is declared outside this
    // block because its submenu is still displayed by TrackPopupMenu below.
    if (!m_bMaximized && cells.LoadMenu(kLayoutCellMenuId))
        if (CMenu* first = cells.GetSubMenu(0))
            if (CMenu* cell = first->GetSubMenu(0)) {
                const CLayoutItemObj* item = GetOwnLayout();
                cell->CheckMenuItem(kCmdLockHeight, item && item->m_bLockHeight ? MF_CHECKED : MF_UNCHECKED);
                cell->CheckMenuItem(kCmdLockWidth, item && item->m_bLockWidth ? MF_CHECKED : MF_UNCHECKED);
                menu.AppendMenu(MF_SEPARATOR);
                const std::string caption = LoadResString(kStringLayoutCell);
                menu.AppendMenu(MF_POPUP, cell, caption.empty() ? std::string("图形单元") : caption);
            }
    // With TPM_RETURNCMD the chosen id comes back here instead of being sent to the window; 0
    // means the menu was closed without a choice.
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, owner);
    if (chosen == 0)
        return;
    // Region entries are carried out here; an id that gives no region kind belongs to the chart
    // window.
    if (const uint16_t kind = RegionMenuKind(chosen)) {
        ToggleRegionOfKind(kind);
        return;
    }
    if (owner && owner->IsWindow())
        owner->PostMessage(WM_COMMAND, chosen, 0);
}

// The crosshair is hidden even when no region is shown, since the pointer has left the main chart
// for this container.
void CSheetRegionContainer::OnMouseMove(UINT flags, int x, int y)
{
    if (m_pMainChart)
        m_pMainChart->HideCrosshair();
    if (m_pShown && InTabbedArea(x, y))
        m_pShown->OnMouseMove(flags, x, y);
}

BOOL CSheetRegionContainer::OnMouseWheel(UINT flags, short delta, int x, int y)
{
    return m_pShown ? m_pShown->OnMouseWheel(flags, delta, x, y) : FALSE;
}

void CSheetRegionContainer::OnTimer(UINT_PTR id)
{
    if (m_pShown)
        m_pShown->OnTimer(id);
}

// ---- the chart window's link

int CSheetRegionContainer::FindSheetOfKind(uint16_t kind) const
{
    int index = -1;
    FindRegion(kind, &index);
    return index;
}

// Returns 0 outside the list, a value ToggleRegionOfKind refuses as a kind.
uint16_t CSheetRegionContainer::SheetKindAt(int index) const
{
    return index >= 0 && index < SheetCount() ? m_regions[static_cast<size_t>(index)]->SheetKind() : 0;
}

// The switch lays the region out before the refresh, so a region that computes for its width
// already has its place.
void CSheetRegionContainer::ShowSheetAt(int index)
{
    SetActiveRegion(index, TRUE);
    Refresh();
}

uint16_t CSheetRegionContainer::ShownSheetKind() const
{
    return m_pShown ? m_pShown->SheetKind() : 0;
}

// Looks for kind 31 first and for kind 7 only when 31 is not held. The found region must also be a
// tick list by type, otherwise nothing changes and the answer is false.
bool CSheetRegionContainer::ToggleFullTickList()
{
    int index = -1;
    CSheetRegionBaseWnd* found = FindRegion(31, &index);
    if (!found)
        found = FindRegion(7, &index);
    auto* list = dynamic_cast<CTickDealChartRegion*>(found);
    if (!list)
        return false;
    // The list is brought to the front before its mode is switched, so the change happens on the
    // region the user sees. The index belongs to whichever search succeeded.
    if (m_pShown != list)
        SetActiveRegion(index, TRUE);
    list->ToggleFullList();
    return true;
}
