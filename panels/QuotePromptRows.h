#pragma once
// What the quote prompt over the main chart shows for the minute or bar
// under the crosshair: its rows of label and value with the scheme colour of
// each value, worked out without drawing so the window only paints them.

#include "chartcore/data/ChartDataList.h"

#include <cstdint>
#include <string>
#include <vector>

struct STickData;

// One row of the prompt: a label row (value empty) or a value row (label
// empty), stacked from the top in order.
struct SPromptRow {
    std::string label;
    std::string value;
    int colour = 1; // scheme colour entry of the value (labels are 1)
};

// Prices above 10000 lose their decimals, above 1000 keep one, else the
// security's own decimals.
std::string PromptPriceText(double v, int decimals);

// How a volume-like value is shortened: the step below which it is shown
// whole differs between the minute's volume, its amount and the bar's amount.
enum class EPromptVolume {
    Volume,       // "%.0f万" above a million in units of 10,000 ... "%.0f" up to 100 万
    MinuteAmount, // the same with the plain step at 10 万
    BarAmount,    // never plain: "%.0f万" below 10,000 万
};
std::string PromptVolumeText(double v, EPromptVolume rule);

// 9 above the reference, 10 equal, 11 below.
int PromptRiseColour(double value, double reference);

// The ticks of the day up to a minute's end.
struct SPromptTickStats {
    int count = 0;
    double inner = 0; // volume of ticks below the tick before
    double outer = 0; // volume of ticks above the tick before
    double total = 0;
};
// Ticks in order until the first at or after endTime; a tick's volume is
// its cumulative volume less the one before (0 before the first, which
// compares with itself in price). Null pointers are skipped.
SPromptTickStats PromptTickStats(const std::vector<STickData*>& ticks, uint32_t endTime);

struct SPromptMinuteFacts {
    const SChartMinuteItem* minute = nullptr;
    const SChartMinuteItem* previous = nullptr; // minute i - 1, null for minute 0
    float previousClose = 0;                    // quote field 12
    uint32_t endTime = 0;                       // end of the trading minute
    bool futures = false;
    int decimals = 2;
    SPromptTickStats ticks;
    float floatShares = 0;
};
// Eleven label and value pairs for a stock, nine for futures.
std::vector<SPromptRow> MinutePromptRows(const SPromptMinuteFacts& facts);

struct SPromptBarFacts {
    const SChartBarItem* bar = nullptr;
    const SChartBarItem* previous = nullptr; // bar i - 1, the bar itself for bar 0
    bool first = true;                       // bar 0: no change of interest or volume
    float cursorValue = 0;                   // the price pane's value at the cursor
    bool futures = false;
    int decimals = 2;
    float floatLots = 0;
};
// The time label, year and month/day rows, then label and value pairs.
std::vector<SPromptRow> BarPromptRows(const SPromptBarFacts& facts);

// The records a cursor index designates, index - 1 included; false (the
// prompt hides) for an index outside the records or a list of the other kind.
bool PromptMinuteRecords(const SChartDataList& list, int index, const SChartMinuteItem** minute,
                         const SChartMinuteItem** previous);
bool PromptBarRecords(const SChartDataList& list, int index, const SChartBarItem** bar,
                      const SChartBarItem** previous);
