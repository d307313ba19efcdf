#pragma once
// What the compiler reads from a formula and what a compile leaves in it,
// as plain data, so the compiler needs no formula object and the formula
// objects (or the build tool) copy it in and out. Texts are UTF-8; the three
// code texts hold items each followed by the byte 0xFF.

#include "formula/core/FormulaInstruction.h"
#include "formula/core/FormulaLanguage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxFormulaParameters = 16;

struct SFormulaParamDef {
    std::string name;
    float defaultValue = 0;
    float minimum = 0;
    float maximum = 100;
    float step = 1;
};

// One output line template as the compiler fills it.
struct SFormulaOutputLine {
    std::string name;
    int8_t width = 0;
    uint8_t precision = 0;
    uint8_t shift = 0;
    int8_t style = 1;
    uint32_t colour = kAutomaticColour;
};

// One reference record: formula (or library, or security code) and output
// (or extension function, or field) name.
struct SFormulaReference {
    std::string formula;
    std::string output;
};

struct SFormulaCompileUnit {
    // Read by the compiler.
    uint32_t kind = FML_KIND_INDICATOR;
    std::string name;
    std::string source;
    // Read, and extended by INPUT.
    std::vector<SFormulaParamDef> parameters;

    // Written by a compile (cleared at its start).
    std::vector<FormulaInstruction> code;
    std::vector<uint32_t> symbolMap;
    std::vector<SFormulaOutputLine> outputs;
    std::vector<SFormulaReference> references;
    bool refLinesSet = false;      // REFLINE replaced the list
    std::vector<float> refLines;
    uint16_t codeFlags = 0;
    std::string stringConstants;
    std::string compilerText1;     // always empty
    std::string variableNames;

    // Clears what a compile writes (names and parameters stay).
    void ClearCompileResults();
};

// What the compiler needs to know about a formula a reference names.
struct SFormulaReferenceTarget {
    std::string name;      // the formula's own name
    int parameterCount = 0;
};

// Resolves references while compiling: the formula tree, or the set of
// system formulas the build tool compiles.
class IFormulaDirectory {
public:
    virtual ~IFormulaDirectory() = default;
    // The formula of class 0..3 whose name (or shortcut code) equals the
    // upper-cased UTF-8 name without regard to letter case; false when none.
    virtual bool FindReferencedFormula(std::string_view upperName, int classIndex,
                                       SFormulaReferenceTarget* target) const = 0;
};
