#pragma once
// The main chart's mouse decisions that need no drawing: where a drag keeps
// the pointer, which menu a right-button band ends in, how a double click
// steps an axis kind or maximises a pane, and which way a value axis moves
// under a vertical drag.

#include "platform/gui/Geometry.h"

// While a drag runs, the points it sees stay inside its area (a pane, an
// axis, the band between two panes); outside a drag points pass unchanged.
class CDragConfinement {
public:
    void Confine(const CRect& area) { m_area = area; m_active = !area.IsRectEmpty(); }
    void Release() { m_active = false; }
    bool Active() const { return m_active; }
    const CRect& Area() const { return m_area; }
    CPoint Clamp(CPoint p) const;

private:
    CRect m_area;
    bool m_active = false;
};

// A rubber band picks a range when it spans more than two bar positions.
inline bool BandPicksRange(int reqFirst, int reqLast)
{
    return reqLast - reqFirst > 1;
}

// Double click on the price pane's value axis: 0 -> 1 -> 2 -> 3 -> 4 -> 0.
int NextMainAxisKind(int kind);
// Double click on the intraday price axis: automatic -> high-low -> fixed percentage -> automatic.
int NextIntradayAxisKind(int kind);

// Double click on indicator pane `pane`: it becomes the maximised pane, or
// the panes come back when it was maximised already.
struct SPaneMaximize {
    bool maximized = false;
    int pane = 0; // the maximised pane, 0 when none
};
SPaneMaximize ToggleMaximizedPane(SPaneMaximize current, int pane);

// The pixels a value axis moves for a vertical drag of dy: the content
// follows the mouse, on a flipped axis too.
inline int ValueAxisShift(int dy, bool flipped)
{
    return flipped ? -dy : dy;
}
