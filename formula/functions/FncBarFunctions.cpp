// Functions that read the bars directly: price fields, calendar fields, the
// up/down flags and the volume indexes; and the date conversions of a series.

#include "formula/functions/FncBarFields.h"
#include "formula/functions/FncHelpers.h"
#include "formula/functions/FncIds.h"
#include "formula/functions/FncRegistry.h"

#include "foundation/util/BarHelpers.h"
#include "foundation/util/DateForms.h"
#include "foundation/util/HisData.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cmath>

using namespace fnc;

namespace {

// The bars, or null when the context holds fewer bars than it claims.
const std::vector<void*>* Bars(const SFmlCalcContext& ctx)
{
    // This size test comes first because the loop below indexes up to barCount - 1.
    if (!ctx.bars || static_cast<int>(ctx.bars->size()) < ctx.barCount)
        return nullptr;
    // One missing bar refuses the whole call, so the callers' loops can read every bar up to
    // barCount without testing it again. Bars past barCount are not looked at.
    for (int i = 0; i < ctx.barCount; ++i)
        if (!(*ctx.bars)[i])
            return nullptr;
    return ctx.bars;
}

// One field of every bar, each bar checked as it is read.
int ExtractOneField(void* const* p, int count, float SHisData::*field, float* out)
{
    for (int i = 0; i < count; ++i) {
        const SHisData* b = static_cast<const SHisData*>(p[i]);
        // On a missing bar the values before it are already in out; the -1 marks the whole series
        // as unusable.
        if (!b)
            return -1;
        out[i] = b->*field;
    }
    return 0;
}

// Dereferences without a test, so use it only on a list that Bars has returned, with i from 0 to
// barCount - 1.
const SHisData& Bar(const std::vector<void*>& bars, int i) { return *static_cast<const SHisData*>(bars[i]); }

// Both ends count: 8 and 14 are included. Calendar uses this to answer 0 for MINUTE and TIME on
// such bars, while HOUR is still read from the bar's time.
bool IsDayOrLonger(uint16_t period) { return period >= 8 && period <= 14; }

// The bar field a function id reads; OPENINT reads the amount field.
float SHisData::*FieldOf(uint32_t id)
{
    switch (id) {
    case FNC_OPEN: return &SHisData::open;
    case FNC_HIGH: return &SHisData::high;
    case FNC_LOW: return &SHisData::low;
    case FNC_CLOSE: return &SHisData::close;
    case FNC_VOL: return &SHisData::volume;
    case FNC_AMOUNT:
    case FNC_OPENINT: return &SHisData::amount;
    // BarField turns this null into -1, so an id registered for it without a case here is refused
    // instead of reading a wrong field.
    default: return nullptr;
    }
}

// Runs once per price field and run, so the field is chosen outside the loop.
int BarField(const SFmlCalcContext& ctx)
{
    float SHisData::*field = FieldOf(ctx.functionId);
    // Tests the size itself instead of calling Bars: ExtractOneField checks each pointer as it
    // reads it, so going through Bars would walk all the bars twice.
    if (!ctx.bars || static_cast<int>(ctx.bars->size()) < ctx.barCount || !field)
        return -1;
    return ExtractOneField(ctx.bars->data(), ctx.barCount, field, ctx.result);
}

// Splits each bar's time into China calendar fields and writes the one the id asks for. The id is
// tested per bar, and every id registered for this routine has a case in the switch.
int Calendar(const SFmlCalcContext& ctx)
{
    const auto* bars = Bars(ctx);
    if (!bars)
        return -1;
    const bool dayOrLonger = IsDayOrLonger(ctx.period);
    for (int i = 0; i < ctx.barCount; ++i) {
        const uint32_t time = Bar(*bars, i).time;
        const ChinaDateTime t = ToChinaTime(time);
        float v = 0;
        switch (ctx.functionId) {
        // The year counts from 1900: 15 March 2024 gives 124 * 10000 + 3 * 100 + 15 = 1240315.
        case FNC_DATE: v = float((t.year - 1900) * 10000 + t.month * 100 + t.day); break;
        case FNC_YEAR: v = float(t.year); break;
        case FNC_MONTH: v = float(t.month); break;
        case FNC_DAY: v = float(t.day); break;
        case FNC_WEEKDAY: v = float(t.dayOfWeek); break;
        case FNC_HOUR: v = float(t.hour); break;
        case FNC_MINUTE: v = dayOrLonger ? 0.0f : float(t.minute); break;
        // Packs the clock into decimal digits: 14:30:05 gives 140000 + 3000 + 5 = 143005.
        case FNC_TIME: v = dayOrLonger ? 0.0f : float(t.hour * 10000 + t.minute * 100 + t.second); break;
        // This case and TIME0 work on the raw time, not on the fields split above.
        case FNC_DAYS1970: v = float(TimeToDayNumber(time, 8)); break;
        case FNC_TIME0: v = float(GetDayStart(time)); break;
        default: return -1;
        }
        ctx.result[i] = v;
    }
    return 0;
}

// ISUP is 1 when the open is above the close, ISDOWN when it is below (the
// formula language has always defined them this way round).
int UpDown(const SFmlCalcContext& ctx)
{
    const auto* bars = Bars(ctx);
    if (!bars)
        return -1;
    for (int i = 0; i < ctx.barCount; ++i) {
        const SHisData& b = Bar(*bars, i);
        float v = 0;
        // The last branch serves ISEQUAL: open and close must differ by less than the smallest
        // normal float, so in practice they must be the same number. With open 10.2 and close
        // 10.0, ISUP gives 1 and the other two give 0.
        if (ctx.functionId == FNC_ISUP)
            v = b.open > b.close ? 1.0f : 0.0f;
        else if (ctx.functionId == FNC_ISDOWN)
            v = b.open < b.close ? 1.0f : 0.0f;
        else
            v = std::fabs(b.open - b.close) < kFltMin ? 1.0f : 0.0f;
        ctx.result[i] = v;
    }
    return 0;
}

// A running product that starts at 1 and takes in the close-to-close ratio only on chosen bars:
// PVI where the volume rose, NVI where it fell. Equal volume leaves both unchanged.
int VolumeIndex(const SFmlCalcContext& ctx)
{
    const auto* bars = Bars(ctx);
    if (!bars)
        return -1;
    const bool positive = ctx.functionId == FNC_PVI;
    float v = 1.0f;
    // Bar 0 has no bar before it and keeps the start value. Writing it without a test relies on
    // barCount being at least 1, which the library's entry checks before it calls a routine.
    ctx.result[0] = v;
    for (int i = 1; i < ctx.barCount; ++i) {
        const SHisData& b = Bar(*bars, i);
        const SHisData& p = Bar(*bars, i - 1);
        const bool moved = positive ? b.volume > p.volume : b.volume < p.volume;
        float factor = 1.0f;
        // With closes 10, 11, 9.9 and volumes 100, 150, 120, PVI goes 1, 1.1, 1.1 and NVI goes 1,
        // 1, 0.9.
        if (moved)
            factor = b.close / p.close;
        v = v * factor;
        ctx.result[i] = v;
    }
    return 0;
}

// Converts value by value from the argument's first valid bar and returns that bar as its own
// first valid one; earlier places in the result are not written.
int DateConversion(const SFmlCalcContext& ctx)
{
    const float* x = Series(ctx, 0);
    const int f = First(ctx, 0);
    CSecMarket* market = ctx.security ? ctx.security->GetMarket() : nullptr;
    // Only OPENMINUTES asks the market, so the other conversions also work with no security bound.
    if (ctx.functionId == FNC_OPENMINUTES && !market)
        return -1;
    for (int i = f; i < ctx.barCount; ++i) {
        // Two roundings are kept: t cuts the fraction off, t1 adds 0.1 first, so 59.95 gives t =
        // 59 but t1 = 60. The two clock conversions use t1, the other cases t.
        const int t = TruncSat(x[i]);
        // Seconds or times far out of range still convert without overflow.
        const int64_t t1 = IntParam(x[i]);
        float v = 0;
        switch (ctx.functionId) {
        case FNC_D1970TODATE: v = float(DayNumberToDate(t)); break;
        case FNC_DATETOD1970: v = float(DateToDayNumber(t)); break;
        case FNC_DATETODAY: v = float(DateToDayIndex(t)); break;
        case FNC_DAYTODATE: v = float(DayIndexToDate(t)); break;
        // Clock digits to seconds of the day: 93015 gives 15 + (30 + 9 * 60) * 60 = 34215.
        case FNC_TIMETOT0: v = float(t1 % 100 + ((t1 / 100) % 100 + (t1 / 10000) * 60) * 60); break;
        // The way back: 34215 gives 15 + (30 + 9 * 100) * 100 = 93015.
        case FNC_T0TOTIME: v = float(t1 % 60 + ((t1 / 60) % 60 + (t1 / 3600) * 100) * 100); break;
        case FNC_OPENMINUTES: v = float(market->GetElapsedMinutes(static_cast<uint32_t>(t))); break;
        default: return -1;
        }
        ctx.result[i] = v;
    }
    return f;
}

} // namespace

