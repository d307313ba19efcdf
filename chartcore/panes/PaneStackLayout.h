#pragma once
// The heights of a chart window's stack of panes: two program-wide tables of
// relative weights (K-line and intraday), row n-2 for a stack of n panes
// (n = 2..9), column i for pane i; the layout that divides a rectangle by
// them, and the new weights when the user drags the border between two panes.

#include "platform/core/WinTypes.h"
#include "platform/gui/Geometry.h"

#include <array>
#include <vector>

class CPaneWeights {
public:
    static constexpr int kRows = 8;
    static constexpr int kColumns = 9;
    static constexpr float kFallbackWeight = 0.18f;

    CPaneWeights() { Reset(); }
    // The initial weights: pane 0 1.0, the others 0.3 (2 panes), 0.23 (3),
    // 0.22 (4), 0.18 (5), 0.15 (6 to 9); columns beyond the stack 0.
    void Reset();
    float Get(int paneCount, int pane) const;
    void Set(int paneCount, int pane, float weight);
    std::array<float, kColumns>& Row(int paneCount) { return m_rows[RowOf(paneCount)]; }

    // The pane rectangles of an n-pane stack in rect, top down; a weight not
    // above 0 becomes 0.18 (in the table too). One pane takes all of rect.
    std::vector<CRect> Layout(int paneCount, const CRect& rect);
    // The border under pane `upper` (of the rectangles laid out) released at y:
    // the upper pane ends at y, the lower starts at y - 1, and both get the
    // weight of their new height in the stack's total weight. FALSE (nothing
    // changed) without height or with a pane index outside the stack.
    BOOL ApplyBorderDrag(int paneCount, std::vector<CRect>& rects, int upper, int y, int totalHeight);

private:
    static int RowOf(int paneCount);
    std::array<std::array<float, kColumns>, kRows> m_rows{};
};

// The display state of the indicator pane maximised over the area of all
// indicator panes (the others are hidden meanwhile).
inline constexpr int kPaneMaximized = 3;

// The rectangles of a laid-out stack while indicator pane `pane` (1..) is
// maximised: the main pane keeps its rectangle, the maximised pane starts at
// the main pane's bottom and covers the summed height of all indicator
// panes, and the other indicator panes get empty rectangles. FALSE (nothing
// changed) when pane is no indicator pane of rects.
BOOL MaximizePaneRects(std::vector<CRect>& rects, int pane);

// The tables of the K-line and the intraday stacks.
CPaneWeights& KLinePaneWeights();
CPaneWeights& RealPaneWeights();
