#pragma once
// The popup of the colour button (style 1): 5 rows of 8 colours and a row
// "其他颜色..." that opens the colour dialog. It starts with the button's
// colour, captures the mouse and closes on a choice, on a click outside it or
// on Escape, posting its result to the button. The release of the click that
// opened it chooses nothing and leaves it open.

#include "controls/ColourPickerTables.h"
#include "platform/gui/Wnd.h"

class QColorDialog;

class CColorPickerWnd : public CWnd {
public:
    CColorPickerWnd(COLORREF colour, CWnd* owner);
    ~CColorPickerWnd() override;

    // Opens at the corner (screen coordinates); FALSE when the window cannot be made.
    BOOL Open(CPoint topLeft);
    COLORREF GetColour() const { return m_crColour; }
    // The colour dialog "其他颜色..." opened, while it is open.
    QColorDialog* GetColourDialog() const { return m_pColourDialog; }
    const SPickerHit& GetHover() const { return m_hover; }

protected:
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

private:
    void DrawCell(CDC& dc, int row, int column);
    void DrawCustomRow(CDC& dc);
    void DrawHighlight(CDC& dc, const CRect& box, bool highlighted);
    void SetHover(const SPickerHit& hit);
    void OpenColourDialog();
    void Finish(bool chosen);

    CWnd* m_pOwner;
    COLORREF m_crColour;
    SPickerHit m_hover;
    bool m_bPressed = false;
    bool m_bFinished = false;
    QColorDialog* m_pColourDialog = nullptr;
};
