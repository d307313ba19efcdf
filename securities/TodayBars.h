#pragma once
// Today's bars of a security: the 1-minute bars built from the day's ticks in
// one pass over the market's trading minutes, compressed into 5- to
// 60-minute bars, and today's day bar from the realtime record.

#include "foundation/util/HisData.h"
#include "securities/TickData.h"

#include <cstdint>
#include <vector>

class CSecurities;

// The 1-minute bars of minutes 1..N, where minuteEnds[m - 1] is the time at
// which trading minute m ends. Minute m takes every tick with
// end(m - 1) < time <= end(m) (end(0) = 0: the first minute also takes the
// ticks before the open, the first minute after a break those of the break);
// ticks after the last minute are in no bar. A minute without volume becomes
// a flat bar at the last close (or at openPrice before the first bar, when it
// is not 0) while ticks remain after it; building stops at the first minute
// without volume after the last tick. Then flat bars fill the minutes after
// the last bar up to nowMinute (the trading minute of the current time).
void BuildMinuteBarsFromTicks(const std::vector<STickData*>& ticks, const std::vector<uint32_t>& minuteEnds,
                              uint32_t nowMinute, float openPrice, bool futures, std::vector<SHisData>& out);

// The security's 1-minute bars of today over its market's trading minutes.
void BuildTodayMinuteBars(CSecurities& security, std::vector<SHisData>& out);
// Frees the storage of the security's scratch bars.
void ClearTodayMinuteBars(CSecurities& security);

// Appends today's bars of a cycle 3..8 to bars, each that lies in a later bar
// of the cycle than the last one already there: the day bar from the
// realtime record (stamped 08:00 of its day) when the security traded today;
// 1-minute bars from the ticks, compressed for 5- to 60-minute cycles.
void AppendTodayBars(CSecurities& security, uint16_t cycle, std::vector<SHisData>& bars);
// The bars AppendTodayBars adds after bars whose last time is lastTime (0:
// none), into out (cleared first).
void TodayBarsAfter(CSecurities& security, uint16_t cycle, uint32_t lastTime, std::vector<SHisData>& out);
