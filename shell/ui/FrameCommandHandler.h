#pragma once
// The last stop of the main frame's command routing: after the quick
// commands, the focused docking frame, the active view and the frame's own
// window commands, a command goes to the frame's command table, which the
// shell connects here. Update-UI asks it the same way.

#include "platform/core/WinTypes.h"

class CCmdUI;

class IFrameCommandHandler {
public:
    virtual ~IFrameCommandHandler() = default;
    // True when the id is one of the table's (handled, even when nothing could be done).
    virtual bool OnFrameCommand(UINT id) = 0;
    // True when the table set the item's state.
    virtual bool OnUpdateFrameCommand(CCmdUI* cmdUI) { return false; }
};
