#pragma once
// The frame of a workspace window shown in a docking pane. Its menu always
// offers the tip of the day under the help menu.

#include "shell/ui/ViewFrame.h"

class CMenu;

class CBaseDockingFrame : public CViewFrame {
public:
    CBaseDockingFrame() { m_nFrameKind = FRAMEKIND_DOCKING; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Puts the tip-of-the-day command (126) at the top of the help popup, or
    // appends a help popup holding only it; once.
    virtual void OnInitMenu(CMenu* menu);
};

constexpr UINT ID_TIP_OF_THE_DAY = 126;
