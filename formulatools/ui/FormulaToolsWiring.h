#pragma once
// Puts the formula tools into the running program and takes them out:
// "公式管理(&F)" (32896) opens the formula manager, the charts' "调整参数"
// opens the indicator parameter dialog, and a formula deleted or regrouped
// in a tree makes every chart view let go of it at once.
//
// Install after the chart windows (whose services it fills in), remove before them.

class CFmlParamGroup;
class CFormulaTree;
class CMoraineDoc;

void InstallFormulaTools(CFormulaTree* formulas, CFmlParamGroup* paramSets, CMoraineDoc* document);
void RemoveFormulaTools();
