/*
 * Converts ex-rights records between stored per-share values and the per-ten-share values a user
 * enters, checks an entry, and suggests a bonus from day bars. ExRightsEntryOf and
 * StoreExRightsEntry are inverses, apart from float rounding, and must change together.
 */
#include "marketdata/ExRightsEntry.h"

#include <cfloat>
#include <cmath>

SExRightsEntry ExRightsEntryOf(const SExRightsData& record)
{
    // The price is a price per share: only the share counts and the dividend are per ten.
    return {record.bonus * 10, record.rights * 10, record.rightsPrice, record.dividend * 10};
}

void StoreExRightsEntry(const SExRightsEntry& entry, SExRightsData& record)
{
    record.bonus = entry.bonus / 10;
    record.rights = entry.rights / 10;
    record.rightsPrice = entry.rightsPrice;
    record.dividend = entry.dividend / 10;
}

ExRightsEntryCheck CheckExRightsEntry(const SExRightsEntry& e)
{
    for (float v : {e.bonus, e.rights, e.rightsPrice, e.dividend})
        if (!(v >= 0 && v <= 1000))
            return ExRightsEntryCheck::outOfRange;
    // FLT_MIN is the line between zero and a real amount. Rights shares and their price must come
    // together or not at all.
    if (e.rights > FLT_MIN && e.rightsPrice <= FLT_MIN)
        return ExRightsEntryCheck::missingPrice;
    if (e.rights <= FLT_MIN && e.rightsPrice > FLT_MIN)
        return ExRightsEntryCheck::missingRights;
    if (e.bonus <= FLT_MIN && e.rights <= FLT_MIN && e.rightsPrice <= FLT_MIN && e.dividend <= FLT_MIN)
        return ExRightsEntryCheck::empty;
    return ExRightsEntryCheck::ok;
}

float GuessBonusShares(const std::vector<SHisData>& dayBars, uint32_t dayStart)
{
    // Expects the bars in ascending time order.
    size_t k = 0;
    while (k < dayBars.size() && dayBars[k].time < dayStart)
        ++k;
    // k of 0 means no earlier close to compare with.
    if (k == 0 || k >= dayBars.size() || !(dayBars[k].open > 0))
        return 0;
    // A close of 15 followed by an open of 10 gives (1.5 - 1) * 10 = 5 bonus shares per ten.
    const float f = (dayBars[k - 1].close / dayBars[k].open - 1) * 10;
    return std::fabs(f) >= 1 && std::isfinite(f) ? f : 0;
}
