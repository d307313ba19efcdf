/*
 * Finds the price gaps between neighbouring bars, tells which of them a later bar entered, and
 * words a gap for its tip. FindGaps walks backwards once for the extremes still to come, then
 * forwards for the gaps. A record holds indices into the list, so GapTipText needs the list the
 * record was found in; it checks just that the indices lie inside it.
 */
#include "chartcore/panes/PriceGaps.h"

#include "marketdata/BarList.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cfloat>

namespace {

const SHisData& BarOf(const SDataList& bars, int i)
{
    return *static_cast<const SHisData*>(bars.GetAt(i));
}

std::string DateText(uint32_t time)
{
    const ChinaDateTime d = ToChinaTime(time);
    return Format("%04d-%02d-%02d", d.year, d.month, d.day);
}

} // namespace

std::vector<SGapRecord> FindGaps(const SDataList& bars, int first, int last)
{
    std::vector<SGapRecord> gaps;
    first = std::max(first, 0);
    last = std::min(last, bars.GetCount() - 1);
    // A single bar has no neighbour, and an empty list arrives here with last at -1.
    if (last <= first)
        return gaps;
    // The lowest low and highest high from each bar to the last: a gap that
    // nothing after it reaches is known open without a walk.
    const size_t n = size_t(last - first + 1);
    // The extra entry keeps its start value, so a gap just before the last bar counts as not
    // reached.
    std::vector<float> lowFrom(n + 1, FLT_MAX), highFrom(n + 1, -FLT_MAX);
    for (int i = last; i >= first; --i) {
        const SHisData& b = BarOf(bars, i);
        lowFrom[size_t(i - first)] = std::min(lowFrom[size_t(i - first + 1)], b.low);
        highFrom[size_t(i - first)] = std::max(highFrom[size_t(i - first + 1)], b.high);
    }
    for (int i = first + 1; i <= last; ++i) {
        const SHisData& p = BarOf(bars, i - 1);
        const SHisData& c = BarOf(bars, i);
        SGapRecord gap;
        // Bars that merely touch, a low of 10.00 after a high of 10.00, leave no gap.
        if (c.low > p.high) {
            gap.up = 1;
            gap.lower = p.high;
            gap.upper = c.low;
        } else if (c.high < p.low) {
            gap.up = 0;
            gap.lower = c.high;
            gap.upper = p.low;
        } else {
            continue;
        }
        gap.index = i - 1;
        const size_t after = size_t(i + 1 - first);
        const bool reached = gap.up ? lowFrom[after] < gap.upper : highFrom[after] > gap.lower;
        for (int j = i + 1; reached && j <= last; ++j) {
            const SHisData& b = BarOf(bars, j);
            // Entering the gap is enough, closing it is not required: an upward gap from 10 to 11
            // is filled by a low of 10.9, but not by 11.0.
            if (gap.up ? b.low < gap.upper : b.high > gap.lower) {
                gap.filled = 1;
                gap.fillIndex = j;
                break;
            }
        }
        gaps.push_back(gap);
    }
    return gaps;
}

std::string GapRangeText(const SGapRecord& gap, int decimals)
{
    // The pattern is built first, decimals 2 giving "%.2f", and the second Format puts both edges
    // into it.
    const std::string one = Format("%%.%sf", std::to_string(std::clamp(decimals, 0, 6)).c_str());
    return Format((one + "-" + one).c_str(), gap.lower, gap.upper);
}

std::string GapTipText(const SGapRecord& gap, const SDataList& bars, int decimals)
{
    const int n = bars.GetCount();
    if (gap.index < 0 || gap.index + 1 >= n || (gap.filled && (gap.fillIndex < 0 || gap.fillIndex >= n)))
        return std::string();
    std::string text = gap.filled ? "已回补缺口\r\n" : "未回补缺口\r\n";
    text += "缺口日期:" + DateText(bars.GetTimeAt(gap.index + 1)) + "\r\n";
    text += "价格区间:" + GapRangeText(gap, decimals) + "\r\n";
    if (gap.filled)
        text += "回补日期:" + DateText(bars.GetTimeAt(gap.fillIndex)) + "\r\n";
    return text;
}
