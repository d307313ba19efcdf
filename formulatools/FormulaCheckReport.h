#pragma once
// The report of what a formula's compiled code uses ("公式检测"): a title
// line with the formula's name, then one line per finding, each ended by
// CR LF: look-ahead functions, DATA2 and further data, script calls, and
// extended or estimate data; a formula with none of the first three and no
// extended data is told it holds no look-ahead, script or library calls.

#include <functional>
#include <string>

class CFormulaObject;

// hasCodeKind(kind): 1 when the code holds code of that kind (the
// interpreter's kinds: 1 look-ahead, 2 DATAn, 3 script or extension calls,
// 4 EXTDATA, 5 ESTDATA).
std::string BuildFormulaCheckReport(const std::string& formulaName, const std::function<bool(int kind)>& hasCodeKind);

// The report of a formula, its code bound to a private interpreter.
std::string BuildFormulaCheckReport(CFormulaObject& formula);
