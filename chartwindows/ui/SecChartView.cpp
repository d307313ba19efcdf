/*
 * Turns a chart window's messages into calls on the chart logic view. The view owns an adapter,
 * the adapter holds the logic, and Logic() reaches it from the handlers. Paint, timer, wheel,
 * scheme and cycle calls go straight through, while commands and command states fall back to the
 * base view when the logic does not take them. The base works on the same adapter through
 * m_pLogicView, a plain pointer that has to be cleared before the adapter goes.
 */
#include "chartwindows/ui/SecChartView.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartMenus.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "shell/mainframe/RegionHostView.h"
#include "shell/workspace/LogicChildWindow.h"

// The adapter of the region host view, with what a chart adds: its kind,
// its cycle switch, its key filter, options and the window it was made for.
class CSecChartView::CAdapter : public CLogicViewAdapter {
public:
    CAdapter(CWnd* view, CLogicChildWindow* window, std::unique_ptr<CChartLogicView> logic)
        : CLogicViewAdapter(view, std::move(logic)), m_pWindow(window)
    {
    }
    // The downcast holds because the constructor accepts nothing but a CChartLogicView.
    CChartLogicView& Chart() const { return static_cast<CChartLogicView&>(*Logic()); }

    uint16_t GetLogicKind() const override { return 2; }
    IChartCycle* AsChart() override { return &Chart(); }
    void OnInitialUpdate(int frameKind) override
    {
        // A negative kind becomes 0 before the cast; -1 would otherwise arrive as 65535.
        Chart().OnInitialUpdate(static_cast<uint16_t>(frameKind < 0 ? 0 : frameKind), m_pWindow);
    }
    BOOL PreTranslateMessage(MSG* msg) override { return Chart().PreTranslateMessage(msg); }
    void OnOptionsChanged() override { Chart().OnOptionsChanged(); }
    void OnMouseLeave(WPARAM wParam, LPARAM lParam) override { Chart().OnMouseLeave(wParam, lParam); }
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override
    {
        return Chart().OnSetCursor(wnd, hitTest, message);
    }

private:
    CLogicChildWindow* m_pWindow;
};

// The keyboard wizard's scheme and page entries of this chart.
class CSecChartView::CLayoutItems : public IKeyboardItemSource {
public:
    explicit CLayoutItems(const CChartLogicView& chart) : m_chart(chart) {}
    void AddKeyboardItems(char32_t first, std::vector<SKeyboardItem>& items) const override
    {
        m_chart.AddKeyboardItems(first, items);
    }

private:
    // Refers into the view's adapter. m_layoutItems is declared after m_adapter, so it is
    // destroyed first and the reference does not outlive the logic.
    const CChartLogicView& m_chart;
};

CSecChartView::CSecChartView(CLogicChildWindow* window, std::unique_ptr<CMainChartWnd> mainChart)
    : m_adapter(std::make_unique<CAdapter>(this, window, std::make_unique<CChartLogicView>(this, std::move(mainChart))))
{
    m_pLogicView = m_adapter.get();
    m_layoutItems = std::make_unique<CLayoutItems>(m_adapter->Chart());
}

CSecChartView::~CSecChartView()
{
    // The window goes while the adapter still exists, since messages sent during DestroyWindow may
    // still reach Logic(). The base's pointer is cleared next, before the members are freed.
    if (IsWindow())
        DestroyWindow();
    m_pLogicView = nullptr;
}

CChartLogicView& CSecChartView::Logic() const
{
    return m_adapter->Chart();
}

const IKeyboardItemSource* CSecChartView::GetLayoutItems() const
{
    return m_layoutItems.get();
}

void CSecChartView::SetCycle(int cycle)
{
    Logic().SetCycle(cycle);
}

void CSecChartView::OnPaint()
{
    CPaintDC dc(this);
    // The logic borrows the region for this one draw; it is taken back so that a later draw cannot
    // use the parts of an old paint.
    Logic().SetPaintArea(&PaintRegion());
    Logic().OnDraw(&dc);
    Logic().SetPaintArea(nullptr);
}

void CSecChartView::OnTimer(UINT_PTR id)
{
    Logic().OnTimer(id);
}

BOOL CSecChartView::OnMouseWheel(UINT, short delta, CPoint screenPoint)
{
    // Wheel messages carry screen coordinates, and ScreenToClient converts in place, hence the
    // copy.
    CPoint p = screenPoint;
    ScreenToClient(&p);
    return Logic().HandleWheel(delta, p.x, p.y) ? TRUE : FALSE;
}

BOOL CSecChartView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the command id; the base gets the command when the logic returns false.
    if (Logic().OnViewCommand(LOWORD(wParam)))
        return TRUE;
    return CBaseView::OnCommand(wParam, lParam);
}

void CSecChartView::OnUpdateCmdUI(CCmdUI* cmdUI)
{
    if (!Logic().OnUpdateViewCommand(cmdUI))
        CBaseView::OnUpdateCmdUI(cmdUI);
}

UINT CSecChartView::GetFrameMenuId() const
{
    return kChartMenuId;
}

LRESULT CSecChartView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CHART_FORMULAS_CHANGED: Logic().ReresolveIndicators(); return 0;
    case WM_CHART_REFRESH_REGIONS: Logic().RefreshRegions(); return 0;
    default: return CBaseView::WindowProc(msg, wParam, lParam);
    }
}

void CSecChartView::RefreshChartRegions()
{
    Logic().RefreshRegions();
}

std::string CSecChartView::GetSchemeName() const
{
    return Logic().Pages().schemeName;
}

void CSecChartView::ApplyScheme(const std::string& scheme, const std::string& page)
{
    Logic().ApplyScheme(scheme, page);
}

std::string CSecChartView::GetPageName() const
{
    return Logic().Pages().pageName;
}
