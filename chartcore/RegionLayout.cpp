/*
 * Turns layout percentages into pixel rectangles, gives fixed-width regions their exact width at
 * their neighbours' cost, and finds the region under a point. AdjustFixedWidths works on the pixel
 * rectangles in the regions' own layouts, so these must be filled before it runs.
 */
#include "chartcore/RegionLayout.h"

#include "chartcore/BaseChartRegion.h"
#include "shell/layout/LayoutItemObj.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Rounds to the nearest pixel for sizes of 0 and up: 33.3 percent of 1000 gives 333.5 before the
// cast, so 333.
int Edge(float percent, int size)
{
    // The factor and the half are single floats as well; the cast cuts toward zero.
    return static_cast<int>(percent * 0.01f * static_cast<float>(size) + 0.5f);
}
} // namespace

// Edges are rounded, not widths, so two items that share a percentage meet at the same pixel
// without a gap.
CRect RectFromPercent(const CRect& client, const CLayoutItemObj& item)
{
    const int w = client.Width();
    const int h = client.Height();
    return CRect(client.left + Edge(item.m_fLeft, w), client.top + Edge(item.m_fTop, h),
                 client.left + Edge(item.m_fRight, w), client.top + Edge(item.m_fBottom, h));
}

void AdjustFixedWidths(const std::vector<CBaseChartRegion*>& regions)
{
    for (CBaseChartRegion* fixed : regions) {
        CLayoutItemObj* item = fixed ? fixed->GetOwnLayout() : nullptr;
        if (!item || !item->m_bFixedWidth)
            continue;
        CRect& r = item->m_rcPixels;
        // A right edge of 800 and a width of 200 give 600; a width of 900 gives -100, held at 0.
        // The max keeps clamp's upper bound from falling below its lower one.
        const int newLeft = std::clamp(r.right - static_cast<int>(item->m_dwFixedWidthPixels), 0, std::max(r.right, 0));
        for (CBaseChartRegion* other : regions) {
            CLayoutItemObj* o = other && other != fixed ? other->GetOwnLayout() : nullptr;
            if (!o)
                continue;
            CRect& p = o->m_rcPixels;
            // Edges up to one pixel apart count as touching.
            if (std::abs(p.right - r.left) < 2) {
                p.right = newLeft;
                // A neighbour pushed past its other edge shrinks to zero width instead of turning
                // inside out.
                if (p.right < p.left)
                    p.left = p.right;
                other->SetRect(&p);
            }
            if (std::abs(p.left - r.left) < 2) {
                p.left = newLeft;
                if (p.right < p.left)
                    p.right = p.left;
                other->SetRect(&p);
            }
        }
        // Written only after the loop, because the neighbours are matched against the old left
        // edge.
        r.left = newLeft;
        fixed->SetRect(&r);
    }
}

CBaseChartRegion* RegionFromPoint(const std::vector<CBaseChartRegion*>* regions, int x, int y)
{
    if (!regions)
        return nullptr;
    // Where regions overlap, the first in the list wins.
    for (CBaseChartRegion* region : *regions)
        if (region && region->m_bVisible && region->GetRegionRect().PtInRect(CPoint(x, y)))
            return region;
    return nullptr;
}
