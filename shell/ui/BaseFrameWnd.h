#pragma once
// The part every frame of a workspace window carries: the child window it
// shows and which kind of frame it is. A child frame is a tabbed child window
// of the main frame (kind 1); a docking frame sits in a docking pane (kind 2).
// Views and the main frame find the child window and its logic from any frame
// through it.

#include "shell/frames/FrameTitle.h"

#include <cstdint>

class CWnd;

class CBaseFrameWnd {
public:
    CBaseFrameWnd() = default;
    virtual ~CBaseFrameWnd() = default;

    // Set by the workspace code to the child window shown in the frame.
    IFrameContent* m_pChildWindow = nullptr;
    int32_t m_nFrameKind = FRAMEKIND_NONE;
};

// 1 for a child frame, 2 for a docking frame, -1 for any other window (or none).
int GetBaseFrameKind(const CWnd* frame);
// The frame part of a frame window; null for any other window.
CBaseFrameWnd* GetBaseFrameWnd(CWnd* frame);
