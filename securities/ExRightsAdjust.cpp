/*
 * Restates bar prices across ex-rights events and maintains a security's event list. Settings
 * become flag bits, by which AdjustExRightsBars picks one of three methods; each takes the close
 * before an event as its base and changes the bars in place. Events therefore compound, and the
 * order in which they are walked affects the result. Edits of the list end in ExRightsChanged,
 * which marks the data modified and drops what was derived from the old list, so previous closes
 * must be built again from day bars.
 */
#include "securities/ExRightsAdjust.h"

#include "foundation/util/BarSearch.h"
#include "foundation/util/PeriodMath.h"
#include "foundation/util/SettingMirror.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"

#include <algorithm>
#include <cfloat>
#include <memory>

namespace {

bool SameDay(uint32_t a, uint32_t b)
{
    return CompareTimeByPeriod(a, b, CYCLE_DAY, false) == 0;
}

// Shares held after the event for one held before: bonus 0.3 and rights 0.2 give 1.5.
float Multiplier(const SExRightsData& r)
{
    return 1.0f + r.bonus + r.rights;
}

float CashTerm(const SExRightsData& r)
{
    return r.rightsPrice * r.rights - r.dividend;
}

// Index of the bar of the event's date or, failing that, of the first bar after it.
int BarOnOrAfter(uint16_t cycle, const std::vector<SHisData>& bars, uint32_t date)
{
    return FindBarByTime(static_cast<DataCycle>(cycle), bars, date, false, false);
}

// Closes the gap between the close before an event and the open at it, by turns shifting the later
// bars and the earlier bars. With close 10 and open 9 the gap is 1: either the later bars gain 1
// or the earlier ones lose 1. Volume and amount stay.
void AdjustAlternating(const std::vector<SExRightsData>& records, uint16_t cycle, std::vector<SHisData>& bars)
{
    bool later = true;
    for (const SExRightsData& rec : records) {
        const int i = BarOnOrAfter(cycle, bars, rec.time);
        // Bar 0 has no earlier close to serve as base, and a negative index is no bar at all.
        if (i <= 0)
            continue;
        const float base = bars[static_cast<size_t>(i) - 1].close;
        if (base == 0)
            continue;
        const float gap = base - bars[static_cast<size_t>(i)].open;
        if (later) {
            for (size_t k = static_cast<size_t>(i); k < bars.size(); ++k) {
                bars[k].open += gap;
                bars[k].high += gap;
                bars[k].low += gap;
                bars[k].close += gap;
            }
        } else {
            for (size_t k = 0; k < static_cast<size_t>(i); ++k) {
                bars[k].open -= gap;
                bars[k].high -= gap;
                bars[k].low -= gap;
                bars[k].close -= gap;
            }
        }
        // Skipped events do not get here, so they leave the turn as it was.
        later = !later;
    }
}

// Restates the bars from the event on as m * price - c. With m 1.5, c 0.5 and a base of 10, a
// price of 7 becomes 10; in proportion the factor is 10 * 1.5 / 10.5, about 1.4286, which also
// takes 7 to 10.
void AdjustBackward(const std::vector<SExRightsData>& records, float lot, uint16_t cycle,
                    std::vector<SHisData>& bars, bool proportional)
{
    const float l = lot > 0 ? lot : 1.0f;
    for (const SExRightsData& rec : records) {
        const int i = BarOnOrAfter(cycle, bars, rec.time);
        if (i <= 0)
            continue;
        const float base = bars[static_cast<size_t>(i) - 1].close;
        if (base == 0)
            continue;
        const float m = Multiplier(rec);
        const float c = CashTerm(rec);
        float factor = m, offset = c;
        if (proportional) {
            if (base + c == 0)
                continue; // no finite ratio
            factor = base * m / (base + c);
            offset = 0;
        }
        for (size_t k = static_cast<size_t>(i); k < bars.size(); ++k) {
            SHisData& b = bars[k];
            b.open = factor * b.open - offset;
            b.high = factor * b.high - offset;
            b.low = factor * b.low - offset;
            b.close = factor * b.close - offset;
            // The amount is estimated from the middle of the adjusted range, so that it matches
            // the new prices; volume stays.
            b.amount = (b.high + b.low) / 2 * b.volume * l;
        }
    }
}

void AdjustForward(const std::vector<SExRightsData>& records, float lot, uint16_t cycle,
                   std::vector<SHisData>& bars, bool proportional, bool restateVolume)
{
    const DataCycle dc = static_cast<DataCycle>(cycle);
    const uint32_t lastTime = bars.back().time;
    // Without a kind record the lot is unknown: count single shares rather
    // than divide by zero.
    const float l = lot > 0 ? lot : 1.0f;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const SExRightsData& rec = *it;
        if (CompareTimeByPeriod(rec.time, lastTime, dc, false) > 0)
            continue;
        // On minute bars the search can land inside the ex-rights day, hence the walk back over
        // all bars of that day.
        int i = FindBarByTime(dc, bars, rec.time, false, true);
        // The base close is that of the last bar before the ex-rights day.
        while (i >= 0 && SameDay(bars[static_cast<size_t>(i)].time, rec.time))
            --i;
        if (i < 0)
            continue;
        const float base = bars[static_cast<size_t>(i)].close;
        if (base == 0)
            continue;
        const float m = Multiplier(rec);
        const float c = CashTerm(rec);
        float divisor = m, offset = c;
        if (proportional) {
            if (base + c == 0)
                continue;
            divisor = base * m / (base + c);
            offset = 0;
        }
        if (divisor == 0)
            continue;
        // The bars before the event go the other way: (10 + 0.5) / 1.5 = 7.
        for (int k = i; k >= 0; --k) {
            SHisData& b = bars[static_cast<size_t>(k)];
            b.open = (b.open + offset) / divisor;
            b.high = (b.high + offset) / divisor;
            b.low = (b.low + offset) / divisor;
            b.close = (b.close + offset) / divisor;
            if (!restateVolume)
                continue;
            // The average price per share must be taken before volume changes; without volume the
            // middle of the adjusted range stands in. 100 lots of 100 shares for 100000 average
            // 10, restated to 7.
            const float avg = b.volume > FLT_MIN ? (b.amount / b.volume / l + offset) / divisor : (b.high + b.low) / 2;
            if (proportional) {
                // In proportion the amount stays and volume follows: 100000 / (7 * 100) is about
                // 142.9 lots.
                if (avg * l != 0)
                    b.volume = b.amount / (avg * l);
            } else {
                // By difference volume becomes 1.5 * 100 = 150 lots and the amount 150 * 7 * 100 =
                // 105000.
                b.volume = m * b.volume;
                b.amount = b.volume * avg * l;
            }
        }
    }
}

} // namespace

