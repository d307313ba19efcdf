#pragma once
// The data period of a bar list, a chart or a request.

#include <cstdint>
#include <string>

enum DataCycle : uint16_t {
    CYCLE_REALTIME = 1,
    CYCLE_TICK = 2,
    CYCLE_MIN1 = 3,
    CYCLE_MIN5 = 4,
    CYCLE_MIN15 = 5,
    CYCLE_MIN30 = 6,
    CYCLE_MIN60 = 7,
    CYCLE_DAY = 8,
    CYCLE_WEEK = 9,
    CYCLE_MONTH = 10,
    CYCLE_YEAR = 11,
    CYCLE_QUARTER = 12,
    CYCLE_HALFYEAR = 13,
    CYCLE_MULTI_SEC = 14,
    CYCLE_MULTI_MIN = 15,
    CYCLE_MULTI_DAY = 16,
};

constexpr int kCycleCount = 16;

// The name shown for the period ("日线"); empty for an unknown one.
std::string GetCycleName(DataCycle cycle);
// String-table id of the name; 0 for an unknown period.
unsigned GetCycleNameId(DataCycle cycle);
// Position in the period menus; -1 for a period they do not list.
int GetPeriodDisplayIndex(DataCycle cycle);
// True for the periods shorter than a day that step through trading sessions.
bool IsIntradayCycle(DataCycle cycle);
