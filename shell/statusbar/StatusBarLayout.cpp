/*
 * Turns the row switches and the bar's size into a rectangle and a shown flag for each pane. Rows
 * have equal height and stack upward from the bottom edge, the second row before the index row.
 * Message rows count in the division of the height, but no pane is placed in them.
 */
#include "shell/statusbar/StatusBarLayout.h"

#include <algorithm>

namespace {

void Place(SStatusBarLayout& out, int id, int left, int top, int width, int height)
{
    out.panes[id] = CRect(left, top, left + width, top + height);
    out.visible[id] = width > 0 && height > 0;
}

} // namespace

SStatusBarLayout ComputeStatusBarLayout(const SStatusBarRows& rows, int width, int height)
{
    SStatusBarLayout out;
    out.rows = static_cast<int>((rows.secondRow ? 1 : 0) + (rows.indexRow ? 1 : 0)
                                + (rows.messageRows ? rows.messageRowCount : 0));
    if (out.rows == 0)
        return out;
    // Whole division: 50 pixels over 3 rows give 16 each, and the 2 left over stay above the top
    // row.
    out.rowHeight = height / out.rows;
    const int h = out.rowHeight;
    int bottom = height;
    if (rows.secondRow) {
        const int top = bottom - h;
        const int v = width - 310;
        const int widths[] = {100, v * 60 / 100, v * 20 / 100, v * 20 / 100, 20, 30, 80, 80};
        int x = 0;
        for (int k = 0; k < 8; ++k) {
            Place(out, PANE_TEXT1 + k, x, top, widths[k], h);
            x += widths[k];
        }
        bottom = top;
    }
    if (rows.indexRow) {
        const int top = bottom - h;
        Place(out, PANE_BLANK, 0, top, 20, h);
        // The clamp also keeps the division below from dividing by zero. Width 1000 with 2 panes:
        // 400 each, at 20 and 420, then the radar pane from 820 to 1000.
        const int shown = static_cast<int>(std::clamp<uint32_t>(rows.indexPanes, 1, 4));
        const int share = (width - 200) / shown;
        int x = 20;
        for (int k = 0; k < 4; ++k) {
            if (k < shown) {
                Place(out, PANE_INDEX1 + k, x, top, share, h);
                x += share;
            }
        }
        Place(out, PANE_RADAR, x, top, 180, h);
    }
    return out;
}
