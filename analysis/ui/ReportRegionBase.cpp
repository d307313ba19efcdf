/*
 * Lays out, paints and handles input for the shared frame of a table region: caption row, column
 * headers, scroll bar, menus, progress bar and refresh timer. RecalcLayout cuts the region into
 * rectangles, and the mouse handlers test the pointer against those same rectangles, so a change
 * of size or column width needs a new layout before the next click. Clicks, worker ends and timer
 * ticks pass through here to virtual hooks where the concrete kind does its work. Scrolling ends
 * in Refresh, which lets the kind load rows from m_nFirstRow on.
 */
#include "analysis/ui/ReportRegionBase.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "panels/ui/SheetRegionContainer.h"
#include "controls/ui/TextInputDlg.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "shell/layout/LayoutItemObj.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSettingsWidth = 18;
constexpr int kGroupWidth = 18;
// Pixels to either side of a header's left edge that grab it for a drag. It must stay below the 3
// pixels the click test trims off, or the two zones would overlap.
constexpr int kEdgeSlack = 2;
constexpr unsigned kRefreshCaption = 63683; // "设置自动刷新时间"
constexpr unsigned kRefreshPrompt = 63684;  // "自动刷新时间间隔(秒)"

const char* const kGroupGlyphs[CReportRegionBase::kLinkGroups] = {"①", "②", "③", "④", "⑤",
                                                                  "⑥", "⑦", "⑧", "⑨", "⑩"};
const char* const kGroupNames[CReportRegionBase::kLinkGroups] = {"第一组", "第二组", "第三组", "第四组", "第五组",
                                                                 "第六组", "第七组", "第八组", "第九组", "第十组"};

} // namespace

// Only kinds 32, 39 and 40 draw a timer id. For the others it stays 0, which OnTimer,
// ResumeAutoRefresh and the destructor take as "no timer".
CReportRegionBase::CReportRegionBase(uint16_t kind, int columnSlots, int minWidth, int maxWidth)
    : m_wKind(kind), m_nColumnSlots(columnSlots), m_nMinWidth(minWidth), m_nMaxWidth(maxWidth),
      m_nTimerId(kind == 32 || kind == 39 || kind == 40 ? NextRegionTimerId() : 0)
{
    m_wSheetKind = kind;
    // A report region may fill a layout cell of its own (the block-analysis
    // page): the child window then owns it. In a sheet container the
    // container does.
    m_bOwnedByWindow = 1;
    m_bVisible = 1;
    m_bHasScrollBar = true;
    m_bListMode = true;
    m_arrColumnWidths.assign(size_t(columnSlots), 65);
    m_arrColumnRects.assign(size_t(columnSlots), CRect());
}

CReportRegionBase::~CReportRegionBase()
{
    // The timer and the bar's window both refer back to this region, so they are ended with it.
    if (m_nTimerId)
        KillTimer(m_nTimerId);
    if (m_progress.IsWindow())
        m_progress.DestroyWindow();
}

std::string CReportRegionBase::LinkGroupGlyph(int group)
{
    // The double modulo also wraps negative groups: -1 becomes 9 and gives "⑩", while 12 becomes 2
    // and gives "③".
    return kGroupGlyphs[((group % kLinkGroups) + kLinkGroups) % kLinkGroups];
}

CWnd* CReportRegionBase::ViewWnd() const
{
    return m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
}

int CReportRegionBase::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (!m_pContainer)
        m_bFollowsMainChart = false; // the main region of a block-analysis window
    if (CSheetRegionBaseWnd::OnCreate(owner, mode) == -1)
        return -1;
    // ViewWnd reads m_pOwner, so the owner has to be stored before the bar's parent is looked up.
    m_pOwner = owner;
    if (CWnd* view = ViewWnd()) {
        m_progress.Create("", WS_CHILD, CRect(0, 0, 60, 4), view, kProgressBarId);
        // Hidden until a run starts: a child made before its view is shown would show with it.
        m_progress.ShowWindow(SW_HIDE);
        // The bar is hidden first, then the kind takes over the results, and the owner is told
        // last so that it meets the finished state. A nonzero computed means that the run produced
        // something.
        m_progress.onDone = [this](WPARAM, LPARAM computed) {
            ShowProgress(false);
            OnWorkerDone(computed != 0);
            NotifyOwner();
        };
    }
    return 0;
}

