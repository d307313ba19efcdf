#pragma once
// The alert lines of the main chart: each price or percentage alert of the
// shown security is a dotted line across the price pane at the alert's
// price. The alert system hands the chart its conditions through a provider
// installed at start-up; without one the chart draws no alert lines.

#include <functional>
#include <vector>

class CSecurities;

// One alert condition as the chart reads it.
struct SChartAlertCondition {
    int kind = 0;          // 0 price, 1 percentage of the base price, others draw no line
    float value = 0;       // the price, or the percentage
    float basePrice = 0;   // what a percentage is taken of
};

// The price the condition's line goes through; false for kinds without one
// and for prices that are not finite numbers above zero.
bool AlertLinePrice(const SChartAlertCondition& condition, float* price);

// The y of the line for a price on a value axis whose pixels run from
// first to last (either order), rounded; false unless strictly between them.
bool AlertLineY(float pixel, int first, int last, int* y);

// The alert conditions of a security (all kinds).
using ChartAlertProvider = std::function<std::vector<SChartAlertCondition>(CSecurities* security)>;
void SetChartAlertProvider(ChartAlertProvider provider);
std::vector<SChartAlertCondition> ChartAlertsOf(CSecurities* security);
