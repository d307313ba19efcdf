/*
 * Rebuilds a security's quote for one minute of the day, then hands out its values by field id.
 * Value gives 0 until a Load has succeeded.
 */
#include "panels/RealDataRecall.h"

#include "securities/RealDataAtTime.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <mutex>

bool CRealDataRecall::Load(CSecurities* security, bool intraday, int recordCount, int minuteIndex)
{
    // Cleared first, so that any early return also stops Value from serving the previous recall.
    m_loaded = false;
    if (!security || !intraday || recordCount < 1)
        return false;
    CSecMarket* market = security->GetMarket();
    if (!market)
        return false;
    m_security = security;
    m_minuteIndex = minuteIndex;
    const uint32_t total = market->GetTotalMinutes();
    // With 240 minutes in total a negative index means minute 239; with none it means 0.
    const uint32_t index = minuteIndex < 0 ? (total > 0 ? total - 1 : 0) : static_cast<uint32_t>(minuteIndex);
    m_time = market->MinuteIndexToTime(index);
    std::lock_guard<CMarketLock> hold(market->GetLock());
    m_loaded = BuildRealDataAtTime(*security, m_values, m_time) > 0;
    return m_loaded;
}

float CRealDataRecall::Value(int field) const
{
    // Field 11 is slot 0, so field 66 is slot 55.
    const int slot = field - 11;
    return m_loaded && slot >= 0 && slot < static_cast<int>(m_values.size()) ? m_values[static_cast<size_t>(slot)]
                                                                              : 0.0f;
}
