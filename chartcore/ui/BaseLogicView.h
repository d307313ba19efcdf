#pragma once
// The logic of a chart-style view. The view hands it its mouse, key, size,
// timer, cursor and paint messages; it lays the child window's regions out
// over the client area from their layout percentages (fixed-width cells keep
// their width), routes mouse messages to the first visible region under the
// point (no capture, client coordinates unchanged) and paints every region.
//
// Painting: the regions' picture is kept in one back buffer of the client
// area. A paint draws anew only the regions that meet the part invalidated
// for them (InvalidateRegionRect: a region whose data changed), copies the
// painted area from the buffer and draws over it what the regions and the
// view show "at once" (XOR crosshairs, rubber bands, splitter lines: state
// drawn by DrawOverlay / DrawOverlays). Moving a crosshair therefore repaints
// no region.
//
// Timers: a region's timers go through the view's one timer space
// (CRegionTimerDispatcher); the view passes every WM_TIMER to OnTimer.

#include "chartcore/BaseChartRegion.h"
#include "chartcore/RegionOwner.h"
#include "chartcore/RegionTimerDispatcher.h"
#include "foundation/objmodel/QVObject.h"
#include "chartcore/KeyboardViews.h"

#include <QImage>
#include <QRegion>
#include <memory>
#include <vector>

class CDC;
class CQVTipWnd;
class CWnd;
class IRegionChildWindow;
struct MSG;

// The three fields EdgeHitTest fills.
struct SEdgeHit {
    CBaseChartRegion* region = nullptr;
    int edge = 0;   // 0 none, 1 inside, 2 left, 3 right, 4 top, 5 bottom
    int index = -1; // the active sheet of a sheet container, else -1
};

class CBaseLogicView : public CMessage, public CQVObject, public IRegionOwner {
public:
    enum : uint16_t { kChartWindowKind = 2 };
    static constexpr UINT kIconId = 452;

    explicit CBaseLogicView(CWnd* view);
    ~CBaseLogicView() override;

    // ---- messages of the view
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    // The layout pass over the view's client rectangle.
    void OnSize(UINT type, int cx, int cy) override;
    // A region's timer reaches that region; derived views call this first for ids of their own.
    void OnTimer(UINT_PTR id) override;

