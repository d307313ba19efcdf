/*
 * Turns a range, a page and a position into arrows, track and thumb, and turns clicks and drags
 * back into a position. Layout() derives the geometry from the region's rectangle and those three
 * numbers; Draw and OnLButtonDown run it first, so that painting and hit tests use current values.
 * A press on the thumb records where the drag began, OnMouseMove works out the position from that
 * record, and OnLButtonUp lets go of the mouse. The scrolling methods keep the position between 0
 * and range minus page.
 */
#include "chartcore/ui/QVScrollCtrl.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Wnd.h"

#include <algorithm>

BOOL CQVScrollCtrl::Create(uint32_t style, const CRect* rect, IRegionOwner* owner, uint16_t mode)
{
    // Stored before the base class creates the region, so IsVertical() already answers correctly
    // during that call.
    m_dwBarStyle = style;
    return CBaseChartRegion::Create(rect, owner, mode);
}

void CQVScrollCtrl::Repaint()
{
    Invalidate();
}

int CQVScrollCtrl::SetScrollPos(int position, BOOL repaint)
{
    // The highest position still shows a full page: with a range of 100 and a page of 30 it is 70,
    // so a request for 85 gives 70. A page as large as the range leaves only 0. With a range of 0
    // the next test fails and the old position stays.
    const int clamped = std::clamp(position, 0, std::max(m_nRange - m_nPage, 0));
    if (clamped < m_nRange)
        m_nPos = clamped;
    if (repaint)
        Repaint();
    return m_nPos;
}

int CQVScrollCtrl::GetScrollPos()
{
    if (m_nPos < 0)
        m_nPos = 0;
    return m_nPos;
}

void CQVScrollCtrl::SetPageSize(int page, BOOL repaint)
{
    // The position is not pulled in here; Layout does that later if the range is larger than the
    // page.
    m_nPage = page;
    if (repaint)
        Repaint();
}

void CQVScrollCtrl::SetRange(int range, BOOL repaint)
{
    m_nRange = range;
    if (m_nPos < 0)
        m_nPos = 0;
    // A shrinking range pulls the position back: at 80 with a page of 10, a new range of 50 moves
    // it to 40. The limit uses the page held now, so a caller changing both should set the page
    // first.
    if (m_nPos > range - m_nPage)
        m_nPos = std::max(range - m_nPage, 0);
    if (repaint)
        Repaint();
}

BOOL CQVScrollCtrl::ScrollBy(int delta)
{
    // The target is limited before it is compared, so a step against either end returns FALSE and
    // causes no repaint.
    const int target = std::clamp(m_nPos + delta, 0, std::max(m_nRange - m_nPage, 0));
    if (target == m_nPos)
        return FALSE;
    SetScrollPos(target, TRUE);
    return TRUE;
}

BOOL CQVScrollCtrl::ScrollPage(BOOL forward)
{
    return ScrollBy(forward ? m_nPage : -m_nPage);
}

int CQVScrollCtrl::Length() const
{
    return IsVertical() ? m_rcRegion.Height() : m_rcRegion.Width();
}

