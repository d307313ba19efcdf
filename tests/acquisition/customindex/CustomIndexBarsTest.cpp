// The custom index's day bars over five members: each weight mode against an
// independent pandas computation, and the rules a user sees in the line:
// a member listed late enters without a jump, the base date picks the base
// bar, a suspended member is left out when asked.

#include "acquisition/CustomIndexBars.h"
#include "platform/core/ChinaTime.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns a trading day's number into its midnight in China time. Day(7) has week 1 and weekday 2,
// so it lies 9 days after Monday 1 January: Wednesday 10 January.
uint32_t Day(int n)
{
    // Trading days from Monday 2024-01-01, weekends left out.
    const int week = n / 5, weekday = n % 5;
    return uint32_t(FromChinaTime(2024, 1, 1) + int64_t(week * 7 + weekday) * 86400);
}

// Makes a repeatable pseudo-random price walk; the same seed gives the same bars on each run. Days
// listed in gaps produce no bar.
std::vector<SHisData> Walk(uint32_t seed, int firstDay, int lastDay, float start, const std::vector<int>& gaps = {})
{
    std::vector<SHisData> bars;
    float close = start;
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform with
    // this type.
    uint32_t x = seed * 2654435761u + 1;
    for (int d = firstDay; d <= lastDay; ++d) {
        x = x * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give r from -0.5 up to but not including 0.5.
        // The open thus moves by at most 0.5% from the last close, and the close by at most 1.5%
        // from the open.
        const float r = float(x >> 8) / float(1u << 24) - 0.5f;
        const float open = close * (1 + r * 0.01f);
        close = open * (1 + r * 0.03f);
        bool gap = false;
        for (int g : gaps)
            gap = gap || g == d;
        // Tested after the price has moved, so a suspended member comes back at a price that
        // walked on without it, as a real one may.
        if (gap)
            continue;
        SHisData b;
        b.time = Day(d);
        b.open = open;
        b.close = close;
        b.high = std::max(open, close) * 1.01f;
        b.low = std::min(open, close) * 0.99f;
        b.volume = 1000.0f + float(x % 5000);
        b.amount = b.volume * close;
        bars.push_back(b);
    }
    return bars;
}

// Five members: one whole, one listed late, one suspended for four days,
// one delisted early, one short of bars.
std::vector<SIndexMemberBars> Fixture(const std::vector<float>& weights)
{
    // Reads one weight for each of the five members, so the vector passed in must have at least
    // five entries.
    std::vector<SIndexMemberBars> m(5);
    m[0].bars = Walk(1, 0, 39, 10);
    m[1].bars = Walk(2, 12, 39, 25);
    m[2].bars = Walk(3, 0, 39, 8, {15, 16, 17, 18});
    m[3].bars = Walk(4, 0, 27, 40);
    m[4].bars = Walk(5, 3, 39, 15);
    for (size_t i = 0; i < m.size(); ++i)
        m[i].weight = weights[i];
    return m;
}

std::string BarsJson(const std::vector<SHisData>& bars)
{
    std::string out = "[";
    char line[256];
    for (size_t i = 0; i < bars.size(); ++i) {
        const SHisData& b = bars[i];
        // Nine significant digits restore a float exactly, so the Python side calculates with the
        // same numbers as the code under test.
        std::snprintf(line, sizeof line, "%s[%u,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g]", i ? "," : "", b.time, b.open, b.high,
                      b.low, b.close, b.volume, b.amount);
        out += line;
    }
    return out + "]";
}

// One parameter set. The name becomes part of the test's name and may therefore hold only letters
// and digits; weights are in the order of the fixture's members.
struct BarsCase {
    const char* name;
    uint32_t mode;
    uint32_t options;
    uint32_t baseDate;
    uint32_t minimumBars;
    std::vector<float> weights;
};

class IndexBarsAgainstPandas : public ::testing::TestWithParam<BarsCase> {};

