/*
 * Paints a static as its window text over a solid fill, with colours and font held in members. The
 * setters store a value and repaint only if the window exists, so they can be called before it is
 * created. The font calls all end in SetFontIndirect, which makes the font that OnPaint selects.
 */
#include "controls/ui/ColorStatic.h"

#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"

CColorStatic::CColorStatic() : m_crBackground(GetSysColor(COLOR_BTNFACE)) {}

void CColorStatic::SetBkColor(COLORREF colour)
{
    m_crBackground = colour;
    m_bBkSet = TRUE;
    if (IsWindow())
        Invalidate();
}

void CColorStatic::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    if (IsWindow())
        Invalidate();
}

void CColorStatic::SetFontPoint(int sizeTenths, const std::string& face, BOOL redraw)
{
    LOGFONT lf;
    lf.lfHeight = sizeTenths;
    lf.lfFaceName = face;
    SetFontIndirect(lf, redraw);
}

void CColorStatic::SetFont(CFont* font, BOOL redraw)
{
    // A null font leaves the present one in place.
    if (font)
        SetFontIndirect(font->LogFont(), redraw);
}

void CColorStatic::SetFontIndirect(const LOGFONT& lf, BOOL redraw)
{
    // The height is read as tenths of a point, as the point-font call takes it.
    auto font = std::make_unique<CFont>();
    if (lf.lfHeight <= 0 || !font->CreatePointFont(lf.lfHeight, lf.lfFaceName)) {
        m_pFont.reset();
        return;
    }
    // The point-font call takes only a height and a face, so its result is copied, given the
    // weight, italic and underline of lf, and made again.
    LOGFONT made = font->LogFont();
    made.lfWeight = lf.lfWeight;
    made.lfItalic = lf.lfItalic;
    made.lfUnderline = lf.lfUnderline;
    font = std::make_unique<CFont>();
    if (!font->CreateFontIndirect(&made)) {
        m_pFont.reset();
        return;
    }
    m_pFont = std::move(font);
    if (redraw && IsWindow())
        Invalidate();
}

void CColorStatic::OnPaint()
{
    CPaintDC dc(this);
    const CRect rc = GetClientRect();
    dc.FillSolidRect(rc, BackgroundNow());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    CFont* old = m_pFont ? dc.SelectObject(m_pFont.get()) : nullptr;
    CRect box = rc;
    dc.DrawText(GetWindowText(), &box, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    if (old)
        dc.SelectObject(old);
}
