#pragma once
// The pictures of the securities pool's objects: each kind's shape in its
// pen, colour and fill, its caption, and the marks of a selected object's
// handles, which are drawn over the kept picture, never into it.

#include "platform/core/GdiTypes.h"

class CDC;
class CSecuPoolObj;
struct SPoolRect;

// Paints the object (nothing when invisible); panel is the window's
// background colour, which a state's inner panel takes.
void PaintSecuPoolObj(CDC* dc, CSecuPoolObj& object, COLORREF panel);
// The small squares on the handles of a selected object that lie inside its rectangle.
void DrawSecuPoolMarks(CDC* dc, const CSecuPoolObj& object);
// The outline of an object being dragged out: a line for lines and arrows, else a box.
void DrawSecuPoolDragOutline(CDC* dc, const SPoolRect& rect, bool line);
