#pragma once
// The colour state of a quote cell (u32 bits). The cell provider computes it
// (CRealDataCtrlManager::GetCellColorState), the grid and the report regions
// turn it into scheme colours. The code and name states come from the
// securities' field texts (FIELDSTYLE_CODE, FIELDSTYLE_NAME).

#include <cstdint>

enum CellColorState : uint32_t {
    CELLSTATE_UP = 0x2,        // above the previous close, or a positive signed value
    CELLSTATE_DOWN = 0x4,      // below the previous close, or a signed value not above zero
    CELLSTATE_FLAT = 0x8,      // equal to the previous close
    CELLSTATE_LIMITUP = 0x10,  // at or above the limit-up price
    CELLSTATE_LIMITDOWN = 0x20, // at or below the limit-down price
    CELLSTATE_CHANGED = 0x40,  // differs from the previous snapshot: the cell flashes
    CELLSTATE_VOLUME = 0x80,
    CELLSTATE_AMOUNT = 0x100,
    CELLSTATE_CODE = 0x200,
    CELLSTATE_NAME = 0x400,
};

// A changed cell's highlight fades from the highlight background to the
// list background in this many steps of the highlight timer, then ends.
constexpr int kCellFlashSteps = 5;
