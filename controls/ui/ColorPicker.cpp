/*
 * Draws the colour button and manages its popup. A press opens the picker or the palette according
 * to the style; the popup later posts WM_COLOURPOPUP_DONE, and PopupDone deletes it and applies
 * the colour if it was chosen and differs. The picker belongs to a unique_ptr, while the palette
 * is found through its static Current and the open flag.
 */
#include "controls/ui/ColorPicker.h"

#include "controls/ui/ColorPaletteWnd.h"
#include "controls/ui/ColorPickerWnd.h"
#include "platform/gui/GuiApp.h"

namespace {

// The classic 3D face of buttons.
COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }

// The old pen goes back before returning, so the caller's pen is not left selected when it is
// destroyed.
void Line(CDC& dc, CPen& pen, CPoint from, CPoint to)
{
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(from);
    dc.LineTo(to);
    dc.SelectObject(old);
}

} // namespace

CColorPicker::CColorPicker() : m_crColour(GetSysColor(COLOR_BTNFACE)) {}

CColorPicker::~CColorPicker()
{
    // No member owns the palette as m_pPickerWnd owns the picker, so it has to be deleted by hand.
    if (CColorPaletteWnd* palette = GetPaletteWindow())
        delete palette;
}

BOOL CColorPicker::Create(const CRect& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(std::string(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

CColorPaletteWnd* CColorPicker::GetPaletteWindow() const
{
    CColorPaletteWnd* palette = CColorPaletteWnd::Current();
    return m_bPaletteOpen ? palette : nullptr;
}

// Even a first setup, or the same colour again, posts BN_CLICKED to the parent, because
// ApplyColour does not compare.
void CColorPicker::SetColour(COLORREF colour, int popupStyle)
{
    ApplyColour(colour);
    m_nPopupStyle = popupStyle;
}

void CColorPicker::ApplyColour(COLORREF colour)
{
    m_crColour = colour;
    // Posted after the colour is stored, so the parent finds the new one when it handles the
    // message. lParam is the pointer to this object, not a window handle.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(this));
    Invalidate();
}

void CColorPicker::OnPaint()
{
    CPaintDC dc(this);
    DrawFace(dc);
}

void CColorPicker::DrawFace(CDC& dc)
{
    const CRect r = GetClientRect();
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    dc.FillSolidRect(r, Face());
    // The raised edge is left out while the palette is open, which makes the button look pressed.
    if (!m_bPaletteOpen) {
        dc.Draw3dRect(r, RGB(255, 255, 255), GetSysColor(COLOR_3DDKSHADOW));
        CRect inner = r;
        inner.DeflateRect(1, 1);
        dc.Draw3dRect(inner, Face(), Face());
    }
    CRect s = r;
    // The edge lines run just outside this rectangle: a 40 x 20 button has its swatch from (3, 3)
    // to (37, 17) and the dark lines at x = 2 and y = 2.
    s.DeflateRect(3, 3);
    dc.FillSolidRect(s, m_crColour);
    // A sunken edge round the swatch, open at the notch of the arrow.
    Line(dc, dark, CPoint(s.right - 1, s.top - 1), CPoint(s.left - 1, s.top - 1));
    Line(dc, dark, CPoint(s.left - 1, s.top - 1), CPoint(s.left - 1, s.bottom));
    Line(dc, white, CPoint(s.left - 1, s.bottom), CPoint(s.right - 6, s.bottom));
    Line(dc, white, CPoint(s.right - 6, s.bottom), CPoint(s.right - 6, s.bottom - 4));
    Line(dc, white, CPoint(s.right - 6, s.bottom - 4), CPoint(s.right, s.bottom - 4));
    Line(dc, white, CPoint(s.right, s.top - 1), CPoint(s.right, s.bottom - 3));
    // Clears the notch for the arrow. In the 40 x 20 button it covers (32, 14) to (38, 18), and
    // the arrow's rows start at x = 33, 34 and 35 on y = 15, 16 and 17.
    dc.FillSolidRect(CRect(s.right - 5, s.bottom - 3, s.right + 1, s.bottom + 1), Face());
    // The down arrow: rows of 5, 3 and 1 pixels.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 5 - 2 * row; ++i)
            dc.SetPixel(s.right - 4 + row + i, s.bottom - 2 + row, RGB(0, 0, 0));
}

void CColorPicker::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    CRect onScreen;
    GetWindowRect(&onScreen);
    if (m_nPopupStyle == COLORPICKER_PICKER) {
        m_pPickerWnd.reset();
        m_bArmed = FALSE;
        auto picker = std::make_unique<CColorPickerWnd>(m_crColour, this);
        // The member takes the picker only once its window exists; after a failed Open it stays
        // null and the picker is deleted here.
        if (picker->Open(CPoint(onScreen.left, onScreen.bottom - 1)))
            m_pPickerWnd = std::move(picker);
    } else {
        delete CColorPaletteWnd::Current();
        auto* palette = new CColorPaletteWnd(m_crColour, this);
        if (palette->Open(onScreen)) {
            m_bPaletteOpen = TRUE;
            CPoint screen = point;
            // The palette compares its press point in screen coordinates, so the client point has
            // to be converted.
            ClientToScreen(&screen);
            palette->StartPress(screen);
        } else {
            delete palette;
        }
    }
    Invalidate();
}

void CColorPicker::PopupDone(COLORREF colour, bool chosen)
{
    // The second test covers a style changed by SetColour while the picker was open.
    if (m_nPopupStyle == COLORPICKER_PICKER || m_pPickerWnd) {
        m_pPickerWnd.reset();
        m_bArmed = chosen ? TRUE : FALSE;
    }
    if (m_bPaletteOpen) {
        delete CColorPaletteWnd::Current();
        m_bPaletteOpen = FALSE;
        // The palette has no way to cancel, so its colour counts as chosen.
        m_bArmed = TRUE;
    }
    // An unchanged or cancelled colour tells the parent nothing; the button is just repainted
    // without its open look.
    if (colour != m_crColour && m_bArmed)
        ApplyColour(colour);
    else
        Invalidate();
}

LRESULT CColorPicker::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Arrives through the message queue, so the popup's own handler has returned before PopupDone
    // deletes the popup.
    if (msg == WM_COLOURPOPUP_DONE) {
        PopupDone(static_cast<COLORREF>(wParam), lParam != 0);
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

BOOL CColorPicker::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(IDC_ARROW));
    return TRUE;
}
