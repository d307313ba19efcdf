// The cross-sectional distribution: the values of a date from each
// security's series, the six statistics and the histogram against numpy,
// the missing-data modes, the bucket limits and the date steps.

#include "analysis/DistriStatData.h"
#include "platform/core/ChinaTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Mirrors the script's output in order: the bucket width, a line of counts, then mean, median and
// deviation. If the pipe cannot be opened, counts stays empty and the size check in the test
// fails.
struct SNumpyStats {
    double width = 0;
    std::vector<int> counts;
    double mean = 0, median = 0, stdDev = 0;
};

// Passes the values as command arguments and parses what the script prints. std::stod throws on an
// empty line, so a script that prints nothing ends the test here.
SNumpyStats NumpyStats(int buckets, const std::vector<float>& values)
{
    std::string command = "/usr/bin/python3 " + std::string(MORAINE_SOURCE_DIR) +
                          "/tests/analysis/distri_stat_expected.py " + std::to_string(buckets);
    for (float v : values) {
        char text[64];
        // Nine significant digits bring any float back exactly, so numpy starts from the very
        // values the C++ side holds.
        std::snprintf(text, sizeof text, " %.9g", double(v));
        command += text;
    }
    SNumpyStats s;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return s;
    std::string output;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // The output is read to its end before pclose waits for the script, so the script cannot hang
    // on a full pipe. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    EXPECT_EQ(pclose(pipe), 0) << output;
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    s.width = std::stod(line);
    std::getline(lines, line);
    // The counts get a stream of their own so that the loop stops at the end of that line and does
    // not run on into the mean.
    std::istringstream counts(line);
    for (int c; counts >> c;)
        s.counts.push_back(c);
    lines >> s.mean >> s.median >> s.stdDev;
    return s;
}

const uint32_t kDistriDay = uint32_t(FromChinaTime(2024, 3, 6, 0, 0, 0)); // a Wednesday

// One security per value, each with one bar on kDistriDay holding it.
void Fill(CDistriStatData& data, const std::vector<float>& values, int buckets)
{
    std::vector<std::vector<SExtValue>> series;
    for (size_t i = 0; i < values.size(); ++i) {
        // Made-up addresses 16 apart, such as 0x1020 for i = 2. They serve as identities to
        // compare and must not be dereferenced, so the calculation has to leave the securities
        // themselves alone.
        data.m_arrRunSecurities.push_back(reinterpret_cast<CSecurities*>(0x1000 + 16 * i));
        // The 0.5 of the day before is a decoy: a value taken from the wrong date would change the
        // statistics.
        series.push_back({{kDistriDay - 86400, 0.5f}, {kDistriDay, values[i]}});
    }
    data.SetSeries(std::move(series));
    data.SetBucketCount(buckets);
}

TEST(DistriStatistics, AgreeWithNumpyOverTheSameValues)
{
    struct SCase {
        const char* what;
        int buckets;
        std::vector<float> values;
    };
    const SCase cases[] = {
        {"four values in three buckets", 3, {1, 2, 3, 4}},
        {"spread values in thirty", 30, {-3.5f, 0.25f, 7.75f, 12.0f, 12.0f, 5.5f, -1.0f, 9.0f, 2.5f}},
        {"an odd count", 7, {10, 20, 30, 40, 50}},
    };
    for (const SCase& c : cases) {
        CDistriStatData data;
        Fill(data, c.values, c.buckets);
        // An hour past the bar's time must still find the bar of that day.
        ASSERT_TRUE(data.CalculateStatistics(kDistriDay + 3600)) << c.what;
        const SNumpyStats expected = NumpyStats(c.buckets, c.values);
        EXPECT_NEAR(data.m_fWidth, expected.width, 1e-5) << c.what;
        // An ASSERT, since the loop below indexes expected.counts up to the bucket count.
        ASSERT_EQ(int(expected.counts.size()), c.buckets) << c.what;
        for (int b = 0; b < c.buckets; ++b)
            EXPECT_EQ(data.m_nBuckets[size_t(b)], expected.counts[size_t(b)]) << c.what << " bucket " << b;
        EXPECT_NEAR(data.m_fMean, expected.mean, 1e-5) << c.what;
        EXPECT_NEAR(data.m_fMedian, expected.median, 1e-5) << c.what;
        EXPECT_NEAR(data.m_fStdDev, expected.stdDev, 1e-4) << c.what;
        EXPECT_EQ(data.m_nMaxCount, *std::max_element(expected.counts.begin(), expected.counts.end())) << c.what;
    }
}

TEST(DistriStatistics, FourValuesInThreeBucketsAsTheUserSeesThem)
{
    CDistriStatData data;
        Fill(data, {1, 2, 3, 4}, 3);
    ASSERT_TRUE(data.CalculateStatistics(kDistriDay));
    // (4 - 1) / 3 = 1, so the buckets start at 1, 2 and 3. The value 4 would fall at index 3, one
    // past the end, and joins 3 in the last bucket.
    EXPECT_FLOAT_EQ(data.m_fWidth, 1.0f);
    EXPECT_EQ(data.m_nBuckets[0], 1);
    EXPECT_EQ(data.m_nBuckets[1], 1);
    EXPECT_EQ(data.m_nBuckets[2], 2) << "the maximum counts in the last bucket";
    EXPECT_FLOAT_EQ(data.m_fMean, 2.5f);
    EXPECT_FLOAT_EQ(data.m_fMedian, 2.5f);
    // The squared distances from 2.5 add up to 5; divided by all four values that is 1.25, whose
    // root is 1.118. Dividing by three would give 1.291.
    EXPECT_NEAR(data.m_fStdDev, 1.118, 1e-3);
    EXPECT_FLOAT_EQ(data.m_fSum, 10.0f);
    EXPECT_EQ(data.m_pMaxSecurity, data.m_arrRunSecurities[3]);
    EXPECT_EQ(data.m_pMinSecurity, data.m_arrRunSecurities[0]);
}

