#pragma once
// Where a run may push a view of a series instead of a copy
// (FormulaValueCell.h), found when the code is bound: a price field or a
// variable whose value on the stack is only read, by the series argument of
// an average or a windowed statistic, by a fused chain taking it as a cell
// or as an operator's right operand, and whose series nothing can change
// before that reader has run. Up
// to the reader only numbers, parameters, other price fields, those
// functions and fused chains may run, none of them reading the same field
// or variable again (a last read takes the series it would view). The
// values of a windowed function kept for a repeated call (RepeatedCalls.h)
// are viewed by a chain or an operator that reads them right after the call.

#include "formula/core/FormulaInstruction.h"
#include "formula/interp/AverageGroups.h"
#include "formula/interp/FusedChains.h"

#include <cstdint>
#include <vector>

inline constexpr int kMostSeriesViews = 4; // live at once in a run

// By instruction: the instruction that reads the view its value may be
// pushed as (the call, or the chain's first instruction), or 0 where it
// must be a copy.
std::vector<uint32_t> FindViewReaders(const FormulaInstruction* code, uint32_t count, const CFusedChains& chains,
                                      const CAverageGroups& groups);
