/*
 * Runs the view behind a chart window: it fills a layout page with regions around one main chart,
 * keeps the shown security and cycle, and routes keys, mouse and commands to the part that should
 * take them. A change of security goes through SetSecurity, which feeds the main chart, reloads
 * the page when the market calls for it, refreshes the regions and requests data. BuildRegions
 * replaces the regions in m_ownRegions, while the main chart lives on from page to page. When the
 * multi-chart grid is on, many handlers pass their work to it first. OnInitialUpdate must have run
 * before a page can show, since it creates the main chart and its sinks.
 */
#include "chartwindows/ui/ChartLogicView.h"

#include "acquisition/DataRequest.h"
#include "acquisition/RealtimeBatchListener.h"
#include "chartwindows/MainChartFollower.h"
#include "chartwindows/SheetContainerLink.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/RegionLayout.h"
#include "chartwindows/ChartCommands.h"
#include "chartwindows/ChartCycles.h"
#include "chartwindows/ui/ChartToolBar.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/popups/QVTipWnd.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "marketdata/DataKinds.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "shell/accel/ui/AccelKeys.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportGridData.h"
#include "quotelists/ui/SecReportListWnd.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"
#include "shell/accel/AccelGroup.h"
#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/ui/DesignLayoutDlg.h"
#include "shell/layout/WindowKinds.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT IDS_LEAVE_DESIGN = 63475; // "正在编辑页面，是否退出编辑"

// The security after or before the given one in a list shown in the order
// given by positions 0..count-1; at(i) gives the security at i or null when
// it cannot say. Wraps at both ends.
template <typename At>
CSecurities* Adjacent(int index, int count, bool next, At at)
{
    // An index below 0 means the security is not in the list, and the step then goes to the first
    // place. Going back adds count - 1 so that the remainder never turns negative: with 5 entries,
    // back from 0 gives (0 + 4) % 5 = 4, and forward from 4 gives 5 % 5 = 0.
    if (count <= 0)
        return nullptr;
    const int target = index < 0 ? 0 : (index + (next ? 1 : count - 1)) % count;
    return at(target);
}

} // namespace

// Takes over the chart it is given or makes its own, so m_mainChart is set from here on and the
// methods use it without a check. The child window and the page come later, in OnInitialUpdate.
CChartLogicView::CChartLogicView(CWnd* view, std::unique_ptr<CMainChartWnd> mainChart)
    : CBaseLogicView(view), m_mainChart(mainChart ? std::move(mainChart) : std::make_unique<CMainChartWnd>())
{
    m_nLogicViewKind = 2;
    m_mainChart->SetFormulaTree(ChartWindowServices().formulas);
    m_mainChart->m_wRegionKind = WK_KLINE_CHART;
    m_pages.SetTree(Layouts());
    // The callback is a static method, so the view travels along as an integer and PageTabCallback
    // casts it back.
    m_pageTabs.SetCallback(&CChartLogicView::PageTabCallback, reinterpret_cast<uintptr_t>(this));
    m_pageTabs.m_bHorizontal = FALSE;
    m_quickBar = std::make_unique<CChartToolBar>();
    m_quickBar->LoadItems(view, this);
    // Comes last because it reads the settings and passes them on to the main chart, which must
    // exist by then. No page is built yet, so m_ownRegions is still empty here.
    OnOptionsChanged();
}

CChartLogicView::~CChartLogicView()
{
    // With a start page of the user's choice, the program comes back with
    // the security the chart showed last.
    CLytSetParam& start = g_generalCalcParam.m_lytSet;
    if (start.m_bOpenLayout)
        if (CSecurities* shown = GetCurrentSecurity()) {
            start.m_strLastCode = shown->GetFullCode();
            g_generalCalcParam.NoteChanged();
        }
    // The child window can hold plain pointers back to this view. They are cleared only where they
    // still name this view, so that another view that has registered itself keeps its place.
    if (CLogicChildWindow* window = Window()) {
        if (window->m_pChartTarget == this)
            window->m_pChartTarget = nullptr;
        if (window->m_pRefreshTarget == this)
            window->m_pRefreshTarget = nullptr;
    }
    // The base detaches the regions it still reaches: they are ours, and go now.
    DeleteRegions();
    // m_pRegions points at m_ownRegions, a member that is destroyed before the base destructor
    // runs. Without this reset the base would be left with a pointer to a dead list.
    m_pRegions = nullptr;
    m_pMaxRegion = nullptr;
    m_slopeRun.reset();
    if (m_multiChart)
        m_multiChart->DetachOwner();
    // DeleteRegions hides the main chart but does not detach it, so its link to this view is cut
    // here, before the members are destroyed.
    m_mainChart->DetachOwner();
}

// The service entry comes first and the global tree stands in when none is set; Securities() picks
// its list the same way.
CLayoutTree* CChartLogicView::Layouts() const
{
    return ChartWindowServices().layouts ? ChartWindowServices().layouts : CLayoutTree::GetGlobal();
}

// Gives null when no child window is attached or when it is of another class, so callers check the
// result before they use it.
CLogicChildWindow* CChartLogicView::Window() const
{
    return dynamic_cast<CLogicChildWindow*>(m_pChildWindow);
}

CSecuritiesList* CChartLogicView::Securities() const
{
    return ChartWindowServices().securities ? ChartWindowServices().securities : CSecuritiesList::GetGlobal();
}

// The market is the first two characters of the full code: "SH600000" gives "SH". Without a
// security the result is an empty string.
std::string CChartLogicView::MarketOf(const CSecurities* security) const
{
    return security ? security->GetFullCode().substr(0, 2) : std::string();
}

// ---- life

