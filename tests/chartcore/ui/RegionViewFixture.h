#pragma once
// A view on the window layer that hands its messages to a logic view, the
// child window that owns its regions, and regions that paint a colour and
// keep an XOR crosshair: enough to run the region framework under a window.

#include "chartcore/RegionChildWindow.h"
#include "chartcore/ui/BaseLogicView.h"
#include "chartcore/ui/NullChartRegion.h"
#include "platform/gui/Wnd.h"
#include "shell/layout/LayoutItemObj.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <memory>
#include <vector>

namespace regiontest {

class CTestChildWindow : public IRegionChildWindow {
public:
    ~CTestChildWindow() override
    {
        for (CBaseChartRegion* r : m_regions)
            delete r;
    }
    std::vector<CBaseChartRegion*>& GetRegions() override { return m_regions; }
    uint16_t GetChildWindowKind() const override { return m_kind; }
    CSecurities* GetSecurity() const override { return nullptr; }
    void SetLogicView(CBaseLogicView* view) override { m_pView = view; }
    void Refresh() override { ++m_refreshes; }
    void DeleteRegion(CBaseChartRegion* region) override
    {
        std::erase(m_regions, region);
        delete region;
    }
    // Adds a region laid out at the given percentages.
    template <typename R, typename... Args>
    R* Add(float left, float right, float top, float bottom, Args&&... args)
    {
        CLayoutItemObj item;
        item.m_wWindowKind = 2;
        item.m_fLeft = left;
        item.m_fRight = right;
        item.m_fTop = top;
        item.m_fBottom = bottom;
        auto* region = new R(std::forward<Args>(args)...);
        region->SetLayoutItem(&item);
        m_regions.push_back(region);
        region->AttachChildWindow(this);
        return region;
    }

    std::vector<CBaseChartRegion*> m_regions;
    uint16_t m_kind = 2;
    CBaseLogicView* m_pView = nullptr;
    int m_refreshes = 0;
};

// A region filled with one colour, with a crosshair drawn "at once" in XOR.
class CColourRegion : public CBaseChartRegion {
public:
    explicit CColourRegion(COLORREF colour, bool* destroyed = nullptr) : m_colour(colour), m_destroyed(destroyed) {}
    ~CColourRegion() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    int OnCreate(IRegionOwner*, uint16_t) override { return m_refuse ? -1 : 0; }
    void Draw(CDC* dc) override
    {
        ++m_draws;
        CRect clip;
        dc->GetClipBox(&clip);
        m_clips.push_back(clip);
        CRect inner = m_rcRegion;
        inner.DeflateRect(4, 4);
        dc->FillSolidRect(inner, m_colour);
        CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(inner.left, inner.bottom - 10);
        dc->LineTo(inner.right, inner.top + 10);
        dc->SelectObject(old);
    }
    // The crosshair as the design draws it: at once, in XOR, so drawing it at
    // the same point again takes it away.
    void DrawCrosshairAt(CPoint p)
    {
        if (m_showCross && m_cross == p) {
            m_showCross = false;
        } else {
            m_showCross = true;
            m_cross = p;
        }
        InvalidateOverlay();
    }
    void DrawOverlay(CDC* dc) override
    {
        if (!m_showCross)
            return;
        CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
        CPen* old = dc->SelectObject(&pen);
        const int oldRop = dc->SetROP2(R2_XORPEN);
        dc->MoveTo(m_rcRegion.left, m_cross.y);
        dc->LineTo(m_rcRegion.right, m_cross.y);
        dc->MoveTo(m_cross.x, m_rcRegion.top);
        dc->LineTo(m_cross.x, m_rcRegion.bottom);
        dc->SetROP2(oldRop);
        dc->SelectObject(old);
    }
    void OnLButtonDown(UINT flags, int x, int y) override { m_lastDown = CPoint(x, y); }
    void OnRButtonUp(UINT flags, int x, int y) override { ++m_rightUps; }
    void OnKeyDown(UINT vk, UINT, UINT) override { m_lastKey = vk; }
    void OnTimer(UINT_PTR id) override { m_timerIds.push_back(id); }
    void OnSize(UINT, int, int) override { ++m_sizes; }
    void OnMaximizeChanged() override { ++m_maxChanges; }

    COLORREF m_colour;
    bool* m_destroyed;
    bool m_refuse = false;
    bool m_showCross = false;
    CPoint m_cross;
    int m_draws = 0, m_rightUps = 0, m_sizes = 0, m_maxChanges = 0;
    std::vector<CRect> m_clips; // the clip box of each Draw
    UINT m_lastKey = 0;
    CPoint m_lastDown{-1, -1};
    std::vector<UINT_PTR> m_timerIds;
};

// The view: every message goes to its logic view.
class CTestView : public CWnd {
public:
    explicit CTestView(std::unique_ptr<CBaseLogicView> logic = nullptr)
        : m_logic(logic ? std::move(logic) : std::make_unique<CBaseLogicView>(this))
    {
    }
    CBaseLogicView& Logic() { return *m_logic; }

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        m_logic->OnDraw(&dc);
    }
    void OnSize(UINT type, int cx, int cy) override { m_logic->OnSize(type, cx, cy); }
    void OnLButtonDown(UINT f, CPoint p) override { m_logic->OnLButtonDown(f, p.x, p.y); }
    void OnLButtonUp(UINT f, CPoint p) override { m_logic->OnLButtonUp(f, p.x, p.y); }
    void OnRButtonUp(UINT f, CPoint p) override { m_logic->OnRButtonUp(f, p.x, p.y); }
    void OnMouseMove(UINT f, CPoint p) override { m_logic->OnMouseMove(f, p.x, p.y); }
    void OnKeyDown(UINT vk, UINT r, UINT f) override { m_logic->OnKeyDown(vk, r, f); }
    void OnTimer(UINT_PTR id) override { m_logic->OnTimer(id); }

    std::unique_ptr<CBaseLogicView> m_logic;
};

// A host window with the view filling it, and the child window's regions bound.
struct ViewHarness {
    explicit ViewHarness(std::unique_ptr<CBaseLogicView> logic = nullptr, CSize size = CSize(480, 300))
        : view(std::move(logic))
    {
        guitest::EnsureQApplication();
        host.Create("regions", WS_POPUP | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), nullptr);
        view.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), &host);
    }
    // Binds the child window (regions created) and lays them out.
    void Bind()
    {
        view.Logic().OnInitialUpdate(CBaseChartRegion::kModeMdiChild, &child);
        const CRect c = view.GetClientRect();
        view.Logic().OnSize(0, c.Width(), c.Height());
    }
    QImage Render() { return guitest::RenderWindow(&view); }

    CTestChildWindow child; // outlives the view, as the window's regions do
    CWnd host;
    CTestView view;
};

} // namespace regiontest
