/*
 * Ties a region to its owner view and its child window, both borrowed, and passes its repaint,
 * overlay and timer requests on to the owner. Create stores the owner; before that, or after
 * DetachOwner, those requests do nothing and SetTimer gives FALSE. AttachChildWindow supplies the
 * window that GetSecurity asks first.
 */
#include "chartcore/BaseChartRegion.h"

#include "chartcore/RegionChildWindow.h"
#include "chartcore/RegionOwner.h"
#include "securities/SecuritiesList.h"

#include <cstring>

QV_IMPLEMENT_DYNCREATE(CBaseChartRegion, CGraphicObject)

CBaseChartRegion::CBaseChartRegion()
{
    m_wRegionKind = WK_NONE;
}

CBaseChartRegion::~CBaseChartRegion()
{
    // A view that goes before its regions must have called DetachOwner, or this call would reach a
    // deleted object.
    if (m_pOwner)
        m_pOwner->ForgetRegion(this);
}

BOOL CBaseChartRegion::Create(const CRect* rect, IRegionOwner* owner, uint16_t mode)
{
    m_wCreateMode = mode;
    m_pOwner = owner;
    // The owner is stored by now, so an OnCreate override can already set timers, but the
    // rectangle is not. After a refusal the owner stays set, and the destructor still reports to
    // it.
    if (OnCreate(owner, mode) == -1)
        return FALSE;
    if (rect)
        m_rcRegion = *rect;
    return TRUE;
}

void CBaseChartRegion::Refresh()
{
    LoadData();
    Invalidate();
}

void CBaseChartRegion::SetRect(const CRect* rect)
{
    if (rect)
        m_rcRegion = *rect;
}

CSecurities* CBaseChartRegion::GetSecurity()
{
    if (!m_pChildWindow)
        return nullptr;
    if (CSecurities* security = m_pChildWindow->GetSecurity())
        return security;
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    return list ? list->GetFirstSecurity() : nullptr;
}

BOOL IsMainAreaRegionKind(uint16_t kind)
{
    return kind == WK_KLINE_CHART || kind == WK_INTRADAY_CHART || kind == WK_SHEET_PANEL ||
                   kind == WK_SHEET_CONTAINER || kind == WK_NULL_REGION
               ? TRUE
               : FALSE;
}

// The walk up the runtime class chain also catches classes derived from the two named ones.
BOOL CBaseChartRegion::IsMainAreaRegion() const
{
    if (m_wRegionKind == WK_NONE)
        return FALSE;
    // Sheet containers and sheet regions are told by class, whatever their kind.
    for (const CRuntimeClass* rc = GetRuntimeClass(); rc; rc = rc->m_pBaseClass)
        if (std::strcmp(rc->m_lpszClassName, "CSheetRegionContainer") == 0 ||
            std::strcmp(rc->m_lpszClassName, "CSheetRegionBaseWnd") == 0)
            return FALSE;
    return IsMainAreaRegionKind(m_wRegionKind);
}

void CBaseChartRegion::Invalidate()
{
    if (m_pOwner && !m_rcRegion.IsRectEmpty())
        m_pOwner->InvalidateRegionRect(m_rcRegion);
}

void CBaseChartRegion::InvalidateOverlay(const CRect* rect)
{
    if (m_pOwner)
        m_pOwner->InvalidateOverlay(rect ? *rect : m_rcRegion);
}

BOOL CBaseChartRegion::SetTimer(UINT_PTR id, UINT elapseMs)
{
    return m_pOwner ? m_pOwner->SetRegionTimer(this, id, elapseMs) : FALSE;
}

void CBaseChartRegion::KillTimer(UINT_PTR id)
{
    if (m_pOwner)
        m_pOwner->KillRegionTimer(this, id);
}

void CBaseChartRegion::AttachChildWindow(IRegionChildWindow* childWindow)
{
    // Stored before the call so that an OnPageAttached override can already use GetSecurity.
    m_pChildWindow = childWindow;
    OnPageAttached();
}