void CChartLogicView::OnInitialUpdate(uint16_t frameMode, IRegionChildWindow* childWindow)
{
    // Read before the base call, so that a change the base makes to the flag does not hide that
    // this is the first run. Later calls stop after the base's part and create nothing twice.
    const bool first = !m_bInitialized;
    CBaseLogicView::OnInitialUpdate(frameMode, childWindow);
    if (!childWindow || !first)
        return;
    if (m_pView && m_pView->IsWindow())
        if (CWnd* frame = m_pView->GetParent())
            frame->SetIcon(LoadIcon(kIconId), FALSE);
    m_mainChart->AttachChildWindow(childWindow);
    // The main chart is created with an empty rectangle; its real place comes from the layout item
    // when BuildRegions sets up a page.
    const CRect empty;
    m_mainChart->Create(&empty, this, frameMode);
    CreateMultiChart(frameMode);
    if (m_pView && m_pView->IsWindow() && !m_pTipWnd) {
        m_pTipWnd = std::make_unique<CQVTipWnd>();
        m_pTipWnd->Create(m_pView);
        m_pTipWnd->m_nOffsetX = 10;
        m_pTipWnd->m_nOffsetY = 10;
        m_pTipWnd->m_bEnabled = TRUE;
    }
    m_mainChart->SetTipSink(&CChartLogicView::ShowChartTip, this);
    m_mainChart->SetLinkedRegionsSink(&CChartLogicView::NotifyLinkedRegions, this);
    m_mainChart->SetMenuSink([](void* context, CMainChartWnd::EChartMenu menu, int x, int y) {
        ShowChartMenu(context, static_cast<int>(menu), x, y);
    }, this);
    RebuildAccelerators();
    if (CLogicChildWindow* window = Window()) {
        window->m_pChartTarget = this;
        window->m_pRefreshTarget = this;
    }
    // The window's own list stays with the child window; the page's regions are ours.
    m_pRegions = &m_ownRegions;
    m_pages.revertGuard = true;
    // The starting security is found in steps: the one already known, then a fixed code if no list
    // region is in front, then the first of the securities list. It may still be null, and then no
    // page is loaded.
    CSecurities* security = GetCurrentSecurity();
    CMoraineDoc* doc = ChartWindowServices().document;
    if (!security && (!doc || !doc->m_pFrontListRegion))
        if (CSecuritiesList* list = Securities())
            security = list->FindSecurity("SH600000");
    if (!security)
        if (CSecuritiesList* list = Securities())
            security = list->GetFirstSecurity();
    m_pCurrentSecurity = security;
    // The page comes before SetSecurity, so that the chart already has its layout item and cycle
    // when the security reaches it. RelayoutClient follows to give the regions their sizes from
    // the real client area.
    LoadInitialPage(m_pages.schemeName, m_pages.pageName);
    if (m_pCurrentSecurity)
        SetSecurity(m_pCurrentSecurity, true);
    RelayoutClient();
}

void CChartLogicView::Activate()
{
    // The regions refresh once the activation is over; activating again
    // before then refreshes them once.
    if (m_pView && m_pView->IsWindow()) {
        StartViewTimer(kTimerActivated, 100);
        return;
    }
    RefreshRegions();
    Repaint();
}

void CChartLogicView::OnOptionsChanged()
{
    // The page strip needs both settings, while the quick bar depends on one. The flags take
    // effect on the rectangles at the next SetClientRect.
    m_bShowPageTool = GetMirrorSetting(SET_RUN_MODE) != 0 && GetMirrorSetting(SET_SHOW_LEFT_PAGE_TOOLS) != 0;
    m_bShowQuickBar = GetMirrorSetting(SET_SHOW_QUICK_TOOLBAR) != 0;
    RebuildAccelerators(); // the user may have given chart shortcuts new keys
    // The main chart is told directly because it may not be part of the page shown; the loop below
    // skips it so that it is not told twice.
    m_mainChart->OnOptionsChanged();
    for (CBaseChartRegion* region : m_ownRegions)
        if (region != m_mainChart.get())
            region->OnOptionsChanged();
}

// ---- layout

void CChartLogicView::SetClientRect(int left, int top, int right, int bottom)
{
    // The base call comes first, because the code below cuts the strip and the tool bar out of
    // m_rcClient. What remains is the area that the regions' percentages refer to.
    CBaseLogicView::SetClientRect(left, top, right, bottom);
    if (!m_bShowPageTool || m_bMultiChartMode) {
        // An empty rectangle takes the strip off the view, and m_rcClient keeps its full width.
        // The multi-chart grid is shown without the strip.
        const CRect none;
        m_pageTabs.SetRect(&none);
    } else {
        const CRect strip(left, top, left + kPageToolWidth, bottom);
        m_pageTabs.SetRect(&strip);
        m_pageTabs.LayoutTabs();
        m_rcClient.left += kPageToolWidth;
    }
    // The quick tool bar along the top; the regions start below it.
    const int barBottom = std::min(m_rcClient.top + kChartToolBarHeight, m_rcClient.bottom);
    m_quickBar->SetRect(m_bShowQuickBar ? CRect(m_rcClient.left, m_rcClient.top, m_rcClient.right, barBottom) : CRect());
    m_quickBar->RecalcLayout();
    if (m_bShowQuickBar)
        m_rcClient.top = barBottom;
}

// Writes a region's pixel rectangle back into its layout item as percentages of the client area,
// the reverse of the step in BuildRegions. With a client area from 100 and 800 wide, a region from
// 300 to 500 gets left 25 and right 50. An empty client area leaves the item as it is, which also
// avoids a division by zero.
void CChartLogicView::UpdateLayoutPercent(CBaseChartRegion* region)
{
    CLayoutItemObj* item = region ? region->GetOwnLayout() : nullptr;
    const int w = m_rcClient.Width(), h = m_rcClient.Height();
    if (!item || w <= 0 || h <= 0)
        return;
    const CRect& r = region->GetRegionRect();
    // The origin is a float so that the divisions below are not done in whole numbers, which would
    // cut the fractions to 0.
    const float x0 = static_cast<float>(m_rcClient.left), y0 = static_cast<float>(m_rcClient.top);
    item->m_fLeft = (r.left - x0) / w * 100;
    item->m_fRight = (r.right - x0) / w * 100;
    item->m_fTop = (r.top - y0) / h * 100;
    item->m_fBottom = (r.bottom - y0) / h * 100;
}

