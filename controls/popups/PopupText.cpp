/*
 * Runs a small text popup on two timers. Create makes an empty window, SetText measures the text
 * and resizes it, and ShowDelayed starts the timers that OnTimer answers by showing or cancelling.
 * SetText before Create just stores the text without sizing anything.
 */
#include "controls/popups/PopupText.h"

#include <QApplication>

#include "platform/gui/GuiApp.h"
#include "platform/gui/TextMetrics.h"

BOOL CPopupText::Create(CPoint point, CWnd* parent, UINT style, UINT id)
{
    m_pParent = parent;
    m_style = style;
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "", WS_POPUP | WS_BORDER, CRect(point, CSize(0, 0)), parent, id);
}

void CPopupText::SetText(const std::string& text)
{
    m_text = text;
    if (!IsWindow())
        return;
    CDC measure;
    CFont f;
    f.CreateFontIndirect(&GetLogFont());
    measure.SelectObject(&f);
    CRect rc(0, 0, 0, 0);
    measure.DrawText(text, &rc, DT_CALCRECT);
    CRect win;
    GetWindowRect(&win);
    const int w = rc.Width() + 2 * m_nMarginX, h = rc.Height() + 2 * m_nMarginY;
    // With JUSTIFYRIGHT the left edge moves instead: a right edge at 500 and a new width of 120
    // give left 380.
    const int left = (m_style & JUSTIFYRIGHT) ? win.right - w : win.left;
    SetWindowPos(nullptr, left, win.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

void CPopupText::ShowDelayed(UINT ms)
{
    m_bCancelled = FALSE;
    // The watch starts before the popup shows, so a mouse that leaves during the delay cancels the
    // pending show as well.
    SetTimer(kWatchTimer, 200);
    if (ms == 0) {
        ShowWindow(SW_SHOWNA);
        UpdateWindow();
    } else {
        SetTimer(kShowTimer, ms);
    }
}

void CPopupText::Cancel()
{
    KillTimer(kShowTimer);
    KillTimer(kWatchTimer);
    ShowWindow(SW_HIDE);
}

void CPopupText::OnTimer(UINT_PTR id)
{
    if (id == kShowTimer) {
        KillTimer(kShowTimer);
        ShowWindow(SW_SHOWNA);
        return;
    }
    if (id == kWatchTimer) {
        CPoint cursor;
        GetCursorPos(&cursor);
        CRect mine, parent;
        GetWindowRect(&mine);
        if (m_pParent)
            m_pParent->GetWindowRect(&parent);
        if (!mine.PtInRect(cursor) && !parent.PtInRect(cursor)) {
            Cancel();
            // Set after Cancel, which does not touch the flag, so it tells a mouse that left from
            // a click or a caller's Cancel.
            m_bCancelled = TRUE;
        }
    }
}

void CPopupText::OnPaint()
{
    CPaintDC dc(this);
    CRect rc = GetClientRect();
    dc.FillSolidRect(rc, GetSysColor(COLOR_INFOBK));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.DrawText(m_text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
