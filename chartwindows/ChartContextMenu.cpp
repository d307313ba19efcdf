/*
 * Picks the popup a right click opens, the items a special group's menu then drops, and how the
 * two drag modes displace each other. The choosers keep no state: facts go in, a resource id with
 * popup index comes out, and the order of the tests is the priority.
 */
#include "chartwindows/ChartContextMenu.h"

SChartMenuChoice ChooseChartMenu(const SChartPointFacts& f)
{
    if (f.onPeriodButton)
        return {kPeriodMenuId, 0};
    if (f.drawingSelected)
        return {kDrawingMenuId, kDrawingPopup};
    // Returns in every case, so the axis, title and special group facts below count for the K-line
    // chart only.
    if (f.realMode) {
        if (f.inRealVolumeArea)
            return {kAxisMenusId, kRealVolumePopup};
        if (f.pane >= 1)
            return {kChartMenusId, kIndicatorPanePopup};
        if (f.pane == 0)
            return {kChartMenusId, kRealChartPopup};
        return {};
    }
    // Only pane 0's value axis has a menu of its own; a click with valueAxisPane 1 goes on to the
    // later tests.
    if (f.valueAxisPane == 0)
        return {kAxisMenusId, kValueAxisPopup};
    if (f.onTimeAxis)
        return {kAxisMenusId, kTimeAxisPopup};
    if (f.seriesSelected || f.pane >= 1 || f.mainTitleHit)
        return {kChartMenusId, kIndicatorPanePopup};
    switch (f.specialTitleKind) {
    case 1: return {kSpecialGroupMenuId, kScreeningPopup};
    case 2: return {kSpecialGroupMenuId, kTradeSystemPopup};
    case 3: return {kSpecialGroupMenuId, kColourCandlePopup};
    default: return {kChartMenusId, kKLineChartPopup};
    }
}

std::vector<unsigned> SpecialGroupMenuRemovals(int popup, bool hasFormula, bool screeningFormula)
{
    // The index alone does not identify the menu (0 is also the period popup), so popup must come
    // from a kSpecialGroupMenuId choice.
    constexpr unsigned kAdjustParams = 23225, kTradeRules = 23230, kTradeYield = 23228;
    if (popup == kScreeningPopup) {
        if (!hasFormula)
            return {kAdjustParams, kTradeRules};
        if (screeningFormula)
            return {kTradeRules};
        return {};
    }
    if (popup == kTradeSystemPopup)
        return {kTradeYield};
    return {};
}

SChartMenuChoice ChooseRangeMenu(bool realMode)
{
    return {kChartMenusId, realMode ? kRealChartPopup : kKLineChartPopup};
}

void SChartToolModes::TogglePan()
{
    pan = !pan;
    if (pan)
        measure = false;
}

void SChartToolModes::ToggleMeasure()
{
    measure = !measure;
    if (measure)
        pan = false;
}

int CommonIndicatorOfCommand(unsigned id)
{
    // The range test must precede the subtraction, which would wrap for a smaller unsigned id;
    // 7301 gives 0, 7364 gives 63.
    if (id < kFirstCommonIndicatorCommand || id > kLastCommonIndicatorCommand)
        return -1;
    return static_cast<int>(id - kFirstCommonIndicatorCommand);
}
