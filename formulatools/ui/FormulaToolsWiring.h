#pragma once
// Puts the formula tools into the running program and takes them out:
// "公式管理(&F)" (32896) opens the formula manager, "公式导入(&I)" (32897)
// the formula import, "公式导出(&E)" (32898) the export of every formula,
// the charts' "调整参数" opens the indicator parameter dialog, and a formula
// deleted or regrouped in a tree makes every chart view let go of it at once.
//
// Install after the chart windows (whose services it fills in), remove before them.

#include <string>

class CFmlParamGroup;
class CFormulaTree;
class CMoraineDoc;

void InstallFormulaTools(CFormulaTree* formulas, CFmlParamGroup* paramSets, CMoraineDoc* document);
void RemoveFormulaTools();

// Imports every formula of a .fml file the user named: on the command line
// (the user started the program with it) or handed over by a second start
// (after the user agreed). The same checks as every import.
void ImportFormulaFileIntoProgram(const std::string& path);

// The formula player ("播放公式" in a chart's menu), null before its first use.
class CPlayFmlDlg;
CPlayFmlDlg* FormulaPlayer();
