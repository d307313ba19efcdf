#pragma once
// What an output series asks of the pane it belongs to. The panes implement
// it; a series never reaches into the region model for more.

#include <cstdint>

class CSecurities;

class IChartSeriesOwner {
public:
    virtual ~IChartSeriesOwner() = default;
    // The security of the pane's chart window; null without a chart window
    // or when it shows none.
    virtual CSecurities* GetChartSecurity() const = 0;
    // The data cycle of the pane's chart window; -1 without one.
    virtual int GetChartCycle() const = 0;
    // The pane shows the swing highs and lows ("显示波段高低价").
    virtual bool ShowsSwingPrices() const = 0;
    // Realtime quote field 11..66 of the security (12 previous close, 13 the
    // day's open), from the chart window when there is one; 0 otherwise.
    virtual float GetQuoteField(int field, CSecurities* security) const = 0;
};