void CReportRegionBase::ShowProgress(bool show)
{
    if (!m_progress.IsWindow())
        return;
    if (show) {
        // Range and position are reset at each start, so a new run does not open with the previous
        // one's progress.
        m_progress.SetRange(0, 100);
        m_progress.SetPos(0);
    }
    m_progress.ShowWindow(show ? SW_RESTORE : SW_HIDE);
}

void CReportRegionBase::RecalcLayout()
{
    // Without a container the rectangle already set in m_rcRegion is used as it is.
    if (m_pContainer)
        m_rcRegion = m_pContainer->RegionArea();
    m_rcCaption = m_rcData = m_rcRegion;
    // The data area takes its top from the full caption row, before the caption is shrunk by a
    // pixel on each side. With the region's top at 100, no reserve and rows of 20, the caption row
    // spans 100 to 120, the data starts at 120 and the caption rectangle ends up as 101 to 119.
    m_rcCaption.top += m_nTopReserve;
    m_rcCaption.bottom = m_rcCaption.top + m_nRowHeight;
    m_rcData.top = m_rcCaption.bottom;
    m_rcCaption.DeflateRect(1, 1);
    // The bar's strip is measured from the right edge of the data area, so it must be cut before
    // that edge moves left.
    m_rcScrollBar = CRect(m_rcData.right - kScrollBarWidth, m_rcData.top, m_rcData.right, m_rcData.bottom);
    m_scrollBar.SetRect(&m_rcScrollBar);
    m_scrollBar.Layout();
    m_rcData.right = m_rcScrollBar.left;
    m_rcList = m_rcData;
    // Only whole rows count: a list 205 high with rows of 20 holds 10. A row height of 0 gives no
    // rows instead of a division by zero.
    m_nRowsPerPage = m_nRowHeight > 0 ? std::max(0, m_rcList.Height() / m_nRowHeight) : 0;
    m_scrollBar.SetPageSize(m_nRowsPerPage, FALSE);

    m_rcTitle = m_rcSettings = m_rcGroup = m_rcCaption;
    // The two icon boxes come off the right end: a caption 300 wide leaves 264 for the headers,
    // then 18 for the settings and 18 for the group.
    m_rcTitle.right = m_rcCaption.right - kSettingsWidth - kGroupWidth;
    m_rcSettings.left = m_rcTitle.right;
    m_rcSettings.right = m_rcCaption.right - kGroupWidth;
    m_rcGroup.left = m_rcSettings.right;
    if (m_progress.IsWindow()) {
        const int x = m_rcRegion.left + m_rcRegion.Width() / 2 - 30;
        const int y = m_rcRegion.top + m_rcRegion.Height() / 2 - 2;
        m_progress.MoveWindow(CRect(x, y, x + 60, y + 4), TRUE);
    }
}

// Places headers against m_rcTitle, so it belongs after RecalcLayout, which does not place them
// itself. A header that would cross the title's right edge gets an empty rectangle: with a title
// 264 wide and columns of 65, four headers end at 260, and the fifth, which would reach 325, is
// left out.
void CReportRegionBase::LayoutColumns(int count)
{
    count = std::clamp(count, 0, m_nColumnSlots);
    int x = m_rcTitle.left;
    for (int i = 0; i < m_nColumnSlots; ++i) {
        CRect& r = m_arrColumnRects[size_t(i)];
        const int w = m_arrColumnWidths[size_t(i)];
        if (i >= count || x + w > m_rcTitle.right) {
            r = CRect();
            continue;
        }
        r = CRect(x, m_rcCaption.top, x + w, m_rcCaption.bottom);
        x += w;
    }
}

void CReportRegionBase::DrawCaptionParts(CDC* dc)
{
    // The context is the caller's, so the pen and text colour replaced here are put back at the
    // end.
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    dc->MoveTo(m_rcCaption.left, m_rcCaption.bottom);
    dc->LineTo(m_rcCaption.right, m_rcCaption.bottom);
    dc->MoveTo(m_rcSettings.right, m_rcCaption.top);
    dc->LineTo(m_rcSettings.right, m_rcCaption.bottom);
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    // The settings icon: three short bars.
    const int cx = m_rcSettings.left + m_rcSettings.Width() / 2, cy = m_rcSettings.top + m_rcSettings.Height() / 2;
    for (int k = -1; k <= 1; ++k) {
        dc->MoveTo(cx - 5, cy + 4 * k);
        dc->LineTo(cx + 5, cy + 4 * k);
    }
    dc->DrawText(LinkGroupGlyph(LinkGroup()), m_rcGroup, centred);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
}

