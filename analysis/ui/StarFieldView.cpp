/*
 * Connects the star field window to the region that does the work. The view owns an adapter, the
 * adapter owns the logic view, and the logic view looks up the star field whenever it is needed.
 * Keys and characters are offered to the star field first and go to the base view only if it
 * declines them; the wheel goes to the region under the pointer. Refreshes arrive through the
 * child window's m_pRefreshTarget, which the constructor sets and the destructor clears.
 */
#include "analysis/ui/StarFieldView.h"

#include "analysis/ui/StarFieldRegion.h"
#include "panels/ui/SheetRegionContainer.h"
#include "shell/mainframe/RegionHostView.h"
#include "shell/workspace/LogicChildWindow.h"

// Looks among the page's regions and one level down inside sheet containers, and returns the first
// match. Nothing is cached, so callers must expect null and should not keep the pointer.
CStarFieldRegion* CStarFieldLogicView::FindStarField() const
{
    if (!GetRegions())
        return nullptr;
    for (CBaseChartRegion* region : *GetRegions()) {
        if (auto* star = dynamic_cast<CStarFieldRegion*>(region))
            return star;
        if (auto* container = dynamic_cast<CSheetRegionContainer*>(region))
            for (CSheetRegionBaseWnd* sheet : container->Regions())
                if (auto* star = dynamic_cast<CStarFieldRegion*>(sheet))
                    return star;
    }
    return nullptr;
}

void CStarFieldLogicView::RecalculateRegion()
{
    if (CStarFieldRegion* star = FindStarField())
        star->Recalculate();
}

CStarFieldView::CStarFieldView(CLogicChildWindow* window) : m_pWindow(window)
{
    auto logic = std::make_unique<CStarFieldLogicView>(this);
    // The raw pointer has to be taken before the move, which leaves the local unique_ptr null.
    m_pLogic = logic.get();
    m_adapter = std::make_unique<CLogicViewAdapter>(this, std::move(logic));
    m_pLogicView = m_adapter.get();
    if (m_pWindow)
        m_pWindow->m_pRefreshTarget = m_pLogic;
}

CStarFieldView::~CStarFieldView()
{
    // Cleared only if it still points at this logic view, so a target set later by someone else
    // survives.
    if (m_pWindow && m_pWindow->m_pRefreshTarget == m_pLogic)
        m_pWindow->m_pRefreshTarget = nullptr;
    // Done in the body, while m_adapter is still alive, because messages sent during the
    // destruction may still reach the logic view.
    if (IsWindow())
        DestroyWindow();
    // The adapter is freed after this body but before the base destructor runs, which would
    // otherwise see a dangling pointer.
    m_pLogicView = nullptr;
}

void CStarFieldView::OnInitialUpdate()
{
    CBaseView::OnInitialUpdate();
    if (IsWindow()) {
        const CRect client = GetClientRect();
        // Passes the current client size on by hand, so the regions are laid out without waiting
        // for the next size message.
        m_pLogic->OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
}

void CStarFieldView::OnTimer(UINT_PTR id)
{
    m_pLogic->OnTimer(id);
}

BOOL CStarFieldView::OnMouseWheel(UINT flags, short delta, CPoint screenPoint)
{
    // The wheel message carries screen coordinates, while regions are found and addressed in
    // client ones.
    CPoint client = screenPoint;
    ScreenToClient(&client);
    if (CBaseChartRegion* region = m_pLogic->RegionFromPoint(client.x, client.y))
        return region->OnMouseWheel(flags, delta, client.x, client.y);
    return FALSE;
}

void CStarFieldView::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (CStarFieldRegion* star = m_pLogic->FindStarField(); star && star->HandleKey(vk, flags))
        return;
    CBaseView::OnKeyDown(vk, repeat, flags);
}

void CStarFieldView::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (CStarFieldRegion* star = m_pLogic->FindStarField(); star && star->OnTypedChar(ch))
        return;
    CBaseView::OnChar(ch, repeat, flags);
}

BOOL CStarFieldView::PreTranslateMessage(MSG* msg)
{
    // Returning TRUE ends the message here: it is neither translated nor dispatched, so OnKeyDown
    // does not see the key.
    if (msg && msg->message == WM_KEYDOWN)
        if (CStarFieldRegion* star = m_pLogic->FindStarField(); star && star->PreTranslateKey(UINT(msg->wParam)))
            return TRUE;
    return CBaseView::PreTranslateMessage(msg);
}
