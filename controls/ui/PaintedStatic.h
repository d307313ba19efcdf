#pragma once
// The base of the static controls that paint themselves (label, colour
// swatch, clock, hyperlink): a child window holding a text and the static
// styles, made on its own or in the place of a dialog template's static.

#include "platform/gui/Wnd.h"

// Static control styles and the click notification.
enum : DWORD {
    SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_LEFTNOWORDWRAP = 0xC, SS_TYPEMASK = 0x1F,
    SS_NOTIFY = 0x100, SS_CENTERIMAGE = 0x200,
};
enum : DWORD { WS_EX_STATICEDGE = 0x20000 };
enum : UINT { STN_CLICKED = 0 };

class CPaintedStatic : public CWnd {
public:
    // Takes the place of the dialog's control id (its text, font and
    // visibility), with the given static styles; then PreSubclassWindow.
    BOOL SubclassDlgItem(UINT id, CWnd* dialog, DWORD staticStyle = SS_LEFT);
    BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id = 0) override;

protected:
    // Called once the window exists, made or put in a template's place.
    virtual void PreSubclassWindow() {}
    // A left click on a static with SS_NOTIFY reaches the parent as
    // WM_COMMAND (id, STN_CLICKED); this is asked first and may take it.
    virtual BOOL OnClicked() { return FALSE; }
    void OnLButtonUp(UINT flags, CPoint point) override;
};
