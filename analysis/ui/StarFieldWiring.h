#pragma once
// What the star field puts into the running program: the saved definitions
// of User/starfield (slot 16 of the global objects), the kind-33 layout
// record's definition, the star field region (kind 33, also in a chart's
// side panel), the star field window's view, and the frame's commands:
// "新建星空图" (23371) asks the settings of a fresh definition and opens the
// window of the live workspace on it; "打开星空图" (23373) and "删除星空图"
// (23372) pick a saved one in the list dialog and show it or delete it.

struct SMoraineGlobals;

// The layout record's definition. Installed when the program starts (before
// any layout or workspace is read); again by InstallStarField when a test
// took it out.
void InstallStarFieldDefinitionHooks();
void InstallStarField(SMoraineGlobals& globals);
void RemoveStarField();
