#pragma once
// Puts the quote panels into the region factory: the side quote panel (25),
// the tabbed sheet container (27), the bid/ask (26) and quote information (5)
// regions and the empty named kinds 18, 19, 21 and 24. Install once, before
// any window builds its regions; remove gives the kinds back to the
// placeholder.

struct SMoraineGlobals;

// The realtime batches of the program's data dispatch (when it has one)
// reach the open containers.
void InstallPanels(SMoraineGlobals& globals);
// Only the region kinds (what InstallPanels registers first).
void RegisterPanelRegionKinds();
void RemovePanels();
