#pragma once
// The titles and texts of the main chart's hover tips over an indicator
// group's title and over a series (an indicator line or a signal).

#include <cstdint>
#include <string>

// What the mouse rests on, as the chart's series hit test names it.
enum HoverSeriesKind : int {
    HOVER_INDICATOR_LINE = 0,
    HOVER_SCREENING_SIGNAL = 1,
    HOVER_TRADING_SIGNAL = 2,
    HOVER_PRICE_BAR = 3,
};

// The group title's tip title: the name; for a formula of kind above 0 with
// parameters the values "(12,26,9)" follow; then "-" and the kind's name,
// and " (双击修改指标或参数)" when it has parameters.
std::string GroupTitleTipTitle(const std::string& name, uint32_t kind, const std::string& kindName,
                               const std::string& paramText, bool hasParams);
// "所属公式组:<group>\r\n" and the notes when there are any.
std::string GroupTitleTipText(const std::string& group, const std::string& notes);

// The tip title of a series under the mouse: "<name> 指标" for an indicator
// line, the screening signal's long or short caption, and for a trading
// system its name when that already says "交易系统", else "<name>交易系统".
std::string SeriesTipTitle(HoverSeriesKind kind, const std::string& formulaName, bool longSignal);
