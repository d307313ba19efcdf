#pragma once
// What the formula editor window offers for a trading system's four signals
// (long entry, long exit, short entry, short exit): the signal's name, the
// price a trade takes at it ("介入点", a price kind of GetBarPriceOfKind) and
// the colour its marks are drawn in ("指示颜色"). The formula keeps both in
// memory only; its record holds neither.

#include <string>
#include <vector>

inline constexpr int kTradeSignalCount = 4;

// "多头买入", "多头卖出", "空头买入", "空头卖出", in the order of the
// formula's colours and price kinds.
std::vector<std::string> TradeSignalNames();

// The names of the price kinds 0 to 9, "本周期中价" to "次周期收盘价".
std::vector<std::string> TradeEntryPriceNames();
