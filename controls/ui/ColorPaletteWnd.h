#pragma once
// The palette popup of the colour button (style 0): 19 x 12 colour cells over
// a strip with the current colour and its "#RRGGBB". It follows a press that
// began on the button: moving over a cell takes its colour, moving anywhere
// else on the screen takes the colour under the mouse (where the platform
// lets it be read), moving below the cells returns to the first colour. The
// release, or the palette losing activation, ends it. One palette at a time.

#include "controls/ColourPickerTables.h"
#include "platform/gui/Wnd.h"

class CColorPaletteWnd : public CWnd {
public:
    CColorPaletteWnd(COLORREF colour, CWnd* owner);
    ~CColorPaletteWnd() override;

    // Opens below (or above) the button's screen rectangle.
    BOOL Open(const CRect& buttonOnScreen);
    // The press that opened the palette, in screen coordinates.
    void StartPress(CPoint screen);
    // The one palette open now, null when none.
    static CColorPaletteWnd* Current();

    COLORREF GetColour() const { return m_crColour; }
    int GetSelectedCell() const { return m_nSelected; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    void Finish();

    CWnd* m_pOwner;
    COLORREF m_crColour;
    COLORREF m_crInitial;
    int m_nSelected = -1;
    CPoint m_pressPoint;
    bool m_bMoved = false;
    bool m_bFinished = false;
};
