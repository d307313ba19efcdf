#include "marketdata/NextDayOpen.h"

#include "platform/core/ChinaTime.h"

#include <algorithm>

SOpenSpan NextDayOpenSpan(const STradingSessionTimes& sessions, uint32_t date, int64_t now)
{
    const int count = std::min(sessions.count, STradingSessionTimes::kMaxSessions);
    if (!date || count <= 0)
        return {};
    int64_t open = sessions.sessions[0].open;
    for (int i = 1; i < count; ++i)
        open = std::min(open, sessions.sessions[i].open);
    constexpr int64_t kDay = 86400;
    const int64_t dateDay = ChinaDayNumber(date);
    // The open's time of day (the sessions are the trading date's).
    const int64_t openInDay = open - (dateDay * kDay - kChinaUtcOffsetSeconds);
    auto spanOf = [openInDay](int64_t day) {
        const int64_t dayOpen = day * kDay - kChinaUtcOffsetSeconds + openInDay;
        return SOpenSpan{dayOpen - kSessionLeadSeconds - kOpenSpanLeadSeconds, dayOpen + kOpenSpanAfterSeconds};
    };
    // Saturdays and Sundays never trade: keeping the file writable through
    // their spans would only have it written back again and again.
    auto weekend = [](int64_t day) {
        const int64_t weekday = (day + 4) % 7; // 1970-01-01 was a Thursday; 0 is a Sunday
        return weekday == 0 || weekday == 6;
    };
    int64_t day = dateDay + 1;
    const SOpenSpan first = spanOf(day);
    if (now >= first.until)
        day += (now - first.until) / kDay + 1;
    while (weekend(day))
        ++day;
    return spanOf(day);
}
