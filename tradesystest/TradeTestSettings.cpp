/*
 * Starts new settings with the current time as end date and -1 in each optimised parameter slot.
 */
#include "tradesystest/TradeTestSettings.h"

#include "platform/core/ChinaTime.h"

STradeTestSettings::STradeTestSettings()
{
    m_dwEndDate = uint32_t(CurrentTimeSeconds());
    for (int32_t& p : m_nOptimisedParams)
        p = -1;
}
