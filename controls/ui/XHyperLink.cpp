/*
 * Draws a static as a link and follows it on a click. PreSubclassWindow settles text, target, size
 * and cursor once the window exists. m_bOverControl carries the hover state: OnMouseMove sets it
 * and starts a timer, OnTimer clears it once the cursor has left, and OnPaint takes colour and
 * underline from it. OnClicked goes through GotoURL, whose result above 32 marks the link as
 * visited.
 */
#include "controls/ui/XHyperLink.h"

#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WebUrlOpener.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace {

// The shell's open results the callers read: above 32 is success.
constexpr int kOpened = 42;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

} // namespace

UINT WM_XHYPERLINK_CLICKED()
{
    // One message of the program's own range, fixed for the run.
    static const UINT message = WM_APP + 0x3A1;
    return message;
}

CXHyperLink::CXHyperLink() = default;

CXHyperLink::~CXHyperLink() = default;

int CXHyperLink::GotoURL(const std::string& url, int, BOOL)
{
    if (url.empty())
        return kFileNotFound;
    return OpenLinkUrl(url) ? kOpened : kNoAssociation;
}

void CXHyperLink::SetURL(const std::string& url)
{
    m_strURL = url;
    // Without a window the target is only stored; PreSubclassWindow does the rest later.
    if (!IsWindow())
        return;
    // Measures the window text, not the target, so a new target alone does not change the width.
    FitToText();
    if (m_bToolTip)
        GetWidget()->setToolTip(ToQString(m_strURL));
}

void CXHyperLink::PreSubclassWindow()
{
    ModifyStyle(0, SS_NOTIFY);
    // Text and target stand in for each other when one is empty. This must happen before
    // FitToText, which measures the window text.
    if (m_strURL.empty())
        m_strURL = GetWindowText();
    if (GetWindowText().empty())
        SetWindowText(m_strURL);
    FitToText();
    m_hLinkCursor = LoadCursor(IDC_HAND);
    if (m_bToolTip)
        GetWidget()->setToolTip(ToQString(m_strURL));
    // Without tracking, Qt reports moves only while a button is held, and the hover state would
    // not start.
    GetWidget()->setMouseTracking(true);
}

void CXHyperLink::FitToText()
{
    if (!m_bAdjustToFit || !IsWindow())
        return;
    QFont font = GetWidget()->font();
    font.setUnderline(true);
    const QSize text = QFontMetrics(font).size(Qt::TextSingleLine, ToQString(GetWindowText()));
    GetWidget()->setMinimumSize(text);
    CRect rc;
    GetWindowRect(&rc);
    // MoveWindow takes coordinates of the parent, while GetWindowRect gives those of the screen.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rc);
    // The control shrinks towards the side its text is aligned to. With a text 80 wide in a
    // control at left 10, 200 wide, the new width is 82; left stays 10, becomes 10 + 118 / 2 = 69
    // when centred, or 210 - 82 = 128 when right-aligned.
    const int width = text.width() + 2;
    const int height = (GetStyle() & SS_CENTERIMAGE) ? rc.Height() : text.height() + 2;
    int left = rc.left;
    if ((GetStyle() & SS_TYPEMASK) == SS_CENTER)
        left = rc.left + (rc.Width() - width) / 2;
    else if ((GetStyle() & SS_TYPEMASK) == SS_RIGHT)
        left = rc.right - width;
    MoveWindow(left, rc.top, width, height);
}

void CXHyperLink::OnPaint()
{
    CPaintDC dc(this);
    const CRect rc = GetClientRect();
    if (m_crBackground == 0xFFFFFFFF) {
        // No colour of its own: the face of the dialog it sits on.
        const QColor face = GetWidget()->palette().color(QPalette::Window);
        dc.FillSolidRect(rc, RGB(face.red(), face.green(), face.blue()));
    } else {
        dc.FillSolidRect(rc, m_crBackground);
    }
    CFont font;
    // The underline is set in a copy of the control's font made for this paint, so it can follow
    // the hover state.
    LOGFONT lf = GetLogFont();
    lf.lfUnderline = Underlined() ? 1 : 0;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // Hover wins over visited, and visited over the plain link colour.
    dc.SetTextColor(m_bOverControl ? m_crHoverColour : m_bVisited ? m_crVisitedColour : m_crLinkColour);
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
    if ((GetStyle() & SS_TYPEMASK) == SS_CENTER)
        format |= DT_CENTER;
    else if ((GetStyle() & SS_TYPEMASK) == SS_RIGHT)
        format |= DT_RIGHT;
    CRect text = rc;
    dc.DrawText(GetWindowText(), &text, format);
    // The local font must be out of the DC before it is destroyed at the end of this function.
    dc.SelectObject(old);
}

BOOL CXHyperLink::OnClicked()
{
    m_bOverControl = FALSE;
    // With m_bGotoOnClick off, 33 counts as success: the link turns visited without a beep, and
    // the parent can act on the message. A failed open clears an earlier visited state.
    const int result = m_bGotoOnClick ? GotoURL(m_strURL, SW_SHOW, m_bOpenNew) : 33;
    m_bVisited = result > 32;
    if (!m_bVisited)
        QApplication::beep();
    Invalidate();
    if (m_bNotifyParent)
        if (CWnd* parent = GetParent(); parent && parent->IsWindow())
            parent->SendMessage(WM_XHYPERLINK_CLICKED(), GetDlgCtrlID(), 0);
    return TRUE;
}

void CXHyperLink::OnMouseMove(UINT flags, CPoint point)
{
    CPaintedStatic::OnMouseMove(flags, point);
    if (m_bOverControl)
        return;
    m_bOverControl = TRUE;
    Invalidate();
    // The timer polls for the mouse leaving. The early return above keeps further moves from
    // starting it again. m_nTimerID must not change while it runs, or OnTimer would no longer
    // recognise it.
    SetTimer(m_nTimerID, 100);
}

void CXHyperLink::OnTimer(UINT_PTR id)
{
    if (id != m_nTimerID) {
        CPaintedStatic::OnTimer(id);
        return;
    }
    CPoint p(QCursor::pos().x(), QCursor::pos().y());
    ScreenToClient(&p);
    if (GetClientRect().PtInRect(p))
        return;
    m_bOverControl = FALSE;
    KillTimer(m_nTimerID);
    Invalidate();
}

BOOL CXHyperLink::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (m_hLinkCursor) {
        SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return CPaintedStatic::OnSetCursor(wnd, hitTest, message);
}

BOOL CXHyperLink::DestroyWindow()
{
    if (IsWindow())
        KillTimer(m_nTimerID);
    return CPaintedStatic::DestroyWindow();
}
