#pragma once
// What the code editor offers while formula source is typed: the words a
// typed beginning completes to (built-in functions and the formulas of the
// tree, by name and by Chinese name) and the call tip of a name followed by
// "(" (a function's usage from the function table, a formula's parameters
// with their defaults). Texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

class CFormulaTree;

// Every function name, alias and Chinese name and every formula name and
// description of tree (may be null) that begins with prefix, ASCII letters
// compared without case; sorted, each once. Empty for an empty prefix.
std::vector<std::string> FormulaCompletions(std::string_view prefix, const CFormulaTree* tree);

// "MA(X,N) 简单移动平均" for a function (by name, alias or Chinese name, any
// case), "MACD(SHORT=12,LONG=26,MID=9) 平滑异同平均" for a formula of tree;
// empty when the name is neither. A function takes precedence.
std::string FormulaCallTip(std::string_view name, const CFormulaTree* tree);

// Where the compiler's error lies in the editor's text. The compiler reads
// the source as stored (trimmed, rows ended by CR LF) and counts the error's
// column in GBK bytes, a tab to the next multiple of four and "/" not at
// all; the editor's row counts characters. Row and character from 0, the
// character clamped to the row's end.
struct SFormulaTextPlace {
    int row = 0;
    int character = 0;
    bool operator==(const SFormulaTextPlace&) const = default;
};
SFormulaTextPlace FormulaErrorPlace(std::string_view editorText, int errorLine, int errorColumn);
