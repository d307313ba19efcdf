/*
 * Holds the replay position and the simulated bars of each security, and applies both to a chart's
 * loaded bars. Simulated bars are built by copying existing bars and giving them new day times,
 * and they collect in one store keyed by the security's pointer. ApplyReplayToBars then reads the
 * state and that store, cuts the real bars at the position and adds the simulated ones that fall
 * before or on it.
 */
#include "chartwindows/HistoryReplay.h"

#include "chartcore/data/ChartDataList.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/PeriodMath.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Map entries stay in place when others are added, so a list reference from SimulatedBarsOf
// outlives the insertion of further securities.
std::map<const CSecurities*, std::vector<SHisData>>& SimulatedStore()
{
    static std::map<const CSecurities*, std::vector<SHisData>> store;
    return store;
}

constexpr int kMaxBarCopies = 100;

} // namespace

SReplayState& ReplayState()
{
    static SReplayState state;
    return state;
}

// Widened before multiplying: 30000 days are 2592000000 seconds, more than an int holds. Units
// other than second and minute count as days.
int64_t ReplayStepSeconds(int unit, int delta)
{
    switch (unit) {
    case REPLAY_UNIT_SECOND: return delta;
    case REPLAY_UNIT_MINUTE: return int64_t{delta} * 60;
    default: return int64_t{delta} * 1440 * 60;
    }
}

uint32_t ReplayPositionAfter(uint32_t position, int unit, int delta)
{
    const int64_t next = int64_t{position} + ReplayStepSeconds(unit, delta);
    // The ceiling is the signed 32-bit maximum although the result is unsigned; stepping back past
    // zero stops at 0.
    return static_cast<uint32_t>(std::clamp<int64_t>(next, 0, std::numeric_limits<int32_t>::max()));
}

unsigned ReplayPlayIntervalMs(int speed)
{
    // The clamp also rules out a division by zero. Speed 120 gives 500 ms, and speed 7 gives 8571
    // after truncation.
    const int s = std::clamp(speed, kReplayMinSpeed, kReplayMaxSpeed);
    return static_cast<unsigned>(static_cast<int>(60.0 / s * 1000.0));
}

void AppendSimulatedBars(std::vector<SHisData>& simulated, const std::vector<SHisData>& bars, int first, int last,
                         uint32_t flags, const ITradingSessions* market)
{
    if (bars.empty())
        return;
    const int n = static_cast<int>(bars.size());
    // Swapping comes before clamping: with 50 bars, 60 and 45 become 45..49.
    if (first > last)
        std::swap(first, last);
    first = std::clamp(first, 0, n - 1);
    last = std::clamp(last, 0, n - 1);
    // This may refer into simulated, whose push_back can move the elements, so time and close are
    // copied out before the list grows.
    const SHisData& reference = simulated.empty() ? bars.back() : simulated.back();
    int64_t time = reference.time;
    const float referenceClose = reference.close;

    std::vector<SHisData> taken;
    taken.reserve(static_cast<size_t>(last - first + 1));
    if (flags & SIMULATED_REVERSE_TIME)
        for (int i = last; i >= first; --i)
            taken.push_back(bars[static_cast<size_t>(i)]);
    else
        for (int i = first; i <= last; ++i)
            taken.push_back(bars[static_cast<size_t>(i)]);

    // One offset shifts all four prices of all taken bars, keeping their shape: a first open of 12
    // after a close of 10 lowers everything by 2. In reversed order the first taken bar is
    // bars[last].
    if (flags & SIMULATED_SMOOTH) {
        const float d = taken.front().open - referenceClose;
        if (std::fabs(d) > FLT_MIN)
            for (SHisData& bar : taken) {
                bar.open -= d;
                bar.high -= d;
                bar.low -= d;
                bar.close -= d;
            }
    }
    // The time carries over from copy to copy, so the source bars' own times are discarded.
    for (SHisData& bar : taken) {
        time = AddPeriodsToTime(time, CYCLE_DAY, market, 1, false);
        bar.time = static_cast<uint32_t>(time);
        simulated.push_back(bar);
    }
}

std::vector<SHisData>& SimulatedBarsOf(const CSecurities* security)
{
    static std::vector<SHisData> none;
    if (!security) {
        // Cleared on each null request, so bars a caller added to the shared dummy list do not
        // show up later.
        none.clear();
        return none;
    }
    return SimulatedStore()[security];
}

bool HasSimulatedBars(const CSecurities* security)
{
    const auto& store = SimulatedStore();
    // Uses find because operator[] would create an empty entry for each security asked about.
    const auto it = store.find(security);
    return it != store.end() && !it->second.empty();
}

void AppendSimulatedBars(CSecurities* security, const std::vector<SHisData>& bars, int first, int last,
                         uint32_t flags)
{
    if (!security)
        return;
    AppendSimulatedBars(SimulatedBarsOf(security), bars, first, last, flags, security->GetMarket());
}

void AppendSimulatedBarCopies(CSecurities* security, SHisData& bar, int count)
{
    if (!security)
        return;
    std::vector<SHisData>& simulated = SimulatedBarsOf(security);
    const int copies = std::clamp(count, 1, kMaxBarCopies);
    for (int i = 0; i < copies; ++i) {
        // bar must not be an element of this same list, since push_back may move the elements
        // while bar is still used.
        simulated.push_back(bar);
        bar.time = static_cast<uint32_t>(AddPeriodsToTime(bar.time, CYCLE_DAY, security->GetMarket(), 1, false));
    }
}

void ApplyReplayToBars(SChartDataList& bars, const CSecurities* security, uint16_t cycle)
{
    const SReplayState& state = ReplayState();
    if (!state.replayOn || cycle == CYCLE_REALTIME || bars.IsIntraday())
        return;
    std::vector<SChartBarItem> kept;
    kept.reserve(bars.m_arrBarItems.size());
    for (const SChartBarItem& bar : bars.m_arrBarItems)
        if (bar.time <= state.replayTime)
            kept.push_back(bar);
    // The simulated bars follow the real ones and are cut by the same
    // position, which moves onto the last of them when they are made.
    if (state.simulatedBarsOn && cycle == CYCLE_DAY && HasSimulatedBars(security))
        for (const SHisData& bar : SimulatedBarsOf(security)) {
            // Stopping here relies on the simulated bars being in ascending time order; the real
            // bars above are tested one by one.
            if (bar.time > state.replayTime)
                break;
            SChartBarItem item;
            static_cast<SHisData&>(item) = bar;
            kept.push_back(item);
        }
    bars.m_arrBarItems = std::move(kept);
    // Done last, because the items now sit in different storage from before.
    bars.RelinkRecords();
}
