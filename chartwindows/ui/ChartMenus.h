#pragma once
// The chart window's menu "画面": the main frame's menu bar shows it while a
// chart window is in front, and a right click on the main chart opens it.

#include "platform/core/WinTypes.h"

constexpr UINT kChartMenuId = 239;

// Registers the menu resource (once; again does nothing).
void RegisterChartMenus();
