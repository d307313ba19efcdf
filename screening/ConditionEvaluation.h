#pragma once
// The test of one condition applied to numbers: bar by bar to an output
// line of a formula run (against numbers or other lines of that run), to a
// true/false line, and to one quote field. Each writes only 1 (holds) and,
// in the direct form of EvaluateConditionSeries, 0 into the caller's result
// array, and only for the bars from..to it is asked about; the caller
// clears that range first. Values that are not numbers (NaN) never hold.
//
// "等于" holds when |s - b| is below kConditionEqualTolerance relative to
// the larger magnitude (FLT_MIN near zero), so values within float rounding
// of the bound are equal and nothing below it is.

#include "screening/ConditionParam.h"

#include <cfloat>

class CDataObjArr;
class CFormulaResultObj;

// A bar's value of a true/false line is true above this.
inline constexpr float kConditionTruth = FLT_MIN;
// Added before a value is cut to a line index or a bar count.
inline constexpr float kConditionIndexOffset = 0.1f;
inline constexpr float kConditionEqualTolerance = 1e-6f;

bool ConditionValuesEqual(float value, float bound);

// series: the line to test; lines: the run's output lines (lineCount of
// them) that line bounds name; nearBack..farBack: the window of bars back
// (farBack < 1: the bar itself). results must hold to + 1 entries.
void EvaluateConditionSeries(const CConditionParam& test, int* results, const CDataObjArr* series, int from, int to,
                             int lineCount, CFormulaResultObj* const* lines, int nearBack, int farBack);
void MarkConditionBars(int* results, const CDataObjArr* series, int from, int to, int nearBack, int farBack);
// Operators 0..3 against value 1 (and value 2) as numbers; 1 holds, else 0.
int TestConditionValue(const CConditionParam& test, float value);
