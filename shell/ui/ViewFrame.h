#pragma once
// A frame window that holds one view filling its client area and chooses its
// own title: whatever text a caller sets, the frame shows the title of what
// it shows. Created as a child of the main frame's tabbed area or of a
// docking pane, which show the title on the tab or the pane caption.

#include "platform/gui/Wnd.h"
#include "shell/ui/BaseFrameWnd.h"

// Sent by the tabbed area when a child frame becomes active or stops being
// so: wParam the frame losing activation, lParam the one gaining it.
constexpr UINT WM_MDIACTIVATE = 0x0222;
// Sent before a frame's menu shows: wParam the CMenu*.
constexpr UINT WM_INITMENU = 0x0116;

class CViewFrame : public CWnd, public CBaseFrameWnd {
public:
    // The frame does not own the view object; the view's window is a child of the frame's.
    void SetActiveView(CWnd* view);
    CWnd* GetActiveView() const { return m_pActiveView; }

    // Every title goes through WM_SETTEXT, which the frame answers with its own.
    void SetWindowText(const std::string& text);
    void UpdateFrameTitle() { SetWindowText({}); }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    int OnCreate() override;

private:
    CWnd* m_pActiveView = nullptr;
};