int ExtractBarFields(const SFmlCalcContext& ctx, float* const out[kFncBarFieldCount])
{
    if (!ctx.bars || static_cast<int>(ctx.bars->size()) < ctx.barCount)
        return -1;
    void* const* p = ctx.bars->data();
    const int count = ctx.barCount;
    int wanted = 0, only = 0;
    // After this loop only holds the last wanted field, which is the sole one when wanted is 1.
    for (int k = 0; k < kFncBarFieldCount; ++k)
        if (out[k]) {
            ++wanted;
            only = k;
        }
    if (wanted == 1)
        return ExtractOneField(p, count, BarFieldMember(only), out[only]);
    // Bars a formula does not read are skipped by a test that goes the same
    // way on every bar.
    float* const open = out[0];
    float* const high = out[1];
    float* const low = out[2];
    float* const close = out[3];
    float* const volume = out[4];
    // With no field wanted the loop still runs, so a missing bar is reported as -1 in that case
    // too.
    for (int i = 0; i < count; ++i) {
        const SHisData* b = static_cast<const SHisData*>(p[i]);
        if (!b)
            return -1;
        if (open)
            open[i] = b->open;
        if (high)
            high[i] = b->high;
        if (low)
            low[i] = b->low;
        if (close)
            close[i] = b->close;
        if (volume)
            volume[i] = b->volume;
    }
    return 0;
}

