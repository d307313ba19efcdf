#pragma once
// Rules of the chart window's formula commands that need no window: the
// refusal of a formula already among the common indicators and the chart
// kind a common list belongs to.

#include <string>

class CFormulaObject;

// "%s已经是%s常用指标" with the formula's name and the chart kind.
std::string CommonIndicatorRefusal(const std::string& formulaName, bool intraday);
// Whether the formula is on the common list of the chart kind.
bool IsCommonIndicator(const CFormulaObject& formula, bool intraday);
