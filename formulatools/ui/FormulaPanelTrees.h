#pragma once
// The formula tools' two tabs of the management panel: "公式", the editable
// formula tree that is the program's main one (refilled after changes made
// in other trees), and "工具", the system tools tree.

void InstallFormulaPanelTrees();
void RemoveFormulaPanelTrees();
