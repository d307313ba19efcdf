/*
 * Holds a window's regions and its links to other windows. Regions come from the region factory or
 * from a caller, and the owned ones are deleted here. A chart names the list it follows and that
 * list's region, while the list keeps its charts in m_linkedCharts. The two ends are stored apart
 * and some methods change only one of them, so check both when changing a link.
 */
#include "shell/workspace/LogicChildWindow.h"

#include "chartcore/BaseChartRegion.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/LayoutTree.h"
#include "shell/workspace/ChartListLink.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicWorkSpace.h"

#include <algorithm>

unsigned DefaultRegionPageTitleId(uint16_t kind)
{
    switch (kind) {
    case CWK_QUOTE_LIST: return CLayoutTree::IDS_PAGE_QUOTE_LIST;
    case CWK_BLOCK_ANALYSIS: return CLayoutTree::IDS_PAGE_SECTOR;
    case CWK_STAR_FIELD: return CLayoutTree::IDS_PAGE_STAR_FIELD;
    case CWK_SECURITIES_POOL: return CLayoutTree::IDS_PAGE_POOL;
    default: return 0;
    }
}

CLogicChildWindow::~CLogicChildWindow()
{
    // The window leaves its workspace before its regions go, because RemoveChildWindow clears the
    // list region pointers that following charts hold. A workspace being destroyed has already set
    // m_pWorkSpace to null, which skips that step.
    SetPairedWindow(nullptr);
    if (m_pWorkSpace)
        m_pWorkSpace->RemoveChildWindow(this);
    DeleteRegions();
}

bool CLogicChildWindow::CreateFrame(IChildWindowHost* host, bool recreate, bool show)
{
    if (m_pFrameWnd && !recreate)
        return true;
    if (!m_pDocument || !m_nDocTemplate || !host)
        return false;
    // If the host then fails, m_pFrameWnd still names the old frame, since it is replaced only
    // after success.
    if (recreate && m_pFrameWnd)
        m_pPrevFrameWnd = m_pFrameWnd;
    CBaseFrameWnd* frame = host->CreateChildFrame(this, show);
    if (!frame)
        return false;
    m_pFrameWnd = frame;
    return true;
}

bool CLogicChildWindow::CreateDefaultRegions(uint16_t kind)
{
    DeleteRegions();
    const unsigned titleId = DefaultRegionPageTitleId(kind);
    CLayoutTree* tree = CLayoutTree::GetGlobal();
    CLayoutItemGroup* page = titleId && tree ? tree->FindPublicPage(LoadResString(titleId)) : nullptr;
    if (page && page->GetCount() > 0) {
        CLayoutItemObj* item = page->GetItem(0);
        if (CBaseChartRegion* region = CreateRegion(item->m_wWindowKind, 0))
            region->SetLayoutItem(item);
    }
    // Runs even when no region was made: the old regions are deleted by now, and following charts
    // would otherwise keep a pointer to one. It tests m_wKind, not the kind passed in, so m_wKind
    // must be set before this method is called.
    UpdateLinkedListRegions();
    return true;
}

void CLogicChildWindow::UpdateLinkedListRegions()
{
    CBaseChartRegion* list = m_wKind == CWK_QUOTE_LIST ? FindRegionByKind(WK_QUOTE_LIST) : nullptr;
    // A chart can still be in this list's m_linkedCharts after linking to another list; the test
    // leaves such a chart's region alone.
    for (CLogicChildWindow* chart : m_linkedCharts)
        if (chart && chart->m_pLinkedListWindow == this)
            chart->m_pLinkedListRegion = list;
}

CBaseChartRegion* CLogicChildWindow::CreateRegion(uint16_t windowKind, uintptr_t parameter)
{
    CBaseChartRegion* region = CBaseGraphicCtrl::CreateRegion(windowKind, parameter);
    if (!region)
        return nullptr;
    // A region without the flag stays out of m_regions, so FindRegionByKind, Refresh and
    // DeleteRegions do not reach it.
    if (region->m_bOwnedByWindow)
        m_regions.push_back(region);
    region->m_wRegionKind = windowKind;
    region->AttachChildWindow(this); // then OnPageAttached
    return region;
}

void CLogicChildWindow::AddRegion(CBaseChartRegion* region)
{
    // Ownership passes to the window whatever the region's flag says, and m_wRegionKind stays as
    // the caller set it.
    m_regions.push_back(region);
    region->AttachChildWindow(this);
}

