#pragma once
// The alert lines the main chart draws for a security: each of its
// lightning alerts (a price, or a rise from its base price), and the prices
// of the price alerts (Param#1 and Param#2 above 0) that watch it.

#include "chartwindows/ChartAlertLines.h"

#include <vector>

class CAlertSys;
class CSecurities;

std::vector<SChartAlertCondition> AlertLinesOf(const CAlertSys& alerts, CSecurities* security);
