#pragma once
// Internal to chartcore/ui.
// The pieces a part of the kept picture is painted in: the rectangles of a
// region, those of the same columns that touch from one band to the next
// joined into one. A region keeps its rectangles in bands of rows, so a new
// tick's column, crossed by the pane titles' rows painted beside it, comes in
// one rectangle per band; painted each under its own clip, every piece draws
// the panes and titles it meets again, for a few rows.

#include <QRect>
#include <QRegion>
#include <vector>

// The pieces cover the region exactly and do not overlap, ordered by their
// tops (then their lefts).
std::vector<QRect> ScenePieces(const QRegion& area);
