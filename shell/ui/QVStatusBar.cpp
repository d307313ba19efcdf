/*
 * Lays out and paints a bar of panes and answers its timers, double-clicks and pane menu.
 * RecalcLayout turns the row settings and client size into pane rectangles; the setters store a
 * value and invalidate one rectangle through RedrawPane, and OnPaint later reads everything
 * afresh. No layout exists until OnCreate has set m_bInitialized, so earlier calls only store
 * their values. A click records its pane in m_nLastClicked, which OnCommand uses to find the pane
 * a menu command is for. OnDestroy writes the settings if they were modified.
 */
#include "shell/ui/QVStatusBar.h"

#include "controls/gdi/MemoryDC.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "resources/StringTable.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/document/MoraineDoc.h"
#include "shell/statusbar/StatusBarPaneText.h"
#include "shell/ui/MainFrameServices.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/ui/ViewLogic.h"

#include <algorithm>

namespace {

// Selected for the whole paint pass, not just for the radar pane; the receive pane alone switches
// to the other font and back.
constexpr int kRadarFont = 3;   // the fourth scheme font
constexpr int kReceiveFont = 2; // the third
constexpr uint32_t kFieldDirection = 58;
constexpr int kAlertImage = 33;
// Indexed by the quote heartbeat, so OnPaint must check for 0 or 1 before using it.
constexpr int kReceiveImages[2] = {58, 59};
// A rotation faster than this would keep the GUI thread busy.
constexpr uint32_t kMinRotationMs = 1000;

} // namespace

CQVStatusBar::CQVStatusBar(CSecuritiesList* securities, CSchemeDrawObjects* draw, std::string barDatPath)
    : m_settings(securities), m_pDraw(draw), m_strPath(std::move(barDatPath))
{
    // The scheme colours go in before Load, so that they cannot overwrite what Load sets.
    m_settings.m_crMessage[0] = m_settings.m_crMessage[1] = m_settings.m_crMessage[2] = Scheme(39);
    m_settings.m_crRadar = Scheme(1);
    if (!m_strPath.empty())
        m_settings.Load(m_strPath);
    // Comes after Load so that it works on the loaded settings. If the panes cannot be bound yet,
    // the clock timer tries again.
    m_settings.BindIndexPanes();
}

CQVStatusBar::~CQVStatusBar()
{
    // The window is destroyed while the object is still a CQVStatusBar. Virtual calls from the
    // base destructor would no longer reach this class's OnDestroy, and the settings would not be
    // saved.
    if (IsWindow())
        DestroyWindow();
}

BOOL CQVStatusBar::Create(CWnd* parent, UINT id)
{
    CRect rc;
    if (parent)
        parent->GetClientRect(&rc);
    // Even with no rows counted the window gets the height of one. Two rows give 2 *
    // kStatusRowMinHeight + 4 pixels, measured up from the parent's bottom edge.
    const int h = kStatusRowMinHeight * static_cast<int>(std::max<uint32_t>(m_settings.CountRows(), 1)) + 4;
    return CWnd::Create("", WS_CHILD | WS_VISIBLE, CRect(0, rc.bottom - h, rc.right, rc.bottom), parent, id);
}

COLORREF CQVStatusBar::Scheme(int slot) const
{
    // Without draw objects a default-constructed colour table answers, so callers need no null
    // check for colours.
    return m_pDraw ? m_pDraw->SchemeColor(slot) : CSchemeColorTables().SchemeColor(slot);
}

COLORREF CQVStatusBar::Interface(int entry) const
{
    return m_pDraw ? m_pDraw->InterfaceColor(entry) : CSchemeColorTables().InterfaceColor(entry);
}

int CQVStatusBar::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    m_bInitialized = true; // all eighteen panes exist from here on
    // Must follow the flag: RecalcLayout returns at once while m_bInitialized is false.
    RecalcLayout();
    SetTimer(kStatusClockTimer, 1000);
    // Rotations that the settings have switched on start with the window, each from the beginning
    // of its list.
    for (int i = 0; i < kIndexPaneCount; ++i)
        if (m_settings.m_panes[i].rotationOn)
            StartRotation(i);
    return 0;
}

void CQVStatusBar::OnDestroy()
{
    // With no path the settings were not loaded either, and changes last only as long as the bar.
    if (m_settings.IsModified() && !m_strPath.empty())
        m_settings.Save(m_strPath);
    CWnd::OnDestroy();
}