TEST_P(IndexBarsAgainstPandas, AgreeBarByBar)
{
    const BarsCase& c = GetParam();
    const std::vector<SIndexMemberBars> members = Fixture(c.weights);
    SIndexHistoryParams params;
    params.weightMode = c.mode;
    params.options = c.options;
    params.baseDate = c.baseDate;
    params.minimumBars = c.minimumBars;
    params.baseValue = 1000;
    std::vector<bool> used;
    const std::vector<SHisData> bars = BuildIndexDayBars(members, params, &used);
    ASSERT_FALSE(bars.empty());

    std::string input = "{\"params\":{\"mode\":" + std::to_string(c.mode) + ",\"options\":" +
                        std::to_string(c.options) + ",\"baseDate\":" + std::to_string(c.baseDate) +
                        ",\"minimumBars\":" + std::to_string(c.minimumBars) + ",\"baseValue\":1000},\"members\":[";
    for (size_t i = 0; i < members.size(); ++i) {
        char w[32];
        std::snprintf(w, sizeof w, "%.9g", members[i].weight);
        input += std::string(i ? "," : "") + "{\"weight\":" + w + ",\"bars\":" + BarsJson(members[i].bars) + "}";
    }
    input += "]}";
    TempDir dir;
    const std::string file = dir.File("members.json");
    ASSERT_TRUE(WriteFileAtomically(file, input));
    // The members go to the script in a file and the computed bars beside it. The script works out
    // its own bars and reports a disagreement through the exit code, with its output shown on
    // failure.
    const pycheck::Result check =
        pycheck::Run(std::string(MORAINE_SOURCE_DIR) + "/tests/acquisition/customindex/check_index_bars.py", file,
                     "{\"bars\":" + BarsJson(bars) + "}");
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

const uint32_t kBetweenDays = Day(5) - 86400 * 2 + 10 * 3600; // Saturday 10:00; Monday is day 5
// The fixture's bars end at day 39, so no bar lies on or after this date.
const uint32_t kAfterLast = Day(60);

// The options value 3 adds bit 2, which leaves suspended members out, to the 1 used elsewhere.
// NewListingDays is the one case with a minimum of 6 bars instead of 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, IndexBarsAgainstPandas,
    ::testing::Values(BarsCase{"TotalShares", 0, 1, 0, 2, {5e4f, 2e5f, 8e3f, 3e4f, 1e5f}},
                      BarsCase{"FloatLots", 1, 1, Day(5), 2, {300, 1200, 80, 450, 900}},
                      BarsCase{"Equal", 2, 1, 0, 2, {1, 1, 1, 1, 1}},
                      BarsCase{"CustomSkipsBelowOne", 3, 1, 0, 2, {2, 5, 0.5f, 3, 7}},
                      BarsCase{"FloatValueNoDivisor", 4, 1, 0, 2, {3e4f, 1e5f, 8e3f, 4e4f, 6e4f}},
                      BarsCase{"Average", 5, 1, 0, 2, {1, 1, 1, 1, 1}},
                      BarsCase{"SuspendedLeftOut", 1, 3, 0, 2, {300, 1200, 80, 450, 900}},
                      BarsCase{"AverageSuspendedLeftOut", 5, 3, 0, 2, {1, 1, 1, 1, 1}},
                      BarsCase{"BaseBetweenTradingDays", 0, 1, kBetweenDays, 2, {5e4f, 2e5f, 8e3f, 3e4f, 1e5f}},
                      BarsCase{"BaseAfterLastBar", 2, 1, kAfterLast, 2, {1, 1, 1, 1, 1}},
                      BarsCase{"NewListingDays", 2, 1, 0, 6, {1, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bars at one constant price: a move in the resulting index can then come only from members
// entering or leaving.
std::vector<SHisData> Flat(int firstDay, int lastDay, float price, const std::vector<int>& gaps = {})
{
    std::vector<SHisData> bars;
    for (int d = firstDay; d <= lastDay; ++d) {
        bool gap = false;
        for (int g : gaps)
            gap = gap || g == d;
        if (!gap)
            bars.push_back({Day(d), price, price, price, price, 100, 100 * price});
    }
    return bars;
}

TEST(IndexBars, AMemberListedLateEntersWithoutAJump)
{
    std::vector<SIndexMemberBars> members(2);
    members[0] = {Flat(0, 20, 10), 1000};
    // The member enters on day 8 with 500 x 30 = 15,000 beside the 1000 x 10 = 10,000 already
    // there. Without an adjusted divisor the index would leap from 1000 to 2500.
    members[1] = {Flat(8, 20, 30), 500};
    SIndexHistoryParams params;
    params.weightMode = 1;
    const std::vector<SHisData> bars = BuildIndexDayBars(members, params);
    // 21 days give 20 bars, because a member's first bar serves only as the previous close of the
    // second.
    ASSERT_EQ(bars.size(), 20u);
    for (const SHisData& b : bars)
        EXPECT_NEAR(b.close, 1000.0f, 1e-3) << b.time;
}

TEST(IndexBars, TheBaseDateChoosesTheBaseBar)
{
    std::vector<SIndexMemberBars> members(1);
    members[0] = {Walk(9, 0, 20, 10), 1};
    SIndexHistoryParams params;
    params.weightMode = 2;
    // A Saturday between days 4 and 5, so the base moves on to the next trading day, Monday.
    params.baseDate = kBetweenDays;
    std::vector<SHisData> bars = BuildIndexDayBars(members, params);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front().time, Day(5)) << "the bars before the next trading day are dropped";
    EXPECT_NEAR(bars.front().close, 1000.0f, 1e-3);

    params.baseDate = kAfterLast;
    bars = BuildIndexDayBars(members, params);
    ASSERT_EQ(bars.size(), 20u) << "no bar is dropped";
    EXPECT_NEAR(bars.front().close, 1000.0f, 1e-3) << "the first bar is scaled to the base value";
}

TEST(IndexBars, OptionTwoLeavesASuspendedMemberOut)
{
    std::vector<SIndexMemberBars> members(2);
    members[0] = {Flat(0, 10, 10), 1};
    members[1] = {Flat(0, 10, 20, {5}), 1};
    SIndexHistoryParams params;
    // Mode 5 is the plain average of the prices and is not scaled to a base value, so the expected
    // numbers are prices.
    params.weightMode = 5;
    params.options = 1;
    std::vector<SHisData> carried = BuildIndexDayBars(members, params);
    params.options = 3;
    std::vector<SHisData> left = BuildIndexDayBars(members, params);
    ASSERT_EQ(carried.size(), 10u);
    ASSERT_EQ(left.size(), 10u);
    // Index 4 is day 5, the suspended day, since the result starts at day 1. Carried at 20 the
    // average is (10 + 20) / 2 = 15; left out, it is 10 / 1. On the next day the member is back
    // and both ways agree.
    EXPECT_FLOAT_EQ(carried[4].close, 15.0f) << "carried at its last close";
    EXPECT_FLOAT_EQ(left[4].close, 10.0f) << "left out of the day's average";
    EXPECT_FLOAT_EQ(left[5].close, 15.0f);
}

TEST(IndexBars, NothingToBuildAndCancel)
{
    SIndexHistoryParams params;
    EXPECT_TRUE(BuildIndexDayBars({}, params).empty());
    std::vector<SIndexMemberBars> shortOne(1);
    // A single bar gives a previous close but no day to calculate, so the member is reported as
    // not used.
    shortOne[0] = {Flat(0, 0, 10), 1};
    std::vector<bool> used;
    EXPECT_TRUE(BuildIndexDayBars(shortOne, params, &used).empty());
    EXPECT_FALSE(used[0]);
    std::vector<SIndexMemberBars> members(1);
    members[0] = {Flat(0, 10, 10), 1};
    // Raised before the call. The member has bars enough, so the empty result can only come from
    // the cancel.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(BuildIndexDayBars(members, params, nullptr, &cancel).empty());
}

TEST(IndexMinutes, EachMemberAtItsLastBarNotAfterTheMinute)
{
    const uint32_t t0 = uint32_t(FromChinaTime(2024, 6, 3, 9, 31));
    std::vector<SHisData> timeline(3);
    for (int i = 0; i < 3; ++i)
        timeline[size_t(i)].time = t0 + uint32_t(i) * 60;
    std::vector<SIndexMemberMinutes> members(2);
    members[0].prevClose = 10;
    members[0].weight = 2;
    // Bars at 9:31 and 9:33 but none at 9:32. For that minute the close of 11 is carried on, while
    // the volume is 0 because nothing was traded in it.
    members[0].bars = {{t0, 0, 0, 0, 11, 5, 55}, {t0 + 120, 0, 0, 0, 12, 7, 84}};
    members[1].prevClose = 20; // no minute bars: its previous close
    members[1].weight = 1;
    // The last argument is the divisor: (2 x 11 + 1 x 20) / 2 = 21. The caller supplies the times
    // of the timeline, and the rest is filled in.
    FillIndexMinutes(timeline, members, 2, 2.0f);
    EXPECT_FLOAT_EQ(timeline[0].close, (2 * 11 + 20) / 2.0f);
    EXPECT_FLOAT_EQ(timeline[0].volume, 5);
    EXPECT_FLOAT_EQ(timeline[1].close, (2 * 11 + 20) / 2.0f);
    EXPECT_FLOAT_EQ(timeline[1].volume, 0);
    EXPECT_FLOAT_EQ(timeline[2].close, (2 * 12 + 20) / 2.0f);
    // The average uses neither weight nor divisor, so the divisor 0 does no harm: (12 + 20) / 2 =
    // 16.
    FillIndexMinutes(timeline, members, 5, 0);
    EXPECT_FLOAT_EQ(timeline[2].close, (12 + 20) / 2.0f);
}

} // namespace
