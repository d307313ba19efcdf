#pragma once
// What other windows hand the main chart to mark on its price pane: a price
// forecast design to show after the last bar, and the copy of chosen bars
// the pattern design takes as the model of a K-line pattern.

#include "chartcore/panes/PriceMarks.h"
#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSecurities;

struct SForecastDesign {
    int resultCount = 0;
    int length = 50;           // periods forecast
    float upperPercent = 0;
    float lowerPercent = 0;
    float widthPercent = 1;    // the band's width
    const IPriceForecast* drawing = nullptr; // the design's own drawing; none: nothing drawn in the band
};

struct SPatternBars {
    uint16_t kind = 0;
    CSecurities* security = nullptr;
    uint32_t firstTime = 0;
    uint32_t lastTime = 0;
    SHisDataList bars; // time, open, high, low, close, volume, amount of each chosen bar
};
