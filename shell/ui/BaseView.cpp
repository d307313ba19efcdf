/*
 * Connects a window's messages to a logic view that does the drawing and input handling. Each
 * forward tests the logic pointer, so the window also works before the derived view has set it.
 * Mouse buttons, moves and keys go to the logic first and then to CWnd regardless, while message
 * translation and cursor setting stop once the logic reports them handled. Creation attaches the
 * view to the document's notifier, and destruction detaches it before the logic is told.
 */
#include "shell/ui/BaseView.h"

#include "platform/core/MessageBox.h"

#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"
#include "shell/ui/BaseFrameWnd.h"
#include "shell/ui/MainFrameServices.h"

QV_IMPLEMENT_DYNAMIC(CBaseView, CObject)

CBaseView::~CBaseView() = default;

void CBaseView::OnInitialUpdate()
{
    if (m_pLogicView)
        m_pLogicView->OnInitialUpdate(GetBaseFrameKind(GetParent()));
}

BOOL CBaseView::PreTranslateMessage(MSG* msg)
{
    if (m_pLogicView && m_pLogicView->PreTranslateMessage(msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CBaseView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_VIEW_REFRESH) {
        Refresh();
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

// The order matters: the logic reads the changed options first, so the new layout and the paint
// that follows both use them.
void CBaseView::Refresh()
{
    if (m_pLogicView)
        m_pLogicView->OnOptionsChanged();
    // Type 0 and size 0 by 0: the logic view lays its regions out again.
    if (m_pLogicView)
        m_pLogicView->OnSize(SIZE_RESTORED, 0, 0);
    // Nothing is erased first: the logic view paints the whole client area.
    Invalidate(FALSE);
    UpdateWindow();
}

int CBaseView::OnCreate()
{
    const int result = CWnd::OnCreate();
    // A failed creation returns before attaching, so the notifier never holds a view without a
    // window.
    if (result == -1)
        return -1;
    // A document given through SetDocument must be set before the window is created, because it is
    // read only here; otherwise the global one is used.
    CMoraineDoc* doc = m_pDocument ? m_pDocument : g_pMoraineDoc;
    if (doc)
        m_registration.Attach(&doc->Views(), this);
    return 0;
}

void CBaseView::OnDestroy()
{
    // Detach first, so that no document refresh reaches the view while its logic is shutting down.
    m_registration.Reset();
    if (m_pLogicView)
        m_pLogicView->OnDestroy();
    CWnd::OnDestroy();
}

void CBaseView::OnPaint()
{
    CPaintDC dc(this);
    if (m_pLogicView)
        m_pLogicView->OnDraw(&dc);
}

void CBaseView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_pLogicView)
        m_pLogicView->OnSize(type, cx, cy);
}

// Takes a pointer to the logic's member function, so the mouse handlers share one null test and
// one unpacking of the point.
void CBaseView::ForwardMouse(void (IViewLogic::*handler)(UINT, int, int), UINT flags, CPoint point)
{
    if (m_pLogicView)
        (m_pLogicView->*handler)(flags, point.x, point.y);
}

void CBaseView::OnLButtonDown(UINT flags, CPoint point)
{
    ForwardMouse(&IViewLogic::OnLButtonDown, flags, point);
    CWnd::OnLButtonDown(flags, point);
}

void CBaseView::OnLButtonUp(UINT flags, CPoint point)
{
    ForwardMouse(&IViewLogic::OnLButtonUp, flags, point);
    CWnd::OnLButtonUp(flags, point);
}

void CBaseView::OnLButtonDblClk(UINT flags, CPoint point)
{
    ForwardMouse(&IViewLogic::OnLButtonDblClk, flags, point);
    CWnd::OnLButtonDblClk(flags, point);
}

void CBaseView::OnRButtonDown(UINT flags, CPoint point)
{
    ForwardMouse(&IViewLogic::OnRButtonDown, flags, point);
    CWnd::OnRButtonDown(flags, point);
}

void CBaseView::OnRButtonUp(UINT flags, CPoint point)
{
    ForwardMouse(&IViewLogic::OnRButtonUp, flags, point);
    CWnd::OnRButtonUp(flags, point);
}

void CBaseView::OnMouseMove(UINT flags, CPoint point)
{
    ForwardMouse(&IViewLogic::OnMouseMove, flags, point);
    CWnd::OnMouseMove(flags, point);
}

void CBaseView::OnMouseLeave()
{
    if (m_pLogicView)
        m_pLogicView->OnMouseLeave(0, 0);
}

BOOL CBaseView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_pLogicView && m_pLogicView->OnSetCursor(wnd, hitTest, message))
        return TRUE;
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CBaseView::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (m_pLogicView)
        m_pLogicView->OnKeyDown(vk, repeat, flags);
    CWnd::OnKeyDown(vk, repeat, flags);
}

IChartCycle* CBaseView::FindChartForCommand()
{
    // Logic kind 2 is the chart logic, which acts on itself without involving the main frame.
    if (m_pLogicView && m_pLogicView->GetLogicKind() == 2)
        return m_pLogicView->AsChart();
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    CSecurities* first = list ? list->GetFirstSecurity() : nullptr;
    // The fallback goes from the list's first security to its market and on to that market's
    // index; a gap anywhere in this chain gives null.
    CSecurities* index = first && first->GetMarket() ? first->GetMarket()->GetIndexSecurity() : nullptr;
    IMainFrameServices* main = GetMainFrameServices();
    if (!index || !main)
        return nullptr;
    return main->ShowSecurityInChart(index, 0, 0, std::string(), 0);
}

BOOL CBaseView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == ID_SELECT_INDICATOR) {
        // The chart comes forward; there its own command picks the indicator.
        FindChartForCommand();
        return TRUE;
    }
    if (id == ID_SHOW_INTRADAY || id == ID_SHOW_DAY) {
        // Intraday selects cycle 1 and day selects cycle 8. The command counts as handled even if
        // no chart was found, so it is not passed on to CWnd.
        if (IChartCycle* chart = FindChartForCommand())
            chart->SetCycle(id == ID_SHOW_INTRADAY ? 1 : 8);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
