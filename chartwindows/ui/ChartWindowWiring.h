#pragma once
// Chart windows joining the running program: the main chart's region kinds,
// the chart view made for every chart child window, and the services the
// charts use (formulas, the shared document, the data driver's requests).
// The terminal session opens them with its frame and closes them with it.

class CFormulaTree;
class CMoraineDoc;

void OpenChartWindows(CFormulaTree* formulas, CMoraineDoc* document);
// Chart windows opened after this get the region host view's placeholder.
void CloseChartWindows();
