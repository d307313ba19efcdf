// The series arithmetic of the extended data: the values an item keeps of a
// formula's output, the ranking, the statistic methods, the placing of stored
// values on bars and the ex-rights treatment, checked against pandas and
// numpy where numbers are computed.

#include "marketdata/BarList.h"
#include "marketdata/ExtDataRecord.h"
#include "marketdata/ExtDefineData.h"
#include "marketdata/ExtSeriesValues.h"
#include "marketdata/SelfDataAlign.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds small series by day number, runs the extended-data arithmetic on them and compares the
// results with hand-worked values or with a Python script. For the script, the input goes out as
// JSON, the answer comes back as plain numbers, and the two are compared place by place. Ranking
// and ex-rights adjustment overwrite their input, so the JSON or a copy has to be made before the
// call. Most series leave out days on purpose, because the handling of missing days is where the
// rules differ.
constexpr uint32_t kDay = 86400;
// 2024-01-02 08:00 China time: a day bar's stamp.
uint32_t DayTime(int d) { return uint32_t(FromChinaTime(2024, 1, 2) + int64_t(d) * kDay + 8 * 3600); }

// The closes run 1, 2, 3 and so on, but the tests mainly need the stamps and the cycle. Callers
// give the times in rising order.
SHisDataList Bars(const std::vector<uint32_t>& times, uint16_t cycle)
{
    std::vector<SHisData> bars(times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        bars[i].time = times[i];
        bars[i].close = float(i + 1);
    }
    SHisDataList list;
    list.SetCycle(cycle);
    list.Assign(std::move(bars));
    return list;
}

// Returns what the script printed, with its error output mixed in, or an empty text if it could
// not be started. The input file has a fixed name, so each call in a folder replaces the one
// before.
std::string Oracle(const TempDir& dir, const std::string& json)
{
    const std::string in = dir.Path() + "/oracle.json";
    EXPECT_TRUE(WriteFileAtomically(in, json));
    // Debian's Python, which has numpy and pandas (scripts/install-deps).
    const std::string cmd = std::string("/usr/bin/python3 ") + MORAINE_SOURCE_DIR + "/tests/marketdata/extdata/extcalc_oracle.py '" + in + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    // A null pipe skips the loop, so the text stays empty and the callers' size checks fail.
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    if (p)
        pclose(p);
    return out;
}

// Reading stops at the first word that is not a number, so an error message from the script turns
// into too few values, which the size checks catch.
std::vector<double> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> v;
    double x;
    while (in >> x)
        v.push_back(x);
    return v;
}

// Writes each value with its day number instead of its second stamp, so the script works on whole
// days, as the comparisons do.
std::string SeriesJson(const std::vector<std::vector<SExtValue>>& series)
{
    std::string j = "[";
    for (size_t s = 0; s < series.size(); ++s) {
        j += s ? ",[" : "[";
        for (size_t k = 0; k < series[s].size(); ++k) {
            char b[64];
            // Nine significant digits are enough to give back the same float, so the script starts
            // from the same numbers.
            std::snprintf(b, sizeof b, "%s[%lld,%.9g]", k ? "," : "", (long long)ExtDayOf(series[s][k].time),
                          double(series[s][k].value));
            j += b;
        }
        j += "]";
    }
    return j + "]";
}

// Securities with gaps: security s has a value on day d unless (d + s) % gap == 0.
std::vector<std::vector<SExtValue>> GappySeries(int securities, int days, int gap, bool negative, uint32_t seed)
{
    // A fixed seed repeats the same series on each run, so a failure can be reproduced.
    std::mt19937 rng(seed);
    // The negative range stops at -1, so no value reaches zero and the largest of a day is still
    // below it.
    std::uniform_real_distribution<float> value(negative ? -90.0f : 1.0f, negative ? -1.0f : 90.0f);
    std::vector<std::vector<SExtValue>> out(static_cast<size_t>(securities));
    // The start day differs too. With a gap of 4, security 1 begins on day 1 and misses days 3, 7,
    // 11 and so on.
    for (int s = 0; s < securities; ++s)
        for (int d = s % 3; d < days; ++d)
            if ((d + s) % gap != 0)
                out[size_t(s)].push_back({DayTime(d), value(rng)});
    return out;
}

