#pragma once
// A button that shows its colour as a swatch and, pressed, drops a popup
// below itself: the 40 colours with "其他颜色..." (style 1, the default), or
// the 19 x 12 palette that also reads the colour under the mouse anywhere on
// the screen where the platform allows it (style 0). The popups are ordinary
// windows with the mouse captured: nothing runs a loop of its own. A changed
// colour is told to the parent as WM_COMMAND BN_CLICKED with the button's id.

#include <memory>

#include "platform/gui/Wnd.h"

class CColorPickerWnd;
class CColorPaletteWnd;

enum : int { COLORPICKER_PALETTE = 0, COLORPICKER_PICKER = 1 };

class CColorPicker : public CWnd {
public:
    CColorPicker();
    ~CColorPicker() override;

    BOOL Create(const CRect& rect, CWnd* parent, UINT id);
    // Applies the colour as ApplyColour does, then keeps the popup style.
    void SetColour(COLORREF colour, int popupStyle);
    // Keeps the colour, tells the parent and repaints.
    void ApplyColour(COLORREF colour);
    COLORREF GetColour() const { return m_crColour; }
    int GetPopupStyle() const { return m_nPopupStyle; }

    // The open popup, null when none.
    CColorPickerWnd* GetPickerWindow() const { return m_pPickerWnd.get(); }
    CColorPaletteWnd* GetPaletteWindow() const;

    // What a popup posts to its button when it closes: wParam the colour,
    // lParam 1 when a colour was chosen.
    static constexpr UINT WM_COLOURPOPUP_DONE = WM_USER + 0x3E1;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

private:
    void PopupDone(COLORREF colour, bool chosen);
    void DrawFace(CDC& dc);

    BOOL m_bArmed = FALSE;
    int m_nPopupStyle = COLORPICKER_PICKER;
    COLORREF m_crColour;
    BOOL m_bPaletteOpen = FALSE;
    std::unique_ptr<CColorPickerWnd> m_pPickerWnd;
};
