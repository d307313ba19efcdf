/*
 * Tests the market first, since a security's changed mark can outlast the batch that set it.
 */
#include "acquisition/RealtimeBatchListener.h"

#include "securities/Securities.h"

#include <algorithm>

bool SRealtimeBatch::Changed(const CSecurities& security) const
{
    return std::find(markets.begin(), markets.end(), security.GetMarket()) != markets.end() &&
           security.IsInLastUpdate();
}