// Several ids share one routine, which tells them apart by ctx.functionId. A new id needs its own
// case there as well: UpDown treats an id it does not name as ISEQUAL, and VolumeIndex treats it
// as NVI.
void RegisterBarFunctions(CFncRegistry& r)
{
    for (uint32_t id : {FNC_OPEN, FNC_HIGH, FNC_LOW, FNC_CLOSE, FNC_VOL, FNC_AMOUNT, FNC_OPENINT})
        r.Add(FNC_SHAPE_BARS, id, BarField);
    for (uint32_t id : {FNC_DATE, FNC_YEAR, FNC_MONTH, FNC_DAY, FNC_WEEKDAY, FNC_HOUR, FNC_MINUTE, FNC_TIME,
                        FNC_DAYS1970, FNC_TIME0})
        r.Add(FNC_SHAPE_BARS, id, Calendar);
    for (uint32_t id : {FNC_ISUP, FNC_ISDOWN, FNC_ISEQUAL})
        r.Add(FNC_SHAPE_BARS, id, UpDown);
    r.Add(FNC_SHAPE_BARS, FNC_PVI, VolumeIndex);
    r.Add(FNC_SHAPE_BARS, FNC_NVI, VolumeIndex);
    // These take a series instead of the bars, hence the unary shape; the entry has then checked
    // the argument and its first valid bar.
    for (uint32_t id : {FNC_D1970TODATE, FNC_DATETOD1970, FNC_DATETODAY, FNC_DAYTODATE, FNC_TIMETOT0, FNC_T0TOTIME,
                        FNC_OPENMINUTES})
        r.Add(FNC_SHAPE_UNARY, id, DateConversion);
}
