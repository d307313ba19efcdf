#pragma once
// What a region needs of the view it lives in. A region is no window: it
// paints into the view's one back buffer, asks the view to repaint its
// rectangle when its data change, asks for the "drawn at once" marks it keeps
// (crosshairs, bands) to be drawn again over that buffer, and runs its timers
// through the view so that the ids of different regions never clash. The
// logic view (chartcore_ui) is the owner of every region of its view.

#include "platform/core/WinTypes.h"
#include "platform/gui/Geometry.h"

class CBaseChartRegion;
class CWnd;

class IRegionOwner {
public:
    virtual ~IRegionOwner() = default;
    // The view window; null once it is gone.
    virtual CWnd* GetOwnerWnd() const = 0;
    // The regions' picture changed inside rect: it is painted again (regions
    // that meet rect draw anew) at the next paint.
    virtual void InvalidateRegionRect(const CRect& rect) = 0;
    // Only marks over the picture changed inside rect: the next paint draws
    // them again over the kept picture, no region paints.
    virtual void InvalidateOverlay(const CRect& rect) = 0;
    // The region's timer id reaches region->OnTimer(id) every elapseMs; FALSE without a window.
    virtual BOOL SetRegionTimer(CBaseChartRegion* region, UINT_PTR id, UINT elapseMs) = 0;
    virtual void KillRegionTimer(CBaseChartRegion* region, UINT_PTR id) = 0;
    // The region is being destroyed: its timers stop and nothing refers to it any more.
    virtual void ForgetRegion(CBaseChartRegion* region) = 0;
    // Whether the view's picture holds the region: one hidden, or behind a
    // region that fills the view, is not painted (the window itself may be).
    virtual bool ShowsRegion(const CBaseChartRegion* /*region*/) const { return true; }
};
