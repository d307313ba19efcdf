#pragma once
// Where the chart's quick tool bar puts its parts: the seven fixed chart
// items from the left, the three squares ("设", security information, close)
// at the right end and the user's quick tools right-aligned before them.
// Only geometry: the bar in ui/ draws and clicks what this places.

#include "platform/gui/Geometry.h" // header only: no Qt

#include <cstdint>
#include <string>
#include <vector>

// One row of the bar's built-in table.
struct SChartToolDef {
    uint32_t isMenu;    // 1: the caption opens menu menuId; 0: it sends commandId
    uint32_t commandId;
    uint32_t menuId;
    const char* caption;
    const char* tip;
    uint32_t fixedWidth; // 1: the item is width pixels wide; 0: it takes the share
    uint32_t width;
};

constexpr int kChartToolDefCount = 7;
const SChartToolDef* ChartToolDefinitions();

// The strip the chart window keeps for the bar while setting 97 is on.
constexpr int kChartToolBarHeight = 22;
// Width of a menu item's drop-down marker.
constexpr int kChartToolArrowWidth = 16;
// A chart item is never wider than this, however wide the bar.
constexpr int kChartToolMaxShare = 75;

struct SChartToolItemSpec {
    bool enabled = true;
    bool fixedWidth = false;
    int width = 0;
};

struct SQuickToolSpec {
    bool useIcon = false;
    std::string shortName; // UTF-8; its GBK bytes size a text button
    uint32_t chartMode = 0; // 0 any chart, 1 K-line charts only, 2 intraday charts only
};

struct SChartToolBarLayout {
    std::vector<CRect> items; // one per chart item; empty when it does not fit
    CRect closeRect, infoRect, settingsRect;
    std::vector<CRect> tools; // one per quick tool; empty when hidden or out of room
};

// Squares a quick tool takes: one for an icon, else one per two GBK bytes
// of its short name (rounded up).
int QuickToolSquares(const SQuickToolSpec& tool);
// The bar laid out in bar (nothing placed when it is empty or there are no
// items); intraday tells which restricted tools are hidden.
SChartToolBarLayout LayoutChartToolBar(const CRect& bar, const std::vector<SChartToolItemSpec>& items,
                                       const std::vector<SQuickToolSpec>& tools, bool intraday);
