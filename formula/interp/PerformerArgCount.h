#pragma once
// The handlers of functions by argument count (one to seven arguments).

#include "formula/interp/PerformerFunctions.h"

// True for the functions of three arguments whose handler takes the third
// as it comes (IF, LONGCROSS, LAST, RANGE, TMA, BETWEEN).
bool IsTernaryId(uint32_t id);

// The handler of an argument count 1..7, null for others.
PerformerFunction GetArgCountHandler(int argCount);

// Registers the handler of its argument count for every catalogue function
// that is not a drawing, string or keyword record.
void RegisterArgCountPerformerFunctions(CPerformerRegistry& registry);
