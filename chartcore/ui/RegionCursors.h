#pragma once
// The cursors of the region cursor kinds 1 to 21 (CMessage::SetCursorOfKind).

#include "platform/core/WinTypes.h"

// The cursor resource (or system cursor id) of a kind; 0 outside 1 to 21.
UINT CursorIdOfKind(int kind);
// Makes SetCursorOfKind show these cursors; called by every logic view.
void InstallRegionCursors();
