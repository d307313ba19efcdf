/*
 * Keeps a label's look in fields and paints from them. The font setters edit m_lf, rebuild m_font
 * from it and redraw; colour setters store and redraw. OnPaint fills the background, flat or in
 * gradient strips, then draws the text either rotated or by static style with an optional raised
 * copy. Blinking is one timer that flips m_bBlinkPhase and invalidates. Clicks arrive from
 * CPaintedStatic through OnClicked, which tells the parent or opens the link. Several settings
 * need an existing window, so create or subclass first.
 */
#include "controls/ui/Label.h"

#include "controls/ui/XHyperLink.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT kBlinkMs = 500;

} // namespace

CLabel::CLabel() : m_crText(GetSysColor(COLOR_WINDOWTEXT)) {}

CLabel::~CLabel() = default;

// The plain background colour: the custom one if set, else the dialog's from the widget's palette,
// else the system's while there is no window. OnPaint also uses it to make blinking text vanish.
COLORREF CLabel::FaceColour() const
{
    if (m_bCustomBrush)
        return m_crBkStart;
    // The face of the dialog the label sits on.
    if (IsWindow()) {
        const QColor face = GetWidget()->palette().color(QPalette::Window);
        return RGB(face.red(), face.green(), face.blue());
    }
    return GetSysColor(COLOR_BTNFACE);
}

void CLabel::PreSubclassWindow()
{
    // Overwrites m_lf as a whole, so font settings made before the window exists are lost here.
    m_lf = GetLogFont();
    RebuildFont();
}

void CLabel::RebuildFont()
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
}

void CLabel::Redraw()
{
    if (!IsWindow())
        return;
    RedrawWindow();
    // A transparent label shows what lies behind it.
    if (CWnd* parent = GetParent()) {
        CRect rc;
        GetWindowRect(&rc);
        parent->ScreenToClient(&rc);
        parent->InvalidateRect(&rc, TRUE);
        parent->UpdateWindow();
    }
}

CLabel& CLabel::SetBkColor(COLORREF start, COLORREF end, BOOL gradient)
{
    m_crBkStart = start;
    m_crBkEnd = end;
    m_bGradient = gradient;
    m_bCustomBrush = !gradient;
    Redraw();
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    Redraw();
    return *this;
}

CLabel& CLabel::SetText(const std::string& text)
{
    // The text is held by the window alone; a call before creation changes nothing.
    if (IsWindow()) {
        SetWindowText(text);
        Redraw();
    }
    return *this;
}

