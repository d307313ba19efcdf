/*
 * Finds the bars between two times and words the statistics already computed over a range.
 * FindTimeRangeStretch yields an inclusive index pair, to be used only when it returns true; the
 * other functions turn given numbers into text or pick the number of price decimals.
 */
#include "analysis/TimeRangeStatTexts.h"

#include "marketdata/BarList.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>

bool FindTimeRangeStretch(const SDataList& bars, uint32_t a, uint32_t b, int& first, int& last)
{
    if (a > b)
        std::swap(a, b);
    if (bars.GetCount() == 0)
        return false;
    first = bars.FindTime(a, true, 0);
    if (first < 0)
        first = bars.FindTime(a, false, 0);
    last = bars.FindTime(b, true, 1);
    if (last < 0)
        last = bars.FindTime(b, false, 1);
    // Both outputs may have been written even when the answer is false.
    return first >= 0 && last >= first;
}

std::string TimeRangeStatCaption(const std::string& securityName, bool intraday, uint32_t adjustFlags)
{
    // Intraday captions take no adjusted suffix, whatever the flags.
    return Format(!intraday && adjustFlags != 0 ? "%s 时段统计(除权后)" : "%s 时段统计", securityName.c_str());
}

STimeRangeStatTexts FormatTimeRangeStat(const SRangeStatInfo& s, int decimals, float floatLots)
{
    // A negative precision would make printf fall back to six digits.
    decimals = std::clamp(decimals, 0, 6);
    auto price = [decimals](double v) { return Format("%.*f", decimals, v); };
    STimeRangeStatTexts t;
    t.open = price(s.basePrice);
    t.high = price(s.highest);
    t.low = price(s.lowest);
    t.close = price(s.lastClose);
    t.volume = Format("%.0f(手)", double(s.totalVolume));
    t.amount = Format("%.2f(万)", double(s.closeVolumeSum) * 0.01);
    t.changePercent = Format("%.2f%%", double(s.changePercent));
    t.amplitude = price(s.amplitudePercent);
    t.change = price(s.change);
    t.average = price(s.averageClose);
    t.weighted = price(s.weightedClose);
    // 500 lots of 20000 give 2.50% at two decimals; a float count of zero or FLT_MIN shows zero
    // instead of dividing.
    t.turnover = price(floatLots > FLT_MIN ? double(s.totalVolume) / floatLots * 100.0 : 0.0) + "%";
    t.count = Format("共%.0f组数据", double(s.bars));
    return t;
}

int SecurityPriceDecimals(const CSecurities* security)
{
    const SSecKindInfo* kind = security ? security->GetKindInfo() : nullptr;
    // Without a security or its kind, prices show two decimals.
    return kind ? kind->decimals : 2;
}
