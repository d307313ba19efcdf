#pragma once
// A static text shown as a link: the link colour (the visited colour once
// followed), underlined while the mouse is over it (or always, or never), a
// hand cursor and a tooltip with the target; a click opens the target and
// can tell the parent. Only web (http, https) and mail (mailto:) links open;
// any other target (a file, a program, another scheme) is refused.

#include "controls/ui/PaintedStatic.h"

#include <string>

// Sent to the parent after a click when the notify-parent flag is set:
// wParam the control id, lParam 0.
UINT WM_XHYPERLINK_CLICKED();

class CXHyperLink : public CPaintedStatic {
public:
    CXHyperLink();
    ~CXHyperLink() override;

    // Stores the target; with a window, refits it and sets the tooltip.
    void SetURL(const std::string& url);
    const std::string& GetURL() const { return m_strURL; }

    // Opens a link; above 32 on success, as the shell's open gives it.
    // An empty target and any target that is not a web or mail link are
    // refused (2 for an empty one, 31 for a refused one).
    static int GotoURL(const std::string& url, int showCommand = SW_SHOW, BOOL openNew = FALSE);

    BOOL DestroyWindow() override;

    COLORREF m_crLinkColour = RGB(0, 0, 0xEE);
    COLORREF m_crVisitedColour = RGB(0x55, 0x1A, 0x8B);
    COLORREF m_crHoverColour = RGB(0xFF, 0, 0);
    COLORREF m_crBackground = 0xFFFFFFFF; // none: the face of the dialog it sits on
    BOOL m_bOverControl = FALSE;
    BOOL m_bVisited = FALSE;
    int m_nUnderline = -1; // -1 while hovered, 0 never, 1 always
    BOOL m_bAdjustToFit = TRUE;
    UINT m_nTimerID = 100;
    BOOL m_bGotoOnClick = TRUE;
    BOOL m_bNotifyParent = FALSE;
    BOOL m_bToolTip = TRUE;
    BOOL m_bOpenNew = FALSE;

protected:
    void PreSubclassWindow() override;
    BOOL OnClicked() override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

private:
    bool Underlined() const { return m_nUnderline == 1 || (m_nUnderline == -1 && m_bOverControl); }
    void FitToText();

    std::string m_strURL;
    HCURSOR m_hLinkCursor = nullptr;
};
