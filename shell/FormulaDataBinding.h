#pragma once
// Gives the formula interpreter its ways into the program's data: bars of
// other securities and periods (references, the index functions), the
// formula tree references look formulas up in, and the ExtDll folder.

#include <string>

class CFormulaTree;

void BindFormulaData(CFormulaTree* tree, const std::string& extDllFolder);
void UnbindFormulaData();
