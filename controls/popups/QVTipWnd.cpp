/*
 * Shows a tip once the mouse has rested on one point of the owner. RequestTip stores the text and
 * starts a timer, OnTimer checks that the cursor has not moved, and ShowTip sizes the window,
 * takes the mouse capture and records itself in g_current. Hide undoes all of this and also stops
 * a tip that is still waiting. Delay, font, current tip and key filter are shared by all
 * instances, and the filter lives as long as at least one instance does.
 */
#include "controls/popups/QVTipWnd.h"

#include <QApplication>
#include <QEvent>

#include "platform/gui/FontFaceMap.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/TextMetrics.h"
#include "platform/text/StringUtil.h"

namespace {

unsigned short g_delay = 500;
CQVTipWnd* g_current = nullptr;
int g_instances = 0;
// The font is built on first use, not during static initialisation.
LOGFONT& tipFont()
{
    static LOGFONT f = DefaultGuiLogFont();
    return f;
}

// Every key event of the GUI thread first hides the tip that shows.
class TipKeyFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Qt sends ShortcutOverride ahead of a key that may be taken as a shortcut, so such keys
        // hide the tip too. Returning false lets the key go on to its target.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && g_current)
            g_current->Hide();
        return false;
    }
};
TipKeyFilter* g_filter = nullptr;

// An empty string gives no lines at all, so an absent title or text adds no height. "a\r\nb" gives
// two lines, and a trailing "\r\n" adds an empty last one.
std::vector<std::string> splitLines(const std::string& s)
{
    std::vector<std::string> out;
    if (s.empty())
        return out;
    size_t start = 0;
    while (true) {
        size_t p = s.find("\r\n", start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 2;
    }
    return out;
}

} // namespace

CQVTipWnd::CQVTipWnd()
{
    // The application object must exist when the first instance is made, as later instances do not
    // install the filter.
    if (g_instances++ == 0 && QCoreApplication::instance()) {
        g_filter = new TipKeyFilter;
        QCoreApplication::instance()->installEventFilter(g_filter);
    }
}

CQVTipWnd::~CQVTipWnd()
{
    if (g_current == this)
        g_current = nullptr;
    DestroyWindow();
    if (--g_instances == 0 && g_filter) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
    }
}

void CQVTipWnd::SetTipDelay(unsigned short ms) { g_delay = ms; }
unsigned short CQVTipWnd::GetTipDelay() { return g_delay; }
void CQVTipWnd::SetTipFont(const LOGFONT& font) { tipFont() = font; }
CQVTipWnd* CQVTipWnd::CurrentTip() { return g_current; }

// The owner has to outlive the tip's use of it: requests and passed clicks go through this
// pointer.
BOOL CQVTipWnd::Create(CWnd* owner)
{
    m_pOwner = owner;
    CFont f;
    f.CreateFontIndirect(&tipFont());
    if (!CreateEx(WS_EX_TOOLWINDOW, "", WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, CRect(0, 0, 10, 10), owner))
        return FALSE;
    SetFont(&f, FALSE);
    return TRUE;
}

void CQVTipWnd::RequestTip(int x, int y, const std::string& title, const std::string& text)
{
    if (!m_bEnabled || !IsWindow() || !m_pOwner)
        return;
    if (!m_pOwner->GetClientRect().PtInRect(CPoint(x, y)))
        return;
    CPoint pt(x, y);
    m_pOwner->ClientToScreen(&pt);
    // Hide leaves m_ptLast alone, so a tip that was dismissed does not return until a request
    // comes for a different point.
    if (pt == m_ptLast)
        return; // the pending or shown tip stays
    m_strTitle = title;
    m_strText = text;
    m_ptLast = pt;
    // Restarting the timer makes the delay count from the latest move.
    KillTimer(kTipTimer);
    SetTimer(kTipTimer, g_delay);
}

void CQVTipWnd::OnTimer(UINT_PTR id)
{
    if (id != kTipTimer)
        return;
    KillTimer(kTipTimer);
    CPoint cursor;
    GetCursorPos(&cursor);
    if (cursor == m_ptLast)
        ShowTip();
}

