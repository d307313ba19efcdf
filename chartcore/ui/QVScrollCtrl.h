#pragma once
// A scroll bar drawn as a region, so that panels painted into one view can
// scroll without child windows: a range, a page and a position, two arrow
// buttons, a track and a proportional thumb (at least 10 pixels). The owning
// region places it, forwards its left-button and mouse-move messages (view
// client coordinates), paints it in its own paint and reads the position.
// A thumb drag holds the mouse (the view's mouse grab) until the release.

#include "chartcore/BaseChartRegion.h"

class CQVScrollCtrl : public CBaseChartRegion {
public:
    enum : int { kPartNone = 0, kPartBackArrow = 1, kPartForwardArrow = 2, kPartPageBack = 3, kPartPageForward = 4 };
    enum : uint32_t { kVertical = 1 };
    static constexpr int kMinThumb = 10;

    CQVScrollCtrl() = default;

    BOOL Create(uint32_t style, const CRect* rect, IRegionOwner* owner, uint16_t mode);
    int SetScrollPos(int position, BOOL repaint = FALSE);
    int GetScrollPos();
    void SetPageSize(int page, BOOL repaint = FALSE);
    int GetPageSize() const { return m_nPage; }
    void SetRange(int range, BOOL repaint = FALSE);
    int GetRange() const { return m_nRange; }
    BOOL ScrollBy(int delta);
    BOOL ScrollPage(BOOL forward);
    void SetStyle(uint32_t style) { m_dwBarStyle = style; }
    bool IsVertical() const { return (m_dwBarStyle & kVertical) != 0; }

    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void Draw(CDC* dc) override;

    // Arrow ends, track and thumb from the rectangle, range, page and position.
    void Layout();
    const CRect& ThumbRect() const { return m_rcThumb; }
    const CRect& TrackRect() const { return m_rcTrack; }
    int ThumbLength() const { return m_nThumbLength; }
    int LastHitPart() const { return m_nLastPart; }
    bool IsDragging() const { return m_bDragging; }

    BOOL m_bLeftLine = TRUE, m_bRightLine = TRUE, m_bTopLine = TRUE, m_bBottomLine = TRUE;
    BOOL m_bSeparators = TRUE;
    BOOL m_bArrows = TRUE;

private:
    void Repaint();
    int Length() const;
    int Coordinate(int x, int y) const { return IsVertical() ? y : x; }

    int m_nFirstArrowEnd = 0;
    int m_nSecondArrowStart = 0;
    int m_nThumbStart = 0;
    int m_nThumbLength = 0;
    int m_nPage = 10;
    int m_nThickness = 16;
    uint32_t m_dwBarStyle = kVertical;
    int m_nRange = 20;
    int m_nPos = 0;
    CRect m_rcThumb;
    CRect m_rcTrack;
    int m_nDragStart = 0;
    int m_nDragStartPos = 0;
    bool m_bDragging = false;
    bool m_bGrabbed = false;
    int m_nLastPart = kPartNone;
};
