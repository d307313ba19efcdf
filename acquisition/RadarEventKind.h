#pragma once
// The sixteen kinds of short-term event the short-line radar (短线精灵) raises.
// The value is stored as a u16 in every event; captions are string 62359 + kind.

#include <cstdint>

enum RadarEventKind : uint16_t {
    RADAR_ROCKET_LAUNCH = 0,    // 火箭发射
    RADAR_BIG_BUY = 1,          // 大笔主买
    RADAR_BIG_BID_ORDER = 2,    // 有大买盘
    RADAR_SEAL_LIMIT_UP = 3,    // 封涨停板
    RADAR_LIMIT_UP_OPENS = 4,   // 涨停打开
    RADAR_HIGH_DIVE = 5,        // 高台跳水
    RADAR_BIG_SELL = 6,         // 大笔主卖
    RADAR_BIG_ASK_ORDER = 7,    // 有大卖盘
    RADAR_SEAL_LIMIT_DOWN = 8,  // 封跌停板
    RADAR_LIMIT_DOWN_OPENS = 9, // 跌停打开
    RADAR_HUGE_TRADE = 10,      // 巨额成交
    RADAR_VOLUME_SURGE = 11,    // 大幅放量
    RADAR_NEW_DAY_HIGH = 12,    // 创今日新高
    RADAR_NEW_DAY_LOW = 13,     // 创今日新低
    RADAR_LOW_OPEN_RISE = 14,   // 低开长阳
    RADAR_HIGH_OPEN_FALL = 15,  // 高开长阴
    RADAR_KIND_COUNT = 16,
};

constexpr unsigned kRadarCaptionStringBase = 62359;
