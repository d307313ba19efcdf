#pragma once
// Puts the quote lists into the running program and takes them out again:
// the list styles with their manager and its tab list, the field texts the
// securities ask for, the quote list region and the "动态显示牌" view of
// quote-list windows, the realtime batches that count updates and refresh
// the open lists, and the link that shows a list's row in the chart
// following the list.
//
// Install once the stores are loaded and before the workspaces open their
// windows; remove once the main frame (and with it every list view) is gone.
// The windows keep their regions until the workspaces go, later: removing
// saves the changed pages of the open lists and cuts them off the manager.

#include "shell/mainframe/ChildViewFactory.h"

#include <cstdint>

struct SMoraineGlobals;

// How a view maker reaches the main frame's child-view factory (the shell's
// RegisterChildViewMaker; null removes the maker).
using ChildViewRegistrar = void (*)(uint16_t kind, ChildViewMaker maker);

// False (and nothing installed) without the profile or the master list.
bool InstallQuoteLists(SMoraineGlobals& globals, ChildViewRegistrar registerView);
// Everything InstallQuoteLists put in place, in the reverse order; nothing when not installed.
void RemoveQuoteLists();
