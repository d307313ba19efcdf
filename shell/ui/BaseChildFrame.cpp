/*
 * Turns the MDI activation message into a notice to the main frame, sent only by the frame gaining
 * activation, and keeps the global pointer to the news frame.
 */
#include "shell/ui/BaseChildFrame.h"

#include "shell/ui/MainFrameServices.h"

CNewsFrame* g_pNewsFrame = nullptr;

LRESULT CBaseChildFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MDIACTIVATE) {
        CWnd* activated = reinterpret_cast<CWnd*>(lParam);
        OnMDIActivate(activated == this, activated, reinterpret_cast<CWnd*>(wParam));
        return 0;
    }
    return CViewFrame::WindowProc(msg, wParam, lParam);
}

void CBaseChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated)
{
    if (!activate)
        return;
    if (IMainFrameServices* main = GetMainFrameServices())
        main->OnChildFrameActivated(this, GetActiveView());
}

CNewsFrame::CNewsFrame()
{
    g_pNewsFrame = this;
}

CNewsFrame::~CNewsFrame()
{
    // A newer news frame may have replaced the pointer; destroying the older one must not clear
    // it.
    if (g_pNewsFrame == this)
        g_pNewsFrame = nullptr;
}
