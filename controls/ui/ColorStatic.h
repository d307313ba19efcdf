#pragma once
// A static whose background and text colours the program sets, used as a
// colour swatch; a disabled one shows the grey 0xC8C8C8 background.

#include "controls/ui/PaintedStatic.h"
#include "platform/gui/GdiObjects.h"

#include <memory>
#include <string>

class CColorStatic : public CPaintedStatic {
public:
    static constexpr COLORREF kDisabledBackground = 0xC8C8C8;

    CColorStatic();

    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);
    // A point font of size tenths of a point; on failure the control keeps no font of its own.
    virtual void SetFontPoint(int sizeTenths, const std::string& face, BOOL redraw = TRUE);
    virtual void SetFont(CFont* font, BOOL redraw = TRUE);
    // lf.lfHeight is in tenths of a point.
    virtual void SetFontIndirect(const LOGFONT& lf, BOOL redraw = TRUE);

    // The background painted now: the disabled grey when disabled.
    COLORREF BackgroundNow() const { return IsWindowEnabled() ? m_crBackground : kDisabledBackground; }
    COLORREF GetBkColor() const { return m_crBackground; }
    const CFont* OwnFont() const { return m_pFont.get(); }

protected:
    void OnPaint() override;

private:
    BOOL m_bBkSet = FALSE;
    COLORREF m_crBackground;
    COLORREF m_crText = RGB(0, 0, 0);
    std::unique_ptr<CFont> m_pFont;
};