void CLogicChildWindow::DeleteRegions()
{
    // Deletes in reverse order of creation, taking each region off the vector first so that it
    // never holds a deleted one. Charts linked to this list are not updated here; that is left to
    // the callers.
    m_pActiveRegion = nullptr;
    while (!m_regions.empty()) {
        CBaseChartRegion* last = m_regions.back();
        m_regions.pop_back();
        delete last;
    }
}

void CLogicChildWindow::DeleteRegion(CBaseChartRegion* region)
{
    auto it = std::find(m_regions.begin(), m_regions.end(), region);
    if (it == m_regions.end())
        return;
    m_regions.erase(it);
    if (m_pActiveRegion == region)
        m_pActiveRegion = nullptr;
    delete region;
    UpdateLinkedListRegions();
}

CBaseChartRegion* CLogicChildWindow::FindRegionByKind(uint16_t windowKind) const
{
    for (CBaseChartRegion* region : m_regions)
        if (region && region->m_wRegionKind == windowKind)
            return region;
    return nullptr;
}

void CLogicChildWindow::Refresh()
{
    if (m_pRefreshTarget) {
        m_pRefreshTarget->RefreshRegions();
        return;
    }
    for (CBaseChartRegion* region : m_regions)
        if (region && region->m_bVisible)
            region->Refresh();
}

bool CLogicChildWindow::ShowsDataOf(const CSecurities& security, uint16_t dataKind) const
{
    // Without a refresh target, a chart compares the security by address and ignores dataKind;
    // other kinds answer true.
    if (m_pRefreshTarget)
        return m_pRefreshTarget->ShowsDataOf(security, dataKind);
    return m_wKind != CWK_CHART || m_pSecurity == &security;
}

bool CLogicChildWindow::LinkToList(CLogicChildWindow* list)
{
    // The kind test also keeps a list from following itself or another list. Past it,
    // m_pLinkedListWindow is set even if the result is false.
    if (!list || list->m_wKind == m_wKind)
        return false;
    m_pLinkedListWindow = list;
    if (list->m_wKind != CWK_QUOTE_LIST)
        return false;
    if (!list->IsLinked(this))
        list->m_linkedCharts.push_back(this);
    m_pLinkedListRegion = list->FindRegionByKind(WK_QUOTE_LIST);
    return m_pLinkedListRegion != nullptr;
}

bool CLogicChildWindow::IsLinked(const CLogicChildWindow* chart) const
{
    return std::find(m_linkedCharts.begin(), m_linkedCharts.end(), chart) != m_linkedCharts.end();
}

void CLogicChildWindow::UnlinkChart(bool all, CLogicChildWindow* chart)
{
    // Changes only the list's end: the chart's own m_pLinkedListWindow and m_pLinkedListRegion
    // stay. UnlinkAllCharts clears both ends.
    if (all)
        m_linkedCharts.clear();
    else
        m_linkedCharts.erase(std::remove(m_linkedCharts.begin(), m_linkedCharts.end(), chart), m_linkedCharts.end());
}

bool CLogicChildWindow::UnlinkAllCharts()
{
    for (CLogicChildWindow* chart : m_linkedCharts) {
        if (chart && chart->m_pLinkedListWindow == this) {
            chart->m_pLinkedListWindow = nullptr;
            chart->m_pLinkedListRegion = nullptr;
        }
    }
    m_linkedCharts.clear();
    return true;
}

void CLogicChildWindow::RelinkCharts()
{
    if (!m_pWorkSpace || m_wKind != CWK_QUOTE_LIST)
        return;
    // Starting empty puts the charts in workspace order, so the workspace's first chart becomes
    // the one OpenChartFor uses.
    m_linkedCharts.clear();
    for (CLogicChildWindow* child : m_pWorkSpace->Children())
        if (child && child->m_wKind == CWK_CHART)
            child->LinkToList(this);
}

void CLogicChildWindow::SetPairedWindow(CLogicChildWindow* other)
{
    // Both former partners are released so that pairs stay mutual. With A-B and C-D paired,
    // A.SetPairedWindow(C) clears B's pointer, then D's, and leaves A and C naming each other.
    if (m_pPairedWindow && m_pPairedWindow->m_pPairedWindow == this)
        m_pPairedWindow->m_pPairedWindow = nullptr;
    m_pPairedWindow = other;
    if (other) {
        if (other->m_pPairedWindow && other->m_pPairedWindow != this)
            other->m_pPairedWindow->m_pPairedWindow = nullptr;
        other->m_pPairedWindow = this;
    }
}
