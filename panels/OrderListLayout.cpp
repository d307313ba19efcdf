#include "panels/OrderListLayout.h"

#include <algorithm>

namespace {

int PlaceGrid(const CRect& region, int count, int columns, int rows, bool lastReachesEdge, std::vector<CRect>& lists)
{
    lists.assign(size_t(std::max(count, 0)), CRect());
    const double cw = lastReachesEdge ? double(region.Width()) / columns : double(region.Width() / columns);
    const double ch = lastReachesEdge ? double(region.Height()) / rows : double(region.Height() / rows);
    int placed = 0;
    for (int r = 0; r < rows && placed < count; ++r)
        for (int c = 0; c < columns && placed < count; ++c) {
            CRect& cell = lists[size_t(placed++)];
            cell.left = region.left + int(c * cw);
            cell.right = lastReachesEdge && c == columns - 1 ? region.right : region.left + int((c + 1) * cw);
            cell.top = region.top + int(r * ch);
            cell.bottom = lastReachesEdge && r == rows - 1 ? region.bottom : region.top + int((r + 1) * ch);
        }
    return placed;
}

} // namespace

int LayOutRankRegion(const CRect& region, int count, std::vector<CRect>& lists)
{
    if (region.Width() <= 0 || region.Height() <= 0) {
        lists.assign(size_t(std::max(count, 0)), CRect());
        return 0;
    }
    const int columns = std::max(1, region.Width() / kRankCellWidth);
    const int rows = std::max(1, region.Height() / kRankCellHeight);
    return PlaceGrid(region, count, columns, rows, true, lists);
}

int LayOutRankDialog(const CRect& region, int count, std::vector<CRect>& lists)
{
    return PlaceGrid(region, count, 3, 3, false, lists);
}

SRankListGeometry LayOutRankList(const CRect& list, int rowHeight)
{
    SRankListGeometry g;
    const int h = std::max(kRankListRowHeight, rowHeight);
    g.rowsFit = std::max(1, list.Height() / h);
    g.pitch = std::max(1, list.Height() / g.rowsFit);
    g.title = CRect(list.left, list.top, list.right, list.top + g.pitch);
    g.data = CRect(list.left, g.title.bottom, list.right, list.bottom);
    g.icon = CRect(std::max(list.left, list.right - kRankIconWidth), list.top, list.right, list.bottom);
    g.pageSize = g.rowsFit - 1;
    return g;
}

int RankRowAt(const SRankListGeometry& g, int y)
{
    if (y < g.data.top)
        return -1;
    // Row i spans data top + i x pitch .. data top + (i + 1) x pitch, both
    // included; the lower row wins on the shared border.
    return (y - g.data.top) / g.pitch;
}