void CReportRegionBase::ScrollTo(int position)
{
    const int last = std::max(0, m_nRowCount - 1);
    position = std::clamp(position, 0, last);
    m_scrollBar.SetScrollPos(position, TRUE);
    // The position is read back from the bar, so the first row follows what the bar accepted and
    // not what was asked for.
    m_nFirstRow = m_scrollBar.GetScrollPos();
    Refresh();
    Invalidate();
}

BOOL CReportRegionBase::OnMouseWheel(UINT flags, short delta, int x, int y)
{
    // One notch is 120, so a delta of -240 moves two rows down. A smaller delta gives 0 rows, and
    // the page is still reloaded in place.
    const int rows = std::abs(int(delta)) / 120;
    ScrollTo(m_scrollBar.GetScrollPos() + (delta < 0 ? rows : -rows));
    return TRUE;
}

void CReportRegionBase::OnLButtonDown(UINT flags, int x, int y)
{
    if (m_rcScrollBar.PtInRect(CPoint(x, y))) {
        m_scrollBar.OnLButtonDown(flags, x, y);
        m_nFirstRow = m_scrollBar.GetScrollPos();
        Refresh();
        Invalidate();
        return;
    }
    if (m_rcGroup.PtInRect(CPoint(x, y))) {
        ShowLinkGroupMenu(x, y);
        return;
    }
    if (m_rcSettings.PtInRect(CPoint(x, y))) {
        ShowCaptionMenu(x, y);
        return;
    }
    if (m_rcTitle.PtInRect(CPoint(x, y))) {
        // Edges are tried before header bodies. The left edge of header i resizes column i - 1,
        // which is why the loop starts at 1.
        for (int i = 1; i < m_nColumnSlots; ++i) {
            const CRect& r = m_arrColumnRects[size_t(i)];
            if (r.IsRectEmpty())
                break;
            if (std::abs(x - r.left) <= kEdgeSlack) {
                m_nDragColumn = i - 1;
                return;
            }
        }
        // For a header from 100 to 165, x from 98 to 102 starts a drag and 103 to 161 counts as a
        // click. Column 0 takes no clicks.
        for (int i = 1; i < m_nColumnSlots; ++i) {
            CRect r = m_arrColumnRects[size_t(i)];
            if (r.IsRectEmpty())
                break;
            r.DeflateRect(3, 0);
            if (r.PtInRect(CPoint(x, y))) {
                OnHeaderClicked(i);
                // A new order makes the old position meaningless, so the list returns to its top
                // before the rows are loaded.
                m_scrollBar.SetScrollPos(0, TRUE);
                m_nFirstRow = 0;
                Refresh();
                Invalidate();
                return;
            }
        }
        return;
    }
    if (m_rcList.PtInRect(CPoint(x, y))) {
        // The last page may be short: with 23 rows, 10 to a page and the first row at 20, three
        // are visible. A press on the third reports row 22 and one further down reports -1.
        const int visible = std::min(m_nRowsPerPage, PageRowCount() - m_nFirstRow);
        const int k = m_nRowHeight > 0 ? (y - m_rcList.top) / m_nRowHeight : -1;
        OnRowPressed(k >= 0 && k < visible ? m_nFirstRow + k : -1);
        Invalidate();
    }
}

void CReportRegionBase::OnRButtonUp(UINT flags, int x, int y)
{
    // In a sheet container the container asks for the menu; the main region
    // of a window of its own asks itself.
    if (!m_pContainer)
        ShowPopupMenu(ViewWnd(), x, y);
    else
        CSheetRegionBaseWnd::OnRButtonUp(flags, x, y);
}

void CReportRegionBase::OnLButtonUp(UINT flags, int x, int y)
{
    // The release that ends a drag is used up here and does not reach the base as an ordinary
    // button-up.
    if (m_nDragColumn >= 0) {
        m_nDragColumn = -1;
        return;
    }
    CSheetRegionBaseWnd::OnLButtonUp(flags, x, y);
}

