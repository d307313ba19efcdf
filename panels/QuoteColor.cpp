#include "panels/QuoteColor.h"

#include "shell/scheme/SchemeColorTables.h"

int QuoteColorEntry(uint32_t state)
{
    if (state == 0)
        return 16;
    int entry = 1;
    if (state & 0x12)
        entry = 9;
    if (state & 0x24)
        entry = 11;
    if (state & 0x08)
        entry = 10;
    if (state & 0x80)
        entry = 24;
    if (state & 0x100)
        entry = 25;
    return entry;
}

COLORREF GetQuoteColor(uint32_t state)
{
    return CurrentSchemeColors().SchemeColor(QuoteColorEntry(state));
}
