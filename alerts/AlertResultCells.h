#pragma once
// The texts of an alert in the result lists: the monitor's (mode 0) and the
// yield analysis's (mode 1, with the 5-, 10- and 20-day gains).

#include <cstdint>
#include <string>
#include <vector>

class CAlertResultItem;

enum class AlertListMode { Monitor = 0, Analysis = 1 };

// The column titles of the mode.
std::vector<std::string> AlertResultTitles(AlertListMode mode);
// One text per column; lastPrice is the security's last price now.
std::vector<std::string> AlertResultCells(const CAlertResultItem& result, AlertListMode mode, float lastPrice);
// The gain from the alert price to the price in percent; 0 without an alert price.
float AlertGainPercent(float price, float alertPrice);
// Whether the price now is above (1), at (0) or below (-1) the alert price.
int AlertResultTrend(const CAlertResultItem& result, float lastPrice);
