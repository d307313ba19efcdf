#pragma once
// The chart's lightning alert commands (23042 "新增闪电预警", 23043
// "删除本证券闪电预警", 23044 "删除所有闪电预警") are carried out by the
// alerts, which come later: they register a handler that gets the chart's
// security and the price under the point where the chart menu was opened.

#include <functional>

class CSecurities;

using ChartLightningHandler = std::function<bool(unsigned id, CSecurities* security, float price)>;

// An empty handler takes it out again.
void SetChartLightningHandler(ChartLightningHandler handler);
// False when no handler is set (or it declined).
bool RunChartLightningCommand(unsigned id, CSecurities* security, float price);
