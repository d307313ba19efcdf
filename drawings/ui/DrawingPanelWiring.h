#pragma once
// The drawing tree in the management panel's "画线" tab, the symbol picker
// that "符号" shows and whose selection the next click into a chart places,
// and the picker's icon-only form for the quick-tool editor's "...".
//
// Installed by InstallDrawings (after the chart services it wraps), removed
// by RemoveDrawings.

class CPaintObjList;
class CSpecialCharDlg;

void InstallDrawingPanelAndPicker(CPaintObjList* list);
void RemoveDrawingPanelAndPicker();

// The program's symbol picker; null before "符号" first showed it.
CSpecialCharDlg* GetSymbolPicker();
