#pragma once
// How soon a quote list fills again. Realtime batches can arrive many times a
// second; the list fills at most once per interval for them (a batch inside
// the interval waits for its end, and further batches join that one fill).
// What the user does (scrolling, sorting, paging) fills at once.

#include <cstdint>

class CRefreshThrottle {
public:
    explicit CRefreshThrottle(uint32_t intervalMs = 100) : m_intervalMs(intervalMs) {}

    // Milliseconds (at least 1) before a fill for realtime changes asked for at nowMs.
    uint32_t DelayFor(uint64_t nowMs) const
    {
        if (!m_bFilled || nowMs < m_lastFillMs)
            return 1;
        const uint64_t elapsed = nowMs - m_lastFillMs;
        return elapsed >= m_intervalMs ? 1 : static_cast<uint32_t>(m_intervalMs - elapsed);
    }
    void OnFilled(uint64_t nowMs)
    {
        m_lastFillMs = nowMs;
        m_bFilled = true;
    }
    uint32_t Interval() const { return m_intervalMs; }

private:
    uint32_t m_intervalMs;
    uint64_t m_lastFillMs = 0;
    bool m_bFilled = false;
};

// Milliseconds of a steady clock; tests replace it.
using QuoteListClock = uint64_t (*)();
uint64_t QuoteListNowMs();
void SetQuoteListClock(QuoteListClock clock); // null: the steady clock
