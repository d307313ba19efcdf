#pragma once
// Drawing and commentary functions: each call records its arguments as one
// drawing-call record of the run, which the chart paints; PLAYSOUND also
// plays its sound when its condition holds at the last bar.

#include "formula/interp/PerformerFunctions.h"

#include <string>

// The file PLAYSOUND plays for a sound name: a base name (no folder part, no
// leading '.') taken from the extension folder, ".wav" added when it has no
// extension; empty when the name is not a base name or no such file exists.
std::string ResolveFormulaSound(const std::string& name);

bool CallDrawFunction(CActionPerformer& performer, const FormulaInstruction& ins, int argCount);
void RegisterDrawPerformerFunctions(CPerformerRegistry& registry);
