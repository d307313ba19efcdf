// The trading-session arithmetic of a market: total minutes, the time of the
// n-th trading minute, the minute that holds a time, clamping into sessions
// and the day's timeline of empty minute bars.

#include "securities/SecMarket.h"

#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

constexpr unsigned IDS_SESSION_DISORDER = 62793; // "[%s]开收盘时间错乱!"

// Turns a clock time written as HHMM into minutes after midnight: 930 gives 9 * 60 + 30 = 570.
// HHMM values can be compared as they stand but not subtracted: 1130 - 930 is 200, while the
// session lasts 120 minutes.
int HhmmToMinutes(int32_t hhmm)
{
    return (hhmm / 100) * 60 + hhmm % 100;
}

// The day number counts China's calendar days, so the offset is taken off to get the UTC second at
// which that day begins in China.
int64_t ChinaMidnightOf(int64_t t)
{
    return ChinaDayNumber(t) * 86400 - kChinaUtcOffsetSeconds;
}

// Minutes of a session of absolute times, truncating toward zero.
int64_t SessionMinutes(const SSessionTime& s)
{
    // Widened to signed 64 bits first, as a close below its open would wrap around in unsigned
    // arithmetic.
    return (static_cast<int64_t>(s.close) - static_cast<int64_t>(s.open)) / 60;
}

} // namespace

int64_t CSecMarket::Now() const
{
    return m_fnNow ? m_fnNow() : CurrentTimeSeconds();
}

int64_t CSecMarket::TodayMidnight() const
{
    return ChinaMidnightOf(Now());
}

// Sessions of 930-1130 and 1300-1500 give 120 + 120 = 240. The members are written only after
// every session has passed, so a failure leaves the earlier total and times in place. A session
// that opens and closes at the same minute is refused too.
bool CSecMarket::PrepareSessions()
{
    uint32_t total = 0;
    for (const SSessionHHMM& s : m_OpenClose.m_arrSessions) {
        if (s.open >= s.close) {
            QVMessageBox(Format(LoadResString(IDS_SESSION_DISORDER).c_str(), m_strName.c_str()), MB_OK | MB_ICONERROR);
            return false;
        }
        total += static_cast<uint32_t>(HhmmToMinutes(s.close) - HhmmToMinutes(s.open));
    }
    m_OpenClose.m_dwTotalMinutes = total;
    // Only sized here; BuildSessionTimes fills in the times.
    m_OpenClose.m_arrTodaySessions.resize(m_OpenClose.m_arrSessions.size());
    return true;
}

void CSecMarket::BuildSessionTimes()
{
    // The trading date may be any moment of its day, since it is cut back to midnight. The results
    // are absolute seconds, so this has to run again whenever the trading date moves to another
    // day.
    const int64_t base = m_tTradingDate ? ChinaMidnightOf(m_tTradingDate) : TodayMidnight();
    auto& today = m_OpenClose.m_arrTodaySessions;
    today.resize(m_OpenClose.m_arrSessions.size());
    for (size_t i = 0; i < today.size(); ++i) {
        const SSessionHHMM& s = m_OpenClose.m_arrSessions[i];
        today[i].open = static_cast<uint32_t>(base + HhmmToMinutes(s.open) * 60);
        today[i].close = static_cast<uint32_t>(base + HhmmToMinutes(s.close) * 60);
    }
}

namespace {

// Minute n is named by its end, and n = 0 is the first open. With 9:30-11:30 and 13:00-15:00, 1
// gives 9:31, 120 gives 11:30, 121 gives 13:01 and 241 gives 0, past the last session.
uint32_t WalkMinuteIndex(const std::vector<SSessionTime>& sessions, uint32_t n)
{
    for (const SSessionTime& s : sessions) {
        const int64_t minutes = SessionMinutes(s);
        // Inclusive, so that the last minute of a session maps to its own close and not to the
        // next session's open.
        if (static_cast<int64_t>(n) <= minutes)
            return static_cast<uint32_t>(s.open + static_cast<int64_t>(n) * 60);
        n -= static_cast<uint32_t>(minutes);
    }
    return 0;
}

} // namespace

uint32_t CSecMarket::MinuteIndexToTime(uint32_t n) const
{
    return WalkMinuteIndex(m_OpenClose.m_arrTodaySessions, n);
}

uint32_t CSecMarket::GetMinuteTime(uint32_t n) const
{
    // Without a trading date the times are worked out from the definition and the clock on each
    // call, so they follow the clock into a new day without BuildSessionTimes.
    if (m_tTradingDate)
        return MinuteIndexToTime(n);
    if (m_OpenClose.m_arrSessions.empty() || n > m_OpenClose.m_dwTotalMinutes)
        return 0;
    const int64_t base = TodayMidnight();
    std::vector<SSessionTime> sessions;
    for (const SSessionHHMM& s : m_OpenClose.m_arrSessions)
        sessions.push_back({static_cast<uint32_t>(base + HhmmToMinutes(s.open) * 60),
                            static_cast<uint32_t>(base + HhmmToMinutes(s.close) * 60)});
    return WalkMinuteIndex(sessions, n);
}

