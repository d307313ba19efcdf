/*
 * Draws a progress bar whose look derives from one base colour. ComputeShades makes the lighter,
 * darker and shadow colours, CreatePens turns them into pens, and the two must run in that order
 * whenever the colour changes, as the constructor and SetBarColor do. Range and position are
 * stored as given and trigger a repaint; OnPaint asks BarRight for the bar's right edge, fills up
 * to it with the lightest shade and lets DrawShading add the edges.
 */
#include "controls/ui/MacProgressCtrl.h"

#include "controls/gdi/MemoryDC.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"

#include <algorithm>

namespace {

constexpr BYTE kShadeAmount = 51;

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

} // namespace

CMacProgressCtrl::CMacProgressCtrl() : m_crColor(GetSysColor(COLOR_HIGHLIGHT))
{
    ComputeShades();
    CreatePens();
}

CMacProgressCtrl::~CMacProgressCtrl()
{
    DeletePens();
}

COLORREF CMacProgressCtrl::Lighten(COLORREF colour, BYTE amount)
{
    auto up = [&](int shift) {
        const int v = Channel(colour, shift);
        return v + amount <= 255 ? v + amount : v;
    };
    return RGB(up(0), up(8), up(16));
}

COLORREF CMacProgressCtrl::Darken(COLORREF colour, BYTE amount)
{
    auto down = [&](int shift) {
        const int v = Channel(colour, shift);
        return v >= amount ? v - amount : v;
    };
    return RGB(down(0), down(8), down(16));
}

void CMacProgressCtrl::ComputeShades()
{
    // A channel near the bound stops changing: 180 becomes 231 in m_crL1 and stays 231 in m_crL2
    // and m_crL3, since 282 would pass 255.
    m_crL1 = Lighten(m_crColor, kShadeAmount);
    m_crL2 = Lighten(m_crL1, kShadeAmount);
    m_crL3 = Lighten(m_crL2, kShadeAmount);
    m_crD1 = Darken(m_crColor, kShadeAmount);
    m_crD2 = Darken(m_crD1, kShadeAmount);
    m_crS1 = GetSysColor(COLOR_3DDKSHADOW);
    m_crS3 = GetSysColor(COLOR_BTNSHADOW);
    auto half = [&](int shift) {
        const int s3 = Channel(m_crS3, shift);
        const int s1 = Channel(m_crS1, shift);
        // Halving rounds down, toward minus infinity.
        const int diff = s1 - s3;
        // Channels 160 and 105 differ by -55, which gives -28 and so 132; plain integer division
        // would give -27 and 133.
        return s3 + (diff >= 0 ? diff / 2 : -((-diff + 1) / 2));
    };
    m_crS2 = RGB(half(0), half(8), half(16));
}

void CMacProgressCtrl::CreatePens()
{
    // Frees the old pens first, so the method can be called again after a colour change.
    DeletePens();
    m_penC.CreatePen(PS_SOLID, 1, m_crColor);
    m_penL1.CreatePen(PS_SOLID, 1, m_crL1);
    m_penL2.CreatePen(PS_SOLID, 1, m_crL2);
    m_penD1.CreatePen(PS_SOLID, 1, m_crD1);
    m_penD2.CreatePen(PS_SOLID, 1, m_crD2);
    m_penS1.CreatePen(PS_SOLID, 1, m_crS1);
    m_penS2.CreatePen(PS_SOLID, 1, m_crS2);
    m_penS3.CreatePen(PS_SOLID, 1, m_crS3);
}

void CMacProgressCtrl::DeletePens()
{
    for (CPen* pen : {&m_penC, &m_penL1, &m_penL2, &m_penD1, &m_penD2, &m_penS1, &m_penS2, &m_penS3})
        if (pen->IsCreated())
            pen->DeleteObject();
}

void CMacProgressCtrl::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    if (IsWindow())
        Invalidate();
}

void CMacProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = m_nLower;
    upper = m_nUpper;
}

int CMacProgressCtrl::SetPos(int position)
{
    const int previous = m_nPos;
    // Kept unclamped; BarRight limits it when painting, so GetPos returns what was set.
    m_nPos = position;
    if (IsWindow())
        Invalidate();
    return previous;
}

void CMacProgressCtrl::SetBarColor(COLORREF colour)
{
    m_crColor = colour;
    ComputeShades();
    CreatePens();
    if (IsWindow())
        Invalidate();
}

