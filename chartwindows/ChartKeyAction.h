#pragma once
// What a key pressed over the main chart does, decided from the key and the
// chart's state alone; the chart then carries the action out. Keys outside
// Enter (13) .. the slash key (191) do nothing.

#include <cstdint>

enum class EChartKeyAction {
    None,
    ShowDayRecall,       // Enter on the crosshair: the day of its bar
    SwitchCycle,         // Enter: intraday <-> the last K-line cycle
    BackToListKeepCycle, // Enter on a K-line chart when Enter switches pages
    HideRecall,          // Esc while the day recall popup is up
    CancelBand,          // Esc while a rubber band is being dragged
    CrosshairOff,        // Esc with the crosshair on
    BackToList,          // Esc otherwise
    NextCursorPrice,     // Space: close -> open -> high -> low -> close
    ScrollHome,          // Ctrl+Home .. Ctrl+Right on a K-line chart
    ScrollEnd,
    ScrollLeft,
    ScrollRight,
    CursorHome,          // Home .. Right: the crosshair bar
    CursorEnd,
    CursorLeft,
    CursorRight,
    SelectPaneUp,        // Ctrl+Up / Ctrl+Down
    SelectPaneDown,
    PreviousIndicator,   // Shift+Up / Shift+Down
    NextIndicator,
    ZoomIn,              // Up / Down
    ZoomOut,
    AddToFavourites,     // Insert
    Delete,              // Delete
    PreviousCommonIndicator, // numeric-pad *
    NextCommonIndicator,     // numeric-pad / or '/' on a K-line chart
    ToggleIndexOverlay,      // the same on the intraday chart
};

struct SChartKeyState {
    bool ctrl = false;
    bool shift = false;
    bool intraday = false;
    bool crossLinesShown = false;
    bool toolArmed = false;       // a drawing tool waits for its first point
    bool dayRecallShown = false;
    bool bandActive = false;
    bool enterSwitchesPage = false; // Enter goes back to the quote list
};

EChartKeyAction ChartKeyAction(uint32_t vk, const SChartKeyState& state);
