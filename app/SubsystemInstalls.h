#pragma once
// The one list of what each subsystem puts into the running program at start
// and takes out at exit. app/ is the only place where subsystems meet: each
// installs itself through its own function in its own folder, and this list
// calls them in the order start-up creates them; exit removes them in the
// reverse order. A new subsystem adds its line here and changes nothing in
// the folders below it.

struct SMoraineGlobals;

// Every subsystem in the list's order, once the stores are loaded and before
// the main frame opens the workspaces' windows. A subsystem that cannot
// install (its stores are missing) leaves itself out; the others still join.
void InstallSubsystems(SMoraineGlobals& globals);
// In the reverse order, once the main frame is gone; what is not installed is skipped.
void RemoveSubsystems();

// What must be in place before the stores load, installed before the
// application object starts: the formula lock's cipher (so locked formulas
// read their sources as the files load) and its password question. A
// process that starts the program more than once removes them in between.
void InstallStartServices();
void RemoveStartServices();

class CToolWindowSingletons;
// The frame's tool windows that subsystems make, registered with the frame
// once it is there (the data browser).
void InstallFrameToolWindows(CToolWindowSingletons& tools);