int CMacProgressCtrl::BarRight(int left, int width, int lower, int upper, int position)
{
    // Equal bounds leave the length undefined: the bar is empty, as before the start.
    if (upper == lower)
        return left;
    // Works for reversed bounds too, where span and done are both negative: 100 down to 0 at 75
    // over 200 pixels gives -25 * 200 / -100 = 50. The 64-bit type keeps the differences and the
    // product from overflowing.
    const long long span = static_cast<long long>(upper) - lower;
    const long long done = std::clamp<long long>(static_cast<long long>(position) - lower, span < 0 ? span : 0,
                                                 span < 0 ? 0 : span);
    return left + static_cast<int>(done * width / span);
}

LRESULT CMacProgressCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PROGRESS_STEP) {
        if (CWnd* parent = GetParent())
            parent->SendMessage(msg, wParam, lParam);
        return 1;
    }
    // OnPaint fills the whole client area, so erasing first would just flicker.
    if (msg == WM_ERASEBKGND)
        return 1;
    return CWnd::WindowProc(msg, wParam, lParam);
}

void CMacProgressCtrl::OnPaint()
{
    CPaintDC paint(this);
    const CRect client = GetClientRect();
    CFlickerFree dc(&paint, &client);
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
    CRect bar = client;
    bar.right = BarRight(client.left, client.Width(), m_nLower, m_nUpper, m_nPos);
    // An empty bar must skip the shading, whose lines would still mark the left edge.
    if (bar.right == bar.left)
        return;
    CBrush light(m_crL3);
    dc.FillRect(bar, &light);
    DrawShading(dc, bar);
}

// Rows from the top use m_penD1, m_penC, m_penL1, m_penL2 and from the bottom m_penD2, m_penD1,
// m_penC, m_penL1, m_penL2, with the lightest fill left between. Below nine rows the two groups
// overlap and the later pen wins, so the order of the blocks matters.
void CMacProgressCtrl::DrawShading(CDC& dc, const CRect& bar)
{
    const int l = bar.left, t = bar.top, r = bar.right, b = bar.bottom;
    CPen* old = dc.SelectObject(&m_penL1);
    dc.MoveTo(l + 2, b - 4);
    dc.LineTo(r - 2, b - 4);
    dc.MoveTo(l + 2, t + 2);
    dc.LineTo(r - 2, t + 2);
    dc.SetPixel(l + 1, b - 3, m_crL1);
    dc.SetPixel(l + 1, t + 1, m_crL1);

    dc.SelectObject(&m_penL2);
    dc.MoveTo(l + 2, b - 5);
    dc.LineTo(r - 3, b - 5);
    dc.LineTo(r - 3, t + 3);
    dc.LineTo(l + 1, t + 3);
    dc.SetPixel(l + 1, b - 4, m_crL2);
    dc.SetPixel(l + 1, t + 2, m_crL2);

    dc.SelectObject(&m_penC);
    dc.MoveTo(l, b - 1);
    dc.LineTo(l, t);
    dc.LineTo(l + 2, t);
    dc.MoveTo(l + 2, b - 3);
    dc.LineTo(r - 2, b - 3);
    dc.MoveTo(l + 2, t + 1);
    dc.LineTo(r - 1, t + 1);
    dc.SetPixel(l + 1, b - 2, m_crColor);

    dc.SelectObject(&m_penD1);
    dc.MoveTo(l + 2, b - 2);
    dc.LineTo(r - 2, b - 2);
    dc.LineTo(r - 2, t + 1);
    dc.MoveTo(l + 2, t);
    dc.LineTo(r, t);
    dc.SetPixel(l + 1, b - 1, m_crD1);

    dc.SelectObject(&m_penD2);
    dc.MoveTo(l + 2, b - 1);
    dc.LineTo(r - 1, b - 1);
    dc.LineTo(r - 1, t);

    // These two columns lie right of the bar as its shadow; with a full bar they fall outside the
    // client area.
    dc.SelectObject(&m_penS2);
    dc.MoveTo(r, t);
    dc.LineTo(r, b);
    dc.SelectObject(&m_penS3);
    dc.MoveTo(r + 1, t);
    dc.LineTo(r + 1, b);
    dc.SelectObject(old);
}
