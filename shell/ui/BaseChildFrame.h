#pragma once
// The frame of a workspace window shown as a tabbed child window of the main
// frame, and the frames of the chart, block-analysis, star-field and news
// windows (no data or handlers of their own). The quote-list and
// securities-pool frames derive from it too.

#include "shell/ui/ViewFrame.h"

class CBaseChildFrame : public CViewFrame {
public:
    CBaseChildFrame() { m_nFrameKind = FRAMEKIND_CHILD; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // On activation the main frame switches to the menu bar of the view's class.
    virtual void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
};

class CChartChildFrm : public CBaseChildFrame {};   // charts and custom views
class CBlkAnaChildFrm : public CBaseChildFrame {};  // block analysis
class CStarFieldFrame : public CBaseChildFrame {};  // star field
class CSecuPoolChildFrame : public CBaseChildFrame {}; // securities pool

// The news window; the program's one news frame while it exists.
class CNewsFrame : public CBaseChildFrame {
public:
    CNewsFrame();
    ~CNewsFrame() override;
};
extern CNewsFrame* g_pNewsFrame;