TEST(DistriStatistics, EqualValuesFillOneBucketWithNoSpread)
{
    CDistriStatData data;
        Fill(data, {5, 5, 5, 5, 5}, 30);
    ASSERT_TRUE(data.CalculateStatistics(kDistriDay));
    // With the maximum equal to the minimum the width is 0 and cannot divide anything, so every
    // value goes to bucket 0.
    EXPECT_EQ(data.m_fWidth, 0.0f);
    EXPECT_EQ(data.m_nBuckets[0], 5);
    EXPECT_EQ(data.m_nMaxCount, 5);
    EXPECT_EQ(data.m_fStdDev, 0.0f);
}

TEST(DistriStatistics, NoValuesLeaveEverythingZeroAndDateZeroIsRefused)
{
    CDistriStatData data;
        Fill(data, {1, 2}, 3);
    EXPECT_FALSE(data.CalculateStatistics(0));
    // The earliest bar lies one day before kDistriDay, so no security has a value here. That is a
    // success with an empty result, unlike date 0.
    ASSERT_TRUE(data.CalculateStatistics(kDistriDay - 5 * 86400)) << "before every bar";
    EXPECT_TRUE(data.m_arrValues.empty());
    EXPECT_EQ(data.m_nMaxCount, 0);
    EXPECT_EQ(data.m_fMean, 0.0f);
    EXPECT_EQ(data.m_fMedian, 0.0f);
}

TEST(DistriStatistics, SkipLeavesOutASecurityWithoutABarOnTheDateThePreviousValueKeepsIt)
{
    CDistriStatData data;
    CSecurities* current = reinterpret_cast<CSecurities*>(0x1000);
    CSecurities* stale = reinterpret_cast<CSecurities*>(0x2000);
    data.m_arrRunSecurities = {current, stale};
    // The series stand in the same order as m_arrRunSecurities; the second security's only bar is
    // two days old.
    data.SetSeries({{{kDistriDay, 3.0f}}, {{kDistriDay - 2 * 86400, 7.0f}}});
    data.m_bExactDate = TRUE; // 跳过
    ASSERT_TRUE(data.CalculateStatistics(kDistriDay));
    ASSERT_EQ(data.m_arrValueSecurities, std::vector<CSecurities*>({current}));
    data.m_bExactDate = FALSE; // 取前一组数值
    ASSERT_TRUE(data.CalculateStatistics(kDistriDay));
    ASSERT_EQ(data.m_arrValueSecurities, std::vector<CSecurities*>({current, stale}));
    EXPECT_EQ(data.m_arrValues[1], 7.0f);
}

TEST(DistriStatistics, TheBucketCountStaysWithinItsSlots)
{
    const struct {
        long long asked;
        int kept;
    } cases[] = {{5000, 1000}, {0, 1}, {-4, 1}, {1000, 1000}, {30, 30}};
    for (const auto& c : cases) {
        CDistriStatData data;
        Fill(data, {1, 2, 3, 4, 100}, 3);
        data.SetBucketCount(c.asked);
        EXPECT_EQ(data.BucketCount(), c.kept) << c.asked;
        ASSERT_TRUE(data.CalculateStatistics(kDistriDay));
        int total = 0;
        // Adds up every slot, not just those in use; a total of 5 shows that no value was dropped
        // or counted twice.
        for (int b = 0; b < CDistriStatData::kMaxBuckets; ++b)
            total += data.m_nBuckets[size_t(b)];
        EXPECT_EQ(total, 5) << c.asked;
    }
}

TEST(DistriDates, StepsGoOverTheWeekendAndNeverPastToday)
{
    const uint32_t friday = uint32_t(FromChinaTime(2024, 3, 8, 10, 0, 0));
    const uint32_t monday = uint32_t(FromChinaTime(2024, 3, 11, 10, 0, 0));
    const int64_t farAway = FromChinaTime(2030, 1, 1, 23, 59, 59);
    // The step keeps the time of day: Friday 10:00 leads to Monday 10:00.
    EXPECT_EQ(StepDistriDate(friday, +1, farAway), monday);
    EXPECT_EQ(StepDistriDate(monday, -1, farAway), friday);
    EXPECT_EQ(StepDistriDate(friday - 86400, +1, farAway), friday) << "Thursday to Friday";
    const int64_t fridayEnd = FromChinaTime(2024, 3, 8, 23, 59, 59);
    EXPECT_EQ(StepDistriDate(friday, +1, fridayEnd), friday) << "Monday lies after today";
    EXPECT_EQ(StepDistriDate(friday, -1, fridayEnd), friday - 86400);
}

TEST(DistriTexts, LargeValuesLoseTheirDecimals)
{
    EXPECT_EQ(DistriValueText(-12345.6f), "-12346");
    // As a float 12.345 is slightly above its decimal form, so it rounds up to 12.35.
    EXPECT_EQ(DistriValueText(12.345f), "12.35");
    // Exactly 10000 still keeps its decimals; the second argument in the next check moves that
    // limit to 100000.
    EXPECT_EQ(DistriValueText(10000.0f), "10000.00");
    EXPECT_EQ(DistriValueText(150000.4f, 100000.0f), "150000");
}

} // namespace
