#pragma once
// The arithmetic of optimisation ranges that the settings dialog and the
// graph share: how many values a range has, how many runs the checked
// ranges make, which settings are refused, how a dragged region narrows a
// range, and the ten colour levels of the run map.

#include "platform/core/GdiTypes.h"
#include "tradesystest/TradeTestSettings.h"

#include <array>
#include <string>
#include <vector>

// The number of values of minimum..maximum by step, the last partial step
// counting as one more value (1..10 by 2 has 6); 1 for a step of 0 or
// below or a maximum below the minimum, which the dialog refuses anyway.
int TradeRangeValueCount(float minimum, float maximum, float step);

class CFormulaObject;

// The ranges an optimisation starts from when the test is none yet: per
// formula parameter its default as the fixed value, its minimum and
// maximum, and its step for a trading system, else a fifth of the range
// (whole above 1).
void SeedTradeParamRanges(STradeTestSettings& settings, const CFormulaObject& formula);

// One row of the settings grid as the user typed it.
struct STradeRangeRow {
    bool checked = false;
    std::string name;
    float minimum = 0;
    float maximum = 0;
    float step = 0;
};

// The runs the checked rows make (the product of their value counts, kept
// from growing past what an int holds); 1 when none is checked.
int TradeRangeRunCount(const std::vector<STradeRangeRow>& rows);

// What confirming the rows says: empty when they are accepted, else the
// message the dialog shows. More than 50000 runs comes first, then more
// than four checked rows, then a checked row whose step is 0 or below or
// whose maximum is below its minimum (named in the message).
std::string TradeRangeRefusal(const std::vector<STradeRangeRow>& rows);

// Narrows the range to the values of columns low..high (value positions
// from the minimum, low <= high), keeping about as many values over the
// smaller range: the new step is the new span over the old number of
// intervals, cut to whole numbers above 1 and 1 when the span exceeds 10.
// False (nothing changed) for low >= high or a range without a valid step.
bool NarrowTradeRange(STradeParamRange& range, int low, int high);

// The colour of each of the ten levels of the map (level 0 the lowest).
// maximum and minimum are widened by 1 each way when they are equal; the
// share of the range above zero gets the reds, the rest the greens.
struct STradeOptLevels {
    std::array<COLORREF, 10> colours{};
    float maximum = 0;
    float minimum = 0;
};
STradeOptLevels TradeOptColourLevels(float maximum, float minimum);
// The level of a value on the map (0..9).
int TradeOptLevelOf(const STradeOptLevels& levels, float value);
