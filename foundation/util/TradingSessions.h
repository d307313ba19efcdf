#pragma once
// The trading sessions of a market for its current trading date, as period
// stepping reads them: (open, close) pairs of absolute time values, in order.
// The market class provides them through ITradingSessions; a caller that steps
// many times may take one copy and pass it directly.

#include <cstdint>

struct STradingSession {
    int64_t open = 0;  // seconds since 1970-01-01 00:00 UTC
    int64_t close = 0;
};

struct STradingSessionTimes {
    static constexpr int kMaxSessions = 8;
    int count = 0;
    STradingSession sessions[kMaxSessions];

    // Appends a session; false when the list is full.
    bool Add(int64_t open, int64_t close)
    {
        if (count >= kMaxSessions)
            return false;
        sessions[count++] = {open, close};
        return true;
    }
};

class ITradingSessions {
public:
    virtual ~ITradingSessions() = default;
    // A copy of the absolute session pairs for the current trading date.
    virtual STradingSessionTimes GetTradingSessionTimes() const = 0;
};

// The absolute pairs of a trading date from clock times written HHMM (China
// time), e.g. {930, 1130}, {1300, 1500}; dayStart is China midnight of the date.
// A close earlier than its open ends on the next day (night sessions).
inline STradingSessionTimes MakeTradingSessionTimes(const int (*hhmmPairs)[2], int pairCount, int64_t dayStart)
{
    STradingSessionTimes t;
    for (int i = 0; i < pairCount; ++i) {
        int64_t open = dayStart + (hhmmPairs[i][0] / 100) * 3600 + (hhmmPairs[i][0] % 100) * 60;
        int64_t close = dayStart + (hhmmPairs[i][1] / 100) * 3600 + (hhmmPairs[i][1] % 100) * 60;
        if (close < open)
            close += 86400;
        t.Add(open, close);
    }
    return t;
}
