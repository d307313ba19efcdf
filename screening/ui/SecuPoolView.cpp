/*
 * Passes window events to the logic view and on to the region, if one is attached. The region
 * pointer is not owned and may be null, so each forward tests it; pool commands that no region
 * takes fall through to the base view.
 */
#include "screening/ui/SecuPoolView.h"

#include "screening/ui/SecuPoolRegion.h"
#include "shell/mainframe/RegionHostView.h"

void CSecuPoolLogicView::OnLButtonDown(UINT flags, int x, int y)
{
    if (m_pRegion)
        m_pRegion->OnLButtonDown(flags, x, y);
}

void CSecuPoolLogicView::OnLButtonUp(UINT flags, int x, int y)
{
    if (m_pRegion)
        m_pRegion->OnLButtonUp(flags, x, y);
}

void CSecuPoolLogicView::OnMouseMove(UINT flags, int x, int y)
{
    if (m_pRegion)
        m_pRegion->OnMouseMove(flags, x, y);
}

bool CSecuPoolLogicView::OnPoolCommand(UINT id)
{
    return m_pRegion && m_pRegion->OnPoolCommand(id);
}

bool CSecuPoolLogicView::UpdatePoolCommand(CCmdUI* cmdUI)
{
    return m_pRegion && m_pRegion->UpdatePoolCommand(cmdUI);
}

// Drops the bare pointer so that later presses and commands do not reach a region that has gone.
void CSecuPoolLogicView::ForgetRegion(CBaseChartRegion* region)
{
    if (region == m_pRegion)
        m_pRegion = nullptr;
    CBaseLogicView::ForgetRegion(region);
}

CSecuPoolView::CSecuPoolView(CLogicChildWindow*)
{
    auto logic = std::make_unique<CSecuPoolLogicView>(this);
    // The raw pointer is taken before the move hands the logic view to the adapter.
    m_pLogic = logic.get();
    m_adapter = std::make_unique<CLogicViewAdapter>(this, std::move(logic));
    m_pLogicView = m_adapter.get();
}

// The window goes first, while the adapter still exists. The base's pointer is cleared because
// m_adapter is destroyed before the base destructor runs.
CSecuPoolView::~CSecuPoolView()
{
    if (IsWindow())
        DestroyWindow();
    m_pLogicView = nullptr;
}

void CSecuPoolView::OnInitialUpdate()
{
    CBaseView::OnInitialUpdate();
    if (IsWindow()) {
        const CRect client = GetClientRect();
        m_pLogic->OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
}

void CSecuPoolView::OnTimer(UINT_PTR id)
{
    m_pLogic->OnTimer(id);
}

BOOL CSecuPoolView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_pLogic->OnPoolCommand(LOWORD(wParam)))
        return TRUE;
    return CBaseView::OnCommand(wParam, lParam);
}

void CSecuPoolView::OnUpdateCmdUI(CCmdUI* cmdUI)
{
    if (!m_pLogic->UpdatePoolCommand(cmdUI))
        CBaseView::OnUpdateCmdUI(cmdUI);
}
