#pragma once
// The stretches of bars the area statistics shade: runs of consecutive bars
// where a condition held, as times of the bars it was evaluated over, and the
// same runs as bar indexes of the chart they are drawn on. Stateless.

#include <cstdint>
#include <vector>

class SDataList;

struct SAreaTimeRange {
    uint32_t start = 0; // time of the run's first bar
    uint32_t end = 0;   // time of its last bar
    bool operator==(const SAreaTimeRange&) const = default;
};

struct SAreaIndexRange {
    int32_t first = 0; // bar indexes of the chart's list
    int32_t last = 0;
    bool operator==(const SAreaIndexRange&) const = default;
};

// Each run of nonzero flags[0..n-1] (n = the bars' count) becomes one range
// from its first bar's time to its last bar's; a run that reaches the last
// bar closes there.
std::vector<SAreaTimeRange> AreaRunsOfFlags(const std::vector<int>& flags, const SDataList& bars);

// Periods below a day (and the multi-minute and multi-second ones) against a
// day or longer.
bool IsIntradayLikeCycle(uint16_t cycle);
bool IsDayLikeCycle(uint16_t cycle);

// The runs on the chart's bars: a run of day-like bars over an intraday-like
// chart reaches to the end of its last day (23:59:59); each run starts at
// the first chart bar from its start and ends at the last chart bar up to
// its end. Runs that hold no chart bar are dropped.
std::vector<SAreaIndexRange> MapAreaRunsToChart(const std::vector<SAreaTimeRange>& runs, const SDataList& chart,
                                                uint16_t evaluatedCycle);
