#pragma once
// Where the side quote panel puts its parts: the bid/ask area at the top,
// the quote information area below it and the tabbed area (tab strip and
// tabbed regions) under both. Heights are whole rows of the panel's row
// height and follow the security: its market's levels, or the index form.

#include "platform/gui/Geometry.h"

struct SSidePanelShape {
    int rowHeight = 21;
    // Levels per side (already limited to what the record holds).
    int levels = 5;
    bool isIndex = false;
    // Rows the index's market statistics table adds below the index rows
    // (the market's kind list), 0 when the table is not shown.
    int statisticsRows = 0;
    // The shown tabbed region takes the whole panel.
    bool wholePanel = false;
    bool showFixedAreas = true;
};

struct SSidePanelAreas {
    CRect bidAsk;
    CRect quote;
    CRect tabbed;
};

// Index: 10 bid/ask rows and 6 + statisticsRows + 1 quote rows; otherwise
// 2 x levels + 3 bid/ask rows (13 for five levels) and 8 quote rows.
SSidePanelAreas LayOutSidePanel(const CRect& panel, const SSidePanelShape& shape);

// The tab strip (16 pixels along the bottom, or along the left with the
// vertical style) and the room the tabbed regions get inside an area.
constexpr int kSheetTabStripSize = 16;
void SplitTabbedArea(const CRect& area, bool horizontalTabs, CRect& strip, CRect& regions);
