/*
 * Lays a tip with the full text over a title that is too narrow for it. Show decides whether the
 * text fits and places the window, and a filter on the parent's widget hides it again, because the
 * tip itself takes no mouse input. Create must have succeeded in storing a parent before Show can
 * do anything.
 */
#include "controls/popups/TitleTip.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/gui/FontFaceMap.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/TextMetrics.h"

// Watches the parent's events on the tip's behalf and does nothing while the tip is hidden. Mouse
// positions arrive in the parent widget's coordinates, the same ones m_rectHover is kept in.
class CTitleTip::ParentWatch : public QObject {
public:
    explicit ParentWatch(CTitleTip* tip) : tip_(tip) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!tip_->IsWindowVisible())
            return false;
        switch (e->type()) {
        case QEvent::MouseMove: {
            const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
            if (!tip_->m_rectHover.PtInRect(CPoint(p.x(), p.y())))
                tip_->Hide();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Leave:
        case QEvent::FocusOut: tip_->Hide(); break;
        default: break;
        }
        return false; // the parent handles the event as ever
    }

private:
    CTitleTip* tip_;
};

CTitleTip::CTitleTip() : m_font(DefaultGuiLogFont()) {}

// The filter comes off the parent's widget before it is deleted.
CTitleTip::~CTitleTip()
{
    if (m_pParent && m_pParent->GetWidget() && m_watch)
        m_pParent->GetWidget()->removeEventFilter(m_watch);
    delete m_watch;
}

// A repeated call is harmless and keeps the first parent. The parent is stored before the window
// is made, so Show can try again with it if creation failed.
BOOL CTitleTip::Create(CWnd* parent)
{
    if (IsWindow())
        return TRUE;
    if (!parent || !parent->IsWindow())
        return FALSE;
    m_pParent = parent;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "", WS_POPUP | WS_BORDER, CRect(0, 0, 0, 0), parent))
        return FALSE;
    // The tip covers the title under the mouse; moves must pass through to the parent or the
    // filter would not see them.
    GetWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!m_watch)
        m_watch = new ParentWatch(this);
    parent->GetWidget()->installEventFilter(m_watch);
    return TRUE;
}

void CTitleTip::Show(const CRect& rectTitle, const std::string& text, int xOffset, const CRect* hover,
                     const LOGFONT* font, COLORREF textColour, COLORREF backColour)
{
    if (!IsWindow() && !Create(m_pParent))
        return;
    // A tip that already shows is left as it is, so new text needs a Hide first.
    if (rectTitle.IsRectEmpty() || IsWindowVisible())
        return;
    m_rectHover = hover ? *hover : rectTitle;
    // Widened by one so that the right and bottom edges count as inside for PtInRect.
    m_rectHover.right += 1;
    m_rectHover.bottom += 1;
    if (!QApplication::activeWindow() && !QApplication::focusWidget())
        return; // only while the program is in front
    m_text = " " + text + " ";
    m_font = font ? *font : m_pParent->GetLogFont();
    m_textColour = textColour;
    m_backColour = backColour;
    ITextMetricsProvider& tm = TextMetricsProvider();
    const int width = tm.TextExtent(m_font, m_text).cx + tm.Metrics(m_font).tmOverhang;
    // With a title from 0 to 100 and an offset of 4, a width of 88 gives 96 against 96 and fits,
    // while 89 brings up the tip.
    if (rectTitle.left + xOffset + width + xOffset <= rectTitle.right - xOffset)
        return; // the text fits: no tip
    CPoint tl(rectTitle.left + xOffset, rectTitle.top);
    m_pParent->ClientToScreen(&tl);
    SetWindowPos(this, tl.x, tl.y, xOffset + width, rectTitle.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CTitleTip::Hide()
{
    if (IsWindow() && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

void CTitleTip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc = GetClientRect();
    // CLR_DEFAULT stands for the system's tooltip colours, looked up at each paint.
    dc.FillSolidRect(rc, m_backColour == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : m_backColour);
    CFont f;
    f.CreateFontIndirect(&m_font);
    dc.SelectObject(&f);
    dc.SetTextColor(m_textColour == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : m_textColour);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, m_text);
}
