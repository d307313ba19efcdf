#pragma once
// Small pieces the interpreter's own function handlers share: reading
// numbers as counts, handing argument cells to a library entry, and the
// value a cell gives at the last bar.

#include "formula/interp/ActionPerformer.h"

#include "formula/functions/FncImpl.h"
#include "formula/functions/FncRegistry.h"

#include <cmath>
#include <cstdint>

namespace perf {

// A count, index or position read from a number: truncate(v + 0.1),
// saturated so that NaN and huge values stay inside int.
inline int Count(float v)
{
    const double d = static_cast<double>(v) + 0.1;
    if (std::isnan(d))
        return 0;
    if (d >= 2.0e9)
        return 2000000000;
    if (d <= -2.0e9)
        return -2000000000;
    return static_cast<int>(d);
}

// Plain truncation toward zero, saturated the same way.
inline int Trunc(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 2.0e9)
        return 2000000000;
    if (d <= -2.0e9)
        return -2000000000;
    return static_cast<int>(d);
}

// The number a cell stands for: a number itself, a series' value at the
// last bar (fallback when it has none), 0 for a text.
inline float LastValue(CActionPerformer& p, FormulaValueCell& c, float fallback = 0.0f)
{
    if (c.IsNumber())
        return c.number;
    if (c.IsSeries()) {
        CDataObjArr* s = c.Series();
        const int last = p.GetBarCount() - 1;
        if (s->GetFirstValid() >= 0 && last >= s->GetFirstValid() && last < s->GetCount())
            return (*s)[last];
    }
    return fallback;
}

// True when the series cell has values (a number always has).
inline bool HasValues(FormulaValueCell& c)
{
    return c.IsNumber() || (c.IsSeries() && c.Series()->GetFirstValid() >= 0);
}

// Hands the argCount top cells to the library entry of a shape for function
// id (series pass values and first valid index, numbers the address of their
// number), pops them and pushes the result work series.
inline bool CallLibraryFor(CActionPerformer& p, uint32_t id, FncShape shape, int argCount)
{
    CDataObjArr& result = p.ResultSeries();
    SFmlCalcContext& ctx = p.Context();
    ctx.functionId = id;
    ctx.ClearArguments();
    ctx.barCount = p.GetBarCount();
    bool usable = result.GetData() != nullptr;
    for (int k = 0; k < argCount && k < kFmlCalcArgValues; ++k) {
        FormulaValueCell& c = p.Arg(k, argCount);
        if (c.IsSeries()) {
            const CDataObjArr* s = c.ReadSeries();
            if (s->GetCount() < p.GetBarCount() || !s->GetData()) {
                usable = false;
                continue;
            }
            ctx.argValues[k] = s->GetData();
            if (k < kFmlCalcArgFirst)
                ctx.argFirstValid[k] = s->GetFirstValid();
        } else if (c.IsNumber()) {
            ctx.argValues[k] = &c.number;
        } else {
            usable = false;
        }
    }
    ctx.result = result.GetData();
    if (usable && p.TakeGroupedAverage(shape, argCount))
        return true;
    if (usable)
        p.AttachGather(shape, argCount);
    if (usable && p.LeaveForLanes(shape, argCount, result))
        return true;
    const int first = usable ? p.DispatchOnce(shape) : -1;
    p.SettleGather(argCount);
    result.SetFirstValid(first);
    ctx.ClearArguments();
    p.Pop(argCount);
    return p.PushCallResult(result);
}

// Pops the arguments and pushes a series without values.
inline bool PushNothing(CActionPerformer& p, int argCount)
{
    p.Pop(argCount);
    return p.PushEmptySeries();
}

// Pushes the work series with no valid value (its values left as they are).
inline bool PushNoValues(CActionPerformer& p)
{
    CDataObjArr& r = p.ResultSeries();
    r.SetFirstValid(-1);
    p.PushSeries(r);
    return true;
}

} // namespace perf
