#pragma once
// When the first quotes of the next trading day may come, from the market's
// own session times: quotes of a session are looked for from
// kSessionLeadSeconds before it opens, so a quote of a new date (the change
// of day) may come from that long before the next day's first session. The
// span around that moment is when the next day's file is kept ready for the
// change of day's stores (CRealDataManagerEx::KeepNextDayWritable): it
// starts a little earlier, so that the file is ready before the first quote
// can come, and ends shortly after the open, by when a trading day's quotes
// have come; Saturdays and Sundays have no span, and a weekday without
// trading (a holiday) comes to nothing and the next day's span is the next
// one.

#include "foundation/util/TradingSessions.h"

#include <cstdint>

// Quotes of a session are looked for from this long before it opens.
constexpr int64_t kSessionLeadSeconds = 15 * 60;
// The span starts this long before quotes are looked for ...
constexpr int64_t kOpenSpanLeadSeconds = 60;
// ... and ends this long after the first session opens.
constexpr int64_t kOpenSpanAfterSeconds = 60;

// Seconds since 1970-01-01 00:00 UTC on the market's clock.
struct SOpenSpan {
    int64_t from = 0;
    int64_t until = 0;
    bool Empty() const { return until <= from; }
};

// The span of the first weekday after the trading date's day whose span has
// not ended at now: around that day's first open, at the time of day of the
// earliest open of the sessions (those of the trading date). Empty without a
// date or a session.
SOpenSpan NextDayOpenSpan(const STradingSessionTimes& sessions, uint32_t date, int64_t now);
