#pragma once
// How wide the market and block tabs of a quote list are: 90 pixels a tab,
// leaving the horizontal scroll bar beside them between 125 and 250 pixels
// (plus the 16 of the vertical scroll bar's corner).

#include <cstddef>

constexpr int kMarketTabWidth = 90;
constexpr int kTabScrollMinWidth = 125;
constexpr int kTabScrollMaxWidth = 250;
constexpr int kTabScrollCorner = 16;

// The width of the tab strip in a region regionWidth pixels wide; never negative.
int MarketTabStripWidth(int regionWidth, size_t tabCount);
