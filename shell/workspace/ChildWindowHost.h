#pragma once
// What the workspace model asks of the main frame, which shows its windows:
// the document and template of a kind, a frame for a window, closing a
// window through its frame, and the arrangement of a new window. The main
// frame registers itself with the workspace manager while it exists.

#include <cstdint>

class CBaseFrameWnd;
class CLogicChildWindow;

class IChildWindowHost {
public:
    virtual ~IChildWindowHost() = default;
    // The document and template of the kind (any non-null values); false when either is missing.
    virtual bool FindDocTemplate(uint16_t kind, void** document, int* docTemplate) = 0;
    // A new frame showing the window (with its view), shown when show is set; null on failure.
    virtual CBaseFrameWnd* CreateChildFrame(CLogicChildWindow* window, bool show) = 0;
    // Unlinks the window, destroys its frame or pane and deletes it.
    virtual bool CloseChildWindow(CLogicChildWindow* window) = 0;
    // A window was opened: it joins the current window arrangement.
    virtual void RearrangeNewWindow() = 0;
    // The window's frame restored; activate also brings it forward.
    virtual void ShowChildFrame(CLogicChildWindow* window, bool activate) = 0;
};
