/*
 * Fetches a trade kind's text from the string table by offset.
 */
#include "tradesystest/TradeKind.h"

#include "resources/StringTable.h"

std::string TradeKindText(uint32_t kind)
{
    return kind < uint32_t(kTradeKindCount) ? LoadResString(kTradeKindTextBase + kind) : std::string();
}