TEST(ExtValuesFromSeries, KeepsOneValueADayForMinuteBarsAndTheLastForOneMinute)
{
    // Two days of 5-minute bars (three a day), then 1-minute bars.
    const uint32_t d0 = DayTime(0) + 3600, d1 = DayTime(1) + 3600;
    const std::vector<uint32_t> times = {d0, d0 + 300, d0 + 600, d1, d1 + 300, d1 + 600};
    const std::vector<float> values = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* what;
        uint16_t period;
        bool whole;
        std::vector<SExtValue> expected;
    } cases[] = {
        {"5 minutes: each day's last bar", 4, true, {{d0 + 600, 3}, {d1 + 600, 6}}},
        {"60 minutes: each day's last bar", 7, true, {{d0 + 600, 3}, {d1 + 600, 6}}},
        {"1 minute: only the last", 3, true, {{d1 + 600, 6}}},
        {"tick: only the last", 2, true, {{d1 + 600, 6}}},
        {"day: every bar", 8, true, {{d0, 1}, {d0 + 300, 2}, {d0 + 600, 3}, {d1, 4}, {d1 + 300, 5}, {d1 + 600, 6}}},
        {"latest value only", 8, false, {{d1 + 600, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list gets the same cycle as the period asked for, as the two would agree in use.
        SHisDataList bars = Bars(times, c.period);
        std::vector<SExtValue> out;
        // The second argument is the index of the first valid value and the result is the number
        // of values kept.
        ASSERT_EQ(ExtValuesFromSeries(values.data(), 0, bars, c.period, c.whole, 0, out), int(c.expected.size()));
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].time, c.expected[i].time) << i;
            EXPECT_EQ(out[i].value, c.expected[i].value) << i;
        }
    }
    SHisDataList bars = Bars(times, 8);
    std::vector<SExtValue> out;
    // An index of -1 means that the formula gave no valid value, so nothing is kept even though
    // there are bars.
    EXPECT_EQ(ExtValuesFromSeries(values.data(), -1, bars, 8, true, 0, out), 0) << "no valid value";
    SHisDataList none;
    // Without bars there is no stamp to take, so the first value is kept alone under the time
    // passed in.
    EXPECT_EQ(ExtValuesFromSeries(values.data(), 0, none, 8, true, 12345, out), 1);
    EXPECT_EQ(out[0].time, 12345u) << "without bars the value stands at the latest quote time";
}

TEST(RankExtResults, ScalesToAThousandOrCountsAndAloneIsZero)
{
    for (uint32_t form : {0u, 1u}) {
        SCOPED_TRACE(form);
        std::vector<std::vector<SExtValue>> s = {
            {{DayTime(0), 9}, {DayTime(1), 4}},
            {{DayTime(0), 5}},
            {{DayTime(0), 7}},
        };
        // The ranks replace the values in place, counted from 0 for the smallest value of each
        // day.
        ASSERT_TRUE(RankExtResults(s, DayTime(0), DayTime(1), form));
        // Day 0 has 9, 5 and 7, so the 9 has rank 2 of 0 to 2. Form 1 leaves it at 2, and form 0
        // scales it to 2 / 2 * 1000 = 1000; the 7 gets 1 / 2 * 1000 = 500.
        EXPECT_EQ(s[0][0].value, form == 0 ? 1000.0f : 2.0f);
        EXPECT_EQ(s[1][0].value, 0.0f);
        EXPECT_EQ(s[2][0].value, form == 0 ? 500.0f : 1.0f);
        // One value alone leaves nothing to scale by, since the number of values less one is zero;
        // both forms give 0.
        EXPECT_EQ(s[0][1].value, 0.0f) << "a day with one value";
    }
    // Two values of one security on a day: the second takes the first's rank.
    std::vector<std::vector<SExtValue>> twice = {{{DayTime(0) + 60, 3}, {DayTime(0) + 120, 99}}, {{DayTime(0), 5}}};
    // The first security enters the day with its 3, not with its 99, so it ranks below the other's
    // 5. The 99 then gets the same 0, although it is the largest number of the day.
    ASSERT_TRUE(RankExtResults(twice, DayTime(0), DayTime(0), 1));
    EXPECT_EQ(twice[0][0].value, 0.0f);
    EXPECT_EQ(twice[1][0].value, 1.0f);
    EXPECT_EQ(twice[0][1].value, 0.0f);
    // A stop ends the ranking.
    EXPECT_FALSE(RankExtResults(twice, DayTime(0), DayTime(3), 1, [](int, int) { return false; }));
}

