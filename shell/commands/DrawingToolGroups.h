#pragma once
// The drawing tools in the groups the drawing menu and the drawing tool bar
// show them in: nine groups of drawing kinds (each the drop-down of a split
// button of the tool bar and a submenu of the drawing menu), and the
// drop-downs of the colour and the save buttons. An item's command arms the
// kind command - 22846 on the chart.

#include <vector>

struct SDrawingToolItem {
    unsigned id; // 0: a separator
    const char* text;
};

struct SDrawingToolGroup {
    unsigned button; // the split button's command; its menu resource has the same id
    const char* title;
    std::vector<SDrawingToolItem> items;
};

// 22832 .. 22840 (the kinds), then 22844 (the colour) and 22845 (the save button).
const std::vector<SDrawingToolGroup>& DrawingToolGroups();
constexpr int kDrawingKindGroupCount = 9;
