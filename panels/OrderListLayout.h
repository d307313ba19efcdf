#pragma once
// Where the comprehensive ranking puts its lists. As a region it makes as
// many 210 x 160 cells as the room holds (at least one); the dialog always
// shows 3 x 3. Each list has a title row, data rows of one pitch, and its
// settings icon at the right edge.

#include "platform/gui/Geometry.h"

#include <vector>

constexpr int kRankCellWidth = 210, kRankCellHeight = 160, kRankListRowHeight = 21, kRankIconWidth = 18;

// One rectangle per list (count of them); the lists beyond the cells get an
// empty one. Answers how many were placed.
int LayOutRankRegion(const CRect& region, int count, std::vector<CRect>& lists);
int LayOutRankDialog(const CRect& region, int count, std::vector<CRect>& lists);

struct SRankListGeometry {
    CRect title, data, icon;
    int rowsFit = 1;
    int pitch = kRankListRowHeight;
    int pageSize = 0; // data rows shown
};
// rowHeight: the larger of 21 and the font's text height + 3.
SRankListGeometry LayOutRankList(const CRect& list, int rowHeight);
// The data row under y (bands include both borders: a point on a shared
// border is the lower row's); -1 above the data.
int RankRowAt(const SRankListGeometry& g, int y);
