// Ex-rights events of the bound security as series: the event bars with a
// chosen field (SPLITDATA), the price ratio and the dividend of the N-th
// event back (SPLIT, DIVIDEND) and the bars since it (SPLITBARS, DIVIDBARS).

#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncRegistry.h"

#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"
#include "securities/ExRightsData.h"
#include "securities/Securities.h"

#include <memory>
#include <vector>

using namespace fnc;

namespace {

// Null covers both no records and a count larger than the list. The callers differ on it:
// SplitData refuses the call, while EventSeries answers 0 and writes nothing.
const std::vector<SExRightsData>* Records(const SFmlCalcContext& ctx)
{
    if (!ctx.exRights || ctx.exRightsCount <= 0)
        return nullptr;
    if (static_cast<size_t>(ctx.exRightsCount) > ctx.exRights->size())
        return nullptr;
    return ctx.exRights;
}

// Fields 1 to 4 only; SplitData refuses numbers outside 0 to 4 and handles 0 itself.
float RecordField(const SExRightsData& r, int n)
{
    switch (n) {
    case 1: return r.bonus;
    case 2: return r.rights;
    case 3: return r.rightsPrice;
    case 4: return r.dividend;
    default: return 1.0f;
    }
}

int SplitData(const SFmlCalcContext& ctx)
{
    // 0 asks for a plain mark, 1 on each event bar; 1 to 4 choose a field of the record.
    const int n = IntParam(Number(ctx, 0));
    const auto* records = Records(ctx);
    if (n < 0 || n > 4 || !records || !ctx.dataList)
        return -1;
    const int count = ctx.barCount;
    for (int i = 0; i < count; ++i)
        ctx.result[i] = 0;
    // From the last record to the first, so that of two records on one bar
    // the earlier one's value stands.
    for (int k = ctx.exRightsCount - 1; k >= 0; --k) {
        const SExRightsData& r = (*records)[k];
        const int j = ctx.dataList->FindTime(r.time, false, 1);
        // Records whose bar is not found, or lies past the calculated bars, are left out.
        if (j >= 0 && j < count)
            ctx.result[j] = n == 0 ? 1.0f : RecordField(r, n);
    }
    return 0;
}

// One event kept by CollectEvents: its bar as the bar list found it, which may be -1, and its
// dividend or, for splits, its price ratio.
struct Event {
    int bar;
    float value;
};

// Answers 0 when there is no such bar; CollectEvents then works out the ratio from the share
// counts alone.
float BarClose(const SFmlCalcContext& ctx, int j)
{
    if (!ctx.bars || j < 0 || j >= static_cast<int>(ctx.bars->size()) || !(*ctx.bars)[j])
        return 0;
    return static_cast<const SHisData*>((*ctx.bars)[j])->close;
}

// Picks the records of one kind and gives them in bar order. It reads ctx.exRights and
// ctx.dataList without a test, so EventSeries must check both first.
std::vector<Event> CollectEvents(const SFmlCalcContext& ctx, bool dividends)
{
    std::vector<Event> events;
    const auto& records = *ctx.exRights;
    const std::shared_ptr<const std::vector<float>> closes = ctx.security ? ctx.security->GetPrevCloses() : nullptr;
    // The cached closes are indexed by record number, so they are used only when there is exactly
    // one per record; otherwise the close of the bar before the event is read.
    const bool cachedCloses = closes && closes->size() == static_cast<size_t>(ctx.exRightsCount);
    int previous = -1;
    for (int k = 0; k < ctx.exRightsCount; ++k) {
        const SExRightsData& r = records[k];
        // A record can be both kinds: a cash dividend together with bonus shares counts for each.
        const bool isDividend =
            std::fabs(r.dividend) > kFltMin || (r.bonus > kFltMin && r.rightsPrice > kFltMin);
        const bool isSplit = std::fabs(r.bonus) > kFltMin;
        if (dividends ? !isDividend : !isSplit)
            continue;
        const int j = ctx.dataList->FindTime(r.time, false, 0);
        // Keeps the bars from going backwards, which the segment filling in EventSeries relies on.
        // Two records on one bar both stay, as two events.
        if (j < previous)
            continue;
        Event e{j, r.dividend};
        if (!dividends) {
            float p = cachedCloses ? (*closes)[k] : (j >= 1 ? BarClose(ctx, j - 1) : 0.0f);
            const float shares = r.bonus + r.rights + 1.0f;
            // The price after the event over the price before it. With p = 10, a dividend of 1, a
            // bonus of 0.5 and no rights, shares is 1.5 and the ratio is (9 / 1.5) / 10 = 0.6.
            // Without a usable close only the share part remains, here 1 / 1.5.
            if (p > kFltMin && std::fabs(shares) > kFltMin)
                e.value = ((r.rightsPrice * r.rights - r.dividend + p) / shares) / p;
            else
                e.value = std::fabs(shares) > kFltMin ? 1.0f / shares : 1.0f;
        }
        events.push_back(e);
        previous = j;
    }
    return events;
}

// Fills the result in segments, one up to each event and one after the last; s is the first bar
// not yet written.
int EventSeries(const SFmlCalcContext& ctx)
{
    const auto* records = Records(ctx);
    if (!records)
        return 0; // no events: nothing written
    if (!ctx.dataList)
        return -1;
    const int n = IntParam(Number(ctx, 0));
    if (n < 0)
        return -1; // a negative distance would name a later event
    const uint32_t id = ctx.functionId;
    const bool dividends = id == FNC_DIVIDEND || id == FNC_DIVIDBARS;
    const bool counting = id == FNC_SPLITBARS || id == FNC_DIVIDBARS;
    const int count = ctx.barCount;
    float* out = ctx.result;
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    const std::vector<Event> events = CollectEvents(ctx, dividends);
    const int collected = static_cast<int>(events.size());
    auto eventAt = [&](int t) -> const Event* { return (t >= 0 && t < collected) ? &events[t] : nullptr; };

    // With no event of this kind the count runs from the first bar, which gets 1.
    if (counting && collected == 0) {
        for (int i = 0; i < count; ++i)
            out[i] = float(i + 1);
        return 0;
    }
    int s = 0;
    // The value before enough events have passed: no dividend, or a ratio of 1.
    float v = dividends ? 0.0f : 1.0f;
    for (int t = 0; t < collected; ++t) {
        const int j = events[t].bar;
        // An event without a bar writes no segment but keeps its place in the list, so it still
        // counts as a step when going n events back.
        if (j < 0)
            continue;
        const int end = Min(j, count);
        if (counting) {
            int c = 0;
            // The bars before event t have event t - 1 as their latest, so n further back is t - n
            // - 1. With events at bars 3 and 7 and n = 0, bars 0 to 2 get 0, 1, 2 and bars 3 to 6
            // get 0 to 3. With n = 1, bars 3 to 6 have no such event yet and carry on from the
            // last count: 3 to 6.
            if (const Event* back = eventAt(t - n - 1))
                c = s - back->bar;
            else if (s > 0)
                c = TruncSat(double(out[s - 1]) + 1.1);
            for (int i = s; i < end; ++i)
                out[i] = float(c++);
        } else {
            for (int i = s; i < end; ++i)
                out[i] = v;
            // Changed only after the segment is written, so that the value of event t with n = 0
            // starts on its own bar and not before it.
            if (const Event* back = eventAt(t - n))
                v = back->value;
        }
        // Capped at count, so an event past the last bar leaves nothing for the closing loops to
        // write.
        if (j > s)
            s = Min(j, count);
    }
    if (counting) {
        int c = 0;
        if (const Event* back = eventAt(collected - n - 1))
            c = s - back->bar;
        for (int i = s; i < count; ++i)
            out[i] = float(c++);
    } else {
        for (int i = s; i < count; ++i)
            out[i] = v;
    }
    return 0;
}

} // namespace

void RegisterExRightsFunctions(CFncRegistry& r)
{
    r.Add(FNC_SHAPE_EXRIGHTS, FNC_SPLITDATA, SplitData);
    for (uint32_t id : {FNC_SPLIT, FNC_SPLITBARS, FNC_DIVIDEND, FNC_DIVIDBARS})
        r.Add(FNC_SHAPE_EXRIGHTS, id, EventSeries);
}
