#pragma once
// The kinds of trade action a back-test books. Kinds 0 and 2 open a
// position, every other kind closes one; kinds 2, 3, 5 and 11..15 belong to
// the short side. The text of kind k is string 62496 + k.

#include <cstdint>
#include <string>

enum TradeKind : uint32_t {
    TRADE_LONG_BUY = 0,
    TRADE_LONG_SELL = 1,
    TRADE_SHORT_BUY = 2,
    TRADE_SHORT_SELL = 3,
    TRADE_LONG_CLOSE = 4,
    TRADE_SHORT_CLOSE = 5,
    TRADE_LONG_CLOSE_TARGET_PERIOD = 6,
    TRADE_LONG_CLOSE_TARGET_PROFIT = 7,
    TRADE_LONG_CLOSE_MAX_LOSS = 8,
    TRADE_LONG_CLOSE_DRAWDOWN = 9,
    TRADE_LONG_CLOSE_SIDEWAYS = 10,
    TRADE_SHORT_CLOSE_TARGET_PERIOD = 11,
    TRADE_SHORT_CLOSE_TARGET_PROFIT = 12,
    TRADE_SHORT_CLOSE_MAX_LOSS = 13,
    TRADE_SHORT_CLOSE_DRAWDOWN = 14,
    TRADE_SHORT_CLOSE_SIDEWAYS = 15,
};

inline constexpr int kTradeKindCount = 16;
inline constexpr unsigned kTradeKindTextBase = 62496;

inline bool IsOpeningTrade(uint32_t kind)
{
    return kind == TRADE_LONG_BUY || kind == TRADE_SHORT_BUY;
}
inline bool IsShortTrade(uint32_t kind)
{
    return kind == TRADE_SHORT_BUY || kind == TRADE_SHORT_SELL || kind == TRADE_SHORT_CLOSE ||
           (kind >= TRADE_SHORT_CLOSE_TARGET_PERIOD && kind <= TRADE_SHORT_CLOSE_SIDEWAYS);
}
// "多头买入" .. "空头横盘平仓"; empty for a kind outside 0..15.
std::string TradeKindText(uint32_t kind);
