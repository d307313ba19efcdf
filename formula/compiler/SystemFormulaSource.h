#pragma once
// The text form of the system formulas (resources/formulas/*.txt) and
// building formula objects from it.
//
// A file holds formulas one after another. "=== NAME" starts a formula;
// then "key: value" lines (kind: indicator | screening | tradesys |
// colorcandle; group; shortcut; description; usage; param: NAME default
// minimum maximum step; chart: main | overlay); "source:" takes every
// following line, up to the next "===" line, as the formula's source.
// Outside a source, lines starting with "#" and blank lines are ignored.

#include "formula/compiler/FormulaCompileUnit.h"

#include <string>
#include <vector>

class CFormulaTree;

struct SSystemFormulaSource {
    std::string file;
    int line = 0;           // of the "===" line, from 1
    uint32_t kind = FML_KIND_INDICATOR;
    std::string name;
    std::string shortcut;
    std::string group;
    std::string description;
    std::string usage;
    std::string chart;      // "main", "overlay" or empty
    std::vector<SFormulaParamDef> parameters;
    std::string source;
};

// Parses one file's text; false with a message naming file and line on a
// malformed header line.
bool ParseSystemFormulaText(const std::string& text, const std::string& fileName,
                            std::vector<SSystemFormulaSource>* out, std::string* error);

// Reads every *.txt of a folder in name order.
bool ReadSystemFormulaFolder(const std::string& folder, std::vector<SSystemFormulaSource>* out,
                             std::string* error);

// Compiles every source (references resolve among the set itself) into
// system formulas of the tree. Returns the number of formulas that failed;
// each failure adds "file:line NAME: error n (line l, column c) text".
int BuildSystemFormulas(const std::vector<SSystemFormulaSource>& sources, CFormulaTree* tree,
                        std::vector<std::string>* failures);
