#pragma once
// The menus the chart's quick tool bar opens: "界面方案" (376), "画面组合"
// (598), "分析工具" (548), the drawing tools (the first popup of 244) and
// the periods (268), each prepared for the chart before it shows.

#include "platform/core/WinTypes.h"
#include "platform/gui/Menu.h"

#include <memory>
#include <vector>

class CChartToolBar;

constexpr UINT kSchemeMenuId = 376;
constexpr UINT kPaneMenuId = 598;
constexpr UINT kToolMenuId = 548;
constexpr UINT kFirstSchemeItem = 6901; // scheme i of the layout tree is 6901 + i
constexpr UINT kLastSchemeItem = 7000;
constexpr UINT kNewSchemeCommand = 23104;

// The nine groups of drawing kinds as popups at depth, each kind's command arming it.
void AddDrawingKindPopups(std::vector<MenuResourceRow>& rows, int depth);
// The drawing tools popup, popup 0 of the drawing menu 244.
void AddDrawingToolsPopup(std::vector<MenuResourceRow>& rows);
// Registers 376, 598 and 548 (once).
void RegisterChartToolMenus();
// The first popup of the menu resource, prepared for the bar's chart; null
// when the resource is not built.
std::unique_ptr<CMenu> PrepareChartToolMenu(UINT menuId, const CChartToolBar& bar);
