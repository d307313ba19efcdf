#pragma once
// The quote of a security as it stood at a minute of the day, rebuilt from
// the day's ticks for the intraday quote recall over an intraday chart.
// GUI thread: the rebuild takes the market's lock exclusively, as the tick
// walk marks the ticks it counts.

#include <cstdint>
#include <vector>

class CSecurities;

class CRealDataRecall {
public:
    // Rebuilds the 56 realtime values at the end of trading minute
    // minuteIndex (-1: the day's last minute). Nothing for a chart that is
    // not intraday, without records or a security, or without ticks by then.
    bool Load(CSecurities* security, bool intraday, int recordCount, int minuteIndex);
    bool Loaded() const { return m_loaded; }
    // The time of the last recall.
    uint32_t Time() const { return m_time; }
    // Field id 11..66 of the last recall, 0 outside.
    float Value(int field) const;
    CSecurities* Security() const { return m_security; }

private:
    CSecurities* m_security = nullptr;
    int m_minuteIndex = -1;
    uint32_t m_time = 0;
    bool m_loaded = false;
    std::vector<float> m_values;
};
