#pragma once
// The colours of a quote cell from its colour state: the text and background
// a cell shows, and whether the value just changed (then the cell is
// highlighted and these are the colours it returns to afterwards).

#include "platform/core/GdiTypes.h"
#include "quotelists/ui/QuoteListLook.h"

#include <cstdint>

// Colour-state bits of a quote cell.
enum CellColorBit : uint32_t {
    CCS_RISING = 0x02,
    CCS_FALLING = 0x04,
    CCS_UNCHANGED = 0x08,
    CCS_LIMIT_UP = 0x10,
    CCS_LIMIT_DOWN = 0x20,
    CCS_CHANGED = 0x40,
    CCS_INDICATOR = 0x80,
    CCS_COST_TODAY = 0x100,
    CCS_CODE = 0x200,
    CCS_NAME = 0x400,
};

struct SCellColors {
    COLORREF text = 0;
    COLORREF back = 0;
    bool flash = false;     // the value changed: highlight, then restore the two below
    COLORREF restoreText = 0;
    COLORREF restoreBack = 0;
};

// Scheme slots by colour state; the values are scheme colours.
SCellColors ResolveCellColors(uint32_t state, const SQuoteGridOptions& options);
