#include "alerts/AlertResultCells.h"

#include "alerts/AlertCondition.h"
#include "alerts/AlertResult.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"

std::vector<std::string> AlertResultTitles(AlertListMode mode)
{
    if (mode == AlertListMode::Monitor)
        return {"证券名称", "预警条件", "预警日期", "预警价格", "现价/盈亏"};
    return {"证券名称", "预警条件", "预警日期/价格", "现价/盈亏", "5日", "10日", "20日"};
}

float AlertGainPercent(float price, float alertPrice)
{
    return alertPrice > 0 ? (price - alertPrice) / alertPrice * 100.0f : 0.0f;
}

int AlertResultTrend(const CAlertResultItem& result, float lastPrice)
{
    return lastPrice > result.m_fPrice ? 1 : lastPrice < result.m_fPrice ? -1 : 0;
}

std::vector<std::string> AlertResultCells(const CAlertResultItem& r, AlertListMode mode, float lastPrice)
{
    const bool monitor = mode == AlertListMode::Monitor;
    std::vector<std::string> cells;
    const std::string name = r.m_pSecurity ? r.m_pSecurity->GetName() : std::string();
    cells.push_back(monitor ? Format("%s %s", r.FullCode().c_str(), name.c_str()) : (name.empty() ? r.FullCode() : name));
    // A condition removed with its results kept leaves its stored name.
    cells.push_back(r.m_pCondition ? r.m_pCondition->m_strName : r.m_strConditionName);
    const ChinaDateTime t = ToChinaTime(r.m_tTime);
    if (monitor) {
        cells.push_back(Format("%02d/%02d %02d:%02d:%02d", t.month, t.day, t.hour, t.minute, t.second));
        cells.push_back(Format("%.2f", r.m_fPrice));
    } else {
        cells.push_back(Format("%04d.%02d.%02d  %.2f", t.year, t.month, t.day, r.m_fPrice));
    }
    cells.push_back(Format("%.2f/%+.2f%%", lastPrice, AlertGainPercent(lastPrice, r.m_fPrice)));
    if (!monitor)
        for (int j = 0; j < 3; ++j)
            cells.push_back((r.m_dwNDayBits & (1u << j)) ? Format("%.2f", r.m_fNDayValues[size_t(j)]) : std::string());
    return cells;
}
