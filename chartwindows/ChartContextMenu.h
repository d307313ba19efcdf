#pragma once
// Which right-button menu the main chart opens, from what lies under the
// pointer, and the two tool modes (panning and measuring) that exclude each
// other. The chart gathers the facts at the point; the menus themselves are
// resources of the ui/ folder, named here by resource id and popup index.

#include <vector>

// What lies under the pointer of a right click.
struct SChartPointFacts {
    bool realMode = false;         // the intraday chart is shown
    bool onPeriodButton = false;   // the main pane's period button
    bool drawingSelected = false;  // a drawing is selected
    bool inRealVolumeArea = false; // the intraday chart's volume area
    int pane = -1;                 // the pane under the point: 0 the main pane, >= 1 an indicator pane
    int valueAxisPane = -1;        // the pane whose value axis holds the point
    bool onTimeAxis = false;       // the K-line chart's time axis
    bool mainTitleHit = false;     // the title of the price pane's main indicator
    bool seriesSelected = false;   // an indicator series is selected
    int specialTitleKind = 0;      // the icon of the price pane's special group: 1 screening, 2 trading system, 3 colour candles
};

// A menu resource and the index of its popup to show; resource 0: no menu.
struct SChartMenuChoice {
    unsigned resource = 0;
    int popup = 0;
    bool operator==(const SChartMenuChoice&) const = default;
};

constexpr unsigned kChartMenusId = 156;   // 3 K-line chart, 4 intraday chart, 5 indicator pane
constexpr unsigned kDrawingMenuId = 244;  // 1 the selected drawing
constexpr unsigned kAxisMenusId = 257;    // 3 time axis, 4 value axis, 5 intraday volume area
constexpr unsigned kPeriodMenuId = 268;   // 0 the periods
constexpr int kKLineChartPopup = 3, kRealChartPopup = 4, kIndicatorPanePopup = 5;
constexpr int kDrawingPopup = 1;
constexpr int kTimeAxisPopup = 3, kValueAxisPopup = 4, kRealVolumePopup = 5;
constexpr unsigned kSpecialGroupMenuId = 421; // 0 screening marks, 1 colour candles, 2 trading system
constexpr int kScreeningPopup = 0, kColourCandlePopup = 1, kTradeSystemPopup = 2;

// The items a special group's menu drops for what the group holds: the
// screening marks of a condition without formula have no parameters and no
// trading rule to set, those of a screening formula no trading rule; the
// trading system's menu has no yield report yet.
std::vector<unsigned> SpecialGroupMenuRemovals(int popup, bool hasFormula, bool screeningFormula);

// The menu of a right click with the facts at its point: the period button
// first, then a selected drawing, then the areas of the chart's mode.
SChartMenuChoice ChooseChartMenu(const SChartPointFacts& facts);

// The menu over a rubber band that picked more than one bar: the chart menu
// of the mode.
SChartMenuChoice ChooseRangeMenu(bool realMode);

// ---- tool modes: a left drag pans the view, or measures between two points.
struct SChartToolModes {
    bool pan = false;
    bool measure = false;
    // Each flips its own mode; turning one on turns the other off.
    void TogglePan();
    void ToggleMeasure();
};

// Panning moves bars, which the intraday chart does not have.
inline bool PanModeAvailable(bool realMode) { return !realMode; }

// ---- common indicators in the indicator-pane menu: command 7301 + i
constexpr unsigned kFirstCommonIndicatorCommand = 7301;
constexpr unsigned kLastCommonIndicatorCommand = 7364;
// The common indicator of the command, -1 for another id.
int CommonIndicatorOfCommand(unsigned id);
