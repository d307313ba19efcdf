#pragma once
// The text colour of a quote value from its cell's colour state: every
// region that draws quote values (the bid/ask and quote information regions,
// the ranking list, the recall windows) colours them the same way.

#include "platform/core/GdiTypes.h"

#include <cstdint>

// The scheme colour entry of a colour state: 1 (chart text) by default; up
// (0x02 or 0x10) 9, down (0x04 or 0x20) 11, flat (0x08) 10, volume (0x80)
// 24, amount (0x100) 25, each later test winning over the earlier ones; no
// state at all 16 (data text).
int QuoteColorEntry(uint32_t state);
// That entry of the current colour scheme.
COLORREF GetQuoteColor(uint32_t state);