// The default setting gates the others: while it is 0 they have no effect. Backward and
// proportional together give 2 + 4 + 8 = 14.
uint32_t GetExRightsAdjustFlags()
{
    if (GetMirrorSetting(SET_ADJUST_DEFAULT) == 0)
        return 0;
    uint32_t flags = EXRIGHTS_ADJUST;
    if (GetMirrorSetting(SET_ADJUST_BACKWARD) != 0)
        flags |= EXRIGHTS_BACKWARD;
    if (GetMirrorSetting(SET_ADJUST_VOLUME) != 0)
        flags |= EXRIGHTS_VOLUME;
    if (GetMirrorSetting(SET_ADJUST_PROPORTIONAL) != 0)
        flags |= EXRIGHTS_PROPORTIONAL;
    if (GetMirrorSetting(SET_ADJUST_ALTERNATE) != 0)
        flags |= EXRIGHTS_ALTERNATE;
    return flags;
}

uint32_t IsAlternateExRightsAdjust()
{
    return GetExRightsAdjustFlags() & EXRIGHTS_ALTERNATE;
}

void InvalidateExRightsCaches(CSecurities& security)
{
    for (uint16_t kind : {DATAKIND_DAY, DATAKIND_MIN5, DATAKIND_MIN1})
        if (CBaseBarCache* cache = security.GetBarCache(kind))
            cache->DropAdjusted();
    // BuildExRightsPrevCloses returns early while closes count as built, so without this the old
    // list's closes would stay.
    security.ClearPrevCloses();
}