TEST(RankExtResults, AgreesWithPandasRankFirst)
{
    TempDir dir;
    for (uint32_t form : {0u, 1u}) {
        SCOPED_TRACE(form);
        auto series = GappySeries(12, 40, 4, false, 7 + form);
        // Ties too: some values repeated.
        series[3][5].value = series[4][5].value;
        // Has to be built before the ranking, which overwrites the values.
        const std::string json = "{\"mode\":\"rank\",\"form\":" + std::to_string(form) + ",\"series\":" + SeriesJson(series) + "}";
        const std::vector<double> expected = Numbers(Oracle(dir, json));
        ASSERT_TRUE(RankExtResults(series, DayTime(0), DayTime(39), form));
        std::vector<double> got;
        // Flattened by security and then by day, the order in which the answers are compared.
        for (const auto& s : series)
            for (const SExtValue& v : s)
                got.push_back(v.value);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-3) << i;
    }
}

TEST(FoldExtStatistic, MethodsAgreeWithPandasGroupby)
{
    TempDir dir;
    struct Case {
        uint32_t method, fill;
        bool negative;
    };
    std::vector<Case> cases;
    // Six methods with two ways of filling make twelve cases, and the three added below make
    // fifteen.
    for (uint32_t m = 0; m <= 5; ++m)
        for (uint32_t f = 0; f <= 1; ++f)
            cases.push_back({m, f, false});
    // Method 4 takes the largest, so all-negative input shows whether zero or the no-value marker
    // gets in among the real values.
    cases.push_back({4, 0, true});
    cases.push_back({4, 1, true});
    cases.push_back({5, 1, true});
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method) + " fill " + std::to_string(c.fill) + (c.negative ? " negative" : ""));
        const auto series = GappySeries(6, 20, 3, c.negative, 11 + c.method);
        // One weight for each of the six securities, among them a zero and one that outweighs the
        // rest by far.
        std::vector<float> weights = {120, 0, 33.5f, 7, 1e6f, 2};
        std::string w = "[";
        for (size_t i = 0; i < weights.size(); ++i)
            w += (i ? "," : "") + std::to_string(weights[i]);
        w += "]";
        const std::string json = "{\"mode\":\"stat\",\"method\":" + std::to_string(c.method) + ",\"fill\":" +
                                 std::to_string(c.fill) + ",\"weights\":" + w + ",\"series\":" + SeriesJson(series) + "}";
        const std::vector<double> expected = Numbers(Oracle(dir, json));
        const std::vector<SExtValue> got = FoldExtStatistic(series, weights, c.method, c.fill);
        // The script answers with two numbers for each date, the day and then the value.
        ASSERT_EQ(got.size() * 2, expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(ExtDayOf(got[i].time), int64_t(expected[2 * i]));
            // The tolerance is 0.001 for values up to 1 and grows with the value beyond that,
            // because a float has a relative precision: at 90 it is 0.09.
            EXPECT_NEAR(got[i].value, expected[2 * i + 1], 1e-3 * std::max(1.0, std::abs(expected[2 * i + 1]))) << i;
            EXPECT_FALSE(IsExtNoValue(got[i].value)) << "every date has a value";
        }
    }
}

