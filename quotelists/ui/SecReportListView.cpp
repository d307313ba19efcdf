/*
 * Connects the view base to the report logic view through a small bridge object. OnCreate installs
 * the bridge as the base's logic, and from then on drawing, sizing, mouse and key messages pass
 * through it. The initial update binds the child window, so SetChildWindow has to come first.
 * Commands skip the bridge: OnCommand offers them to the logic directly and then to the base.
 */
#include "quotelists/ui/SecReportListView.h"

#include "chartcore/BaseChartRegion.h"
#include "quotelists/ui/ReportLogicView.h"

QV_IMPLEMENT_DYNAMIC(CSecReportListView, CBaseView)

// What the view base hands on, given to the report logic view.
class CSecReportListView::CLogicBridge : public IViewLogic {
public:
    CLogicBridge(CSecReportListView& view) : m_view(view) {}
    CReportLogicView& Logic() { return *m_view.m_pOwnLogicView; }

    uint16_t GetLogicKind() const override { return 1; }
    void OnDraw(CDC* dc) override { Logic().OnDraw(dc); }
    void OnInitialUpdate(int frameKind) override
    {
        // Frame kind 2 is a docking frame; other kinds are treated as an MDI child.
        const uint16_t mode = frameKind == 2 ? CBaseChartRegion::kModeDocking : CBaseChartRegion::kModeMdiChild;
        Logic().OnInitialUpdate(mode, m_view.m_pChildWindow);
        // Passes on the present client size after the initial update, so the logic can lay out
        // without waiting for the next resize.
        const CRect client = m_view.GetClientRect();
        Logic().OnSize(0, client.Width(), client.Height());
    }
    BOOL PreTranslateMessage(MSG* msg) override { return Logic().PreTranslateMessage(msg); }
    void OnOptionsChanged() override { Logic().OnOptionsChanged(); }
    void OnDestroy() override { Logic().OnDestroy(); }
    void OnSize(UINT type, int cx, int cy) override { Logic().OnSize(type, cx, cy); }
    void OnLButtonDown(UINT f, int x, int y) override { Logic().OnLButtonDown(f, x, y); }
    void OnLButtonUp(UINT f, int x, int y) override { Logic().OnLButtonUp(f, x, y); }
    void OnLButtonDblClk(UINT f, int x, int y) override { Logic().OnLButtonDblClk(f, x, y); }
    void OnRButtonDown(UINT f, int x, int y) override { Logic().OnRButtonDown(f, x, y); }
    void OnMouseMove(UINT f, int x, int y) override { Logic().OnMouseMove(f, x, y); }
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override { Logic().OnKeyDown(ch, repeat, flags); }

private:
    CSecReportListView& m_view;
};

CSecReportListView::CSecReportListView()
    : m_pOwnLogicView(std::make_unique<CReportLogicView>(this)), m_bridge(std::make_unique<CLogicBridge>(*this))
{
}

// The window is destroyed here, while the logic view and the bridge still exist. m_pLogicView does
// not own the bridge, and it is cleared because the bridge is gone before the base destructor
// runs.
CSecReportListView::~CSecReportListView()
{
    DestroyWindow();
    m_pLogicView = nullptr;
}

int CSecReportListView::OnCreate()
{
    if (CBaseView::OnCreate() == -1)
        return -1;
    SetWindowText("动态显示牌");
    m_pLogicView = m_bridge.get();
    return 0;
}

void CSecReportListView::OnDestroy()
{
    // The base goes first, so whatever it hands to the logic while closing still finds the child
    // window attached.
    CBaseView::OnDestroy();
    if (m_pOwnLogicView)
        m_pOwnLogicView->DetachChildWindow();
}

BOOL CSecReportListView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (m_pOwnLogicView->OnCommand(LOWORD(wParam)))
        return TRUE;
    return CBaseView::OnCommand(wParam, lParam);
}
