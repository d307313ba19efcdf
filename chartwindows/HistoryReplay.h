#pragma once
// History replay ("时空隧道") and simulated K-lines ("模拟K线"): the state the
// chart windows read when they load their bars, the replay window's step and
// timer rules, and the simulated bars each security gets after its last real
// bar. GUI thread only: the replay window writes the state, the charts read
// it in their refresh.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <vector>

class CSecurities;
class ITradingSessions;
class SChartDataList;

struct SReplayState {
    bool replayOn = false;        // charts drop bars later than replayTime
    bool simulatedBarsOn = false; // day charts append the simulated bars
    uint32_t replayTime = 0;      // the replay position
    // 0 started from a chart's menu, 1 from the main frame. Kept apart from
    // simulatedBarsOn: a replay the frame starts must not switch on the
    // simulated bars.
    uint32_t mode = 0;
};

// The program's replay state.
SReplayState& ReplayState();

// Step units of the replay window's radio buttons.
enum ReplayStepUnit : int { REPLAY_UNIT_SECOND = 0, REPLAY_UNIT_MINUTE = 1, REPLAY_UNIT_DAY = 2 };
constexpr int kReplayMinStep = 1, kReplayMaxStep = 60;
constexpr int kReplayMinSpeed = 1, kReplayMaxSpeed = 120; // steps per minute
// Playing waits this long for its first step.
constexpr unsigned kReplayFirstStepMs = 1000;

// Seconds that delta steps of the unit move the position.
int64_t ReplayStepSeconds(int unit, int delta);
// The new position after delta steps; kept inside the 32-bit time range.
uint32_t ReplayPositionAfter(uint32_t position, int unit, int delta);
// Milliseconds between two steps while playing at speed steps per minute.
unsigned ReplayPlayIntervalMs(int speed);

// Flags of AppendSimulatedBars, as the method dialog's boxes set them.
enum SimulatedBarFlags : uint32_t {
    SIMULATED_REVERSE_TIME = 2, // "沿时间反向": taken from last down to first
    SIMULATED_UPSIDE_DOWN = 4,  // "上下反向": offered, changes nothing
    SIMULATED_SMOOTH = 8,       // "平滑连接": the first taken bar opens at the reference close
};

// Appends copies of bars[first..last] (swapped when reversed, clamped to
// the bars) to simulated. The reference is the last simulated bar when
// there is one, else the last of bars; each copy gets the next trading day
// after the reference in the market's calendar. Nothing for no bars.
void AppendSimulatedBars(std::vector<SHisData>& simulated, const std::vector<SHisData>& bars, int first, int last,
                         uint32_t flags, const ITradingSessions* market);
// The same for the security's own simulated bars.
void AppendSimulatedBars(CSecurities* security, const std::vector<SHisData>& bars, int first, int last,
                         uint32_t flags);

// The security's simulated bars (an empty list for null); they live as long
// as the program and are not stored.
std::vector<SHisData>& SimulatedBarsOf(const CSecurities* security);
bool HasSimulatedBars(const CSecurities* security);
// count copies (at least 1, at most 100) of bar appended, the first at the
// bar's time, each next one a day period later; the time after the last
// copy's period is written back into bar.
void AppendSimulatedBarCopies(CSecurities* security, SHisData& bar, int count);

// What a K-line chart shows while replay runs: its bars later than the
// replay time dropped, and, for the day cycle with simulated bars on, the
// security's simulated bars appended. Nothing while replay is off.
void ApplyReplayToBars(SChartDataList& bars, const CSecurities* security, uint16_t cycle);