void CQVTipWnd::ShowTip()
{
    if (g_current && g_current != this)
        g_current->Hide();
    ITextMetricsProvider& tm = TextMetricsProvider();
    // The row height comes from a Chinese sample, not from the lines themselves, so all rows have
    // the same pitch and OnPaint can place them by index.
    m_nLineHeight = tm.TextExtent(tipFont(), "证券").cy + 3;
    std::vector<std::string> lines = splitLines(m_strTitle);
    const size_t titleLines = lines.size();
    for (auto& l : splitLines(m_strText))
        lines.push_back(l);
    int width = 0;
    for (const auto& l : lines)
        width = std::max(width, tm.TextExtent(tipFont(), l).cx);
    const int height = m_nLineHeight * static_cast<int>(lines.size());
    (void)titleLines;
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    CRect rc;
    // Near the right edge the tip slides left: with a screen width of 1920, x 1850 and width 200,
    // right becomes 1900 and left 1700. The 20 pixels held back leave room for the 4 of padding
    // and the default offset of 10 added below.
    rc.right = std::min(m_ptLast.x + width, screenW - 20);
    rc.left = rc.right - width;
    if (rc.left < 0) {
        rc.left = 0;
        rc.right = width;
    }
    rc.top = m_ptLast.y;
    rc.bottom = m_ptLast.y + height;
    rc.InflateRect(4, 2);
    rc.OffsetRect(m_nOffsetX, m_nOffsetY);
    SetWindowPos(this, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The tip is offset from the mouse, so without the capture OnMouseMove would not learn that
    // the mouse has left the hover rectangle.
    SetCapture();
    m_rcHover = CRect(m_ptLast.x - 2, m_ptLast.y - 2, m_ptLast.x + 2, m_ptLast.y + 2);
    g_current = this;
}

void CQVTipWnd::Hide()
{
    if (!IsWindow())
        return;
    const bool shown = IsWindowVisible();
    if (shown)
        ShowWindow(SW_HIDE);
    // Also reached when nothing shows, so Hide cancels a pending tip.
    KillTimer(kTipTimer);
    if (GetCapture() == this)
        ReleaseCapture();
    if (g_current == this)
        g_current = nullptr;
}

void CQVTipWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc = GetClientRect();
    CBrush border(kBorderColour);
    dc.FrameRect(rc, &border);
    rc.DeflateRect(1, 1);
    CFont font;
    font.CreateFontIndirect(&tipFont());
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    int line = 0;
    if (!m_strTitle.empty()) {
        CRect band(rc.left, rc.top, rc.right, rc.top + m_nLineHeight);
        dc.FillSolidRect(band, kTitleColour);
        if (m_bCenterTitle)
            dc.DrawText(m_strTitle, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        else
            dc.TextOut(5, 2, m_strTitle);
        dc.FillSolidRect(CRect(band.left, band.bottom - 1, band.right, band.bottom), kBorderColour);
        rc.top = band.bottom;
        line = 1;
    }
    dc.FillSolidRect(rc, kBodyColour);
    dc.SetBkMode(TRANSPARENT);
    // Under a title, line starts at 1: with a row height of 18 the first text line is drawn at y
    // 20, below the band.
    for (const auto& l : splitLines(m_strText))
        dc.TextOut(5, line++ * m_nLineHeight + 2, l);
    dc.SelectObject(oldFont);
}

void CQVTipWnd::OnMouseMove(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect hover = m_rcHover;
    // PtInRect leaves out the right and bottom edges. For a tip at x 100 the rectangle runs from
    // 98 to 102, and the extra pixel makes 102 count as inside.
    hover.InflateRect(0, 0, 1, 1); // edges included
    if (!hover.PtInRect(screen))
        Hide();
}

// The capture brings clicks meant for the owner here. The tip hides first, which gives up the
// capture, and then the point goes through screen coordinates into the owner's, so the owner
// handles the press as if no tip had been there.
void CQVTipWnd::PassClick(UINT msg, UINT flags, CPoint point)
{
    Hide();
    if (!m_pOwner || !m_pOwner->IsWindow())
        return;
    CPoint p = point;
    ClientToScreen(&p);
    m_pOwner->ScreenToClient(&p);
    m_pOwner->SendMessage(msg, flags, MAKELPARAM(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y)));
}

void CQVTipWnd::OnLButtonDown(UINT flags, CPoint point) { PassClick(WM_LBUTTONDOWN, flags, point); }
void CQVTipWnd::OnRButtonDown(UINT flags, CPoint point) { PassClick(WM_RBUTTONDOWN, flags, point); }
void CQVTipWnd::OnMButtonDown(UINT flags, CPoint point) { PassClick(WM_MBUTTONDOWN, flags, point); }
void CQVTipWnd::OnCancelMode() { Hide(); }

// Covers a window destroyed without Hide, so that g_current is not left pointing at it.
void CQVTipWnd::OnDestroy()
{
    KillTimer(kTipTimer);
    if (g_current == this)
        g_current = nullptr;
}