// Counts the minute under way as well, always against today's sessions, whatever the trading date.
// With 9:30-11:30 and 13:00-15:00, 10:00:00 gives 30 + 1 = 31, and 12:00 gives the 120 of the
// morning.
uint32_t CSecMarket::GetTradeMinutesBefore(uint32_t t) const
{
    const auto& sessions = m_OpenClose.m_arrSessions;
    const uint32_t total = m_OpenClose.m_dwTotalMinutes;
    if (sessions.empty())
        return 0;
    const int64_t base = TodayMidnight();
    const int64_t tt = t;
    if (tt <= base + HhmmToMinutes(sessions.front().open) * 60)
        return 1;
    if (tt >= base + HhmmToMinutes(sessions.back().close) * 60)
        return total;
    int64_t result = 0;
    int64_t acc = 0;
    bool done = false;
    for (const SSessionHHMM& s : sessions) {
        const int64_t open = base + HhmmToMinutes(s.open) * 60;
        const int64_t close = base + HhmmToMinutes(s.close) * 60;
        if (tt < open) {
            result = acc;
            done = true;
            break;
        }
        if (tt < close) {
            result = acc + (tt - open) / 60 + 1;
            done = true;
            break;
        }
        acc += (close - open) / 60;
    }
    if (!done)
        result = acc;
    if (result >= 1)
        return static_cast<uint32_t>(std::min<int64_t>(result, total));
    return total ? 1 : 0;
}

// Works on HHMM values alone, without clock or trading date. A time in a break gives the minutes
// of the sessions before it.
uint32_t CSecMarket::GetElapsedMinutes(uint32_t hhmmss) const
{
    const auto& sessions = m_OpenClose.m_arrSessions;
    const uint32_t total = m_OpenClose.m_dwTotalMinutes;
    if (sessions.empty())
        return 1;
    const int32_t m = static_cast<int32_t>((hhmmss + 59) / 100);
    if (m <= sessions.front().open)
        return 1;
    if (m >= sessions.back().close)
        return total;
    int64_t acc = 0;
    for (const SSessionHHMM& s : sessions) {
        if (m < s.open)
            break;
        if (m < s.close) {
            // Hours and minutes are subtracted apart, and the minute part may be negative: 1015 in
            // a session from 930 gives 60 - 15 = 45.
            acc += (m / 100 - s.open / 100) * 60 + (m % 100 - s.open % 100);
            break;
        }
        acc += HhmmToMinutes(s.close) - HhmmToMinutes(s.open);
    }
    if (acc >= 1)
        return static_cast<uint32_t>(std::min<int64_t>(acc, total));
    return total ? 1 : 0;
}

// Counts whole minutes gone by in the sessions BuildSessionTimes made, without the one under way:
// 10:00:59 gives 30 after a 9:30 open. 11:30, 12:00 and 13:00 all give 120. Before the first open
// the result is 0, or 1 with atLeastOne if the market has any minutes.
uint32_t CSecMarket::GetMinuteIndex(uint32_t t, bool atLeastOne) const
{
    const uint32_t total = m_OpenClose.m_dwTotalMinutes;
    int64_t acc = 0;
    for (const SSessionTime& s : m_OpenClose.m_arrTodaySessions) {
        if (t < s.open)
            break;
        if (t <= s.close) {
            acc += (static_cast<int64_t>(t) - s.open) / 60;
            break;
        }
        acc += SessionMinutes(s);
    }
    if (!atLeastOne || acc >= 1)
        return static_cast<uint32_t>(std::min<int64_t>(acc, total));
    return total ? 1 : 0;
}

// Bars already in the list stay and are included in the count returned. Starting at 1 stamps each
// bar with the end of its minute, so a 9:30 open gives 9:31 first. A bar exactly at limit is still
// added.
int CSecMarket::MakeMinuteTimeline(std::vector<SHisData>& bars, uint32_t limit) const
{
    for (uint32_t n = 1; n <= m_OpenClose.m_dwTotalMinutes; ++n) {
        uint32_t t = GetMinuteTime(n);
        if (t > limit)
            break;
        SHisData bar;
        bar.time = t;
        bars.push_back(bar);
    }
    return static_cast<int>(bars.size());
}

// Moves a time back to the last close before it: 12:15 in a break from 11:30 to 13:00 becomes
// 11:30. A time before the first open is left as it is, and so is one exactly on an open or close.
void CSecMarket::ClampToSession(uint32_t& t) const
{
    const auto& sessions = m_OpenClose.m_arrTodaySessions;
    if (sessions.empty() || t <= sessions.front().open)
        return;
    if (t > sessions.back().close) {
        t = sessions.back().close;
        return;
    }
    for (size_t i = 1; i < sessions.size(); ++i) {
        if (t > sessions[i - 1].close && t < sessions[i].open) {
            t = sessions[i - 1].close;
            return;
        }
    }
}

bool CSecMarket::IsSessionCloseTime(uint32_t t) const
{
    const auto& sessions = m_OpenClose.m_arrTodaySessions;
    // A first open of 0 counts as session times not yet built, so a t of 0 cannot match an unset
    // close.
    if (sessions.empty() || sessions.front().open == 0)
        return false;
    for (const SSessionTime& s : sessions)
        if (t == s.close)
            return true;
    return false;
}

STradingSessionTimes CSecMarket::GetTradingSessionTimes() const
{
    STradingSessionTimes out;
    // Once Add refuses a session, the later ones are left out too, so the result holds the leading
    // sessions without a gap.
    for (const SSessionTime& s : m_OpenClose.m_arrTodaySessions)
        if (!out.Add(s.open, s.close))
            break;
    return out;
}