void CQVStatusBar::StartRotation(int i)
{
    const SIndexPane& pane = m_settings.m_panes[i];
    // An empty list gets no timer, but the pane's rotationOn stays as it is.
    if (pane.rotation.empty())
        return;
    m_settings.m_panes[i].rotationPos = 0;
    // The timer id carries the pane index: pane 2 gets 203, from which OnTimer subtracts 201
    // again. An interval of 200 ms is raised to 1000.
    SetTimer(kStatusRotationTimer + i, std::max(pane.intervalMs, kMinRotationMs));
}

void CQVStatusBar::RecalcLayout()
{
    if (!m_bInitialized)
        return;
    SStatusBarRows rows;
    rows.indexRow = m_settings.m_bIndexRow;
    rows.secondRow = m_settings.m_bSecondRow;
    rows.messageRows = m_settings.m_bMessageRows;
    rows.messageRowCount = m_settings.m_nMessageRows;
    rows.indexPanes = m_settings.m_nIndexPanes;
    const CRect rc = GetClientRect();
    m_layout = ComputeStatusBarLayout(rows, rc.Width(), rc.Height());
    // Replaces any stored total with the number of rows really laid out, so the row switches
    // decide, not the earlier value.
    m_settings.m_nTotalRows = static_cast<uint32_t>(m_layout.rows);
    // m_bHidden remembers the last state, so ShowWindow is called only when the bar goes from some
    // rows to none or back, not at each resize.
    if (m_layout.rows == 0 && !m_bHidden) {
        m_bHidden = true;
        ShowWindow(SW_HIDE);
    } else if (m_layout.rows > 0 && m_bHidden) {
        m_bHidden = false;
        ShowWindow(SW_SHOW);
    }
    // No erase is needed because OnPaint fills the whole client area itself.
    Invalidate(FALSE);
}

void CQVStatusBar::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CQVStatusBar::SetRowCount(uint32_t n)
{
    // Before the window is created the number stays as stored; afterwards RecalcLayout overwrites
    // it at once with the laid-out count.
    m_settings.m_nTotalRows = n;
    RecalcLayout();
}

int CQVStatusBar::PaneFromPoint(CPoint point) const
{
    // Panes that are not visible are skipped whatever their rectangle holds. Should rectangles
    // overlap, the lowest id wins.
    for (int id = 0; id < PANE_COUNT; ++id)
        if (m_layout.visible[id] && m_layout.panes[id].PtInRect(point))
            return id;
    return -1;
}

void CQVStatusBar::RedrawPane(int id)
{
    // Makes the call harmless before creation and for an id of -1, so the setters can be used
    // early; the first paint then shows what they stored.
    if (!m_bInitialized || id < 0 || id >= PANE_COUNT || !IsWindow())
        return;
    InvalidateRect(&m_layout.panes[id], FALSE);
}

void CQVStatusBar::SetPaneText(int id, const std::string& text)
{
    if (id != PANE_TEXT1 && id != PANE_TEXT2 && id != PANE_TEXT3)
        return;
    // The array is indexed by pane id, so just the entries of the three text panes are ever
    // filled.
    m_paneTexts[id] = text;
    RedrawPane(id);
}

void CQVStatusBar::SetReceiveText(const std::string& text)
{
    m_strReceiveText = text;
    RedrawPane(PANE_RECEIVE);
}

void CQVStatusBar::SetAlertMonitoring(bool on)
{
    m_bAlertOn = on;
    RedrawPane(PANE_ALERT);
}

void CQVStatusBar::ShowRadarEvent(const CRadarItem& item)
{
    m_strRadarText = item.GetPaneText();
    // The colour is kept in the settings object, where OnPaint reads it, but SetModified is not
    // called for it as it is for menu changes.
    m_settings.m_crRadar = m_pDraw ? item.GetColor(m_pDraw->Colors().SchemeColors())
                                   : item.GetColor(CSchemeColorTables().SchemeColors());
    RedrawPane(PANE_RADAR);
}

void CQVStatusBar::DrawSeparator(CDC* dc, int x, int top, int bottom, bool sunken)
{
    CPen dark(PS_SOLID, 1, Interface(20));
    CPen light(PS_SOLID, 1, Interface(19));
    // Two adjacent one-pixel lines make the edge: dark then light looks sunken, light then dark
    // raised.
    CPen* old = dc->SelectObject(sunken ? &dark : &light);
    dc->MoveTo(x, top + 2);
    dc->LineTo(x, bottom - 2);
    dc->SelectObject(sunken ? &light : &dark);
    dc->MoveTo(x + 1, top + 2);
    dc->LineTo(x + 1, bottom - 2);
    // The first pen must be back in the DC before the two local pens are destroyed, since a
    // selected GDI object must not be deleted.
    dc->SelectObject(old);
}

