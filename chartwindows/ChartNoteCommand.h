#pragma once
// The chart's "新增备忘录" (22934) places a new note at the point where the
// chart menu was opened: the price under it and the time of the bar under it
// (the security's last price and no time from a key or the tool bar). The
// notes come later: they register the handler.

#include <cstdint>
#include <functional>

class CSecurities;

using ChartNoteHandler = std::function<bool(CSecurities* security, float price, uint32_t barTime)>;

// An empty handler takes it out again.
void SetChartNoteHandler(ChartNoteHandler handler);
// False when no handler is set (or it declined).
bool RunChartNoteCommand(CSecurities* security, float price, uint32_t barTime);
