// Functions of the tick period, where bar i is tick i of the day: the
// buy-side flag of each trade and its volume split into buying and selling,
// and ISSPLIT, whether the program adjusts bars for ex-rights.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/PerformerCallHelpers.h"
#include "formula/interp/PerformerFunctions.h"

#include "securities/ExRightsAdjust.h"
#include "securities/RealtimeUpdate.h"
#include "securities/Securities.h"
#include "securities/TickData.h"

#include <cstring>
#include <vector>

namespace {

enum : uint32_t {
    kBuyVol = 0x40107,
    kSellVol = 0x4011B,
    kIsBuyOrder = 0x40113,
    kIsSplit = 0x40B0B,
};

// Ticks may lie in the market's mapped file without their natural alignment.
STickData CopyTick(const STickData* tick)
{
    STickData t;
    std::memcpy(&t, tick, sizeof t);
    return t;
}

// BUYVOL, SELLVOL, ISBUYORDER. The volume of a tick is the growth of the
// day's cumulative volume since the tick before it. Without ticks there are
// no values; bars beyond the last tick (a bar list built before the latest
// ticks were read) had no trade and hold 0.
bool TickSeries(CActionPerformer& p, const FormulaInstruction& ins, int)
{
    CSecurities* security = p.GetSecurity();
    if (!security || !security->HasTradedToday())
        return perf::PushNoValues(p);
    const std::vector<STickData*>& ticks = GetTickList(*security);
    CDataObjArr& r = p.ResultSeries();
    if (ticks.empty() || !r.GetData())
        return perf::PushNoValues(p);
    const int n = p.GetBarCount();
    float previousVolume = 0;
    for (int i = 0; i < n; ++i) {
        float v = 0;
        if (i < int(ticks.size()) && ticks[size_t(i)]) {
            const STickData t = CopyTick(ticks[size_t(i)]);
            const bool buy = (t.flags & TICKFLAG_OUTER) != 0;
            const float volume = t.volume - previousVolume;
            previousVolume = t.volume;
            switch (ins.code) {
            case kIsBuyOrder: v = buy ? 1.0f : 0.0f; break;
            case kBuyVol: v = buy ? volume : 0.0f; break;
            default: v = buy ? 0.0f : volume; break; // SELLVOL
            }
        }
        r[i] = v;
    }
    r.SetFirstValid(0);
    p.PushSeries(r);
    return true;
}

// ISSPLIT: the ex-rights adjustment flags of the general options.
bool IsSplit(CActionPerformer& p, const FormulaInstruction&, int)
{
    if (!p.GetSecurity())
        return perf::PushNoValues(p);
    p.PushNumber(float(GetExRightsAdjustFlags()));
    return true;
}

} // namespace

void RegisterTickPerformerFunctions(CPerformerRegistry& r)
{
    for (uint32_t id : {kBuyVol, kSellVol, kIsBuyOrder})
        r.Add(id, TickSeries);
    r.Add(kIsSplit, IsSplit);
}
