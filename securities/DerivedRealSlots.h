#pragma once

#include <cfloat>

// The realtime slots after the raw ones (time to the fifth ask volume, slots
// 0 to 27), which the program derives from them as quotes and ticks arrive.
enum DerivedRealSlot : int {
    SLOT_TRADEVOL = 28,    // the last trade's volume
    SLOT_AVGPRICE = 29,
    SLOT_CHANGE = 30,
    SLOT_AMPLITUDE = 32,
    SLOT_SPEED = 33,       // the rise over the last minutes
    SLOT_BIDSUM = 34,
    SLOT_ASKSUM = 35,
    SLOT_BESTBID = 36,
    SLOT_BESTASK = 37,
    SLOT_ORDERRATIO = 38,
    SLOT_ORDERDIFF = 39,
    SLOT_VOLRATIO = 40,
    SLOT_INNER = 41,
    SLOT_OUTER = 42,
    SLOT_TURNOVER = 43,
    SLOT_PE = 46,
    SLOT_DIRECTION = 47,   // 1 when the last trade was at the ask
    SLOT_FLOATVALUE = 48,
    SLOT_TOTALVALUE = 49,
    SLOT_TRADES = 50,
    SLOT_AVGTRADEVOL = 51,
    SLOT_LIMITUP = 52,
    SLOT_LIMITDOWN = 53,
};

// The smallest positive float: a realtime value below it is "no value yet".
inline constexpr float kTiny = FLT_MIN;
