/*
 * Lays out and paints a side panel made of two fixed regions and a tabbed area. RecalcLayout
 * describes the security and the panel's state in an SSidePanelShape, LayOutSidePanel turns that
 * into m_areas, and Draw paints the parts whose rectangle is not empty. Showing a whole-panel
 * region or maximising the full tick list changes m_bWholePanel, which the next layout reads. The
 * fixed regions are held by the panel itself, so refresh, option changes and layout are passed on
 * to them separately.
 */
#include "panels/ui/SheetPanelWnd.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/ui/DrawUtil.h"
#include "panels/OrderBookLevels.h"
#include "panels/ui/AskBidChartRegion.h"
#include "panels/ui/PanelRealtimeHub.h"
#include "panels/ui/RealQuoteChartRegion.h"
#include "panels/ui/SheetRegionBaseWnd.h"
#include "panels/ui/TickFullListRegion.h"
#include "platform/gui/Dc.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

QV_IMPLEMENT_DYNCREATE(CSheetPanelWnd, CSheetRegionContainer)

namespace {

void OutlineUnlessEmpty(CDC* dc, const CRect& r)
{
    if (!r.IsRectEmpty())
        DrawRectLines(dc, r.left, r.top, r.right, r.bottom, FALSE, 0, FALSE);
}

} // namespace

CSheetPanelWnd::CSheetPanelWnd()
{
    m_wRegionKind = WK_SHEET_PANEL;
}

CSheetPanelWnd::~CSheetPanelWnd()
{
    // The fixed regions are destroyed with the panel's members after this body, so the owner is
    // told to forget them here, while they still exist.
    for (CBaseChartRegion* fixed : {static_cast<CBaseChartRegion*>(m_pAskBid.get()),
                                    static_cast<CBaseChartRegion*>(m_pQuote.get())})
        if (fixed && m_pOwner)
            m_pOwner->ForgetRegion(fixed);
}

template <typename Region>
std::unique_ptr<Region> CSheetPanelWnd::MakeFixedRegion()
{
    auto region = std::make_unique<Region>(this);
    // Child window and main chart are handed over before Create, so that they are in place while
    // the region creates itself.
    if (m_pChildWindow)
        region->AttachChildWindow(m_pChildWindow);
    region->SetMainChart(m_pMainChart);
    const CRect empty;
    if (!region->Create(&empty, m_pOwner, m_wCreateMode))
        return nullptr;
    region->m_bVisible = 1;
    return region;
}

int CSheetPanelWnd::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (CSheetRegionContainer::OnCreate(owner, mode) == -1 || !m_pChildWindow)
        return -1;
    m_pOwner = owner;
    m_wCreateMode = mode;
    OnOptionsChanged();
    m_pAskBid = MakeFixedRegion<CAskBidChartRegion>();
    m_pQuote = MakeFixedRegion<CRealQuoteChartRegion>();
    // Both or neither: when one fails, the other is dropped too and the layout is told to leave
    // out the fixed areas.
    if (!m_pAskBid || !m_pQuote) {
        m_pAskBid.reset();
        m_pQuote.reset();
        m_bShowFixedAreas = false;
    }
    RebuildTabs(false);
    SetActiveRegion(m_nShown, FALSE);
    return 0;
}

void CSheetPanelWnd::OnOptionsChanged()
{
    m_nRowHeight = SheetRowHeight();
    if (m_pAskBid)
        m_pAskBid->OnOptionsChanged();
    if (m_pQuote)
        m_pQuote->OnOptionsChanged();
    CSheetRegionContainer::OnOptionsChanged();
}

CSheetRegionBaseWnd* CSheetPanelWnd::SetActiveRegion(int index, BOOL redraw)
{
    if (m_regions.empty())
        return nullptr;
    if (index < 0 || index >= static_cast<int>(m_regions.size()))
        index = 0;
    // Decided before the container's switch, so that a layout during the switch uses the new
    // region's shape. The index is in range by now: 7 among three regions has become 0.
    m_bWholePanel = m_regions[static_cast<size_t>(index)]->IsFullPanelRegion();
    return CSheetRegionContainer::SetActiveRegion(index, redraw);
}

void CSheetPanelWnd::RecalcLayout()
{
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    SSidePanelShape shape;
    shape.rowHeight = m_nRowHeight;
    const CSecMarket* market = security->GetMarket();
    shape.levels = ShownBookLevels(market ? market->m_wBidAskLevels : kRecordBookLevels);
    shape.isIndex = security->IsIndex();
    // Statistics rows are counted only for an index whose quote region shows them; otherwise the
    // shape keeps its default.
    if (shape.isIndex && m_pQuote && m_pQuote->m_bShowMarketStatistics && market)
        shape.statisticsRows = static_cast<int>(const_cast<CSecMarket*>(market)->KindBlocks().size());
    shape.wholePanel = m_bWholePanel;
    shape.showFixedAreas = m_bShowFixedAreas;
    m_areas = LayOutSidePanel(m_rcRegion, shape);
    if (m_pQuote)
        m_pQuote->RecalcLayout();
    if (m_pAskBid)
        m_pAskBid->RecalcLayout();
    SplitTabbedArea(m_areas.tabbed, m_nTabStyle == kTabStyleBottom, m_rcTabs, m_rcRegionArea);
    // Clearing both rectangles makes Draw skip the tabs, and the shown region too once it has been
    // laid out again below.
    if (m_areas.tabbed.IsRectEmpty())
        m_rcTabs = m_rcRegionArea = CRect();
    m_tabs.SetRect(&m_rcTabs);
    // Must follow the split, because a sheet region's RecalcLayout takes its rectangle from the
    // container's region area.
    for (CSheetRegionBaseWnd* region : m_regions)
        region->RecalcLayout();
    RebuildTabs(true);
}

void CSheetPanelWnd::OnSize(UINT type, int cx, int cy)
{
    CSheetRegionContainer::OnSize(type, cx, cy);
}

void CSheetPanelWnd::Refresh()
{
    CSheetRegionContainer::Refresh();
    if (m_pAskBid)
        m_pAskBid->Refresh();
    if (m_pQuote)
        m_pQuote->Refresh();
}

void CSheetPanelWnd::Draw(CDC* dc)
{
    PanelRealtimeHub().NoteDrawn(this);
    dc->FillSolidRect(m_rcRegion, ChartColor(kColorBackground));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    OutlineUnlessEmpty(dc, m_areas.bidAsk);
    OutlineUnlessEmpty(dc, m_areas.tabbed);
    OutlineUnlessEmpty(dc, m_areas.quote);
    dc->SelectObject(oldPen);
    if (m_pQuote && !m_areas.quote.IsRectEmpty())
        m_pQuote->Draw(dc);
    if (m_pAskBid && !m_areas.bidAsk.IsRectEmpty())
        m_pAskBid->Draw(dc);
    if (!m_rcTabs.IsRectEmpty())
        m_tabs.Draw(dc);
    if (m_pShown && !m_pShown->GetRegionRect().IsRectEmpty())
        m_pShown->Draw(dc);
}

void CSheetPanelWnd::OnMaximizeChanged()
{
    auto* list = dynamic_cast<CTickFullListRegion*>(m_pShown);
    if (!list)
        return;
    m_bWholePanel = m_bMaximized != 0;
    list->SetMode(m_bMaximized ? 1 : 0, false);
}

bool CSheetPanelWnd::InTabbedArea(int x, int y) const
{
    return m_areas.tabbed.PtInRect(CPoint(x, y));
}
