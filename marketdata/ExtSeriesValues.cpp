/*
 * Turns formula output into dated values and works on sets of such series, with no state kept
 * between calls. ExtValuesFromSeries picks the values of one security. RankExtResults then ranks
 * many securities against each other in place, while FoldExtStatistic merges them into a new
 * series. AlignExtColumn goes the other way and spreads stored records over a chart's bars, and
 * AdjustExtSeriesForExRights rewrites values in front of ex-rights dates. The walks go forward
 * with a cursor or compare neighbours, so series, records and bars must be in ascending time
 * order.
 */
#include "marketdata/ExtSeriesValues.h"

#include "marketdata/BarList.h"
#include "foundation/util/UsableCores.h"
#include "marketdata/ExtDataRecord.h"
#include "platform/core/ChinaTime.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <map>
#include <thread>

namespace {

// Compares bits, so exactly one pattern counts as empty and no rounding or NaN rule interferes.
bool IsEmptyValue(float v) { return std::bit_cast<uint32_t>(v) == kEmptyExtValueBits; }
float EmptyValue() { return std::bit_cast<float>(kEmptyExtValueBits); }

bool IsLongPeriod(uint16_t period)
{
    return (period >= 8 && period <= 13) || period == 16;
}

} // namespace

int64_t ExtDayOf(uint32_t time) { return ChinaDayNumber(int64_t(time)); }

int ExtValuesFromSeries(const float* values, int firstValid, const SDataList& bars, uint16_t period,
                        bool wholeSeries, uint32_t latestTime, std::vector<SExtValue>& out)
{
    out.clear();
    const int count = bars.GetCount();
    if (!values || firstValid < 0 || (count > 0 && firstValid >= count))
        return 0;
    // The guard above lets any firstValid through when there are no bars, so values must really
    // hold an element at that index.
    if (count == 0) {
        // Only a formula that reads no bars gets here: its one value stands
        // at the market's latest quote time.
        out.push_back({latestTime, values[firstValid]});
        return 1;
    }
    if (!wholeSeries || (period >= 1 && period <= 3)) {
        out.push_back({bars.GetTimeAt(count - 1), values[count - 1]});
        return 1;
    }
    const int n = count - firstValid;
    if (n < 1)
        return 0;
    out.reserve(size_t(n));
    if (IsLongPeriod(period)) {
        for (int i = firstValid; i < count; ++i)
            out.push_back({bars.GetTimeAt(i), values[i]});
        return int(out.size());
    }
    // Minute and second bars: the last bar of each calendar day.
    for (int i = firstValid + 1; i < count; ++i)
        if (ExtDayOf(bars.GetTimeAt(i)) > ExtDayOf(bars.GetTimeAt(i - 1)))
            out.push_back({bars.GetTimeAt(i - 1), values[i - 1]});
    // The loop emits a day only once a later day begins, so the final day is closed here. Bars of
    // days 1, 1, 2 give bar 1 from the loop and bar 2 from this line.
    out.push_back({bars.GetTimeAt(count - 1), values[count - 1]});
    return int(out.size());
}

