/*
 * Cuts the side panel into stacked areas by counting rows, and cuts a tabbed area into tab strip
 * and regions. Each area starts where the one above ends, so a change in one height moves
 * everything below it.
 */
#include "panels/SidePanelAreas.h"

#include <algorithm>

SSidePanelAreas LayOutSidePanel(const CRect& panel, const SSidePanelShape& shape)
{
    SSidePanelAreas a;
    if (shape.wholePanel) {
        a.tabbed = panel;
        return a;
    }
    if (!shape.showFixedAreas)
        return a;
    const int r = shape.rowHeight;
    a.bidAsk = a.quote = a.tabbed = panel;
    int quoteHeight;
    if (shape.isIndex) {
        a.bidAsk.bottom = panel.top + 10 * r;
        // Four statistics rows make 11 quote rows; a negative count is taken as 0.
        quoteHeight = (6 + std::max(shape.statisticsRows, 0) + 1) * r;
    } else {
        // Five levels at a row height of 21 take 13 rows, or 273 pixels.
        a.bidAsk.bottom = panel.top + (2 * shape.levels + 3) * r;
        quoteHeight = 8 * r;
    }
    a.quote.top = a.bidAsk.bottom;
    a.quote.bottom = a.quote.top + quoteHeight;
    a.tabbed.top = a.quote.bottom;
    return a;
}

void SplitTabbedArea(const CRect& area, bool horizontalTabs, CRect& strip, CRect& regions)
{
    strip = regions = area;
    if (horizontalTabs) {
        strip.top = area.bottom - kSheetTabStripSize;
        regions.bottom = strip.top;
    } else {
        strip.right = area.left + kSheetTabStripSize;
        regions.left = strip.right;
    }
}
