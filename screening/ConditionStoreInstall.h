#pragma once
// The program's composite-condition store (g_conditionTree): made and read
// from the user folder at start, before anything that finds composite
// conditions by name (the alerts); written at exit under the store's rule
// (only after a good read or a change), and then deleted.

#include <string>

class CConditionTreeCtl;

CConditionTreeCtl& LoadConditionStore(const std::string& userFolder);
void SaveConditionStoreAtExit();