bool RankExtResults(std::vector<std::vector<SExtValue>>& series, uint32_t earliest, uint32_t latest,
                    uint32_t rankForm, const std::function<bool(int, int)>& step)
{
    constexpr uint32_t kDay = 86400;
    // Both ends are rounded down to a multiple of 86,400, so their difference divides evenly and
    // each day gets one slot in byDay. These are plain divisions of the time value, not the China
    // days of ExtDayOf.
    const uint32_t first = earliest / kDay * kDay;
    const uint32_t last = latest / kDay * kDay;
    if (first > last)
        return true;
    const size_t days = size_t((last - first) / kDay) + 1;
    // Each day's values, one per security in the securities' order: the
    // first value of a security on a day. A later one of the same day takes
    // the ranked value before it, once the day is ranked.
    std::vector<std::vector<float*>> byDay(days);
    for (auto& s : series)
        for (size_t c = 0; c < s.size(); ++c) {
            const uint32_t day = s[c].time / kDay * kDay;
            // Values outside the range are not ranked and get no slot; without this test the index
            // below would leave byDay.
            if (day < first || day > last)
                continue;
            if (c > 0 && s[c - 1].time / kDay * kDay == day)
                continue;
            // Keeps pointers into the series so that ranks can be written back directly; no series
            // may grow or shrink until the ranking ends.
            byDay[(day - first) / kDay].push_back(&s[c].value);
        }
    // Sorts copies paired with their addresses, then writes each rank through the address. Values
    // 5, 3, 9 become 500, 0, 1000 with rank form 0, and 1, 0, 2 with another form. The caller
    // lends room so that its memory is reused from day to day.
    auto rankDay = [rankForm](std::vector<float*>& collected, std::vector<std::pair<float, float*>>& room) {
        // A lone value would make n1 zero and the scaled rank 0/0.
        if (collected.size() == 1) {
            *collected[0] = 0;
            return;
        }
        room.clear();
        for (float* v : collected)
            room.emplace_back(*v, v);
        // Equal values keep the securities' order.
        std::stable_sort(room.begin(), room.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const float n1 = float(room.size() - 1);
        for (size_t k = 0; k < room.size(); ++k)
            *room[k].second = rankForm != 0 ? float(k) : float(k) / n1 * 1000.0f;
    };
    // Days are ranked apart from each other, so a chunk of days goes to
    // every core; the step is told between chunks, on the calling thread.
    const unsigned cores = unsigned(std::clamp(UsableCoreCount(), 1, 16));
    constexpr size_t kChunk = 128;
    for (size_t from = 0; from < days; from += kChunk) {
        // Gets the first day index of the chunk, such as 0, 128 and 256 for 300 days. After a
        // stop, the days of finished chunks already hold ranks while the rest still hold values,
        // so the series are then a mixture.
        if (step && !step(int(from), int(days)))
            return false;
        const size_t to = std::min(days, from + kChunk);
        // Each worker claims the next unranked day. Overshooting the end does no harm, since the
        // counter is made anew for the next chunk.
        std::atomic<size_t> next{from};
        auto work = [&] {
            std::vector<std::pair<float, float*>> room;
            for (size_t d; (d = next.fetch_add(1)) < to;)
                rankDay(byDay[d], room);
        };
        std::vector<std::thread> helpers;
        // The calling thread works too, so helpers start at 1 and there are never more threads
        // than days in the chunk.
        for (unsigned t = 1; t < cores && t < to - from; ++t)
            helpers.emplace_back(work);
        work();
        for (std::thread& t : helpers)
            t.join();
    }
    // Runs after all ranking, since the first value of a day must hold its rank before it is
    // copied. Going forward carries it through a third or fourth value as well.
    for (auto& s : series)
        for (size_t c = 1; c < s.size(); ++c)
            if (s[c].time / kDay == s[c - 1].time / kDay)
                s[c].value = s[c - 1].value;
    return true;
}

std::vector<SExtValue> FoldExtStatistic(const std::vector<std::vector<SExtValue>>& series,
                                        const std::vector<float>& weights, uint32_t method, uint32_t fill)
{
    // The dates of all series, one per calendar day, each at the first time seen.
    std::map<int64_t, uint32_t> dayTimes;
    // The map sorts the days, and emplace ignores a day already present, so the earliest series in
    // the list sets its time.
    for (const auto& s : series)
        for (const SExtValue& v : s)
            dayTimes.emplace(ExtDayOf(v.time), v.time);
    std::vector<int64_t> days;
    std::vector<SExtValue> out;
    days.reserve(dayTimes.size());
    out.reserve(dayTimes.size());
    for (const auto& [day, time] : dayTimes) {
        days.push_back(day);
        out.push_back({time, EmptyValue()});
    }
    std::vector<double> sum(days.size(), 0.0), divisor(days.size(), 0.0);
    std::vector<bool> has(days.size(), false);
    for (size_t i = 0; i < series.size(); ++i) {
        const auto& s = series[i];
        if (s.empty())
            continue;
        double w = i < weights.size() ? weights[i] : 1.0;
        // Written as a negation so that a NaN weight also falls back to 1.
        if (!(w >= FLT_MIN))
            w = 1.0;
        size_t c = 0;
        bool seen = false;
        float current = 0;
        for (size_t d = 0; d < days.size(); ++d) {
            bool own = false;
            // Takes in all values up to this day, so the last of several on one day wins. Each
            // value's day is in days, so none is passed over.
            while (c < s.size() && ExtDayOf(s[c].time) <= days[d]) {
                own = own || ExtDayOf(s[c].time) == days[d];
                current = s[c].value;
                seen = true;
                ++c;
            }
            // Take 10 on day 1 from one security and 20 on day 2 from another. The average on day
            // 2 is 15 with fill 0, as the 10 is carried on, and 20 otherwise.
            if (!seen || (!own && fill != 0))
                continue;
            const float v = current;
            switch (method) {
            case 0: sum[d] += v; break;
            case 1: sum[d] += v, divisor[d] += 1; break;
            case 2:
            case 3: sum[d] += double(v) * w, divisor[d] += w; break;
            // Values 10 and 20 with weights 1 and 3 give 70 / 4 = 17.5.
            case 4: sum[d] = has[d] ? std::max(sum[d], double(v)) : v; break;
            case 5: sum[d] = has[d] ? std::min(sum[d], double(v)) : v; break;
            default: break;
            }
            has[d] = true;
        }
    }
    for (size_t d = 0; d < days.size(); ++d) {
        // A date that nothing contributed to, or an unknown method, keeps the empty marker set
        // above.
        if (!has[d] || method > 5)
            continue;
        if (method >= 1 && method <= 3)
            out[d].value = divisor[d] > 0 ? float(sum[d] / divisor[d]) : EmptyValue();
        else
            out[d].value = float(sum[d]);
    }
    return out;
}

int AlignExtColumn(const SExtDataRecord* records, int n, int column, const SDataList& bars, uint32_t fill,
                   float fillValue, float* out)
{
    const int count = bars.GetCount();
    if (!records || n <= 0 || count <= 0 || !out || column < 0 || column >= kExtItemCount)
        return -1;
    if (ExtDayOf(records[0].time) > ExtDayOf(bars.GetTimeAt(count - 1)))
        return -1;
    int first = -1, last = -1;
    int r = 0;
    for (int b = 0; b < count; ++b) {
        const int64_t day = ExtDayOf(bars.GetTimeAt(b));
        // Stays on the first record not older than the bar's day, which may belong to a later day.
        while (r < n && ExtDayOf(records[r].time) < day)
            ++r;
        if (r >= n)
            break;
        const bool own = ExtDayOf(records[r].time) == day;
        float v = records[r].value[column];
        const bool empty = IsEmptyValue(v);
        // The output starts only at a bar with a filled record of its own day. A later record is
        // left waiting, and an empty one of this day is used up.
        if (first < 0) {
            if (!own || empty) {
                if (own)
                    ++r;
                continue;
            }
            first = b;
        } else if (empty) {
            // out[b - 1] is already written, because from first on no bar is skipped.
            v = fill > 0 ? fillValue : out[b - 1];
        }
        out[b] = v;
        last = b;
        // A record of a later day is kept for the following bars. With records 7 on day 3 and 9 on
        // day 6, bars of days 2 to 7 and fill 0, the output from day 3 on is 7, 9, 9, 9, 9 and the
        // result is 1.
        if (own)
            ++r;
    }
    if (first < 0)
        return -1;
    for (int b = last + 1; b < count; ++b)
        out[b] = fill > 0 ? fillValue : out[last];
    return first;
}

void AdjustExtSeriesForExRights(float* values, int firstValid, const SDataList& bars,
                                const std::vector<SExRightsData>& exRights, uint32_t treatment)
{
    const int count = bars.GetCount();
    if (!values || count == 0 || treatment == 0 || firstValid < 0)
        return;
    const int64_t lastDay = ExtDayOf(bars.GetTimeAt(count - 1));
    for (auto it = exRights.rbegin(); it != exRights.rend(); ++it) {
        const int64_t exDay = ExtDayOf(it->time);
        if (exDay > lastDay)
            continue;
        const int i = bars.FindTime(it->time, false, 1);
        // Nothing valid lies in front of the event, or no usable bar was found.
        if (i < 1 || i >= count || i <= firstValid)
            continue;
        const int end = ExtDayOf(bars.GetTimeAt(i)) == exDay ? i : i + 1; // bars before the ex-rights day
        // With bonus 0.5, no rights and dividend 0.3, a price of 15.3 becomes (15.3 - 0.3) / 1.5 =
        // 10 and a volume of 100 becomes 150. A value in front of several events is changed once
        // for each.
        const float factor = 1.0f + it->bonus + it->rights;
        const float offset = it->rightsPrice * it->rights - it->dividend;
        for (int j = firstValid; j < end; ++j) {
            if (treatment == 1)
                values[j] = factor != 0 ? (values[j] + offset) / factor : values[j];
            else if (treatment == 2)
                values[j] = values[j] * factor;
        }
    }
}
