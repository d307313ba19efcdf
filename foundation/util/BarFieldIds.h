#pragma once
// Ids of the formula functions that read one field of a bar (open, high, low,
// close, volume, amount). The formula engine gives them their names; several
// ids read the same field.

#include <cstdint>

enum BarFieldFunctionId : uint32_t {
    BARFN_AMOUNT = 0x4010B,
    BARFN_CLOSE = 0x4010C,
    BARFN_HIGH = 0x4010D,
    BARFN_LOW = 0x4010E,
    BARFN_OPEN = 0x4010F,
    BARFN_VOLUME = 0x40110,
    BARFN_OPEN_2 = 0x40114,
    BARFN_HIGH_2 = 0x40115,
    BARFN_LOW_2 = 0x40116,
    BARFN_CLOSE_2 = 0x40117,
    BARFN_VOLUME_2 = 0x40118,
    BARFN_AMOUNT_2 = 0x40119,
    BARFN_AMOUNT_3 = 0x4011A,
};
