/*
 * Draws a black dotted outline, its right and bottom edges one pixel inside rc, then restores the
 * former pen.
 */
#include "controls/ui/FocusFrame.h"

void DrawFocusFrame(CDC* dc, const CRect& rc)
{
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&dotted);
    const CPoint corners[] = {{rc.left, rc.top}, {rc.right - 1, rc.top}, {rc.right - 1, rc.bottom - 1},
                              {rc.left, rc.bottom - 1}, {rc.left, rc.top}};
    dc->Polyline(corners, 5);
    dc->SelectObject(old);
}
