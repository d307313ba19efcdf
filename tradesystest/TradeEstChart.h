#pragma once
// What the evaluation window's three charts draw, worked out once for the
// result item shown: every closing trade's return and its day of the test
// period, the cumulative profit per day, the histogram of the returns in
// one-percent buckets, the 1 January marks of the time axis and the info
// line's text for the column under the mouse.
//
// It copies the trades it is given, so it never reads a model that a new
// run changes.

#include "platform/core/GdiTypes.h"
#include "tradesystest/TradeRecords.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kTradeEstPeriodSeconds = 86400;
// The chart modes, by the tab that shows them.
enum TradeEstMode : int { TRADE_EST_RETURNS = 3, TRADE_EST_DISTRIBUTION = 4, TRADE_EST_PROFIT = 5 };
inline constexpr COLORREF kTradeEstUpColour = RGB(255, 0, 0);
inline constexpr COLORREF kTradeEstDownColour = RGB(0, 128, 0);

struct STradeEstChart {
    uint32_t start = 0;
    uint32_t end = 0;
    int startYear = 0;
    int endYear = 0;
    int periods = 0; // days of the test period
    int closes = 0;  // closing trades (statistic 4 of the item)
    float investment = 0;
    std::vector<float> returns;    // per closing trade: profit / (|shares| x price) x 100
    std::vector<int> periodOf;     // per closing trade: its day, 0..periods - 1
    std::vector<float> cumulative; // per day: the profit of the closes up to it
    float largestReturn = 0;       // the largest absolute values, at least FLT_MIN
    float largestProfit = 0;
    float largestCumulativeReturn = 0;
    float largestCumulativeProfit = 0;
    int halfRange = 0;            // of the histogram, in percent
    std::vector<int> histogram;   // 2 x half range buckets; bucket of r: trunc(r) + half range
    int largestBucket = 10;       // the histogram's height: max(10, largest count) + 10
};

// trades: the item's trade actions in time order; closes: its closing count.
STradeEstChart PrepareTradeEstChart(const std::vector<STradeRecord>& trades, int closes, float investment,
                                    uint32_t start, uint32_t end);

// The day of a time in the test period (0 before the start).
int TradeEstPeriodOf(const STradeEstChart& chart, int64_t time);

// A 1 January on the time axis: its day and its label (the full date when
// the test spans at most 4 years, the year beyond).
struct STradeEstYearMark {
    int period = 0;
    std::string label;
};
std::vector<STradeEstYearMark> TradeEstYearMarks(const STradeEstChart& chart);

// The info line for the column under the mouse (-1: none) in a mode, and
// its colour.
struct STradeEstInfo {
    std::string text;
    COLORREF colour = RGB(0, 0, 255);
};
STradeEstInfo TradeEstInfoLine(const STradeEstChart& chart, int mode, int column);