void CChartLogicView::RelayoutClient()
{
    if (!m_pView || !m_pView->IsWindow())
        return;
    // Runs the normal size handling with the present client area, so that a new page or changed
    // bars are laid out without a real resize of the window.
    const CRect client = m_pView->GetClientRect();
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void CChartLogicView::Repaint()
{
    InvalidateScene();
}

void CChartLogicView::DrawToolBars(CDC* dc)
{
    // Each bar paints inside its own rectangle: a paint of a part of the
    // chart beside them (a new tick's column) leaves them be.
    CRect clip;
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION;
    // When the clip box is reported as NULLREGION it is not used, and each bar counts as met and
    // is drawn.
    auto meets = [&](const CRect& r) {
        CRect part;
        return !clipped || part.IntersectRect(r, clip);
    };
    if (m_bShowPageTool && !m_bMultiChartMode && !m_pageTabs.GetRegionRect().IsRectEmpty() &&
        meets(m_pageTabs.GetRegionRect()))
        m_pageTabs.Draw(dc);
    if (m_bShowQuickBar) {
        m_quickBar->RecalcLayout(); // the tools follow the chart's kind
        if (meets(m_quickBar->GetRect()))
            m_quickBar->Draw(dc);
    }
}

// ---- pages

CLayoutItemGroup* CChartLogicView::GetSchemePage(int index) const
{
    // An index outside the scheme, such as -1 for no tab, gives null, as does a missing scheme.
    // OnPageTab relies on this to ignore such clicks.
    if (!m_pages.scheme || index < 0 || index >= static_cast<int>(m_pages.scheme->Index().size()))
        return nullptr;
    return m_pages.scheme->Index()[static_cast<size_t>(index)];
}

bool CChartLogicView::LoadInitialPage(const std::string& schemeName, const std::string& pageName)
{
    CSecurities* security = GetCurrentSecurity();
    if (!security)
        if (CSecuritiesList* list = Securities())
            security = list->GetFirstSecurity();
    // A security found through the list becomes the current one, because BuildRegions and
    // SetSecurity ask for it again. Without one there is no market to choose a page by.
    m_pCurrentSecurity = security;
    if (!security)
        return false;
    // The names are stored before the search, since FindInitialPage is given only the market and
    // takes the rest from m_pages. True means that a page was found; BuildRegions may still keep
    // the page shown before.
    m_pages.schemeName = schemeName;
    m_pages.pageName = pageName;
    CLayoutItemGroup* page = m_pages.FindInitialPage(MarketOf(security));
    if (!page)
        return false;
    BuildRegions(page, true);
    BuildPageTabs();
    return true;
}

// Shows a page that is already chosen. A cycle below 1 leaves the cycle that the build settled on.
int CChartLogicView::LoadLayoutPage(CLayoutItemGroup* page, int cycle, bool askSave)
{
    BuildRegions(page, askSave);
    BuildPageTabs();
    // BuildRegions creates the regions with empty rectangles, so the layout must run before they
    // refresh and paint.
    RelayoutClient();
    // The cycle is set after the build, because BuildRegions picks one from the kind of the main
    // chart's cell and would overwrite an earlier choice.
    if (cycle >= 1 && cycle != m_mainChart->GetRegionCycle())
        m_mainChart->SetRegionCycle(static_cast<uint16_t>(cycle));
    RefreshRegions();
    Repaint();
    return 1;
}

// Replaces the regions of the shown page with those of the given one: first save, then delete,
// then place the main chart, create the others and record the page as built. An empty page, or one
// that ShouldBuild turns down, changes nothing, so the regions on screen stay.
void CChartLogicView::BuildRegions(CLayoutItemGroup* page, bool askSave)
{
    if (!page || page->GetCount() == 0 || !m_pages.ShouldBuild(page))
        return;
    // The page left behind keeps its edits (asked) and its regions' settings.
    // A page whose save failed, or whose question went unanswered, stays
    // shown with its edits and its mark.
    if (askSave) {
        SavePageIfModified(true);
        if (m_bPageModified && m_pages.currentPage)
            return;
    }
    m_bPageModified = false;
    m_wCycle = m_mainChart->GetRegionCycle();
    // The maximized region may be deleted a few lines below, so it is released while the pointer
    // is still good.
    if (m_pMaxRegion) {
        m_pMaxRegion->m_bMaximized = 0;
        m_pMaxRegion = nullptr;
    }
    // The names are switched only after the save question, so a page that stays keeps its names as
    // well.
    m_pages.pageName = page->m_strName;
    m_pages.schemeName = page->m_strSchemeName;
    m_mainChart->m_bVisible = 0;
    const CRect client = m_rcClient;
    DeleteRegions();
    bool mainPlaced = false;
    for (int i = 0; i < page->GetCount(); ++i) {
        CLayoutItemObj* item = page->GetItem(i);
        if (!item)
            continue;
        if (IsMainChartKind(item->m_wWindowKind)) {
            // One main chart per window: a second chart cell stays empty.
            item->m_pRegion = nullptr;
            if (mainPlaced)
                continue;
            mainPlaced = true;
            CMainChartWnd& chart = *m_mainChart;
            chart.SetLayoutItem(item);
            // The cell's kind and the chart's present cycle decide the new cycle together. That is
            // why SetChartCycle sets its cycle before it loads a page.
            chart.SetRegionCycle(CycleForMainChartItem(item->m_wWindowKind, chart.GetRegionCycle()));
            const CRect rect = ::RectFromPercent(client, *item);
            item->m_rcPixels = rect;
            chart.SetRect(&rect);
            chart.RecalcLayout();
            chart.m_bVisible = 1;
            m_ownRegions.push_back(&chart);
            item->m_pRegion = &chart;
            continue;
        }
        CBaseChartRegion* region = CreateRegion(item->m_wWindowKind, item);
        if (region)
            region->SetLayoutItem(item);
        // A kind for which no region can be made leaves null in the item, and its cell stays
        // empty.
        item->m_pRegion = region;
    }
    const CRect empty;
    // The loop walks a copy because a region whose Create fails is erased from m_ownRegions, which
    // would upset an iteration over the list itself. The main chart is passed over, since
    // OnInitialUpdate has created it.
    const std::vector<CBaseChartRegion*> regions = m_ownRegions;
    for (CBaseChartRegion* region : regions) {
        if (region == m_mainChart.get() || region->Create(&empty, this, m_wFrameMode))
            continue;
        ForgetRegion(region);
        m_ownRegions.erase(std::find(m_ownRegions.begin(), m_ownRegions.end(), region));
        delete region;
    }
    // During OnInitialUpdate the page is built before SetSecurity has stored a market, so the
    // market is then taken from the current security.
    m_pages.PageBuilt(page, m_strCurrentMarket.empty() ? MarketOf(GetCurrentSecurity()) : m_strCurrentMarket);
    m_workPage.CopyFrom(page);
    m_wCycle = m_mainChart->GetRegionCycle();
}

// Makes the region and adds it to m_ownRegions, which makes this view its owner: DeleteRegions
// frees it later. The window part is created afterwards in BuildRegions, which drops the region
// again if that fails.
CBaseChartRegion* CChartLogicView::CreateRegion(uint16_t kind, CLayoutItemObj*)
{
    CBaseChartRegion* region = CBaseGraphicCtrl::CreateRegion(kind, 0);
    if (!region)
        return nullptr;
    region->m_wRegionKind = kind;
    if (m_pChildWindow)
        region->AttachChildWindow(m_pChildWindow);
    // Every cell of the page is laid out and painted by this view: the
    // regions that are not main-area regions (sheets) have no container here yet.
    m_ownRegions.push_back(region);
    return region;
}

void CChartLogicView::DeleteRegions()
{
    for (CBaseChartRegion* region : m_ownRegions) {
        // The main chart belongs to m_mainChart and serves the next page too, so it is hidden and
        // must not be deleted.
        if (region == m_mainChart.get()) {
            region->m_bVisible = 0;
            continue;
        }
        ForgetRegion(region);
        region->DetachOwner();
        delete region;
    }
    m_ownRegions.clear();
    // These pointers and drag states may refer to regions just freed, so they are reset together
    // with the list. m_pMaxRegion is not among them: BuildRegions clears it before the call and
    // the destructor after it.
    m_pMouseRegion = nullptr;
    m_pHitRegion = nullptr;
    m_pDragSource = nullptr;
    m_bDragging = false;
    m_dragInfo = m_lastDragInfo = {};
    m_splitBefore.clear();
    m_splitAfter.clear();
    m_bDragColSplit = m_bDragRowSplit = false;
}

void CChartLogicView::BuildPageTabs()
{
    if (!m_pages.scheme)
        return;
    const auto& pages = m_pages.scheme->Index();
    m_pageTabs.SetTabCount(static_cast<int>(pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        m_pageTabs.SetTabText(static_cast<int>(i), pages[i]->m_strName);
        // The selected tab is found by the page's name, so m_pages.pageName must be right before
        // this runs. If no name matches, the selection is not touched.
        if (pages[i]->m_strName == m_pages.pageName)
            m_pageTabs.SetCurSel(static_cast<int>(i));
    }
    m_pageTabs.LayoutTabs();
}

void CChartLogicView::PageTabCallback(uintptr_t context, UINT message, const STabClick*, const CPoint* screen)
{
    auto* self = reinterpret_cast<CChartLogicView*>(context);
    // The strip's buttons: "+" a new page, "x" hides the strip (it asks first).
    // Posted, so that their dialogs do not run inside the mouse press.
    if (message == CQVTabRegion::kMsgPlus)
        self->PostViewCommand(23238);
    if (message == CQVTabRegion::kMsgCross)
        self->PostViewCommand(23239);
    if (message == CQVTabRegion::kMsgTabClicked)
        self->OnPageTab(self->m_pageTabs.GetCurSel());
    if (message != CQVTabRegion::kMsgTabRightClicked)
        return;
    // A right click first shows the page and then opens the menu, so that the menu appears over
    // the page it was opened for. Without a screen position there is no menu.
    self->OnPageTab(self->m_pageTabs.GetRightClicked());
    if (screen)
        self->ShowPageTabMenu(*screen);
}

void CChartLogicView::OnPageTab(int index)
{
    CLayoutItemGroup* page = GetSchemePage(index);
    if (!page)
        return;
    // Another page ends the design of this one, when the user agrees.
    if (m_bDesignMode && page != m_pages.currentPage) {
        if (QVMessageBox(LoadResString(IDS_LEAVE_DESIGN), MB_YESNO | MB_ICONQUESTION) != IDYES) {
            BuildPageTabs(); // the strip shows the page still shown
            return;
        }
        EndLayoutDesign();
    }
    LoadLayoutPage(page, -1, true);
}

// Handed to the main chart as a sink, hence static with the view as context. Of the page's
// regions, those that are visible and implement IMainChartFollower are moved along and repainted.
void CChartLogicView::NotifyLinkedRegions(void* context)
{
    auto* self = static_cast<CChartLogicView*>(context);
    for (CBaseChartRegion* region : self->m_ownRegions)
        if (auto* follower = dynamic_cast<IMainChartFollower*>(region); follower && region->m_bVisible) {
            follower->FollowMainChart();
            self->InvalidateRegionRect(region->m_rcRegion);
        }
}

namespace {
// One hook for the whole program: setting another replaces it, and null turns it off. It runs at
// the end of RefreshRegions, once the visible regions are up to date.
ChartRegionsRefreshedHook g_regionsRefreshed = nullptr;
} // namespace

void SetChartRegionsRefreshedHook(ChartRegionsRefreshedHook hook) { g_regionsRefreshed = hook; }

void CChartLogicView::RefreshRegions()
{
    if (m_bMultiChartMode && m_multiChart)
        m_multiChart->Refresh();
    for (CBaseChartRegion* region : m_ownRegions)
        if (region->m_bVisible)
            region->Refresh();
    if (g_regionsRefreshed)
        g_regionsRefreshed(*this);
}

// Called with a batch of new quotes; it passes them on only if something on screen is affected. In
// grid mode the main chart is left alone.
void CChartLogicView::TakeNewQuotes(const SRealtimeBatch& batch)
{
    // The grid's cells follow the quotes of the securities they show.
    if (m_bMultiChartMode && m_multiChart) {
        if (m_multiChart->ShowsAnyOf([&batch](const CSecurities& security) { return batch.Changed(security); }))
            m_multiChart->Refresh();
        return;
    }
    CMainChartWnd* chart = m_mainChart.get();
    const CSecurities* security = chart->GetSecurity();
    // The chart must be both visible and part of the page, because it outlives pages that have no
    // chart cell.
    if (!security || !batch.Changed(*security) || !chart->m_bVisible ||
        std::find(m_ownRegions.begin(), m_ownRegions.end(), chart) == m_ownRegions.end())
        return;
    chart->TakeNewQuotes();
}

// Tells whether arriving data of a kind concerns what is shown. Securities are compared by
// address, so the caller must pass the shared object and not a copy of it.
bool CChartLogicView::ShowsDataOf(const CSecurities& security, uint16_t dataKind) const
{
    if (m_bMultiChartMode && m_multiChart)
        return m_multiChart->ShowsAnyOf([&security](const CSecurities& shown) { return &shown == &security; });
    if (GetCurrentSecurity() != &security)
        return false;
    // Ex-rights and base values reach every cycle, today's ticks and minutes
    // the last bar of every cycle; bars only the cycles made of them.
    if (dataKind == 0 || dataKind == DATAKIND_REALTIME)
        return true;
    // The day recall waits for its day's 1-minute bars.
    if (dataKind == DATAKIND_MIN1 && m_mainChart->DayRecallOn())
        return true;
    // Works on a copy of the chart's cycle description, so that setting the region's cycle in it
    // does not alter the chart.
    SDataCycle cycle = m_mainChart->DataList();
    cycle.m_wCycle = m_mainChart->GetRegionCycle();
    return CycleToDataKind(cycle.m_wCycle, &cycle) == dataKind;
}

// ---- securities

CSecurities* CChartLogicView::GetCurrentSecurity() const
{
    // The view's own choice goes first, then what the chart shows, then what the child window was
    // opened with. The order matters while a window opens and not all three are set.
    if (m_pCurrentSecurity)
        return m_pCurrentSecurity;
    if (CSecurities* shown = m_mainChart->GetSecurity())
        return shown;
    return m_pChildWindow ? m_pChildWindow->GetSecurity() : nullptr;
}

void CChartLogicView::ShowSecurity(CSecurities* security, int period, bool activate)
{
    ChangeSecurity(security, activate, period);
}

// The full way to change the shown security, with optional cycle and frame activation. A null
// security means the present one again, or the first of the list; if there is none at all, nothing
// happens and the result is still 1.
uint32_t CChartLogicView::ChangeSecurity(CSecurities* security, bool activateFrame, int cycle)
{
    if (!security)
        security = GetCurrentSecurity();
    if (!security)
        if (CSecuritiesList* list = Securities())
            security = list->GetFirstSecurity();
    if (!security)
        return 1;
    if (cycle >= 1) {
        m_mainChart->SetRegionCycle(static_cast<uint16_t>(cycle));
        // The page name chosen here counts if SetSecurity reloads the page. Otherwise SetSecurity
        // puts back the names of the page that is shown.
        if (cycle == 1)
            m_pages.pageName = IntradayPageName();
        else if (cycle == 8)
            m_pages.pageName = TechnicalPageName();
    }
    SetSecurity(security, true);
    RelayoutClient();
    // The strip's templates start over for the new security, and a template
    // bound to it (or to its kind) comes with it.
    m_mainChart->ResetTemplateTabs();
    m_mainChart->ApplyBoundTemplate();
    Repaint();
    if (activateFrame)
        if (CLogicChildWindow* window = Window(); window && window->m_pWorkSpace && window->m_pWorkSpace->GetHost())
            window->m_pWorkSpace->GetHost()->ShowChildFrame(window, true);
    return 1;
}

void CChartLogicView::LocateBar(uint32_t time, const std::string& note)
{
    if (m_mainChart)
        m_mainChart->LocateBar(time, note);
}

void CChartLogicView::ShowChartTip(void* context, int x, int y, const std::string& title, const std::string& text)
{
    auto* self = static_cast<CChartLogicView*>(context);
    if (self->m_pTipWnd)
        self->m_pTipWnd->RequestTip(x, y, title, text);
}

void CChartLogicView::SetSecurity(CSecurities* security, bool updateListIndex)
{
    if (!security)
        return;
    // The tip belongs to the security that is leaving, so it is hidden before anything else
    // changes.
    if (m_pTipWnd)
        m_pTipWnd->ShowWindow(SW_HIDE);
    m_bChangingSecurity = true;
    // The old market is kept for NeedsReload, which compares it with the new one. For example,
    // going from an "SH" code to an "SZ" code passes those two values.
    const std::string oldMarket = m_strCurrentMarket;
    m_strCurrentMarket = MarketOf(security);
    CMoraineDoc* doc = ChartWindowServices().document;
    if (updateListIndex && doc)
        m_nListIndex = doc->IndexInCurrentBlock(security);
    // Must be checked before m_pCurrentSecurity is overwritten, or the difference would never
    // show. Setting the same security again keeps the group's securities.
    if (security != m_pCurrentSecurity)
        std::fill(std::begin(m_groupSecurities), std::end(m_groupSecurities), nullptr);
    m_pCurrentSecurity = security;
    // The chart and the window get the security before a possible reload, so that a page built
    // below starts with the new one.
    m_mainChart->SetChartSecurity(security);
    if (CLogicChildWindow* window = Window())
        window->m_pSecurity = security;
    if (m_pages.NeedsReload(oldMarket, m_strCurrentMarket)) {
        // The reload rebuilds the regions, so RefreshRegions and RequestData have to come after
        // it.
        LoadInitialPage(m_pages.schemeName, m_pages.pageName);
    } else if (m_pages.currentPage) {
        m_pages.schemeName = m_pages.currentPage->m_strSchemeName;
        m_pages.pageName = m_pages.currentPage->m_strName;
    }
    BuildPageTabs();
    // The several-securities grid gives way to the security; the others show it.
    if (m_bMultiChartMode && m_multiChart) {
        if (m_multiChart->Arrangement() == MULTI_SECURITIES)
            SetMultiChartMode(false);
        else {
            // The grid pages through its own list: the security's place there.
            const std::vector<CSecurities*>& list = m_multiChart->SecurityList();
            const auto at = std::find(list.begin(), list.end(), security);
            // A security that is not in the grid's list is shown with index -1, which means it has
            // no place there.
            m_multiChart->ShowSecurity(security, at == list.end() ? -1 : static_cast<int>(at - list.begin()));
        }
    }
    RefreshRegions();
    RequestData();
    m_wCycle = m_mainChart->GetRegionCycle();
    m_bChangingSecurity = false;
}

void CChartLogicView::RequestData()
{
    // A window that opens on its own security and is at once told another
    // (the list's chart, the wizard's choice) shows both in one turn of the
    // event loop: it asks once, for what it shows when the turn is over.
    QWidget* widget = m_pView && m_pView->IsWindow() ? m_pView->GetWidget() : nullptr;
    if (!widget) {
        SendDataRequest();
        return;
    }
    if (m_bRequestQueued)
        return;
    // The widget is the timer's context, so the call is dropped if the widget is destroyed first.
    // The flag is cleared before sending, so that a request made during the send is queued anew.
    // The security and cycle are read at sending time, which is why the last choice of a turn is
    // the one requested.
    m_bRequestQueued = true;
    QTimer::singleShot(0, widget, [this] {
        m_bRequestQueued = false;
        SendDataRequest();
    });
}

void CChartLogicView::SendDataRequest()
{
    const auto& request = ChartWindowServices().requestData;
    CSecurities* security = m_pCurrentSecurity;
    if (m_bMultiChartMode && m_multiChart) {
        SendMultiChartRequest();
        return;
    }
    // Nothing is sent when no request handler is installed or no security is set.
    if (!request || !security)
        return;
    SDataRequest r;
    r.mode = DATAREQ_HISTORY;
    r.entries.push_back({security->GetFullCode(), m_mainChart->GetRegionCycle(), 0});
    request(r);
}

// Moves to the neighbour in the list this chart was opened from; in grid mode it turns a page
// instead. Without a linked list it does nothing.
void CChartLogicView::StepSecurity(bool next)
{
    if (m_bMultiChartMode && m_multiChart) {
        if (next)
            m_multiChart->NextPage();
        else
            m_multiChart->PrevPage();
        return;
    }
    CLogicChildWindow* window = Window();
    if (!window || window->m_wKind != CWK_CHART || !window->m_pLinkedListWindow || !window->m_pLinkedListRegion)
        return;
    CSecurities* shown = window->m_pSecurity ? window->m_pSecurity : GetCurrentSecurity();
    CSecurities* to = nullptr;
    // The list in the order it shows; its loaded rows name the securities
    // around the one shown, the list's block the rest.
    if (auto* list = dynamic_cast<IReportGridData*>(window->m_pLinkedListRegion)) {
        // Row positions count from 1 while the index counts from 0, hence i + 1. From index 4 of
        // 5, the next target is 0, which is looked for as the row with position 1.
        to = Adjacent(list->IndexOfSecurity(shown), list->RowCount(), next, [&](int i) -> CSecurities* {
            for (const SReportGridRow& row : list->Rows())
                if (row.position == i + 1)
                    return row.security;
            return nullptr;
        });
        // The wanted row may not be loaded, so the block's members are tried as well. Their order
        // is the block's own and may differ from the sorted list on screen.
        if (!to)
            if (CSecBlock* block = list->CurrentBlock()) {
                const auto& members = block->Members();
                const auto it = std::find(members.begin(), members.end(), shown);
                const int index = it == members.end() ? -1 : static_cast<int>(it - members.begin());
                to = Adjacent(index, static_cast<int>(members.size()), next,
                              [&](int i) { return members[static_cast<size_t>(i)]; });
            }
    }
    // A cycle of -1 keeps the present cycle, and the frame is not activated, so stepping does not
    // change which window is in front.
    if (to)
        ChangeSecurity(to, false, -1);
}

// Brings the linked list window to the front and, if a security is given, moves the grid to it.
// Returns the list's view, or null if this chart has no linked list.
CBaseLogicView* CChartLogicView::BackToQuoteList(CSecurities* security)
{
    CLogicChildWindow* window = Window();
    // A list that closes unlinks its charts, so a linked list is open.
    CLogicChildWindow* list = window && window->m_wKind == CWK_CHART ? window->m_pLinkedListWindow : nullptr;
    if (!list)
        return nullptr;
    if (CLogicWorkSpace* workspace = list->m_pWorkSpace; workspace && workspace->GetHost())
        workspace->GetHost()->ShowChildFrame(list, true);
    if (security)
        if (auto* region = dynamic_cast<CSecReportListWnd*>(window->m_pLinkedListRegion))
            if (CQVReportGridCtrl* grid = region->GetGrid()) {
                grid->LocateSecurity(security);
                if (grid->IsWindow())
                    grid->SetFocus();
            }
    return list->m_pLogicView;
}

IKeyboardListView* CChartLogicView::BackToQuoteList()
{
    // Brings the list forward through the overload above, but has no keyboard list to hand back,
    // so callers must expect null.
    BackToQuoteList(nullptr);
    return nullptr;
}

void CChartLogicView::ShowBaseInfoPage()
{
    if (CLayoutItemGroup* page = m_pages.FindSchemePage(LoadResString(CLayoutTree::IDS_PAGE_BASE_INFO)))
        LoadLayoutPage(page, -1, true);
}

void CChartLogicView::PostViewCommand(unsigned id)
{
    // Posted and not sent, so the command runs after the message now being handled. Without a
    // window it is dropped.
    if (m_pView && m_pView->IsWindow())
        m_pView->PostMessage(WM_COMMAND, id, 0);
}

// ---- cycles

bool CChartLogicView::SetChartCycle(uint16_t cycle)
{
    const uint16_t c = ResolveSetCycle(cycle, m_mainChart->GetRegionCycle());
    const uint16_t before = m_mainChart->GetRegionCycle();
    if (m_bMultiChartMode && m_multiChart)
        m_multiChart->SetGridCycle(c);
    // Remembers the cycle that was left when going to cycle 1: from 8 to 1 stores 8. SwitchCycle
    // passes this value on to be used for the way back.
    if (before != 1 && c == 1)
        m_wLastKLineCycle = before;
    const SCyclePageSwitch change = PageForCycleSwitch(m_pages.pageName, c);
    // Some cycles have a page of their own. If the name is given but the scheme has no such page,
    // the code goes on below and changes the cycle on the page shown.
    if (!change.page.empty())
        if (CLayoutItemGroup* page = m_pages.FindSchemePage(change.page)) {
            // Set before the load because the build reads the chart's cycle. With passCycle the
            // cycle is also handed on, so that it is applied again if the cell's kind chose
            // another.
            m_mainChart->SetRegionCycle(c);
            LoadLayoutPage(page, change.passCycle ? c : -1, true);
            m_wCycle = m_mainChart->GetRegionCycle();
            RequestData(); // the new cycle's data, as without a page of its own
            return true;
        }
    m_mainChart->SetRegionCycle(c);
    m_mainChart->Refresh();
    RequestData();
    m_wCycle = c;
    return true;
}

void CChartLogicView::SwitchCycle(int cycle)
{
    const uint16_t c = ResolveSwitchCycle(cycle, m_mainChart->GetRegionCycle(), &m_wLastKLineCycle);
    // The region under the cursor is offered the key first; if it takes it, the chart's cycle
    // stays as it is.
    if (RouteKeyToRegionAtCursor(VK_F5, 0))
        return;
    SetChartCycle(c);
}

void CChartLogicView::ToggleIntradayDay()
{
    // The leading :: calls the free function that works out the cycle. Without it the name would
    // mean this method.
    SwitchCycle(::ToggleIntradayDay(m_mainChart->GetRegionCycle()));
}

void CChartLogicView::NextCycle()
{
    if (RouteKeyToRegionAtCursor(VK_F8, 0))
        return;
    const uint16_t cycle = m_mainChart->GetRegionCycle();
    const uint16_t next = NextCycleF8(cycle);
    if (next != cycle)
        SetChartCycle(next);
}

// ---- formulas and panes

void CChartLogicView::ReresolveIndicators()
{
    m_mainChart->ReresolveIndicators();
    // The grid's cells run the shared indicator, which may have been forgotten.
    if (m_multiChart)
        m_multiChart->RecalcCellIndicators();
    // The often-used lists may have changed with the formulas: the strip's tabs follow.
    m_mainChart->ReloadCommonIndicators();
    Repaint();
}

void CChartLogicView::SetPanesCursorIndex(int n)
{
    const int bars = m_mainChart->DataList().GetCount();
    // With no bars the upper limit would be -1, below the lower one, which std::clamp does not
    // allow. With 120 bars, 500 becomes 119 and -3 becomes 0.
    if (bars < 1)
        return;
    m_mainChart->Range().cursorIndex = std::clamp(n, 0, bars - 1);
    m_mainChart->Invalidate();
}

CBaseChartRegion* CChartLogicView::FindRegion(uint16_t kind, bool, int)
{
    // Answers for the main chart's kinds alone; for another kind the caller gets null, even if the
    // page has such a region.
    return IsMainChartKind(kind) ? m_mainChart.get() : nullptr;
}

// ---- keys and mouse

CBaseChartRegion* CChartLogicView::RegionAtCursor() const
{
    if (!m_pView || !m_pView->IsWindow())
        return nullptr;
    CPoint p;
    GetCursorPos(&p);
    // The cursor position is in screen coordinates, while the regions lie in the view's client
    // coordinates.
    m_pView->ScreenToClient(&p);
    return RegionFromPoint(p.x, p.y);
}

bool CChartLogicView::RouteKeyToRegionAtCursor(UINT vk, UINT keyData)
{
    CBaseChartRegion* region = RegionAtCursor();
    return region && region->HandleKey(vk, keyData);
}

void CChartLogicView::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (m_bMultiChartMode && m_multiChart) {
        m_multiChart->OnKeyDown(vk, repeat, flags);
        return;
    }
    // Esc on a maximized region restores it, and neither that region nor the chart sees the key.
    if (vk == VK_ESCAPE && m_pMaxRegion) {
        MaximizeRegion(nullptr);
        return;
    }
    CBaseChartRegion* region = RegionAtCursor();
    // Puts the two values together as in a key message's lParam: the repeat count in the low 16
    // bits, the flags above. Repeat 1 with flags 0x14 gives 0x00140001. The main chart is left out
    // here because it gets the key through OnKeyDown below, with Ctrl and Shift set first.
    if (region && region != m_mainChart.get() && region->HandleKey(vk, flags << 16 | repeat))
        return;
    if (m_mainChart->m_bVisible) {
        m_mainChart->SetModifiers(GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
        m_mainChart->OnKeyDown(vk, repeat, flags);
    }
}

void CChartLogicView::OnLButtonDown(UINT flags, int x, int y)
{
    // The order settles who gets the click: the quick bar lies above the grid as well, then comes
    // the grid, then the page strip, and the regions last. A part that takes the click ends the
    // search.
    if (m_bShowQuickBar && m_quickBar->OnLButtonDown(flags, x, y))
        return;
    if (m_bMultiChartMode && m_multiChart) {
        m_multiChart->OnLButtonDown(flags, x, y);
        return;
    }
    if (m_bShowPageTool && m_pageTabs.GetRegionRect().PtInRect(CPoint(x, y))) {
        m_pageTabs.OnLButtonDown(flags, x, y);
        return;
    }
    // The cell last clicked is the one the cell commands act on.
    m_pHitRegion = RegionFromPoint(x, y);
    if (LayoutButtonDown(x, y))
        return;
    CBaseLogicView::OnLButtonDown(flags, x, y);
}

void CChartLogicView::OnRButtonDown(UINT flags, int x, int y)
{
    if (m_bShowQuickBar && m_quickBar->GetRect().PtInRect(CPoint(x, y)))
        return;
    if (m_bMultiChartMode)
        return; // the grid's menu comes at the release
    if (m_bShowPageTool && m_pageTabs.GetRegionRect().PtInRect(CPoint(x, y))) {
        m_pageTabs.OnRButtonDown(flags, x, y);
        return;
    }
    // Set before the layout handling and the base, so that a menu opened by this click already
    // acts on the region under it. It is null when the click hits no region.
    m_pHitRegion = RegionFromPoint(x, y);
    if (LayoutRightButton(x, y))
        return;
    CBaseLogicView::OnRButtonDown(flags, x, y);
}

void CChartLogicView::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
    m_mainChart->OnMouseLeave(wParam, lParam);
}

BOOL CChartLogicView::OnMouseWheel(UINT flags, short delta, int x, int y)
{
    CBaseChartRegion* region = RegionFromPoint(x, y);
    return region ? region->OnMouseWheel(flags, delta, x, y) : FALSE;
}

bool CChartLogicView::HandleWheel(short delta, int x, int y)
{
    // The region's answer has three cases: -1 means the wheel is reported as not handled, 0 means
    // that nobody used it and it steps through the list, and other values mean it was used. A turn
    // towards the user, such as -120, goes to the next security.
    const BOOL r = OnMouseWheel(0, delta, x, y);
    if (r == -1)
        return false;
    if (r == 0)
        StepSecurity(delta < 0);
    return true;
}

void CChartLogicView::RebuildAccelerators()
{
    // The table is copied, so changed shortcuts take effect when this runs again, as
    // OnOptionsChanged does. Without an accelerator group the list stays empty and no chart key
    // matches.
    m_accelerators.clear();
    if (const CAccelGroup* group = GetAccelGroup())
        if (const ACCEL* table = group->Table(ACCEL_CONTEXT_CHART))
            m_accelerators.assign(table, table + group->TableCount(ACCEL_CONTEXT_CHART));
}

// A key that matches an entry counts as used, whether the view runs the command or passes it on.
// The result does not tell whether the command did anything.
bool CChartLogicView::TranslateShortcut(const MSG& msg)
{
    const ACCEL* entry = FindAccelerator(m_accelerators, msg);
    if (!entry)
        return false;
    // A chart key for a command of the program (F9 the drawing tool bar)
    // goes on to the main frame.
    if (!OnViewCommand(entry->cmd))
        if (CWnd* frame = AfxGetMainWnd())
            frame->PostMessage(WM_COMMAND, entry->cmd, 0);
    return true;
}

bool CChartLogicView::OnViewCommand(UINT id)
{
    // The groups are asked in turn and the first that knows the command ends the search, so an id
    // known to two of them goes to the earlier one.
    if (OnMultiChartViewCommand(id) || OnDataCommand(id) || OnSheetCommand(id) || OnSchemeCommand(id) ||
        OnLayoutCommand(id))
        return true;
    // The menus, the frame's tool bars, the shortcuts and the keyboard
    // wizard's chart styles all come here.
    const SChartCommand* command = FindChartCommand(id);
    return command && RunChartCommand(*command, id);
}

bool CChartLogicView::OnSheetCommand(UINT id)
{
    switch (id) {
    case kQuickTickList: ShowSheetKind(7); return true;
    case kQuickPriceVolume: ShowSheetKind(8); return true;
    case kCmdShortLineSprite: ShowSheetKind(WK_SHORT_LINE); return true;
    case kCmdMovingCost: ShowSheetKind(11); return true;
    case kCmdAntiClock: ShowSheetKind(29); return true;
    case kCmdInfoMine: ShowInfoMine(); return true;
    case kCmdBaseInfo: ShowBaseInfoPage(); return true;
    default: return false;
    }
}

void CChartLogicView::ShowSheetKind(uint32_t sheetKind)
{
    // A maximized region would cover the sheet, so it goes back to its place first. Then the first
    // container that has a sheet of this kind shows it; if none has one, nothing more happens.
    if (m_pMaxRegion)
        MaximizeRegion(nullptr);
    for (CBaseChartRegion* region : m_ownRegions)
        if (auto* container = dynamic_cast<ISheetContainerLink*>(region)) {
            const int index = container->FindSheetOfKind(static_cast<uint16_t>(sheetKind));
            if (index >= 0) {
                container->ShowSheetAt(index);
                return;
            }
        }
}

void CChartLogicView::ToggleTickList()
{
    // A full list over the view goes back to its place.
    if (auto* shown = dynamic_cast<ISheetContainerLink*>(m_pMaxRegion); shown && shown->ShownSheetKind() == WK_FULL_TICK) {
        shown->ToggleFullTickList();
        return;
    }
    if (m_pMaxRegion)
        MaximizeRegion(nullptr);
    for (CBaseChartRegion* region : m_ownRegions)
        if (auto* container = dynamic_cast<ISheetContainerLink*>(region); container && container->FindSheetOfKind(7) >= 0) {
            container->ToggleFullTickList();
            return;
        }
}

void CChartLogicView::ShowSheetRegionOfKind(int kind)
{
    // Rejects values of 0 and below before the cast to unsigned: -1 would otherwise arrive as the
    // kind 65535.
    if (kind > 0)
        ShowSheetKind(static_cast<uint32_t>(kind));
}

// Takes one step back per press: first a maximized region, then a page that PageForEscape leads
// away from, and at last the quote list. TRUE means that the key is used up.
BOOL CChartLogicView::OnEscape()
{
    if (m_pMaxRegion) {
        MaximizeRegion(nullptr);
        return TRUE;
    }
    const std::string chartPage = PageForEscape(m_pages.pageName, m_wCycle);
    if (!chartPage.empty()) {
        if (CLayoutItemGroup* page = m_pages.FindSchemePage(chartPage))
            LoadLayoutPage(page, -1, true);
        else
            BackToQuoteList(nullptr);
        return TRUE;
    }
    // The main chart ends its crosshair or band; the frame's Esc follows.
    if (m_mainChart->m_bVisible)
        return FALSE;
    BackToQuoteList(nullptr);
    return TRUE;
}

BOOL CChartLogicView::PreTranslateMessage(MSG* msg)
{
    if (!m_pChildWindow || !msg)
        return FALSE;
    // Shortcuts come before the test for WM_KEYDOWN, so that an entry that matches another kind of
    // message is not lost. They also win over the fixed keys below.
    if (TranslateShortcut(*msg))
        return TRUE;
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Ctrl+S saves a changed page; the frame does not get the key.
    if (msg->wParam == 'S' && ctrl) {
        SavePageIfModified(false);
        return TRUE;
    }
    // Design mode is asked before the grid and OnEscape, so the first Esc ends the design and
    // leaves the page in place.
    if (msg->wParam == VK_ESCAPE && m_bDesignMode && m_designDlg) {
        EndLayoutDesign();
        return TRUE;
    }
    // In multi-chart mode Esc leaves the mode and the grid pages.
    if (m_bMultiChartMode && m_multiChart) {
        if (msg->wParam == VK_ESCAPE) {
            OnMultiChartViewCommand(kCmdMultiChartSwitch);
            return TRUE;
        }
        // The grid gets the paging keys and Enter here, and the key is then used up, so the
        // stepping through the list further down is not reached.
        if (msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT || msg->wParam == VK_RETURN) {
            m_multiChart->OnKeyDown(static_cast<UINT>(msg->wParam), 1, 0);
            return TRUE;
        }
    }
    if (msg->wParam == VK_ESCAPE)
        return OnEscape();
    // Page Up and Page Down step through the list unless the region under the cursor scrolls with
    // them. With Ctrl held they are left to normal handling.
    if ((msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT) && !ctrl) {
        if (!RouteKeyToRegionAtCursor(static_cast<UINT>(msg->wParam), static_cast<UINT>(msg->lParam)))
            StepSecurity(msg->wParam == VK_NEXT);
        return TRUE;
    }
    return FALSE;
}

void CChartLogicView::SetGroupSecurity(int group, CSecurities* security)
{
    // Valid groups are 0 to 9; other numbers are ignored. The entries last until SetSecurity
    // changes to another security, which clears them all.
    if (group < 0 || group >= 10)
        return;
    m_groupSecurities[group] = security;
    Repaint();
}
