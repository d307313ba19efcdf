/*
 * Paints a tool bar as one header band through a CFlickerFree context. OnSize records the band's
 * rectangle from the parent's width and m_nHeaderHeight, OnPaint adjusts it to the client area,
 * and DrawHeader lays down background, bitmap and caption in that order, each over the last. The
 * fields are read at paint time, except m_nHeaderHeight, which counts at the next OnSize.
 */
#include "controls/ui/HeaderToolbar.h"

#include "controls/gdi/MemoryDC.h"
#include "platform/gui/Dc.h"

#include <algorithm>

CHeaderToolbar::CHeaderToolbar()
{
    m_brBackground.CreateSolidBrush(0x808080);
}

CHeaderToolbar::~CHeaderToolbar() = default;

// Column 0 is exactly start, while the last column, width - 1, still carries a share of start.
// Dividing separately can lose one: 128 to 128 at x = 1 of 3 gives 85 + 42 = 127.
COLORREF CHeaderToolbar::GradientColumn(COLORREF start, COLORREF end, int x, int width)
{
    if (width <= 0)
        return start;
    auto channel = [&](int shift) {
        const long long s = (start >> shift) & 0xFF;
        const long long e = (end >> shift) & 0xFF;
        return static_cast<int>(s * (width - x) / width + e * x / width);
    };
    return RGB(channel(0), channel(8), channel(16));
}

void CHeaderToolbar::OnSize(UINT type, int cx, int cy)
{
    CToolBar::OnSize(type, cx, cy);
    CWnd* parent = GetParent();
    const int width = parent ? parent->GetClientRect().Width() : cx;
    m_rcHeader = CRect(0, 0, width, m_nHeaderHeight + 2);
}

void CHeaderToolbar::DrawHeader(CDC* dc, const CRect& rc)
{
    if (!dc || rc.IsRectEmpty())
        return;
    CFlickerFree mem(dc, &rc); // filled with the target's background colour
    const int width = rc.Width();
    if (m_nFillMode == 1) {
        for (int x = 0; x < width; ++x)
            mem.FillSolidRect(CRect(rc.left + x, rc.top, rc.left + x + 1, rc.bottom),
                              GradientColumn(m_crGradientStart, m_crGradientEnd, x, width));
    } else {
        mem.FillRect(rc, &m_brBackground);
    }
    if (m_pBitmap && !m_pBitmap->isNull()) {
        if (m_bStretch) {
            mem.DrawImage(rc, *m_pBitmap);
        } else {
            const int x = m_nBitmapAlign == 1 ? width / 2 - m_pBitmap->width() / 2
                : m_nBitmapAlign == 2          ? width - m_pBitmap->width()
                                               : 0;
            const int y = m_bVerticalCentre ? rc.Height() / 2 - m_pBitmap->height() / 2 : 0;
            mem.DrawImage(rc.left + x, rc.top + y, *m_pBitmap);
        }
    }
    if (!m_strCaption.empty()) {
        CFont font;
        font.CreatePointFont(m_nFontSize, m_strFontFace);
        CFont* old = mem.SelectObject(&font);
        mem.SetBkMode(TRANSPARENT);
        const UINT format = m_nTextFormat | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
        // Same box as the caption's, moved 2 pixels right and down; drawn first so that the
        // caption covers it.
        CRect shadow(rc.left + 2 + m_nTextMargin, rc.top + 2, rc.right + 2 - m_nTextMargin, rc.bottom + 2);
        mem.SetTextColor(m_crShadow);
        mem.DrawText(m_strCaption, &shadow, format);
        CRect text(rc.left + m_nTextMargin, rc.top, rc.right - m_nTextMargin, rc.bottom);
        mem.SetTextColor(m_crText);
        mem.DrawText(m_strCaption, &text, format);
        // The font dies at the end of this block while mem lives on, so it must be deselected
        // first.
        mem.SelectObject(old);
    }
}

void CHeaderToolbar::OnPaint()
{
    CPaintDC dc(this);
    // The band covers the whole bar, borders included: no frame of its own.
    CRect band = m_rcHeader;
    const CRect client = GetClientRect();
    if (band.IsRectEmpty())
        band = client;
    // Stretches the band down to the client's bottom but leaves a taller band alone.
    band.bottom = std::max(band.bottom, client.bottom);
    DrawHeader(&dc, band);
}
