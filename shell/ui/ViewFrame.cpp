/*
 * Keeps one view stretched over the client area, on attaching and on each resize, and answers each
 * WM_SETTEXT with a title chosen from the child window and the frame kind.
 */
#include "shell/ui/ViewFrame.h"

void CViewFrame::SetActiveView(CWnd* view)
{
    m_pActiveView = view;
    if (view && view->IsWindow() && IsWindow())
        view->MoveWindow(GetClientRect(), TRUE);
}

void CViewFrame::SetWindowText(const std::string& text)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT CViewFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The qualified CWnd call matters: the frame's own SetWindowText sends WM_SETTEXT and would
    // lead straight back into this branch.
    if (msg == WM_SETTEXT) {
        // The caller's text is ignored: the title follows the window shown.
        CWnd::SetWindowText(ChooseFrameTitle(m_pChildWindow, m_nFrameKind));
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

int CViewFrame::OnCreate()
{
    CWnd::SetWindowText(ChooseFrameTitle(m_pChildWindow, m_nFrameKind));
    return CWnd::OnCreate();
}

void CViewFrame::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_pActiveView && m_pActiveView->IsWindow())
        m_pActiveView->MoveWindow(0, 0, cx, cy, TRUE);
}
