#pragma once
// What the optimisation graph draws from the runs of an optimisation: with
// two parameters a map of one measure over their values (column x of the
// first, row y of the second; row 0 the second's minimum) coloured by ten
// levels, with one parameter the five measures over its values as curves.
// The other optimised parameters are fixed at given value positions.
//
// A combination whose run lies outside the results, or whose run did not
// finish, has no run: its cell stays empty and its curve point is left out.

#include "tradesystest/TradeOptRanges.h"
#include "tradesystest/TradeRecords.h"

#include <string>
#include <vector>

class CTradeSysBaseModel;

struct STradeOptMap {
    bool twoParams = false;
    int xParam = -1;
    int yParam = -1;
    int nx = 0;
    int ny = 0;              // rows of the map; 5 (one per measure) for curves
    int measure = 0;         // the map's measure: the first shown
    std::vector<int> runs;   // per cell (iy x nx + ix; curves: per column), -1 for none
    std::vector<float> cells; // the map's value per cell; curves: ix x 5 + m
    float maximum = 0;       // of the map, 0 always within
    float minimum = 0;
    STradeOptLevels levels;  // widened maximum and minimum and the colours
};

// fixed: per formula parameter its value position (-1: none), for the
// parameters other than X and Y.
STradeOptMap BuildTradeOptMap(const CTradeSysBaseModel& model, const std::vector<STradeOptResult>& results,
                              bool twoParams, int xParam, int yParam, const int* fixed);

// The run of a cell (curves: of a column), -1 for none or outside the map.
int TradeOptRunAt(const STradeOptMap& map, int column, int row);

// The five lines below the graph for a run.
std::vector<std::string> TradeOptRunInfo(int paramCount, const STradeOptResult& run);

// Label j (0 top .. 4 bottom) of the map's legend.
std::string TradeOptLegendLabel(const STradeOptMap& map, int j);
