/*
 * Runs the palette popup through one press of the mouse. Open places the window, makes it the
 * current palette and captures the mouse; StartPress then records where the press began, against
 * which moves and the release are compared. Moves change the colour and repaint. A release or a
 * loss of activation leads to Finish, which posts the colour to the owner once and leaves deleting
 * the palette to it.
 */
#include "controls/ui/ColorPaletteWnd.h"

#include <QGuiApplication>
#include <QScreen>

#include "controls/ui/ColorPicker.h"
#include "controls/ui/ScreenColour.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"

namespace {

// Does not own the palette: Open sets it and the destructor clears it, if it still points to that
// object.
CColorPaletteWnd* g_openPalette = nullptr;

constexpr COLORREF kStripColour = RGB(212, 208, 200);

// Cells count row by row: with 19 columns, cell 20 is column 1 of row 1. The rectangle is one
// pixel short on the right and at the bottom, where the black ground shows as grid lines.
CRect CellRect(int cell)
{
    const int column = cell % kPaletteColumns;
    const int row = cell / kPaletteColumns;
    return CRect(column * kPaletteCell, row * kPaletteCell, column * kPaletteCell + kPaletteCell - 1,
                 row * kPaletteCell + kPaletteCell - 1);
}

} // namespace

CColorPaletteWnd* CColorPaletteWnd::Current() { return g_openPalette; }

CColorPaletteWnd::CColorPaletteWnd(COLORREF colour, CWnd* owner)
    : m_pOwner(owner), m_crColour(colour), m_crInitial(colour)
{
}

CColorPaletteWnd::~CColorPaletteWnd()
{
    if (GetCapture() == this)
        ReleaseCapture();
    if (g_openPalette == this)
        g_openPalette = nullptr;
    DestroyWindow();
}

BOOL CColorPaletteWnd::Open(const CRect& button)
{
    // Used when Qt reports no screen at all.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* display = QGuiApplication::screenAt(QPoint(button.left, button.top)))
        screen = display->geometry();
    else if (QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    int left = 0, top = 0;
    // QRect::right() is the last pixel inside, so a 1920-pixel screen starting at 0 gives 1919;
    // adding 1 passes the edge just past it.
    PlacePalette(button.left, button.top, button.bottom, screen.right() + 1, screen.bottom() + 1, &left, &top);
    if (!CreateEx(WS_EX_TOPMOST, "Palatte", WS_POPUP | WS_BORDER,
                  CRect(left, top, left + kPaletteWidth, top + kPaletteHeight), m_pOwner))
        return FALSE;
    g_openPalette = this;
    ShowWindow(SW_SHOW);
    // Without the capture, moves and the release outside the window would not arrive here.
    SetCapture();
    return TRUE;
}

void CColorPaletteWnd::StartPress(CPoint screen)
{
    m_pressPoint = screen;
    m_bMoved = false;
}

void CColorPaletteWnd::OnPaint()
{
    CPaintDC dc(this);
    dc.FillSolidRect(CRect(0, 0, kPaletteWidth, kPaletteGridHeight), RGB(0, 0, 0));
    for (int row = 0; row < kPaletteRows; ++row)
        for (int column = 0; column < kPaletteColumns; ++column)
            dc.FillSolidRect(CellRect(column + kPaletteColumns * row), PaletteColour(column, row));
    if (m_nSelected >= 0) {
        CRect focus = CellRect(m_nSelected);
        // One pixel larger on every side, so the white frame lies on the grid lines and not on the
        // colour.
        focus.InflateRect(1, 1);
        dc.Draw3dRect(focus, RGB(255, 255, 255), RGB(255, 255, 255));
    }
    dc.FillSolidRect(CRect(0, kPaletteGridHeight, kPaletteWidth, kPaletteHeight), kStripColour);
    const CRect sample(5, 125, 40, 143);
    dc.FillSolidRect(sample, m_crColour);
    CBrush frame(RGB(0, 0, 0));
    dc.FrameRect(sample, &frame);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 134, 0, 0, 1, 0, "宋体");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // The channels are taken out singly because a COLORREF keeps red in its lowest byte: RGB(255,
    // 128, 0) reads "#FF8000".
    dc.TextOut(80, 127, Format("#%02X%02X%02X", GetRValue(m_crColour), GetGValue(m_crColour), GetBValue(m_crColour)));
    dc.SelectObject(old);
    CBrush border(RGB(0, 0, 0));
    dc.FrameRect(GetClientRect(), &border);
}

void CColorPaletteWnd::OnMouseMove(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // A move reported at the press point itself is no movement, so a plain click keeps the first
    // colour.
    if (screen == m_pressPoint)
        return;
    m_bMoved = true;
    const CRect client = GetClientRect();
    if (!client.PtInRect(point)) {
        // Anywhere else on the screen: the colour under the mouse, where it can be read.
        COLORREF sampled = m_crColour;
        if (SampleScreenColour(screen, &sampled) && sampled != m_crColour) {
            m_crColour = sampled;
            Invalidate(FALSE);
        }
        return;
    }
    if (point.y < kPaletteGridHeight) {
        const int cell = PaletteCellAt(point.x, point.y);
        if (cell >= 0 && cell != m_nSelected) {
            m_nSelected = cell;
            m_crColour = PaletteColour(cell % kPaletteColumns, cell / kPaletteColumns);
            Invalidate(FALSE);
        }
        return;
    }
    // Below the cells the first colour returns; the test saves a repaint for every further move
    // there.
    if (m_nSelected != -1 || m_crColour != m_crInitial) {
        m_nSelected = -1;
        m_crColour = m_crInitial;
        Invalidate(FALSE);
    }
}

void CColorPaletteWnd::OnLButtonUp(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // A release is ignored only when it comes from another point than the press without any move
    // seen before it.
    if (m_bMoved || screen == m_pressPoint)
        Finish();
}

LRESULT CColorPaletteWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
        Finish();
    return CWnd::WindowProc(msg, wParam, lParam);
}

void CColorPaletteWnd::Finish()
{
    if (m_bFinished)
        return;
    // Set before the capture is released, so a second call, such as a deactivation after the
    // release, posts nothing more.
    m_bFinished = true;
    if (GetCapture() == this)
        ReleaseCapture();
    // The button closes the palette when it handles the message.
    if (m_pOwner)
        m_pOwner->PostMessage(CColorPicker::WM_COLOURPOPUP_DONE, m_crColour, 1);
}
