// The intraday chart's own lines: the volume ratio of each minute against
// the 5-day average volume (the first eleven minutes damped, a minute
// without volume repeating the one before) and an index's long/short line
// against pandas' exponential averages.

#include "chartwindows/RealChartRegion.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The ratio as a trader reads it: the day's volume so far over what the
// 5-day average gives for the minutes so far.
std::vector<float> PlainRatios(const std::vector<float>& volumes, float avg5, float minutes)
{
    std::vector<float> out;
    double sum = 0;
    for (size_t i = 0; i < volumes.size(); ++i) {
        sum += volumes[i];
        out.push_back(volumes[i] > 0 ? float(sum / ((i + 1) * avg5 / minutes)) : (i ? out.back() : 0.0f));
    }
    return out;
}

TEST(IntradayVolumeRatio, TheFirstElevenMinutesAreDampedOnlyPastTenMinutes)
{
    const float avg5 = 24000; // 100 a minute over 240 minutes
    struct Case {
        const char* what;
        std::vector<float> volumes;
        bool damped;
    };
    const Case cases[] = {
        {"ten minutes", std::vector<float>(10, 200), false},
        {"eleven minutes", std::vector<float>(11, 200), true},
        {"thirty minutes", std::vector<float>(30, 50), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> out(c.volumes.size(), -1);
        ASSERT_TRUE(VolumeRatios(c.volumes.data(), int(c.volumes.size()), avg5, 240, out.data()));
        const std::vector<float> plain = PlainRatios(c.volumes, avg5, 240);
        for (size_t i = 0; i < out.size(); ++i) {
            const float damping = c.damped && i < 11 ? 3.0f - 0.2f * float(i) : 1.0f;
            EXPECT_NEAR(out[i], plain[i] / damping, 1e-5f * plain[i]) << "minute " << i;
        }
    }
}

TEST(IntradayVolumeRatio, AMinuteWithoutVolumeRepeatsTheOneBefore)
{
    const std::vector<float> volumes = {0, 300, 0, 100, 0, 0};
    std::vector<float> out(volumes.size(), -1);
    ASSERT_TRUE(VolumeRatios(volumes.data(), 6, 24000, 240, out.data()));
    EXPECT_EQ(out[0], 0.0f); // nothing before the first
    EXPECT_FLOAT_EQ(out[1], 300.0f / (2 * 100.0f));
    EXPECT_EQ(out[2], out[1]);
    EXPECT_FLOAT_EQ(out[3], 400.0f / (4 * 100.0f));
    EXPECT_EQ(out[4], out[3]);
    EXPECT_EQ(out[5], out[3]);
}

TEST(IntradayVolumeRatio, NoAverageOrNoMinutesGiveNoLine)
{
    const std::vector<float> volumes = {100, 200};
    std::vector<float> out = {-1, -1};
    for (float avg : {0.0f, -5.0f, 1e-39f, std::nanf("")})
        EXPECT_FALSE(VolumeRatios(volumes.data(), 2, avg, 240, out.data())) << avg;
    EXPECT_FALSE(VolumeRatios(volumes.data(), 2, 24000, 0, out.data()));
    EXPECT_FALSE(VolumeRatios(volumes.data(), 0, 24000, 240, out.data()));
    EXPECT_EQ(out[0], -1.0f);
}

TEST(IndexLongShortLine, MatchesPandasExponentialAverages)
{
    // A morning that rises, falls back and rises again.
    std::vector<float> closes;
    for (int i = 0; i < 120; ++i)
        closes.push_back(3000.0f + 25.0f * std::sin(float(i) / 9.0f) + 0.4f * float(i));
    const float base = 2990.5f;
    TempDir dir;
    {
        std::ofstream out(dir.File("closes.txt"));
        out.precision(9);
        for (float c : closes)
            out << c << "\n";
    }
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/chartwindows/long_short.py";
    // Debian's interpreter, which the python3-pandas package serves.
    const std::string command =
        "/usr/bin/python3 '" + script + "' '" + dir.File("closes.txt") + "' '" + dir.File("values.txt") + "' 2990.5";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<float> values = IndexLongShort(closes.data(), int(closes.size()), base);
    ASSERT_EQ(values.size(), closes.size());
    std::ifstream in(dir.File("values.txt"));
    double expected = 0;
    for (size_t i = 0; i < values.size() && in >> expected; ++i)
        EXPECT_NEAR(values[i], expected, 2e-6 * expected) << "minute " << i;
    EXPECT_EQ(values.front(), base);
}

TEST(IndexLongShortLine, AFirstCloseOfZeroGivesTheBaseNotInfinity)
{
    const std::vector<float> closes = {0, 0, 0};
    const std::vector<float> values = IndexLongShort(closes.data(), 3, 100);
    for (float v : values)
        EXPECT_EQ(v, 100.0f);
    EXPECT_TRUE(IndexLongShort(closes.data(), 0, 100).empty());
}

} // namespace
