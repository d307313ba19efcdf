#pragma once
// The cycle forms a chart accepts when Enter is pressed with no entry
// chosen: multi-day "10DAY" or "D10" (1 to 1500 days), multi-minute "45MIN"
// or "M45" (1 to 1000 minutes; 1, 5, 15, 30 and 60 pick the fixed minute
// cycles).

#include <string>

class CSettingsManager;
class IKeyboardChartOwner;

struct STypedCycle {
    int cycle = 0;     // 0: the text asks for nothing
    int settingId = 0; // the length setting to write first, 0 for none
    int length = 0;
};

STypedCycle ParseTypedCycle(const std::string& text);
// Writes the length (when a setting is named and settings is not null) and
// switches the chart's cycle; false when the text asks for nothing.
bool ApplyTypedCycle(const std::string& text, CSettingsManager* settings, IKeyboardChartOwner& chart);