void CQVScrollCtrl::Layout()
{
    const int length = Length();
    if (length < 1)
        return;
    m_nThickness = IsVertical() ? m_rcRegion.Width() : m_rcRegion.Height();
    const int start = IsVertical() ? m_rcRegion.top : m_rcRegion.left;
    const int end = IsVertical() ? m_rcRegion.bottom : m_rcRegion.right;
    if (m_bArrows) {
        // The arrows are squares as long as the bar is thick: a bar of 100 by 16 leaves 68 for the
        // track. A bar of 20 by 16 has no room for two, so both arrows meet at 10 and the track is
        // empty.
        if (length >= 2 * m_nThickness) {
            m_nFirstArrowEnd = start + m_nThickness;
            m_nSecondArrowStart = end - m_nThickness;
        } else {
            m_nFirstArrowEnd = m_nSecondArrowStart = start + length / 2;
        }
    }
    if (IsVertical())
        m_rcTrack = CRect(m_rcRegion.left, m_nFirstArrowEnd, m_rcRegion.right, m_nSecondArrowStart);
    else
        m_rcTrack = CRect(m_nFirstArrowEnd, m_rcRegion.top, m_nSecondArrowStart, m_rcRegion.bottom);
    // Everything fits on one page, so the thumb fills the track and the ratio below is not needed.
    if (m_nRange <= m_nPage) {
        m_rcThumb = m_rcTrack;
        m_nThumbStart = m_nFirstArrowEnd;
        m_nThumbLength = m_nSecondArrowStart - m_nFirstArrowEnd;
        return;
    }
    const int track = m_nSecondArrowStart - m_nFirstArrowEnd;
    // Pixels for each unit of range. A track of 200 and a range of 100 give 2.0: a page of 10
    // makes a thumb of 21, and position 50 starts it 100 pixels into the track. A page of 2 would
    // make 5, which is raised to 10.
    const double ratio = static_cast<double>(track) / m_nRange;
    m_nThumbLength = std::max(static_cast<int>(m_nPage * ratio) + 1, kMinThumb);
    if (m_nPos > m_nRange - m_nPage)
        m_nPos = m_nRange - m_nPage;
    m_nThumbStart = m_nFirstArrowEnd + static_cast<int>(m_nPos * ratio);
    // A minimum thumb on a short track would run past the second arrow.
    m_nThumbStart = std::max(std::min(m_nThumbStart, m_nSecondArrowStart - m_nThumbLength), m_nFirstArrowEnd);
    if (IsVertical())
        m_rcThumb = CRect(m_rcRegion.left, m_nThumbStart, m_rcRegion.right, m_nThumbStart + m_nThumbLength);
    else
        m_rcThumb = CRect(m_nThumbStart, m_rcRegion.top, m_nThumbStart + m_nThumbLength, m_rcRegion.bottom);
}

void CQVScrollCtrl::OnLButtonDown(UINT flags, int x, int y)
{
    if (!m_pOwner)
        return;
    // Range, page or position may have changed since the last paint, and the tests below need the
    // thumb where it belongs now.
    Layout();
    const CPoint pt(x, y);
    if (m_nRange > m_nPage && m_rcThumb.PtInRect(pt)) {
        m_bDragging = true;
        // The pixel and the position at the press are both kept, so each move is measured from the
        // start of the drag and rounding does not build up.
        m_nDragStart = Coordinate(x, y);
        m_nDragStartPos = GetScrollPos();
        // The drag holds the mouse until the release, as the confined cursor did.
        if (CWnd* wnd = m_pOwner->GetOwnerWnd()) {
            wnd->SetCapture();
            m_bGrabbed = true;
        }
        return;
    }
    m_bDragging = false;
    if (!m_rcRegion.PtInRect(pt))
        return;
    const int c = Coordinate(x, y);
    // The parts are tested along the bar in turn: back arrow, forward arrow, thumb, then the track
    // on either side of the thumb. The thumb is reached here only when there is nothing to scroll,
    // and then a press on it does nothing.
    if (c < m_nFirstArrowEnd) {
        if (m_nPos > 0) {
            m_nLastPart = kPartBackArrow;
            ScrollBy(-1);
        }
    } else if (c >= m_nSecondArrowStart) {
        // This only tests for the end of the range; ScrollBy applies the tighter limit of range
        // minus page.
        if (m_nPos < m_nRange - 1) {
            m_nLastPart = kPartForwardArrow;
            ScrollBy(1);
        }
    } else if (m_rcThumb.PtInRect(pt)) {
    } else if (c < m_nThumbStart) {
        if (m_nPos > 0) {
            m_nLastPart = kPartPageBack;
            ScrollPage(FALSE);
            if (m_nPos == 0)
                m_nPos = 1;
        }
    } else if (m_nPos < m_nRange - 1) {
        m_nLastPart = kPartPageForward;
        ScrollPage(TRUE);
    }
}

void CQVScrollCtrl::OnLButtonUp(UINT, int, int)
{
    // Capture is released only if this bar took it, so a release that follows a press elsewhere
    // leaves another holder's capture alone.
    if (m_bGrabbed) {
        CWnd::ReleaseCapture();
        m_bGrabbed = false;
    }
}

void CQVScrollCtrl::OnMouseMove(UINT flags, int x, int y)
{
    if (!(flags & 1) || !m_bDragging || m_nRange <= 0)
        return;
    // The same pixels per unit as in Layout. An empty track gives 0, which has to be turned away
    // before the division below.
    const double ratio = static_cast<double>(m_nSecondArrowStart - m_nFirstArrowEnd) / m_nRange;
    if (ratio <= 0)
        return;
    const int d = Coordinate(x, y) - m_nDragStart;
    // At 2 pixels per unit, a drag of 30 pixels from position 10 gives 15 + 10 = 25. The result
    // may lie outside the range; SetScrollPos limits it.
    const int position = static_cast<int>(d / ratio) + m_nDragStartPos;
    if (position != m_nPos)
        SetScrollPos(position, TRUE);
}