namespace {

void ExRightsChanged(CSecurities& security)
{
    security.SetDataModified(DATAKIND_EXRIGHTS, true);
    InvalidateExRightsCaches(security);
}

} // namespace

bool AddExRights(CSecurities& security, const SExRightsData& record, bool replace)
{
    std::vector<SExRightsData>& list = security.GetExRightsList();
    if (list.empty()) {
        list.push_back(record);
        ExRightsChanged(security);
        return true;
    }
    for (SExRightsData& r : list) {
        if (SameDay(r.time, record.time)) {
            if (!replace)
                return false;
            r = record;
            SortExRightsRecords(list);
            ExRightsChanged(security);
            return true;
        }
    }
    list.push_back(record);
    SortExRightsRecords(list);
    security.SetDataLoaded(DATAKIND_EXRIGHTS, true);
    ExRightsChanged(security);
    return true;
}

bool RemoveExRights(CSecurities& security, uint32_t date)
{
    std::vector<SExRightsData>& list = security.GetExRightsList();
    auto it = std::find_if(list.begin(), list.end(), [&](const SExRightsData& r) { return SameDay(r.time, date); });
    if (it == list.end())
        return false;
    list.erase(it);
    security.SetDataLoaded(DATAKIND_EXRIGHTS, true);
    ExRightsChanged(security);
    return true;
}

void ReplaceExRightsList(CSecurities& security, std::vector<SExRightsData> records)
{
    SortExRightsRecords(records);
    security.GetExRightsList() = std::move(records);
    ExRightsChanged(security);
}

void AdjustExRightsBars(const std::vector<SExRightsData>& records, float lot, uint16_t cycle,
                        std::vector<SHisData>& bars, uint32_t flags)
{
    if (flags == 0 || bars.empty() || records.empty())
        return;
    // Alternating wins when the backward bit is set too, and ignores the proportional and volume
    // bits.
    if (flags & EXRIGHTS_ALTERNATE)
        AdjustAlternating(records, cycle, bars);
    else if (flags & EXRIGHTS_BACKWARD)
        AdjustBackward(records, lot, cycle, bars, (flags & EXRIGHTS_PROPORTIONAL) != 0);
    else
        AdjustForward(records, lot, cycle, bars, (flags & EXRIGHTS_PROPORTIONAL) != 0,
                      (flags & EXRIGHTS_VOLUME) != 0);
}

void AdjustExRights(const CSecurities& security, uint16_t cycle, std::vector<SHisData>& bars, uint32_t flags)
{
    AdjustExRightsBars(security.GetExRightsList(), static_cast<float>(security.GetLotSize()), cycle, bars, flags);
}

void BuildExRightsPrevCloses(CSecurities& security, const std::vector<SHisData>& dayBars)
{
    // An empty day list says nothing yet: wait for one with bars.
    if (security.ArePrevClosesBuilt() || dayBars.empty())
        return;
    const std::vector<SExRightsData>& list = security.GetExRightsList();
    // Each close sits at its event's index, so the closes fit only the list order they were built
    // from.
    auto built = std::make_shared<std::vector<float>>(list.size(), 0.0f);
    std::vector<float>& closes = *built;
    for (size_t n = 0; n < list.size(); ++n) {
        int i = FindBarByTime(CYCLE_DAY, dayBars, list[n].time, false, false);
        if (i < 0)
            i = 0;
        closes[n] = i > 0 ? dayBars[static_cast<size_t>(i) - 1].close : 0.0f;
    }
    // Readers may build at the same time; the first closes published stay.
    security.PublishPrevCloses(std::move(built));
}
