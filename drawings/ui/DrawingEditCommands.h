#pragma once
// The chart's commands on the selected drawing: 22921 its settings (a text
// drawing gets its text to edit instead), 22922 the font of a text drawing.

#include <functional>

class CPaintObjList;
class CPaintObject;
class CWnd;

// Whether the drawing shows a text the user types: a text or a word symbol.
bool IsTextDrawing(const CPaintObject& object);
// True when the drawing changed (the list is marked changed then).
bool RunDrawingEditCommand(CPaintObjList& list, unsigned id, CWnd* parent, CPaintObject* object, int barCount,
                           const std::function<void()>& repaint);
