#pragma once
// The base of every region: a rectangle of its owner view's client area that
// paints itself into the device context it is handed and receives the view's
// messages through CMessage. Regions are windowless: the logic view holds
// them, lays them out, routes the mouse to them and paints them in list order
// into one back buffer. A region never paints outside Draw: when its data
// change it calls Invalidate (its rectangle is painted anew); what it shows
// "at once" over the picture (a crosshair, a rubber band) is state that
// DrawOverlay draws over the back buffer, and InvalidateOverlay asks for that.

#include "chartcore/GraphicObject.h"
#include "chartcore/Message.h"
#include "shell/layout/WindowKinds.h"

#include <vector>

class CDC;
class CSecurities;
class IRegionChildWindow;

class CBaseChartRegion : public CGraphicObject, public CMessage {
    QV_DECLARE_DYNCREATE(CBaseChartRegion)
public:
    enum : uint16_t { kModeMdiChild = 1, kModeDocking = 2 };

    CBaseChartRegion();
    ~CBaseChartRegion() override;

    // Stores mode and owner and asks OnCreate; on -1 gives FALSE and the
    // caller (the child window that owns the region) removes and deletes it.
    // Otherwise takes the rectangle: TRUE.
    BOOL Create(const CRect* rect, IRegionOwner* owner, uint16_t mode) override;
    // LoadData, then the region's rectangle painted anew.
    void Refresh() override;

    // 0 creates the region; -1 refuses it.
    virtual int OnCreate(IRegionOwner* owner, uint16_t mode) { return 0; }
    void OnSize(UINT type, int cx, int cy) override { RecalcLayout(); }
    // Paints the region into dc (the view's back buffer, in client coordinates).
    virtual void Draw(CDC* dc) {}
    // True when Draw sets every pixel of the region's rectangle that dc's
    // clip lets through: the view need not fill its background there first.
    virtual bool DrawsWholeRect() const { return false; }
    // Draws what the region shows over the picture (XOR marks), after every
    // region has painted; drawing it a second time takes it away again.
    virtual void DrawOverlay(CDC* dc) {}
    // The parts DrawOverlay paints over whole at the next paint, nothing of
    // the picture showing through them: that paint need not copy them.
    virtual std::vector<CRect> OverlayCovers() const { return {}; }
    // Copies the rectangle; no repaint, no RecalcLayout.
    virtual void SetRect(const CRect* rect);
    virtual void RecalcLayout() {}
    virtual void OnMaximizeChanged() {}
    // The child window's security, else the master list's first; null without a child window.
    virtual CSecurities* GetSecurity();
    virtual void OnPageAttached() {}
    virtual int LoadData() { return 0; }
    virtual void OnOptionsChanged() {}
    // TRUE when the key was used.
    virtual BOOL HandleKey(UINT vk, UINT flags) { return FALSE; }
    virtual CSecurities* GetLinkedSecurity() { return nullptr; }
    // Writes the region's settings into the record; nonzero when something changed.
    virtual BOOL SaveLayout(CLayoutItemObj* record) { return FALSE; }

    // FALSE for kind 43 and for sheet containers and sheet regions (by class);
    // else IsMainAreaRegionKind of the kind.
    BOOL IsMainAreaRegion() const;

    // ---- through the owner view
    // The region's rectangle is painted anew at the next paint.
    void Invalidate();
    // The marks over the picture inside rect (default: the region's rectangle) are drawn again.
    void InvalidateOverlay(const CRect* rect = nullptr);
    // Timer id of this region (any id: each region has its own), delivered to OnTimer.
    BOOL SetTimer(UINT_PTR id, UINT elapseMs);
    void KillTimer(UINT_PTR id);

    // Gives the region to its child window (then OnPageAttached).
    void AttachChildWindow(IRegionChildWindow* childWindow);
    // The view is going: nothing is asked of it any more.
    void DetachOwner() { m_pOwner = nullptr; }

    const CRect& GetRegionRect() const { return m_rcRegion; }
    IRegionOwner* GetOwner() const { return m_pOwner; }
    IRegionChildWindow* GetChildWindow() const { return m_pChildWindow; }

    uint32_t m_dwStyle = 0x50010000; // child, visible, tab stop
    uint32_t m_bFlag1 = 1;
    CRect m_rcRegion;
    uint16_t m_wCreateMode = 0;
    uint32_t m_bVisible = 1;
    // Set: the child window that creates the region keeps it in its list.
    uint32_t m_bOwnedByWindow = 1;
    // Set: the logic view does not paint the region (it still gets the mouse).
    uint32_t m_bPaintSuppressed = 0;
    uint32_t m_bFlag2 = 1, m_bFlag3 = 1;
    // Set while the region fills the whole view.
    uint32_t m_bMaximized = 0;

protected:
    IRegionChildWindow* m_pChildWindow = nullptr; // borrowed
    IRegionOwner* m_pOwner = nullptr;             // borrowed
};

// TRUE for the kinds that fill a view's main area: 2, 3, 25, 27 and 41.
BOOL IsMainAreaRegionKind(uint16_t kind);
