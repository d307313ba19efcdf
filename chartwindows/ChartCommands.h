#pragma once
// The commands a chart window carries out itself: its menus, the frame's
// period and standard tool bars and the keyboard wizard's chart styles all
// end here. Each id (or range) names what it does; the chart view's handlers
// carry the kinds out. Commands whose window or drawing is not built yet are
// in the table too, so that they say so instead of doing nothing.

#include <cstdint>
#include <string>

enum class ChartCommandKind {
    Period,            // the period table's cycle
    ToggleIntradayDay, // F5
    NextCycle,         // F8
    PaneCount,         // id - 32899 panes
    CandleStyle,       // price bars in style id - 22964
    KLineOverlay,      // the hot pane also draws the candles
    SavePicture,
    Adjustment,        // price adjustment settings 7, 8, 10, 114
    AxisKind,          // the price axis: 22950-22951 axis type, 22952-22956 scale type
    FlipSetting,       // a display setting on or off; repaint
    IntradayOption,    // a setting of the intraday chart; the chart refreshes
    PaneStep,          // one pane more or less
    Crosshair,
    QuickPageTools,    // setting 68, every view lays out again
    HideQuickPageTools,
    DragSlider,        // setting 104, every view refreshes
    PageCycling,       // automatic page turning
    MaximizeMainChart,
    AdjustParams,      // the parameter dialog of the active pane's indicator
    PanMode,           // a left drag pans the view (K-line only)
    MeasureMode,       // a left drag measures
    CommonIndicator,   // common indicator id - 7301 into the active pane
    Drawing,           // the drawings: delete, delete all, save and the drawing files
    DrawingSetting,    // a drawing setting on or off (the setting); repaint
    DrawingTool,       // arms the drawing tool of kind id - 22846; 22831 ends placement
    NotYet,            // says "「name」尚未提供"
    Registered,        // the subsystem command registered under the id; else as NotYet
    LightningAlert,    // the alerts' lightning commands, with the price under the menu point
    NoteAtPoint,       // 22934: a new note at the menu point's price and bar
    Overlay,           // 22973-22977: overlaid securities and their scale
    Gaps,              // 23333-23334: setting 103
    LocateBar,         // 23331: the locate dialog
    VolumeStack,       // 22990-22992: the price pane's volume by price
    SpecialGroup,      // 23226-23227: the price pane's special group of the selection, or all of them
    ChartOptions,      // 23337: the distribution chart's options dialog
    ChartTool,         // the quick tool bar, replay, system indications, formulas and templates
};

struct SChartCommand {
    unsigned first, last;
    ChartCommandKind kind;
    const char* name; // the command's name, as the menus show it
    int setting = -1; // the setting a FlipSetting or IntradayOption command changes
};

// The entry of the id; a single-id entry wins over a range that holds it.
// Null for an id the chart window does not carry out.
const SChartCommand* FindChartCommand(unsigned id);
// The drawing kind a drawing-tool command arms: the tool bar's group buttons
// 22832..22840 their group's first kind, 22847..22907 the kind id - 22846; 0
// for 22831 ("选择状态") and any other id.
int DrawingKindOfTool(unsigned id);
// Every entry, single ids first.
const SChartCommand* ChartCommandsBegin();
const SChartCommand* ChartCommandsEnd();

// ---- the period table (32858-32873): the cycle of each command; 32873
// passes 0, which switches between intraday and day.
constexpr unsigned kFirstPeriodCommand = 32858;
constexpr unsigned kLastPeriodCommand = 32873;
uint16_t CycleOfPeriodCommand(unsigned id);
// The period command checked while the chart shows the cycle: the commands
// with a menu item (32858-32871) whose cycle it is.
bool PeriodCommandShowsCycle(unsigned id, uint16_t cycle);

// ---- option rules
// The adjustment setting the command turns to its opposite; -1 when it
// changes nothing (22945 and 22947 while alternating adjustment is on).
int AdjustmentSettingOfCommand(unsigned id, bool alternateOn);
// The check mark of an adjustment command from the adjustment flags
// (GetExRightsAdjustFlags): nothing is checked while adjustment is off.
bool AdjustmentCommandChecked(unsigned id, uint32_t flags);
// The new value of the setting an intraday option command changes.
int NextIntradayOptionValue(unsigned id, int current);
// The pane count after 22995 (one more, up to 9) or 22996 (one fewer, down to 1).
int PaneCountAfterStep(unsigned id, int count);
// Seconds between two steps of automatic page turning: the setting, or 10
// when it is below 1.
unsigned PageTurnSeconds(int setting);
