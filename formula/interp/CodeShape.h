#pragma once
// What the interpreter's shortcuts (fused chains, groups of averages, a
// field's last read) ask of single instructions: which of the five price
// work series a field instruction reads, and whether an instruction ends
// straight-line code (a jump, an early end, or a function that reaches
// symbols by number), after which no shortcut may assume the order in which
// values are stored and read.

#include "formula/core/FormulaInstruction.h"
#include "formula/functions/FncIds.h"

#include <cstdint>

// The work series of OPEN .. VOL (0 .. 4), or -1 for any other code.
inline int WorkFieldOf(uint32_t code)
{
    switch (code) {
    case FNC_OPEN: return 0;
    case FNC_HIGH: return 1;
    case FNC_LOW: return 2;
    case FNC_CLOSE: return 3;
    case FNC_VOL: return 4;
    default: return -1;
    }
}

inline bool EndsStraightCode(uint32_t code)
{
    switch (code) {
    case FML_CODE_JUMP:
    case FML_CODE_JUMP_IF_FALSE:
    case FML_CODE_EXIT:
    case 0x1001D:  // script call
    case 0x41502:  // SETLBOUND
    case 0x41606:  // SORT
    case 0x41607:  // SORTPOS
        return true;
    default:
        return false;
    }
}
