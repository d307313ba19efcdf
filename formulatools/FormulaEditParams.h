#pragma once
// The parameter rows and the axis-line text of the formula editor window, as
// the formula stores them. Rows are what the grid holds (texts, trimmed or
// not); only named rows become parameters, packed in row order.

#include <string>
#include <vector>

class CFormulaObject;

struct SFormulaParamRow {
    std::string name;
    std::string defaultValue;
    std::string minimum;
    std::string maximum;
    std::string step; // the trading systems' column; empty elsewhere
};

// The grid's shape for a formula kind: trading systems take 4 rows with a
// step column, the other kinds 16 without.
int FormulaParamRowCount(unsigned kind);
bool FormulaParamsHaveStep(unsigned kind);

// Writes the named rows into the formula's parameters: 0, or FML_ERR_NUMBER
// (a default outside minimum..maximum), FML_ERR_STEP (a trading-system step
// below 0.001, which is stored as 0.001, or more than 10000 combinations of
// the ranges, the product of each (maximum - minimum) / step truncated) or
// FML_ERR_TOO_MANY_VALUES (more than 4 trading-system parameters). stored,
// when given, is the formula as it was saved: ranges and steps that read as
// its own (ParamRowsOf) are not held to the bound on combinations, so a
// trading system whose ranges were not changed saves. What was stored
// before a failure stays in the formula.
int StoreParamRows(CFormulaObject& work, const std::vector<SFormulaParamRow>& rows,
                   const CFormulaObject* stored = nullptr);

// The formula's parameters as grid rows (FormatValueAuto texts), one per
// parameter.
std::vector<SFormulaParamRow> ParamRowsOf(const CFormulaObject& formula);

// An indicator's axis lines from "v1;v2;...": at most ten values, blank
// fields skipped; an empty text leaves the lines as they are, and other kinds
// ignore it. The text form of the lines ("%s;" each, FormatValueAuto).
void StoreAxisLines(CFormulaObject& work, const std::string& text);
std::string AxisLinesText(const CFormulaObject& formula);
