/*
 * Shows the base information of the quote list's focus security in one popup that is made on
 * demand and hidden, not destroyed, on closing. The registered command finds the active quote
 * list, takes the security and screen rectangle from its grid and calls ShowFor, which sizes the
 * window, lays out the region and loads it. Paint, mouse and navigation keys go on to the region,
 * which calls back through the handlers set in Create. InstallBaseInfoPopup and
 * RemoveBaseInfoPopup mark the start and end of its use.
 */
#include "info/ui/ViewBaseInfoWnd.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "info/ui/BaseInfoChartRegion.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Messages.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportLogicView.h"
#include "resources/StringTable.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"

#include <QWidget>

namespace {

constexpr unsigned kBaseInfoCommand = 23231;
constexpr unsigned IDS_CHOOSE_SECURITY_FIRST = 63600; // "请先选中一只证券"
constexpr int kBorder = 10;

std::unique_ptr<CViewBaseInfoWnd>& ThePopup()
{
    static std::unique_ptr<CViewBaseInfoWnd> popup;
    return popup;
}

CReportLogicView* ActiveQuoteList()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    return child ? dynamic_cast<CReportLogicView*>(child->m_pLogicView) : nullptr;
}

// Over the grid's client rectangle (screen): 100 pixels in from the left and,
// when more than 700 remain, from the right too.
bool ShowOverQuoteList(CReportLogicView* list)
{
    CQVReportGridCtrl* grid = list->GetGridCtrl();
    if (!grid)
        return false;
    CSecurities* security = grid->GetFocusSecurity();
    if (!security) {
        QVMessageBox(LoadResString(IDS_CHOOSE_SECURITY_FIRST), MB_OK | MB_ICONINFORMATION);
        // True although nothing is shown: the command was dealt with by telling the user.
        return true;
    }
    CRect r = grid->GetClientRect();
    grid->ClientToScreen(&r);
    r.left += 100;
    // A grid 1000 wide leaves 900, so the right edge moves in as well and the popup is 800 wide;
    // at 800 exactly 700 remain and the right edge stays.
    if (r.Width() > 700)
        r.right -= 100;
    std::unique_ptr<CViewBaseInfoWnd>& popup = ThePopup();
    if (!popup) {
        popup = std::make_unique<CViewBaseInfoWnd>(grid);
        popup->Create(grid);
    }
    popup->ShowFor(security, r.left, r.top, r.right, r.bottom);
    return true;
}

} // namespace

CViewBaseInfoWnd::CViewBaseInfoWnd(CWnd* owner) : m_pOwner(owner) {}

CViewBaseInfoWnd::~CViewBaseInfoWnd()
{
    // m_region is destroyed only after this body, so it lets go of its owner first and cannot call
    // back into a window that is going away.
    if (m_region)
        m_region->DetachOwner();
    DestroyWindow();
}

BOOL CViewBaseInfoWnd::Create(CWnd* owner)
{
    if (m_bCreated)
        return TRUE;
    m_pOwner = owner;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "基本资料", WS_POPUP | WS_BORDER,
                  CRect(0, 0, 10 * kBorder, 10 * kBorder), AfxGetMainWnd()))
        return FALSE;
    SetBackgroundColor(ChartColor(kColorBackground));
    m_region = std::make_unique<CBaseInfoChartRegion>();
    m_region->SetPopup(true);
    m_region->SetPopupHandlers([this] { Close(); }, [this] { Invalidate(FALSE); });
    LayoutRegion();
    const CRect rect = m_region->GetRegionRect();
    m_region->Create(&rect, this, CBaseChartRegion::kModeDocking);
    // Set last: until then ShowFor and IsShown treat the popup as not there.
    m_bCreated = true;
    return TRUE;
}

void CViewBaseInfoWnd::LayoutRegion()
{
    // Size messages can arrive while CreateEx runs, before the region exists.
    if (!m_region)
        return;
    const CRect client = GetClientRect();
    m_region->SetRect(&client);
    m_region->RecalcLayout();
}

void CViewBaseInfoWnd::ShowFor(CSecurities* security, int left, int top, int right, int bottom)
{
    if (!m_bCreated || !m_region)
        return;
    m_pSecurity = security;
    if (right > left && bottom > top)
        SetWindowPos(nullptr, left, top, right - left, bottom - top, SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(SW_SHOWNA);
    // Laid out here as well, since an unchanged window size need not bring a size message. The
    // security is set before LoadData, which loads for it.
    LayoutRegion();
    m_region->SetSecurity(security);
    m_region->LoadData();
    Invalidate(FALSE);
    // Shown without activation, the popup needs the focus set so that its keys reach OnKeyDown.
    SetFocus();
}

void CViewBaseInfoWnd::Refresh()
{
    if (!m_region)
        return;
    m_region->LoadData();
    Invalidate(FALSE);
    SetFocus();
}

void CViewBaseInfoWnd::Close()
{
    ShowWindow(SW_HIDE);
    if (m_pOwner && m_pOwner->IsWindow())
        m_pOwner->SetFocus();
}

bool CViewBaseInfoWnd::IsShown() const { return m_bCreated && IsWindowVisible(); }

void CViewBaseInfoWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_region)
        m_region->Draw(&dc);
}

void CViewBaseInfoWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    LayoutRegion();
}

void CViewBaseInfoWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_region)
        m_region->OnLButtonDown(flags, point.x, point.y);
}

void CViewBaseInfoWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_region)
        m_region->OnLButtonUp(flags, point.x, point.y);
}

void CViewBaseInfoWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (m_region)
        m_region->OnMouseMove(flags, point.x, point.y);
}

BOOL CViewBaseInfoWnd::OnMouseWheel(UINT flags, short delta, CPoint)
{
    return m_region ? m_region->OnMouseWheel(flags, delta, 0, 0) : FALSE;
}

void CViewBaseInfoWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    switch (vk) {
    case VK_ESCAPE:
    case VK_RETURN: Close(); return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        if (m_region)
            m_region->HandleKey(vk, flags);
        return;
    default: CWnd::OnKeyDown(vk, repeat, flags);
    }
}

CViewBaseInfoWnd* GetBaseInfoPopup() { return ThePopup().get(); }

void InstallBaseInfoPopup()
{
    // Over a chart the frame shows the chart's base-information page instead.
    RegisterSubsystemCommand(kBaseInfoCommand, [](unsigned, CSecurities*) {
        CReportLogicView* list = ActiveQuoteList();
        // False, without an active quote list or its grid, leaves the command unhandled here.
        return list && ShowOverQuoteList(list);
    });
}

void RemoveBaseInfoPopup()
{
    // The command goes first, so it cannot make a new popup after this one is destroyed. Without
    // the reset the static pointer would keep the window until the program's exit.
    RegisterSubsystemCommand(kBaseInfoCommand, nullptr);
    ThePopup().reset();
}