void CQVStatusBar::OnPaint()
{
    CPaintDC paint(this);
    // Declared after the paint DC and therefore destroyed before it, while the DC it was built on
    // still exists.
    CMemoryDC dc(&paint);
    const CRect client = GetClientRect();
    FillGradientMirrored(&dc, client, Interface(17), Interface(18), FALSE, FALSE);
    // Until there is a layout only the background is painted.
    if (!m_bInitialized || m_layout.rows == 0)
        return;

    // Raised lines along the top edge and above the bottom row.
    for (int y : {0, client.bottom - m_layout.rowHeight}) {
        CPen light(PS_SOLID, 1, Interface(19));
        CPen dark(PS_SOLID, 1, Interface(20));
        CPen* old = dc.SelectObject(&dark);
        dc.MoveTo(0, y);
        dc.LineTo(client.right, y);
        dc.SelectObject(&light);
        dc.MoveTo(0, y + 1);
        dc.LineTo(client.right, y + 1);
        dc.SelectObject(old);
        // A single row needs just the line along the top. With more rows the second pass draws the
        // other: a client height of 44 and a row height of 20 put it at y = 24.
        if (m_layout.rows == 1)
            break;
    }

    CFont* font = m_pDraw ? m_pDraw->GetFont(kRadarFont) : nullptr;
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    CSecuritiesList* list = m_settings.m_pSecurities;
    for (int id = 0; id < PANE_COUNT; ++id) {
        if (!m_layout.visible[id])
            continue;
        const CRect& rc = m_layout.panes[id];
        // The two lines fall in the gap just left of the pane, at left - 2 and left - 1, so they
        // do not touch its text.
        if (id != PANE_BLANK)
            DrawSeparator(&dc, rc.left - 2, rc.top, rc.bottom, false);
        // Without a securities list the separators are still drawn, but each pane stays empty, the
        // clock included.
        if (!list)
            continue;
        switch (id) {
        case PANE_INDEX1: case PANE_INDEX1 + 1: case PANE_INDEX1 + 2: case PANE_INDEX1 + 3:
            DrawIndexPane(&dc, id - PANE_INDEX1, rc);
            break;
        case PANE_RADAR:
            dc.SetTextColor(m_settings.m_crRadar);
            dc.DrawText(m_strRadarText, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            break;
        case PANE_TEXT1: case PANE_TEXT2: case PANE_TEXT3:
            dc.SetTextColor(Scheme(STATUSCOLOR_NAME));
            dc.DrawText(m_paneTexts[id], CRect(rc.left + 2, rc.top, rc.right, rc.bottom),
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            break;
        case PANE_STRENGTH_SH: case PANE_STRENGTH_SZ:
            // Relies on the two strength pane ids being consecutive: they become indexes 0 and 1.
            DrawStrengthPane(&dc, m_settings.m_pStrength[id - PANE_STRENGTH_SH], rc);
            break;
        case PANE_ALERT:
            if (m_bAlertOn)
                DrawSharedImage(&dc, kAlertImage, rc.left + 1, rc.top + 2);
            break;
        case PANE_RECEIVE: {
            CFont* small = m_pDraw ? m_pDraw->GetFont(kReceiveFont) : nullptr;
            CFont* before = small ? dc.SelectObject(small) : nullptr;
            dc.SetTextColor(Scheme(STATUSCOLOR_NAME));
            // The text starts 19 pixels in, which leaves room for the heartbeat image at the left
            // edge.
            dc.DrawText(m_strReceiveText, CRect(rc.left + 19, rc.top, rc.right, rc.bottom),
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // The outer font has to return here, or panes drawn later in the loop would use the
            // small one.
            if (before)
                dc.SelectObject(before);
            // Without a document the value is -1 and no image is drawn.
            const int beat = g_pMoraineDoc ? g_pMoraineDoc->GetQuoteHeartbeat() : -1;
            if (beat == 0 || beat == 1)
                DrawSharedImage(&dc, kReceiveImages[beat], rc.left, rc.top);
            break;
        }
        case PANE_CLOCK:
            dc.SetTextColor(Scheme(STATUSCOLOR_CLOCK));
            dc.DrawText(FormatClockText(CurrentTimeSeconds()), rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            break;
        default: break;
        }
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CQVStatusBar::DrawIndexPane(CDC* dc, int i, const CRect& rc)
{
    SIndexPane& pane = m_settings.m_panes[i];
    // A pane that is not bound to a security yet stays blank.
    if (!pane.security)
        return;
    const SIndexPaneTexts texts = DescribeIndexPane(*pane.security, pane.market, pane.itemFlags);
    const int nameWidth = dc->GetTextExtent(texts.name.text).cx + 2;
    // The name takes its measured width plus 2 pixels, but is cut at the pane's right edge.
    CRect nameRect(rc.left, rc.top, std::min(rc.left + nameWidth, rc.right), rc.bottom);
    dc->SetTextColor(Scheme(texts.name.colorSlot));
    dc->DrawText(texts.name.text, nameRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    DrawSeparator(dc, nameRect.right, rc.top, rc.bottom, false);
    // Also keeps the division by n below from dividing by zero.
    if (texts.items.empty())
        return;
    const int n = static_cast<int>(texts.items.size());
    // The items share the space right of the name equally. With 300 pixels and 3 items each share
    // is 100: the second item runs from 100 to 195, and the separator stands at 200. A remainder
    // of the division stays blank at the right.
    const int share = (rc.right - nameRect.right) / n;
    for (int k = 0; k < n; ++k) {
        const int left = nameRect.right + k * share;
        const CRect item(left, rc.top, left + share - 5, rc.bottom);
        dc->SetTextColor(Scheme(texts.items[k].colorSlot));
        dc->DrawText(texts.items[k].text, item, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (k + 1 < n)
            DrawSeparator(dc, left + share, rc.top, rc.bottom, true);
    }
}

void CQVStatusBar::DrawStrengthPane(CDC* dc, CSecurities* security, const CRect& rc)
{
    if (!security)
        return;
    // The pane is built on quarters of its width. The upper half holds the two strength bars, the
    // lower half the direction marks, with a groove at mid between them.
    const int q = rc.Width() / 4;
    const int mid = (rc.top + rc.bottom) / 2;
    {
        CPen light(PS_SOLID, 1, Interface(19));
        CPen dark(PS_SOLID, 1, Interface(20));
        CPen* old = dc->SelectObject(&dark);
        dc->MoveTo(rc.left, mid);
        dc->LineTo(rc.right, mid);
        dc->SelectObject(&light);
        dc->MoveTo(rc.left, mid + 1);
        dc->LineTo(rc.right, mid + 1);
        dc->SelectObject(old);
    }
    const float r = BidStrengthRatio(*security);
    const int centre = rc.left + 2 * q;
    // The bars grow from the centre, bid to the left and ask to the right, and together span about
    // half the pane. At a width of 200, q is 50, and a ratio of 0.75 gives 75 pixels of bid and 25
    // of ask.
    const int bid = static_cast<int>(2 * q * r);
    const int ask = static_cast<int>(2 * q * (1.0f - r));
    dc->FillSolidRect(CRect(centre - bid, rc.top + 1, centre, mid - 1), Scheme(STATUSCOLOR_RISE));
    dc->FillSolidRect(CRect(centre, rc.top + 1, centre + ask, mid - 1), Scheme(STATUSCOLOR_FALL));

    // The last eight trade directions, the oldest (bit 7) first.
    // Eight bits of directions in a float from the feed: anything else (NaN,
    // negative, too large) is no directions rather than an undefined cast.
    const float directionField = security->GetRealFieldValue(kFieldDirection);
    const uint32_t directions = directionField >= 0 && directionField < 256 ? static_cast<uint32_t>(directionField) : 0;
    const int slot = rc.Width() / 8;
    // A mark is a square limited by both its slot and the space below the groove, but never under
    // 2 pixels. With a slot of 25 and 12 pixels below mid, the limits are 19 and 6, so it is 6.
    const int markSize = std::max(2, std::min(slot - 6, rc.bottom - mid - 6));
    for (int k = 0; k < 8; ++k) {
        // Bit 7 lands at the left. A value of 5 is 00000101 in binary, so the sixth and eighth
        // marks are on.
        const bool set = (directions >> (7 - k)) & 1u;
        const int x = rc.left + k * slot + 4;
        dc->FillSolidRect(CRect(x, mid + 4, x + markSize, mid + 4 + markSize),
                          Scheme(set ? STATUSCOLOR_MARK_ON : STATUSCOLOR_MARK_OFF));
    }
    // The quarter lines come last so that they stay visible over the bars.
    CPen line(PS_SOLID, 1, Interface(20));
    CPen* old = dc->SelectObject(&line);
    for (int k = 1; k <= 3; ++k) {
        dc->MoveTo(rc.left + k * q, rc.top);
        dc->LineTo(rc.left + k * q, mid);
    }
    dc->SelectObject(old);
}

void CQVStatusBar::OnTimer(UINT_PTR id)
{
    if (id == kStatusClockTimer) {
        RedrawPane(PANE_CLOCK);
        // A first connection brings the indexes into the master list after
        // the bar was made: the panes bind to them once they are there.
        if (!m_settings.m_bBound) {
            m_settings.BindIndexPanes();
            // Binding can affect several panes, so the whole bar is redrawn; m_bBound then ends
            // the attempts.
            if (m_settings.m_bBound)
                Invalidate(FALSE);
        }
        return;
    }
    if (id >= kStatusRotationTimer && id < kStatusRotationTimer + kIndexPaneCount) {
        const int i = static_cast<int>(id - kStatusRotationTimer);
        if (static_cast<uint32_t>(i) > m_settings.m_nIndexPanes)
            return;
        // When the pane cannot rotate, its timer ends here; rotationOn is left unchanged.
        if (!m_settings.RotatePane(i)) {
            KillTimer(id);
            return;
        }
        RedrawPane(PANE_INDEX1 + i);
        return;
    }
    CWnd::OnTimer(id);
}

void CQVStatusBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (!Ready())
        return;
    const int id = PaneFromPoint(point);
    if (id < 0)
        return;
    m_nLastClicked = id;
    IMainFrameServices* main = GetMainFrameServices();
    if (!main)
        return;
    if (id >= PANE_INDEX1 && id < PANE_INDEX1 + kIndexPaneCount) {
        // Cycle 0 leaves the chart's cycle alone during the call; cycle 1 is set afterwards
        // through the returned chart, if there is one.
        if (CSecurities* s = m_settings.m_panes[id - PANE_INDEX1].security)
            if (IChartCycle* chart = main->ShowSecurityInChart(s, 0, 0, std::string(), 0))
                chart->SetCycle(1);
    } else if (id == PANE_ALERT) {
        main->ShowAlertWindows();
    } else if (id == PANE_TEXT3) {
        main->ShowCommInfoWindow();
    } else if (id == PANE_RECEIVE) {
        main->ShowDriverWindow();
    }
}

void CQVStatusBar::OnRButtonUp(UINT flags, CPoint point)
{
    if (!Ready())
        return;
    const int id = PaneFromPoint(point);
    // Also covers -1, a click outside the panes: only index panes have a menu.
    if (id < PANE_INDEX1 || id >= PANE_INDEX1 + kIndexPaneCount)
        return;
    // Must be set before the menu opens, because OnCommand learns from it which pane was meant.
    m_nLastClicked = id;
    const SIndexPane& pane = m_settings.m_panes[id - PANE_INDEX1];
    CMenu menu;
    menu.CreatePopupMenu();
    const uint32_t shown = m_settings.m_nIndexPanes;
    menu.AppendMenu(MF_STRING | (shown == 2 ? MF_CHECKED : 0), ID_STATUS_SHOW2, "显示2个品种");
    menu.AppendMenu(MF_STRING | (shown == 3 ? MF_CHECKED : 0), ID_STATUS_SHOW3, "显示3个品种");
    menu.AppendMenu(MF_STRING | (shown == 4 ? MF_CHECKED : 0), ID_STATUS_SHOW4, "显示4个品种");
    menu.AppendMenu(MF_SEPARATOR);
    if (CSecuritiesList* list = m_settings.m_pSecurities) {
        // The command range has room for 100 markets, 7201 to 7300; further ones are left out so
        // that their ids cannot run past it.
        const int markets = std::min(list->GetMarketCount(), static_cast<int>(ID_STATUS_MARKET_LAST - ID_STATUS_MARKET_FIRST + 1));
        for (int m = 0; m < markets; ++m) {
            CSecMarket* market = list->GetMarketAt(m);
            // A skipped market still uses up its number. If market 2 is left out, market 3 keeps
            // id 7204, so OnCommand can turn the id straight back into a list position.
            if (!market || market->m_strCode.find('$') != std::string::npos)
                continue;
            // The test for a bound security comes first, since otherwise a market without an index
            // would match an empty pane and be checked.
            const bool checked = pane.security && market->GetIndexSecurity() == pane.security;
            menu.AppendMenu(MF_STRING | (checked ? MF_CHECKED : 0), ID_STATUS_MARKET_FIRST + m, market->m_strName);
        }
    }
    menu.AppendMenu(MF_SEPARATOR);
    // A pane that rotates takes its securities from its list, so choosing a single one is greyed
    // out until rotation is off.
    menu.AppendMenu(MF_STRING | (pane.rotationOn ? MF_GRAYED : 0), ID_STATUS_CHANGE, "更换品种");
    menu.AppendMenu(MF_STRING | (pane.rotationOn ? MF_CHECKED : 0), ID_STATUS_ROTATE, "动态监控");
    menu.AppendMenu(MF_STRING, ID_STATUS_SETUP, "设置");
    CPoint screen = point;
    // TrackPopupMenu expects screen coordinates, while the click came in client coordinates.
    ClientToScreen(&screen);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL CQVStatusBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Outside 0 to kIndexPaneCount - 1 when nothing was clicked yet or the last click was on
    // another kind of pane.
    const int i = m_nLastClicked - PANE_INDEX1;
    const bool paneKnown = i >= 0 && i < kIndexPaneCount;
    if (id >= ID_STATUS_SHOW2 && id <= ID_STATUS_SHOW4) {
        // The ids are laid out so that the difference is the pane count: 23213 gives 2, 23215
        // gives 4. This concerns the whole bar, so it is handled before a known pane is required.
        m_settings.m_nIndexPanes = id - 23211;
        RecalcLayout();
        for (uint32_t k = 0; k < m_settings.m_nIndexPanes; ++k)
            m_settings.SetPaneSecurity(m_settings.m_panes[k].security, static_cast<int>(k));
        Invalidate(FALSE);
        m_settings.SetModified();
        return TRUE;
    }
    if (!paneKnown)
        return CWnd::OnCommand(wParam, lParam);
    SIndexPane& pane = m_settings.m_panes[i];
    if (id >= ID_STATUS_MARKET_FIRST && id <= ID_STATUS_MARKET_LAST) {
        CSecuritiesList* list = m_settings.m_pSecurities;
        const int m = static_cast<int>(id - ID_STATUS_MARKET_FIRST);
        // The position is checked against the list again, so an id beyond the present count gives
        // no market rather than a bad access.
        CSecMarket* market = list && m < list->GetMarketCount() ? list->GetMarketAt(m) : nullptr;
        CSecurities* index = market ? market->GetIndexSecurity() : nullptr;
        if (!index) {
            QVMessageBox(LoadResString(63615), MB_OK); // "该市场无指数"
            return TRUE;
        }
        m_settings.SetPaneSecurity(index, i);
        RedrawPane(m_nLastClicked);
        m_settings.SetModified();
        return TRUE;
    }
    switch (id) {
    case ID_STATUS_CHANGE:
        // Without a picker, or when it returns null, the command counts as handled and the pane
        // keeps its security.
        if (m_picker)
            if (CSecurities* chosen = m_picker()) {
                m_settings.SetPaneSecurity(chosen, i);
                RedrawPane(m_nLastClicked);
                m_settings.SetModified();
            }
        return TRUE;
    case ID_STATUS_ROTATE:
        pane.rotationOn = pane.rotationOn ? 0 : 1;
        // Switching on begins again at the first entry of the list; switching off leaves the pane
        // at the security it last showed.
        if (pane.rotationOn) {
            StartRotation(i);
        } else {
            KillTimer(kStatusRotationTimer + i);
            RedrawPane(m_nLastClicked);
        }
        m_settings.SetModified();
        return TRUE;
    case ID_STATUS_SETUP:
        // The callback edits the pane in place, so its list and interval may both be different
        // afterwards.
        if (m_setup && m_setup(pane)) {
            pane.rotationPos = 0;
            if (pane.rotationOn) {
                // The old timer must go first: StartRotation sets none for an emptied list, and
                // the former one would run on.
                KillTimer(kStatusRotationTimer + i);
                StartRotation(i);
            }
            RedrawPane(m_nLastClicked);
        }
        m_settings.SetModified();
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}
