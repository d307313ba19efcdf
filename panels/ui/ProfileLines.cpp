/*
 * Keeps the lines dragged with the mouse in two parallel arrays, where the same index holds a
 * line's start and end. BeginDrag opens a drag, DragTo moves its free end, and EndDrag stores or
 * drops it.
 */
#include "panels/ui/ProfileLines.h"

#include "platform/gui/Dc.h"

void CProfileLines::BeginDrag(CPoint at)
{
    m_bDragging = true;
    m_dragStart = m_dragEnd = at;
}

bool CProfileLines::DragTo(CPoint at)
{
    if (!m_bDragging)
        return false;
    m_dragEnd = at;
    return true;
}

bool CProfileLines::EndDrag(CPoint at, bool keep)
{
    if (!m_bDragging)
        return false;
    m_bDragging = false;
    if (keep && at != m_dragStart) {
        // With 60 lines kept, the next one goes to index 0 and the count becomes 1.
        if (m_nCount >= kMaxLines)
            m_nCount = 0;
        m_starts[static_cast<size_t>(m_nCount)] = m_dragStart;
        m_ends[static_cast<size_t>(m_nCount)] = at;
        ++m_nCount;
    }
    return true;
}

void CProfileLines::Draw(CDC* dc, COLORREF colour) const
{
    if (m_nCount == 0 && !m_bDragging)
        return;
    CPen pen(PS_SOLID, 1, colour);
    CPen* was = dc->SelectObject(&pen);
    for (int i = 0; i < m_nCount; ++i) {
        dc->MoveTo(m_starts[static_cast<size_t>(i)]);
        dc->LineTo(m_ends[static_cast<size_t>(i)]);
    }
    if (m_bDragging) {
        dc->MoveTo(m_dragStart);
        dc->LineTo(m_dragEnd);
    }
    // The pen is a local object, so the old one is selected again before it is destroyed.
    dc->SelectObject(was);
}