TEST(FoldExtStatistic, AMissingDateAveragesThePreviousValueOnlyWithFillZero)
{
    const std::vector<std::vector<SExtValue>> s = {
        {{DayTime(0), 10}, {DayTime(2), 30}},
        {{DayTime(0), 1}, {DayTime(1), 2}, {DayTime(2), 3}},
    };
    // Method 1 is the average. The first security has nothing on day 1, so fill 0 carries its 10
    // forward and gives (10 + 2) / 2 = 6, while fill 1 averages only what is there and gives 2.
    const auto fill0 = FoldExtStatistic(s, {1, 1}, 1, 0);
    const auto fill1 = FoldExtStatistic(s, {1, 1}, 1, 1);
    // The dates of all securities are joined, so day 1 is present although only one of them has
    // it.
    ASSERT_EQ(fill0.size(), 3u);
    EXPECT_FLOAT_EQ(fill0[1].value, 6.0f);
    EXPECT_FLOAT_EQ(fill1[1].value, 2.0f);
    const auto neg = FoldExtStatistic({{{DayTime(0), -5}}, {{DayTime(0), -2}}}, {1, 1}, 4, 0);
    EXPECT_FLOAT_EQ(neg[0].value, -2.0f) << "the largest negative, not the no-value marker";
}

TEST(AlignSelfDataToBars, PlacesRecordsByDay)
{
    // Bars on days 0,1,2,4,5 (day 3 has none).
    const std::vector<uint32_t> times = {DayTime(0), DayTime(1), DayTime(2), DayTime(4), DayTime(5)};
    SHisDataList bars = Bars(times, 8);
    // The output is filled with -1 beforehand, which no record holds, so a bar that was not
    // written can be told from one that was.
    const float none = -1;
    struct Case {
        const char* what;
        std::vector<SExtValue> records;
        int tail;
        int first;
        std::vector<float> expected;
    } cases[] = {
        {"starts before the first bar", {{DayTime(-3), 1}, {DayTime(-1), 2}, {DayTime(2), 3}}, 0, 0, {2, 2, 3, 3, 3}},
        {"starts on the second bar", {{DayTime(1), 7}, {DayTime(4), 8}}, 0, 1, {none, 7, 7, 8, 8}},
        {"a record on a day without a bar never shows", {{DayTime(0), 1}, {DayTime(3), 9}, {DayTime(5), 2}}, 0, 0, {1, 1, 1, 1, 2}},
        {"after the last bar: nothing", {{DayTime(6), 1}}, 0, -1, {none, none, none, none, none}},
        {"tail 2", {{DayTime(0), 1}, {DayTime(4), 4}}, 2, 3, {none, none, none, 4, 4}},
        {"negative tail", {{DayTime(0), 1}}, -1, -1, {none, none, none, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> out(times.size(), none);
        // The result is the first bar written, or -1 if there is none. Before the first bar the
        // latest earlier record counts, so the 2 of day -1 starts the first case; later a record
        // must fall on a bar's own day, so the 9 of day 3 is passed over and the 1 runs on to day
        // 4. A tail of 2 writes only the last two bars.
        EXPECT_EQ(AlignSelfDataToBars(out.data(), c.records.data(), int(c.records.size()), bars, c.tail), c.first);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(AlignExtColumn, FillsFromTheFirstOwnValueAndRunsOn)
{
    const std::vector<uint32_t> times = {DayTime(0), DayTime(1), DayTime(2), DayTime(3), DayTime(4), DayTime(5)};
    SHisDataList bars = Bars(times, 8);
    // Makes a record with the marker in each column except column 2, which gets the given value
    // and may itself be the marker.
    auto rec = [](int d, float v) {
        SExtDataRecord r;
        r.time = DayTime(d);
        for (float& x : r.value)
            x = ExtNoValue();
        r.value[2] = v;
        return r;
    };
    // There is no record for day 2, and the one for day 3 exists but is empty in column 2, so the
    // two kinds of gap stand side by side.
    const std::vector<SExtDataRecord> records = {rec(1, 5), rec(3, ExtNoValue()), rec(4, 6)};
    struct Case {
        uint32_t fill;
        std::vector<float> expected;
    } cases[] = {
        {0, {0, 5, 5, 5, 6, 6}}, // bar 2 takes the next record (day 3, empty: the bar before's)
        {1, {0, 5, 9, 9, 6, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        std::vector<float> out(times.size(), 0);
        // Bar 0 lies before the first value, so it keeps the 0 it was filled with and the result
        // is 1. With fill 0 the gaps carry on the bar before, giving 5 on days 2 and 3; with fill
        // 1 they take the 9 passed in, also on day 5 after the last record.
        EXPECT_EQ(AlignExtColumn(records.data(), int(records.size()), 2, bars, c.fill, 9, out.data()), 1);
        EXPECT_EQ(out, c.expected);
    }
    std::vector<float> out(times.size(), 0);
    // Column 0 holds the marker in each record, so there is no first bar to report.
    EXPECT_EQ(AlignExtColumn(records.data(), int(records.size()), 0, bars, 0, 9, out.data()), -1) << "an empty column";
}

TEST(AdjustExtSeriesForExRights, AgreesWithNumpy)
{
    TempDir dir;
    std::vector<uint32_t> times;
    std::vector<float> values;
    for (int d = 0; d < 30; ++d) {
        times.push_back(DayTime(d));
        // Steps of a half are exact in a float and in six decimals, so the text sent to the script
        // loses nothing.
        values.push_back(10.0f + float(d) * 0.5f);
    }
    SHisDataList bars = Bars(times, 8);
    // Event times are set back eight hours from the bar stamp to the start of the China day. The
    // fields after the time are bonus, rights, rights price and dividend.
    const std::vector<SExRightsData> events = {
        {DayTime(8) - 8 * 3600, 0.3f, 0, 0, 0.2f},
        {DayTime(20) - 8 * 3600, 0.1f, 0.2f, 4.5f, 0.05f},
        {DayTime(40), 1, 0, 0, 0}, // after the last bar
    };
    for (uint32_t treatment : {1u, 2u}) {
        SCOPED_TRACE(treatment);
        std::string j = "{\"mode\":\"exrights\",\"first\":3,\"treatment\":" + std::to_string(treatment) + ",\"values\":[";
        // Six decimals would do for the values but not for any event figure, which is why the
        // events below are printed with nine significant digits.
        for (size_t i = 0; i < values.size(); ++i)
            j += (i ? "," : "") + std::to_string(values[i]);
        j += "],\"bar_days\":[";
        for (size_t i = 0; i < times.size(); ++i)
            j += (i ? "," : "") + std::to_string(ExtDayOf(times[i]));
        j += "],\"events\":[";
        for (size_t i = 0; i < events.size(); ++i) {
            char b[160];
            std::snprintf(b, sizeof b, "%s[%lld,%.9g,%.9g,%.9g,%.9g]", i ? "," : "", (long long)ExtDayOf(events[i].time),
                          double(events[i].bonus), double(events[i].rights), double(events[i].rightsPrice),
                          double(events[i].dividend));
            j += b;
        }
        j += "]}";
        const std::vector<double> expected = Numbers(Oracle(dir, j));
        // The adjustment works in place, so it gets a copy and the original stays for the
        // comparisons at the end.
        std::vector<float> got = values;
        // The 3 is the index of the first valid value, the same number that the script is given as
        // "first".
        AdjustExtSeriesForExRights(got.data(), 3, bars, events, treatment);
        ASSERT_EQ(expected.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-4) << i;
        EXPECT_EQ(got[2], values[2]) << "before the first valid value nothing changes";
        // Bar 3 lies before the events of day 8 and day 20, so it has to move.
        EXPECT_NE(got[3], values[3]);
        // Bar 25 comes after day 20 but before day 40. Its staying put shows that the event beyond
        // the last bar has no effect.
        EXPECT_EQ(got[25], values[25]) << "after the last event nothing changes";
    }
}

} // namespace
