#pragma once
// References of a formula to what its own code does not compute: an output
// line of another formula (in another period or of another security too),
// a bar field of another security, and functions of extension libraries.
// All three come as the reference instruction; STKINDI uses the formula
// reference directly.

#include "foundation/util/DataCycle.h"

#include <cstdint>
#include <string>
#include <vector>

class CActionPerformer;
class CDataObjArr;
class CSecurities;
class SDataList;
struct FormulaInstruction;

// The period a reference's period byte stands for: 1..11 as they are; the
// period words MULTIDAY (12), MULTIMIN (13) and MULTISEC (14) map to the
// multi-day (16), multi-minute (15) and multi-second (14) periods; 15 and 16
// stay; anything else means the current period (0).
uint16_t ReferencePeriodToCycle(uint8_t period);

// Computes one output line of another formula into result (a series of the
// bound bar count; no values on failure). code empty = the bound security.
// paramCount numbers are taken from the top of the performer's stack as the
// referenced formula's parameter values (and popped). shift = the "##" link:
// every bar carries the value of the referenced period's bar before it.
// Other securities' bars and the formulas come from the program's formula
// binding. Returns 0 or the error code (70 self reference, 40 no security, 54
// no formula, 79 no binding, or the nested run's error).
int RunReferencedFormula(CActionPerformer& performer, const std::string& code, const std::string& formulaName,
                         uint32_t kind, const std::string& outputName, uint16_t period, int paramCount, bool shift,
                         CDataObjArr& result);

// Carries values computed on other bars onto the bound bars (own bars
// ownBars at period ownCycle, other bars otherBars at otherCycle). values is
// changed when shift is set.
void AlignSeriesByTime(CDataObjArr& result, CDataObjArr& values, const std::vector<void*>& otherBars,
                       uint16_t otherCycle, const std::vector<void*>* ownBars, uint16_t ownCycle, bool shift);

// Calls function of extension library with the m argument cells on the top
// of the performer's stack (popped). A library or function that cannot be
// found, or a function that throws or answers an index past the bars, gives
// a result without values; no error is set.
void CallExtension(CActionPerformer& performer, const std::string& library, const std::string& function, int m,
                   CDataObjArr& result);

// The handler of the reference instruction (pushes exactly one series).
struct FormulaInstruction;
bool CallReferenceInstruction(CActionPerformer& performer, const FormulaInstruction& ins, int argCount);
class CPerformerRegistry;
void RegisterReferencePerformerFunctions(CPerformerRegistry& registry);
