/*
 * Hosts the report logic view inside a window view and passes timers and the wheel on to it. The
 * adapter owns the logic view; the other pointers only refer to it, so the adapter must live as
 * long as they are used.
 */
#include "analysis/ui/BlockAnalysisView.h"

#include "analysis/ui/ReportAnalLogicView.h"
#include "shell/mainframe/RegionHostView.h"
#include "shell/workspace/LogicChildWindow.h"

CBlockAnalysisView::CBlockAnalysisView(CLogicChildWindow*)
{
    auto logic = std::make_unique<CReportAnalLogicView>(this);
    m_pLogic = logic.get();
    m_adapter = std::make_unique<CLogicViewAdapter>(this, std::move(logic));
    m_pLogicView = m_adapter.get();
}

CBlockAnalysisView::~CBlockAnalysisView()
{
    // The window goes first, while the adapter still exists, because messages during destruction
    // may still reach the logic view.
    if (IsWindow())
        DestroyWindow();
    m_pLogicView = nullptr;
    m_pReportLogic = nullptr;
}

void CBlockAnalysisView::OnInitialUpdate()
{
    CBaseView::OnInitialUpdate();
    m_pReportLogic = m_pLogic;
    // The regions exist now: they take their places in the view as it is.
    if (IsWindow()) {
        const CRect client = GetClientRect();
        m_pLogic->OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
}

void CBlockAnalysisView::OnTimer(UINT_PTR id)
{
    m_pLogic->OnTimer(id);
}

BOOL CBlockAnalysisView::OnMouseWheel(UINT flags, short delta, CPoint screenPoint)
{
    CPoint client = screenPoint;
    // Regions are looked up in the view's own coordinates, but the wheel position arrives in
    // screen coordinates.
    ScreenToClient(&client);
    if (CBaseChartRegion* region = m_pLogic->RegionFromPoint(client.x, client.y))
        return region->OnMouseWheel(flags, delta, client.x, client.y);
    return FALSE;
}
