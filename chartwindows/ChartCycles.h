#pragma once
// The data cycles a chart window switches between, and the page that goes
// with a switch: the K-line page "技术分析" and the intraday page "分时走势"
// hand over to each other when the cycle crosses between intraday and K-line.

#include <cstdint>
#include <string>

// The first fifteen cycles of the period commands, in the order F8 steps.
constexpr int kF8CycleCount = 15;
extern const uint16_t kF8Cycles[kF8CycleCount];

// F8: the next cycle of the table (after the last the first); a cycle not
// in it (multi-second) stays.
uint16_t NextCycleF8(uint16_t cycle);
// F5: intraday from any K-line cycle, the day chart from intraday.
uint16_t ToggleIntradayDay(uint16_t cycle);
// SetCycle(0) means intraday from any other cycle, the day chart from intraday.
uint16_t ResolveSetCycle(uint16_t requested, uint16_t current);
// SwitchCycle(-1): intraday from a K-line cycle (remembered in lastKLine),
// back to lastKLine from intraday; any other request as it is.
uint16_t ResolveSwitchCycle(int requested, uint16_t current, uint16_t* lastKLine);

// The main chart's cycle when a page places it: an intraday item (kind 3)
// always shows intraday; a K-line item (kind 2) leaves intraday for the day
// chart and keeps any other cycle.
uint16_t CycleForMainChartItem(uint16_t windowKind, uint16_t current);

// The page a cycle switch loads, or "" when the page stays.
struct SCyclePageSwitch {
    std::string page;
    bool passCycle = false; // the page is loaded with the new cycle (else as the page has it)
};
SCyclePageSwitch PageForCycleSwitch(const std::string& shownPage, uint16_t cycle);

// Esc on an information page returns to the chart page of the cycle;
// "" when the page shown is none of them.
std::string PageForEscape(const std::string& shownPage, uint16_t cycle);

// Page names the chart window uses (the program's string table texts).
std::string TechnicalPageName();
std::string IntradayPageName();