CLabel& CLabel::SetBold(BOOL bold)
{
    m_lf.lfWeight = bold ? 700 : 400;
    RebuildFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetFaceName(const std::string& face, BYTE charSet)
{
    m_lf.lfFaceName = face;
    m_lf.lfCharSet = charSet;
    RebuildFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetUnderline(BOOL underline)
{
    m_lf.lfUnderline = underline ? 1 : 0;
    RebuildFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetItalic(BOOL italic)
{
    m_lf.lfItalic = italic ? 1 : 0;
    RebuildFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetPointSize(int points)
{
    // A temporary font turns points into a logical height: 12 points go in as 120 tenths. Taking
    // just height and width from it keeps weight, italics, underline and angle in m_lf.
    CFont point;
    point.CreatePointFont(points * 10, m_lf.lfFaceName);
    m_lf.lfHeight = point.LogFont().lfHeight;
    m_lf.lfWidth = point.LogFont().lfWidth;
    RebuildFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetSunkenEdge(BOOL sunken)
{
    if (IsWindow()) {
        if (sunken)
            GetWidget()->setStyleSheet("border: 1px inset gray;");
        else
            GetWidget()->setStyleSheet({});
    }
    return *this;
}

CLabel& CLabel::SetBorderStyle(BOOL border)
{
    if (IsWindow())
        ModifyStyle(border ? 0 : WS_BORDER, border ? WS_BORDER : 0);
    return *this;
}

CLabel& CLabel::SetTransparentStyle(BOOL transparent)
{
    m_bTransparent = transparent;
    if (IsWindow())
        GetWidget()->setAttribute(Qt::WA_TranslucentBackground, true);
    Redraw();
    return *this;
}

// Both blink modes share kBlinkTimer, so each starter calls this before setting it again.
void CLabel::StopBlink()
{
    if (m_bTimerRunning && IsWindow())
        KillTimer(kBlinkTimer);
    m_bTimerRunning = false;
}

CLabel& CLabel::BlinkText(BOOL blink)
{
    StopBlink();
    if (blink) {
        m_bBlinkPhase = false;
        m_bTimerRunning = IsWindow() && SetTimer(kBlinkTimer, kBlinkMs) != 0;
        m_nBlinkMode = BlinkModeText;
    } else {
        m_nBlinkMode = BlinkNone;
    }
    return *this;
}

CLabel& CLabel::BlinkBackground(BOOL blink)
{
    StopBlink();
    if (blink) {
        m_bBlinkPhase = false;
        m_bTimerRunning = IsWindow() && SetTimer(kBlinkTimer, kBlinkMs) != 0;
        m_nBlinkMode = BlinkModeBackground;
    }
    return *this;
}

// SS_NOTIFY must be on for a click to reach OnClicked, see CPaintedStatic::OnLButtonUp. URL and
// mail links share m_nLinkKind, so the later call wins.
CLabel& CLabel::SetUrlLink(BOOL link, BOOL notifyParent)
{
    m_nLinkKind = link ? LinkURL : LinkNone;
    m_bNotifyParent = notifyParent;
    if (IsWindow())
        ModifyStyle(link ? 0 : SS_NOTIFY, link ? SS_NOTIFY : 0);
    return *this;
}

CLabel& CLabel::SetMailtoLink(BOOL link, BOOL notifyParent)
{
    m_nLinkKind = link ? LinkMailto : LinkNone;
    m_bNotifyParent = notifyParent;
    if (IsWindow())
        ModifyStyle(link ? 0 : SS_NOTIFY, link ? SS_NOTIFY : 0);
    return *this;
}

CLabel& CLabel::SetLinkTarget(const std::string& target)
{
    m_strLinkTarget = target;
    return *this;
}

CLabel& CLabel::SetCursorForLink(HCURSOR cursor)
{
    m_hCursor = cursor;
    return *this;
}

CLabel& CLabel::SetRaisedText(BOOL raised, BOOL direction)
{
    m_bRaised = raised;
    m_bRaisedDirection = direction;
    Redraw();
    return *this;
}

CLabel& CLabel::SetRaisedTextColor(COLORREF colour)
{
    m_crHighlight = colour;
    Redraw();
    return *this;
}

CLabel& CLabel::SetTextAngle(int degrees, BOOL rotate)
{
    // Tenths of a degree: 90 is stored as 900.
    m_lf.lfEscapement = m_lf.lfOrientation = degrees * 10;
    m_bRotated = rotate;
    RebuildFont();
    Redraw();
    return *this;
}

CLabel& CLabel::SetLogFont(const LOGFONT& lf)
{
    m_lf = lf;
    RebuildFont();
    Redraw();
    return *this;
}

int CLabel::GradientSteps(int width)
{
    return std::max(1, std::min(100, width));
}

// Whole-pixel steps, with the last one absorbing the remainder: width 250 gives 100 steps of 2
// pixels, step 99 starts at 198 and runs to 250.
int CLabel::GradientStepLeft(int width, int step)
{
    const int steps = GradientSteps(width);
    return step >= steps ? width : step * (width / steps);
}

COLORREF CLabel::GradientStepColour(COLORREF start, COLORREF end, int step, int steps)
{
    auto channel = [&](int shift) {
        const int from = static_cast<int>((start >> shift) & 0xFF);
        const int to = static_cast<int>((end >> shift) & 0xFF);
        // From 0 to 255 in 100 steps delta is 65280 / 100 = 652, so step 99 gives 64548 >> 8 =
        // 252, just short of the end colour. The max guards against a zero step count.
        const int delta = (to - from) * 256 / std::max(1, steps);
        return std::clamp((from * 256 + delta * step) >> 8, 0, 255);
    };
    return RGB(channel(0), channel(8), channel(16));
}

UINT CLabel::TextFormat(DWORD style, const std::string& text)
{
    UINT format;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT; break;
    default: format = DT_LEFT | DT_WORDBREAK; break;
    }
    if (text.find('\t') != std::string::npos)
        format |= DT_EXPANDTABS;
    // This style replaces the format chosen above, alignment and tab flag included. DT_VCENTER
    // takes effect with DT_SINGLELINE, so text with a line break is centred just horizontally.
    if (style & SS_CENTERIMAGE) {
        format = DT_CENTER;
        if (text.find("\r\n") == std::string::npos)
            format |= DT_VCENTER | DT_SINGLELINE;
    }
    return format | DT_NOPREFIX;
}

void CLabel::OnPaint()
{
    CPaintDC dc(this);
    const CRect rc = GetClientRect();
    const std::string text = GetWindowText();
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&m_font);
    if (!m_bTransparent) {
        if (m_bGradient) {
            const int steps = GradientSteps(rc.Width());
            for (int i = 0; i < steps; ++i)
                dc.FillSolidRect(CRect(rc.left + GradientStepLeft(rc.Width(), i), rc.top,
                                       rc.left + GradientStepLeft(rc.Width(), i + 1), rc.bottom),
                                 GradientStepColour(m_crBkStart, m_crBkEnd, i, steps));
        } else {
            dc.FillSolidRect(rc, FaceColour());
        }
    }
    COLORREF textColour = m_crText;
    if (m_nBlinkMode == BlinkModeText && !m_bBlinkPhase)
        textColour = FaceColour();
    dc.SetTextColor(textColour);
    if (m_bRotated) {
        // Rotated about the centre, on the baseline, as the font's escapement says.
        QPainter* p = dc.GetPainter();
        if (p) {
            p->save();
            p->setFont(m_font.ToQFont());
            p->setPen(ToQColor(textColour));
            p->translate(rc.CenterPoint().x, rc.CenterPoint().y);
            // Escapement counts anticlockwise in tenths of a degree and Qt rotates clockwise in
            // degrees: 900 becomes -90.
            p->rotate(-m_lf.lfEscapement / 10.0);
            p->drawText(QPointF(0, 0), ToQString(text));
            p->restore();
        }
    } else {
        const UINT format = TextFormat(GetStyle(), text);
        CRect box = rc;
        dc.DrawText(text, &box, format);
        // The raised copy goes over the first one, a pixel down and right, or up and left when the
        // direction is off, so the first remains as an edge around it.
        if (m_bRaised) {
            const int offset = m_bRaisedDirection ? 1 : -1;
            CRect raised = rc;
            raised.OffsetRect(offset, offset);
            dc.SetTextColor(m_crHighlight);
            dc.DrawText(text, &raised, format);
        }
    }
    dc.SelectObject(oldFont);
}

void CLabel::OnTimer(UINT_PTR id)
{
    if (id != kBlinkTimer) {
        CPaintedStatic::OnTimer(id);
        return;
    }
    m_bBlinkPhase = !m_bBlinkPhase;
    Invalidate();
}

// Returns TRUE on each path, so the base class does not add its own STN_CLICKED. With
// notify-parent set the label opens nothing itself; the parent gets LABEL_CLICKED and decides. A
// URL link falls back to the label's text when no target is set, a mail link uses the text in
// either case.
BOOL CLabel::OnClicked()
{
    if (m_bNotifyParent) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LABEL_CLICKED), reinterpret_cast<LPARAM>(this));
        return TRUE;
    }
    if (m_nLinkKind == LinkURL)
        CXHyperLink::GotoURL(m_strLinkTarget.empty() ? GetWindowText() : m_strLinkTarget);
    else if (m_nLinkKind == LinkMailto)
        CXHyperLink::GotoURL("mailto:" + GetWindowText());
    return TRUE;
}

BOOL CLabel::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // A cursor set by SetCursorForLink wins over the base class, link or not.
    if (m_hCursor) {
        SetCursor(m_hCursor);
        return TRUE;
    }
    return CPaintedStatic::OnSetCursor(wnd, hitTest, message);
}
