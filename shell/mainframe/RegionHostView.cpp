/*
 * Chooses the view of a child window: MakeChildView asks the maker registered for the window's
 * kind and otherwise falls back to CRegionHostView. The fallback passes its messages through a
 * CLogicViewAdapter to a CBaseLogicView. Registration and lookup share one map, so a maker counts
 * only for views made after it was registered.
 */
#include "shell/mainframe/RegionHostView.h"

#include "chartcore/BaseChartRegion.h"
#include "chartcore/ui/BaseLogicView.h"
#include "shell/layout/WindowKinds.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/ui/BaseFrameWnd.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"

#include <map>

namespace {

std::map<uint16_t, ChildViewMaker>& Makers()
{
    // Built on first use, so a maker can be registered even during the static initialisation of
    // another source file.
    static std::map<uint16_t, ChildViewMaker> makers;
    return makers;
}

// The region a window's own view would build first.
uint16_t MainRegionKindOf(uint16_t childKind)
{
    switch (childKind) {
    case CWK_CHART: return WK_KLINE_CHART;
    case CWK_NEWS: return 37; // the information window
    default: return 0;
    }
}

} // namespace

void RegisterChildViewMaker(uint16_t kind, ChildViewMaker maker)
{
    if (maker)
        Makers()[kind] = std::move(maker);
    else
        Makers().erase(kind);
}

bool IsChildViewMakerRegistered(uint16_t kind)
{
    return Makers().count(kind) != 0;
}

CBaseView* MakeChildView(CLogicChildWindow* window)
{
    auto it = Makers().find(window->m_wKind);
    // A maker may return null to decline; the window then gets the region host, as if no maker
    // were registered.
    if (it != Makers().end())
        if (CBaseView* view = it->second(window))
            return view;
    return new CRegionHostView(window);
}

CLogicViewAdapter::CLogicViewAdapter(CWnd* view, std::unique_ptr<CBaseLogicView> logic)
    : m_pView(view), m_logic(std::move(logic))
{
}

CLogicViewAdapter::~CLogicViewAdapter() = default;

void CLogicViewAdapter::OnDraw(CDC* dc) { m_logic->OnDraw(dc); }

void CLogicViewAdapter::OnInitialUpdate(int frameKind)
{
    // The window is found through the view's parent, so the parent must be set by now. With no
    // frame, or a child of another type, the logic view is given a null window.
    CBaseFrameWnd* frame = GetBaseFrameWnd(m_pView->GetParent());
    auto* window = frame ? dynamic_cast<IRegionChildWindow*>(frame->m_pChildWindow) : nullptr;
    m_logic->OnInitialUpdate(static_cast<uint16_t>(frameKind), window);
}

void CLogicViewAdapter::OnDestroy() { m_logic->OnDestroy(); }
bool CLogicViewAdapter::CanClose() { return m_logic->SaveModified() != FALSE; }
void CLogicViewAdapter::OnSize(UINT type, int cx, int cy) { m_logic->OnSize(type, cx, cy); }
void CLogicViewAdapter::OnLButtonDown(UINT flags, int x, int y) { m_logic->OnLButtonDown(flags, x, y); }
void CLogicViewAdapter::OnLButtonUp(UINT flags, int x, int y) { m_logic->OnLButtonUp(flags, x, y); }
void CLogicViewAdapter::OnLButtonDblClk(UINT flags, int x, int y) { m_logic->OnLButtonDblClk(flags, x, y); }
void CLogicViewAdapter::OnRButtonDown(UINT flags, int x, int y) { m_logic->OnRButtonDown(flags, x, y); }
void CLogicViewAdapter::OnRButtonUp(UINT flags, int x, int y) { m_logic->OnRButtonUp(flags, x, y); }
void CLogicViewAdapter::OnMouseMove(UINT flags, int x, int y) { m_logic->OnMouseMove(flags, x, y); }
void CLogicViewAdapter::OnKeyDown(UINT ch, UINT repeat, UINT flags) { m_logic->OnKeyDown(ch, repeat, flags); }

CRegionHostView::CRegionHostView(CLogicChildWindow* window)
{
    // Regions already there are kept. An empty CWK_NEWS window gets region 37, while a kind mapped
    // to 0 stays empty.
    if (window->GetRegions().empty())
        if (const uint16_t kind = MainRegionKindOf(window->m_wKind))
            window->CreateRegion(kind, 0);
    m_adapter = std::make_unique<CLogicViewAdapter>(this, std::make_unique<CBaseLogicView>(this));
    m_pLogicView = m_adapter.get();
}

CRegionHostView::~CRegionHostView()
{
    // Destroyed while m_adapter still exists: m_pLogicView only borrows it, and the adapter is
    // gone by the time the base destructor runs.
    if (IsWindow())
        DestroyWindow();
    m_pLogicView = nullptr;
}

void CRegionHostView::OnTimer(UINT_PTR id)
{
    m_adapter->Logic()->OnTimer(id);
}
