#pragma once
// The straight lines a user draws over a market profile picture with the
// left button: up to 60 kept in pixels, the 61st starting the table again,
// a click without movement keeping none; the line being dragged is painted
// with the rest until the button comes up.

#include "platform/gui/Geometry.h"
#include "platform/core/GdiTypes.h"

#include <array>

class CDC;

class CProfileLines {
public:
    static constexpr int kMaxLines = 60;

    void BeginDrag(CPoint at);
    // False when no line is being dragged.
    bool DragTo(CPoint at);
    // Ends the drag; keeps the line when keep is set and it has a length.
    // False when no line was being dragged.
    bool EndDrag(CPoint at, bool keep);
    void Clear() { m_nCount = 0; }
    // The kept lines and the one being dragged, in a solid 1-pixel pen.
    void Draw(CDC* dc, COLORREF colour) const;

    int Count() const { return m_nCount; }
    bool Dragging() const { return m_bDragging; }

private:
    std::array<CPoint, kMaxLines> m_starts{};
    std::array<CPoint, kMaxLines> m_ends{};
    int m_nCount = 0;
    bool m_bDragging = false;
    CPoint m_dragStart, m_dragEnd;
};