void CQVScrollCtrl::Draw(CDC* dc)
{
    Layout();
    if (Length() < 1)
        return;
    const CRect& r = m_rcRegion;
    dc->FillSolidRect(r, ChartColor(0));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    if (m_bLeftLine) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.left, r.bottom);
    }
    if (m_bRightLine) {
        dc->MoveTo(r.right - 1, r.top);
        dc->LineTo(r.right - 1, r.bottom);
    }
    if (m_bTopLine) {
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right, r.top);
    }
    if (m_bBottomLine) {
        dc->MoveTo(r.left, r.bottom - 1);
        dc->LineTo(r.right, r.bottom - 1);
    }
    const COLORREF tab = ChartColor(39), text = ChartColor(1);
    if (m_bArrows && m_nThickness > 4) {
        for (int end = 0; end < 2; ++end) {
            CRect button = IsVertical()
                               ? (end == 0 ? CRect(r.left, r.top, r.right, m_nFirstArrowEnd)
                                           : CRect(r.left, m_nSecondArrowStart, r.right, r.bottom))
                               : (end == 0 ? CRect(r.left, r.top, m_nFirstArrowEnd, r.bottom)
                                           : CRect(m_nSecondArrowStart, r.top, r.right, r.bottom));
            // The inset takes 4 pixels from each dimension, and a button left with under 3 has no
            // room for a triangle, so it is skipped.
            button.DeflateRect(2, 2);
            if (button.Width() < 3 || button.Height() < 3)
                continue;
            dc->FillSolidRect(button, tab);
            Draw3DFrame(dc, button.left, button.top, button.right, button.bottom, tab, 1);
            CPoint tri[3];
            const int midX = (button.left + button.right) / 2, midY = (button.top + button.bottom) / 2;
            // Each triangle points away from the track: the tip of the first is at the top or
            // left, that of the second at the bottom or right.
            if (IsVertical()) {
                const int tipY = end == 0 ? button.top + 1 : button.bottom - 2;
                const int baseY = end == 0 ? button.bottom - 2 : button.top + 1;
                tri[0] = CPoint(midX, tipY);
                tri[1] = CPoint(button.left + 1, baseY);
                tri[2] = CPoint(button.right - 2, baseY);
            } else {
                const int tipX = end == 0 ? button.left + 1 : button.right - 2;
                const int baseX = end == 0 ? button.right - 2 : button.left + 1;
                tri[0] = CPoint(tipX, midY);
                tri[1] = CPoint(baseX, button.top + 1);
                tri[2] = CPoint(baseX, button.bottom - 2);
            }
            CBrush brush(text);
            CPen pen(PS_SOLID, 1, text);
            CBrush* oldBrush = dc->SelectObject(&brush);
            CPen* before = dc->SelectObject(&pen);
            dc->Polygon(tri, 3);
            // The brush and pen are local to this pass of the loop, so the context gets its former
            // ones back before they are destroyed.
            dc->SelectObject(before);
            dc->SelectObject(oldBrush);
        }
        if (m_bSeparators) {
            if (IsVertical()) {
                for (int y : {r.top + m_nThickness, r.bottom - m_nThickness}) {
                    dc->MoveTo(r.left + 2, y);
                    dc->LineTo(r.right - 2, y);
                }
            } else {
                for (int x : {r.left + m_nThickness, r.right - m_nThickness}) {
                    dc->MoveTo(x, r.top + 2);
                    dc->LineTo(x, r.bottom - 2);
                }
            }
        }
    }
    // With nothing to scroll no thumb is painted, although Layout has set m_rcThumb to the whole
    // track.
    if (m_nRange > m_nPage) {
        CRect thumb = m_rcThumb;
        thumb.DeflateRect(2, 2);
        if (thumb.Width() > 0 && thumb.Height() > 0) {
            dc->FillSolidRect(thumb, tab);
            Draw3DFrame(dc, thumb.left, thumb.top, thumb.right, thumb.bottom, tab, 2);
        }
    }
    dc->SelectObject(oldPen);
}
