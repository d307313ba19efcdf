#pragma once
// What the drawings install when the program starts: the chart panes reach
// the drawing list through it, drawings paint on the window layer, the chart
// windows run the list's file commands, and the list's changes reach the
// open charts.

class CMoraineDoc;
class CPaintObjList;

void InstallDrawings(CPaintObjList* list, CMoraineDoc* document);
// Saves the list when changed and takes everything out again.
void RemoveDrawings();
