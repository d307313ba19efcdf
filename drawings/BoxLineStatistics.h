#pragma once
// The figures a box line (kind 61) carries: over the bars between its two
// ends, the highest high and lowest low that make the box, the turnover, the
// change from the close before the range, the amplitude, the volume-weighted
// and the plain average close. Either end may come first.

#include <string>

class SChartDataList;

struct SBoxLineStatistics {
    int first = 0, last = 0;     // the bars of the range, first <= last, within the list
    float highest = 0, lowest = 0;
    float turnoverPercent = 0;   // volume over the float shares, x 100; 0 without shares
    float changePercent = 0;     // last close against the close before the range (the open at bar 0)
    float amplitudePercent = 0;  // (highest - lowest) / lowest
    float weightedAverage = 0;   // sum(close x volume) / sum(volume); the average close without volume
    float averageClose = 0;
};

// The bar under each end (its bar position rounded to the nearest bar),
// held to the bars there are. False for an empty list.
bool ComputeBoxLineStatistics(const SChartDataList& bars, float floatShares, double barA, double barB,
                              SBoxLineStatistics* out);
// "周期:%d 换:%.0f%% 涨:%.1f%% 振:%.1f%% 权均:%.2f 均:%.2f"
std::string BoxLineText(const SBoxLineStatistics& s);
