/*
 * Gives the tabs what is left after clamping the scroll bar's share of the region.
 */
#include "quotelists/QuoteListTabLayout.h"

#include <algorithm>

int MarketTabStripWidth(int regionWidth, size_t tabCount)
{
    const int w = regionWidth - kTabScrollCorner;
    // Counted wide, so a huge tab count cannot overflow.
    const long long wanted = static_cast<long long>(kMarketTabWidth) * static_cast<long long>(tabCount);
    long long t = std::min<long long>(wanted, w - kTabScrollMinWidth);
    // Region 1000 with 3 tabs: w 984, t 270, raised to 734.
    if (w - t > kTabScrollMaxWidth)
        t = w - kTabScrollMaxWidth;
    return static_cast<int>(std::max<long long>(t, 0));
}
