#pragma once
// Narrowing a painter's bars to those that can show in the dc's clip box: a
// new tick repaints one column a few pixels wide, and drawing every bar of a
// long series for Qt to clip away one by one costs far more than the column.

#include "platform/gui/Dc.h"

#include <algorithm>

struct SBarRange {
    int first;
    int last;
};

// The bars of [first, last] whose x (given by xOf) lies within `reach` pixels
// of the clip box, and one more on each side so that lines joining into the
// box from outside it are drawn. `reach` must cover everything a bar draws on
// either side of its x. The whole range when the box is unknown or the bars'
// x falls as the index grows (the search relies on x never falling).
template <class XOf>
SBarRange BarsInClip(CDC* dc, int first, int last, int reach, XOf xOf)
{
    CRect box;
    if (first >= last || dc->GetClipBox(&box) == NULLREGION || xOf(first) > xOf(last))
        return {first, last};
    // The first bar whose right reach meets the box's left edge.
    int lo = first, hi = last + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (xOf(mid) + reach < box.left)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int start = lo;
    // The first bar whose left reach lies past the box's right edge.
    hi = last + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (xOf(mid) - reach < box.right)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int end = lo - 1;
    return {std::max(first, start - 1), std::min(last, std::max(end, start - 1) + 1)};
}

// The reach of the selection squares around their bar.
inline constexpr int kSelectionSquareReach = 4;

// The first bar at or after `from` on the selection squares' grid, which runs
// from `first` every `step` bars whatever part of it is drawn.
inline int SelectionStart(int first, int from, int step)
{
    if (step < 1 || from <= first)
        return first;
    return first + (from - first + step - 1) / step * step;
}