void CReportRegionBase::OnMouseMove(UINT flags, int x, int y)
{
    if (m_nDragColumn >= 0) {
        const int w = x - m_arrColumnRects[size_t(m_nDragColumn)].left;
        // A width out of range is ignored, not clamped, so the column keeps the last accepted
        // width while the pointer is beyond the limits.
        if (w >= m_nMinWidth && w <= m_nMaxWidth) {
            m_arrColumnWidths[size_t(m_nDragColumn)] = w;
            RecalcLayout();
            Invalidate();
        }
        return;
    }
    CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
    if (m_rcTitle.PtInRect(CPoint(x, y)))
        ShowTip(x, y, m_strHint);
    else if (m_rcGroup.PtInRect(CPoint(x, y)))
        ShowTip(x, y, "分组");
    else if (m_rcSettings.PtInRect(CPoint(x, y)))
        ShowTip(x, y, m_wKind == 20 || m_wKind == 38 ? "设置(若需设置表头栏目，请在表头点右键)" : "设置");
}

void CReportRegionBase::TrackRegionMenu(CMenu& menu, int x, int y)
{
    CWnd* view = ViewWnd();
    CPoint screen(x, y);
    if (view)
        view->ClientToScreen(&screen);
    // TPM_RETURNCMD makes the menu return the chosen id instead of posting a command, so it is
    // passed to OnCommand directly.
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, view);
    // A menu closed without a choice changes nothing.
    if (chosen != 0)
        OnCommand(chosen);
}

void CReportRegionBase::ShowLinkGroupMenu(int x, int y)
{
    CMenu menu;
    menu.CreatePopupMenu();
    for (int g = 0; g < kLinkGroups; ++g)
        menu.AppendMenu(MF_STRING | (g == LinkGroup() ? UINT(MF_CHECKED) : 0u), kFirstLinkGroupCommand + g, kGroupNames[g]);
    TrackRegionMenu(menu, x, y);
}

BOOL CReportRegionBase::OnCommand(UINT id)
{
    // The offset from the first id is the group index: 23199 gives 2, shown as "③". FALSE tells
    // the caller that the id was not handled here.
    if (id >= kFirstLinkGroupCommand && id < kFirstLinkGroupCommand + kLinkGroups) {
        m_nSettingIndex = int(id - kFirstLinkGroupCommand);
        Invalidate();
        return TRUE;
    }
    return FALSE;
}

void CReportRegionBase::OnTimer(UINT_PTR id)
{
    if (m_nTimerId && id == m_nTimerId)
        OnRefreshTimer();
}

void CReportRegionBase::ToggleAutoRefresh()
{
    if (m_bAutoRefresh) {
        m_bAutoRefresh = false;
        KillTimer(m_nTimerId);
        return;
    }
    CTextInputDlg dlg(ViewWnd());
    dlg.m_strCaption = LoadResString(kRefreshCaption);
    dlg.m_strLabel = LoadResString(kRefreshPrompt);
    // The interval is held in milliseconds and asked in seconds, so 60000 is offered as "60".
    // Switching off keeps the interval, which makes it the next suggestion.
    dlg.m_strValue = Format("%d", int(m_nRefreshInterval / 1000));
    // Cancelled (or closed): the refresh stays off.
    if (dlg.DoModal() != IDOK)
        return;
    m_nRefreshInterval = RefreshIntervalFromText(dlg.m_strValue);
    m_bAutoRefresh = true;
    SetTimer(m_nTimerId, m_nRefreshInterval);
}

void CReportRegionBase::ResumeAutoRefresh()
{
    // The interval may come from stored settings, so it is brought into range even when the
    // refresh is off; the next prompt then starts from a usable value.
    m_nRefreshInterval = ClampRefreshInterval(m_nRefreshInterval);
    if (m_bAutoRefresh && m_nTimerId)
        SetTimer(m_nTimerId, m_nRefreshInterval);
}

void CReportRegionBase::SetLayoutItem(CLayoutItemObj* record)
{
    CSheetRegionBaseWnd::SetLayoutItem(record);
    // The cast gives null for a null record or another record type, and the settings are then left
    // as they are.
    if (auto* cell = dynamic_cast<CSheetWndLytObj*>(record); cell && !m_pContainer)
        LoadProps(cell->GetProp(m_wKind));
}

BOOL CReportRegionBase::SaveLayout(CLayoutItemObj* record)
{
    auto* cell = dynamic_cast<CSheetWndLytObj*>(record);
    return cell && !m_pContainer ? SaveProps(cell->GetProp(m_wKind)) : FALSE;
}
