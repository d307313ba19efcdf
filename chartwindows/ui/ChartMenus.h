#pragma once
// The chart window's menus: "画面", which the main frame's menu bar shows
// while a chart window is in front, and the right-button menus of the main
// chart (the K-line and intraday charts, an indicator pane, the axes, the
// intraday volume area, a drawing, the period button).

#include "platform/core/WinTypes.h"

constexpr UINT kChartMenuId = 239;
// The multi-chart grid's right-button menu and the slope commands' menu.
constexpr UINT kMultiChartMenuId = 273;
constexpr UINT kSlopeMenuId = 589;

// Registers the menu resources (once; again does nothing).
void RegisterChartMenus();
