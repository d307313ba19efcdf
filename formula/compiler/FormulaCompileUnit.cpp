/*
 * Empties the result fields of a compile unit so that nothing from an earlier compile carries
 * over.
 */
#include "formula/compiler/FormulaCompileUnit.h"

void SFormulaCompileUnit::ClearCompileResults()
{
    code.clear();
    symbolMap.clear();
    outputs.clear();
    references.clear();
    refLinesSet = false;
    refLines.clear();
    codeFlags = 0;
    stringConstants.clear();
    compilerText1.clear();
    variableNames.clear();
}
