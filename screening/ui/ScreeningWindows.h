#pragma once
// Puts the screening windows into the program: the formula trees list the
// stored composite conditions and edit them in the composite-condition dialog.

class CConditionTreeCtl;

// store: the program's composite-condition store (null: the tree lists none
// and the commands say the feature is not there).
void InstallScreeningWindows(CConditionTreeCtl* store);
void RemoveScreeningWindows();

// "新建组合条件" (composite null) and "编辑组合条件" on store: the dialog runs
// on the composite (a new one with one empty group); true when the store
// changed (a new one joined it, or the edited one was confirmed).
class CComposeCondition;
class CWnd;
bool EditComposeConditionInStore(CConditionTreeCtl& store, CComposeCondition* composite, CWnd* parent);

// "删除组合条件": asks "确定删除公式"name"吗"; on Yes the composite leaves the
// store and is deleted. True when it went; false for one no longer there.
bool DeleteComposeConditionFromStore(CConditionTreeCtl& store, const void* composite);
