#pragma once
// The price of a bar by kind, used by the chart, statistics and trading-system code.

#include "foundation/util/HisData.h"

#include <vector>

// Kinds 0..4 read bar index, kinds 5..9 the bar after it (0.0 on the last bar):
// 0/5 the mid price by the mid-price setting, 1/6 open, 2/7 high, 3/8 low,
// 4/9 close. 0.0 for an index outside the bars or any other kind.
double GetBarPriceOfKind(const std::vector<SHisData*>& bars, int index, int kind);
// The same with the mid-price formula given (0..3) instead of read from the settings.
double GetBarPriceOfKind(const std::vector<SHisData*>& bars, int index, int kind, int midPriceFormula);
// GetBarPriceOfKind on a list's bars; 0.0 for a null list.
double GetBarPrice(const std::vector<SHisData*>* bars, int index, int kind);

// Setting id of the mid-price formula choice.
inline constexpr int kSettingMidPriceFormula = 78;
