#pragma once
// A readable listing of compiled formula code, one item per instruction
// separated by "; ", for tables of expected code.

#include "formula/core/FormulaInstruction.h"

#include <string>
#include <vector>

std::string ListCode(const std::vector<FormulaInstruction>& code);
