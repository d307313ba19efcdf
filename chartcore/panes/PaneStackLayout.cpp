/*
 * Divides a chart window's rectangle among its stacked panes by relative weights, and turns a
 * dragged border back into weights. Layout reads the row for the pane count and ApplyBorderDrag
 * writes to that same row, so a drag carries over to the next Layout with that count.
 * MaximizePaneRects works on finished rectangles and leaves the weights alone.
 */
#include "chartcore/panes/PaneStackLayout.h"

#include "formula/FormulaTemplate.h"

#include <algorithm>

int CPaneWeights::RowOf(int paneCount)
{
    // Counts outside 2 to 9 use the nearest row: 1 gives row 0, 12 gives row 7.
    return std::clamp(paneCount, 2, kRows + 1) - 2;
}

void CPaneWeights::Reset()
{
    for (int row = 0; row < kRows; ++row) {
        for (int i = 0; i < kColumns; ++i)
            m_rows[row][i] = BuiltinPaneWeight(row + 2, i);
    }
}

float CPaneWeights::Get(int paneCount, int pane) const
{
    return pane >= 0 && pane < kColumns ? m_rows[RowOf(paneCount)][pane] : 0.0f;
}

void CPaneWeights::Set(int paneCount, int pane, float weight)
{
    if (pane >= 0 && pane < kColumns)
        m_rows[RowOf(paneCount)][pane] = weight;
}

std::vector<CRect> CPaneWeights::Layout(int paneCount, const CRect& rect)
{
    std::vector<CRect> rects;
    if (paneCount < 1 || rect.IsRectEmpty())
        return rects;
    if (paneCount == 1) {
        rects.push_back(rect);
        return rects;
    }
    const int n = std::min(paneCount, kColumns);
    auto& row = Row(n);
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        // The negated test replaces a NaN as well as zero and negative weights, so sum is above 0
        // when it divides below.
        if (!(row[i] > 0.0f))
            row[i] = kFallbackWeight;
        sum += row[i];
    }
    const int height = rect.Height();
    int y = rect.top;
    for (int i = 0; i < n; ++i) {
        const float fraction = row[i] / sum;
        // Heights are cut to whole pixels and the last pane takes the remainder: weights 1.0, 0.23
        // and 0.23 over 100 pixels give 68, 15 and 17.
        const int bottom = i == n - 1 ? rect.bottom : y + static_cast<int>(fraction * height);
        rects.emplace_back(rect.left, y, rect.right, bottom);
        y = bottom;
    }
    return rects;
}

BOOL CPaneWeights::ApplyBorderDrag(int paneCount, std::vector<CRect>& rects, int upper, int y, int totalHeight)
{
    const int n = std::min(paneCount, kColumns);
    if (totalHeight <= 0 || upper < 0 || upper + 1 >= n || upper + 1 >= static_cast<int>(rects.size()))
        return FALSE;
    CRect& a = rects[size_t(upper)];
    CRect& b = rects[size_t(upper + 1)];
    // A border dragged past either pane's far edge would give it a negative height.
    y = std::clamp(y, a.top + 1, b.bottom);
    auto& row = Row(n);
    float total = 0;
    for (int i = 0; i < n; ++i)
        total += row[i];
    const float h = static_cast<float>(totalHeight);
    // With total 1.3 and totalHeight 130, a border released 90 pixels below the upper pane's top
    // gives that pane 0.9. total has to be summed before either weight changes.
    row[upper] = static_cast<float>(y - a.top) / h * total;
    row[upper + 1] = static_cast<float>(b.bottom - y) / h * total;
    a.bottom = y;
    b.top = y - 1;
    return TRUE;
}

BOOL MaximizePaneRects(std::vector<CRect>& rects, int pane)
{
    if (pane < 1 || pane >= static_cast<int>(rects.size()))
        return FALSE;
    // Summed before the loop below empties the hidden panes.
    int height = 0;
    for (size_t i = 1; i < rects.size(); ++i)
        height += rects[i].Height();
    const CRect& main = rects[0];
    const CRect maximized(main.left, main.bottom, main.right, main.bottom + height);
    for (size_t i = 1; i < rects.size(); ++i)
        rects[i] = static_cast<int>(i) == pane ? maximized : CRect();
    return TRUE;
}

CPaneWeights& KLinePaneWeights()
{
    static CPaneWeights weights;
    return weights;
}

CPaneWeights& RealPaneWeights()
{
    static CPaneWeights weights;
    return weights;
}