    virtual void Activate();
    virtual void OnOptionsChanged() {}
    // TRUE: the window may close.
    virtual BOOL SaveModified() { return TRUE; }
    virtual void SetClientRect(int left, int top, int right, int bottom);
    virtual void OnDestroy() {}
    // Outlines every layout rectangle with pen 2.
    virtual void DrawLayoutFrames(CDC* dc);
    // The paint of the view (see above); dc is the view's paint context.
    virtual void OnDraw(CDC* dc);
    virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
    virtual void DrawToolBars(CDC* dc) {}
    // Binds the child window the view's frame names (null: nothing happens)
    // and, the first time, creates its regions; a region that refuses is
    // removed from the window at once.
    virtual void OnInitialUpdate(uint16_t frameMode, IRegionChildWindow* childWindow);
    virtual void UpdateLayoutPercent(CBaseChartRegion* region) {}
    virtual BOOL PreTranslateKey(MSG* msg) { return FALSE; }
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized) {}
    // What the view itself draws over the regions' picture (after the regions' marks).
    virtual void DrawOverlays(CDC* dc) {}
    // The parts of the window the next OnDraw paints, when the view knows
    // them (its paint region); null: the paint context's clip box.
    void SetPaintArea(const QRegion* area) { m_pPaintArea = area; }

    // Carries out a keyboard-wizard choice for the view (source 1 list, 2 chart).
    static void ExecuteKeyboardItem(CBaseLogicView* view, uint16_t source, const SKeyboardItem& item);
    // What a chart or list logic view offers the keyboard dispatch; null here.
    virtual IKeyboardChartView* GetKeyboardChartView() { return nullptr; }
    virtual IKeyboardListView* GetKeyboardListView() { return nullptr; }

    CBaseChartRegion* RegionFromPoint(int x, int y) const;
    // The layout pass for a rectangle: no maximised region, no OnSize, no UpdateLayoutPercent.
    void LayoutForRect(CRect rect);
    void GetViewRect(CRect* out) const;
    CRect* RectFromPercent(CRect* out, CRect client, CBaseChartRegion* region, bool push);
    void EdgeHitTest(SEdgeHit* hit, CBaseChartRegion* region, int x, int y, CBaseChartRegion* window) const;

    // Makes the region fill the view (null: every region back in its cell),
    // with its maximised flag and OnMaximizeChanged, and lays the view out again.
    void MaximizeRegion(CBaseChartRegion* region);
    CBaseChartRegion* GetMaximizedRegion() const { return m_pMaxRegion; }
    // Visible, and the maximised region when one is (the multi-chart grid is one).
    bool ShowsRegion(const CBaseChartRegion* region) const override;
    CBaseChartRegion* GetMouseRegion() const { return m_pMouseRegion; }
    // The whole picture is painted anew at the next paint (options, colours).
    void InvalidateScene();
    // The child window is going: its regions are no longer reached.
    void DetachChildWindow();

    // ---- IRegionOwner
    CWnd* GetOwnerWnd() const override { return m_pRegionOwnerWnd; }
    void InvalidateRegionRect(const CRect& rect) override;
    void InvalidateOverlay(const CRect& rect) override;
    BOOL SetRegionTimer(CBaseChartRegion* region, UINT_PTR id, UINT elapseMs) override;
    void KillRegionTimer(CBaseChartRegion* region, UINT_PTR id) override;
    void ForgetRegion(CBaseChartRegion* region) override;

    const std::vector<CRect>& LayoutRects() const { return m_arrLayoutRects; }
    const CRect& GetClientRectOfRegions() const { return m_rcClient; }
    std::vector<CBaseChartRegion*>* GetRegions() const { return m_pRegions; }
    IRegionChildWindow* GetChildWindow() const { return m_pChildWindow; }

    uint16_t m_wFrameMode = 0;
    uint16_t m_wChildWindowKind = 0;
    int m_nLogicViewKind = 0; // 1 lists and reports, 2 charts, 3 star field

protected:
    // The percentage layout and the fixed widths over client (steps shared by both passes).
    // False when a fixed-width cell left a region of the page no room: the
    // view is too small for the page, and its rectangles are no measure of it.
    bool LayoutByPercent(const CRect& client);
    template <typename Op>
    void RouteByPoint(int x, int y, Op op);
    // Draws the regions that meet area into the picture buffer: each part of
    // area under its own clip when they are few and far apart, else one box
    // around them.
    void PaintScene(const QRegion& area);
    // Fills part of the picture and draws every region meeting it, clipped to it.
    void PaintScenePart(CDC* dc, const QRect& part);
    bool IsKnownRegion(const CBaseChartRegion* region) const;
    // Tells the window system whether the view's paints cover the whole area they are asked for.
    void SetViewPaintsAll(bool all);

    IRegionChildWindow* m_pChildWindow = nullptr;
    CBaseChartRegion* m_pMouseRegion = nullptr;
    CBaseChartRegion* m_pMaxRegion = nullptr;
    CWnd* m_pRegionOwnerWnd = nullptr;
    CWnd* m_pView = nullptr;
    bool m_bInitialized = false;
    std::vector<CBaseChartRegion*>* m_pRegions = nullptr;
    std::vector<CRect> m_arrLayoutRects;
    CRect m_rcClient;
    CRegionTimerDispatcher m_timers;
    QImage m_scene;         // the regions' picture, client coordinates
    QRegion m_sceneDirty;   // where it must be painted anew
    const QRegion* m_pPaintArea = nullptr;
    std::unique_ptr<CQVTipWnd> m_pTipWnd;
};

// A list window's logic view: key-down goes to the focused list region, the
// right-button release is not routed.
class CListViewMsgProcessor : public CBaseLogicView {
public:
    CListViewMsgProcessor() : CBaseLogicView(nullptr) {}
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnRButtonUp(UINT flags, int x, int y) override {}

    CBaseChartRegion* m_pFocusedRegion = nullptr;
};
