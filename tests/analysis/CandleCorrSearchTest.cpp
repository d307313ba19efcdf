// The candle similarity search: coefficients against numpy's Pearson on the
// same f32 series, the length rule (a candidate of no more than half the
// template is not compared), the template's own security never a
// candidate, flat series without a coefficient, the order of the results,
// and a stopped search.

#include "analysis/CandleCorrSearch.h"
#include "securities/Securities.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the candle similarity search over generated daily bars and checks its coefficients, the
// time span it compared, the order of its results and how it stops. RandomBars makes the bars, the
// fixture keeps them per security, and Job hands them to the search through a load callback. For
// the numeric check, Series writes the compared tail of both series to a file, a Python script
// works out the expected coefficients, and these are matched to the results by security code. A
// test that replaces templateBars must do so before calling Job, which copies them.
std::vector<SHisData> RandomBars(uint32_t seed, int count, bool flat = false)
{
    // A linear congruential step on a uint32_t, whose overflow wraps by definition, so a seed
    // gives the same bars on every platform. The low eight bits are shifted out because they
    // repeat quickly in such a generator. The result lies in 0 to 999.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 1000;
    };
    std::vector<SHisData> bars;
    float close = 10.0f;
    for (int d = 0; d < count; ++d) {
        SHisData b;
        b.time = 1717372800u + uint32_t(d) * 86400u;
        b.open = close;
        // One draw moves the close by at most about 0.71: 0 gives -500 / 700 and 999 gives 499 /
        // 700. The floor of 1.0 keeps prices positive through a long fall. A flat series takes no
        // draw and stays at 10.
        if (!flat)
            close = std::max(1.0f, close + float(int(next()) - 500) / 700.0f);
        b.close = close;
        b.high = std::max(b.open, b.close) + (flat ? 0 : float(next() % 30) / 100.0f);
        b.low = std::min(b.open, b.close);
        // Ranges from 1000 to 1000 + 999 * 37 = 37963. It is constant for flat bars, so their
        // volume has no variance either.
        b.volume = flat ? 1000.0f : float(1000 + next() * 37);
        b.amount = b.volume * b.close;
        bars.push_back(b);
    }
    return bars;
}

// Nine significant digits are enough to restore any f32 exactly from text, so the script computes
// on the same values as the search.
std::string Series(const std::vector<SHisData>& bars, size_t from, bool volume)
{
    std::ostringstream out;
    out.precision(9);
    for (size_t i = from; i < bars.size(); ++i)
        out << (volume ? bars[i].volume : bars[i].close) << ' ';
    return out.str();
}

class CandleCorrSearchTest : public ::testing::Test {
protected:
    // Only securities added here get an entry in stored. One added through market directly makes
    // the load callback return false, which is how a candidate without data is simulated.
    CSecurities* Add(const char* code, std::vector<SHisData> bars)
    {
        CSecurities* s = market.Add(code, code);
        stored[s] = std::move(bars);
        return s;
    }
    SCandleCorrJob Job(const std::vector<CSecurities*>& candidates)
    {
        SCandleCorrJob job;
        job.templateBars = templateBars;
        // The expected price coefficients come from the closes that Series writes, so this choice
        // and Series have to change together.
        job.priceKind = 4;
        job.candidates = candidates;
        job.threads = 4;
        job.load = [this](CSecurities& s, uint16_t cycle, std::vector<SHisData>& bars) {
            // With four threads the callback can run concurrently, and both cycles and the lookup
            // are shared. The tests read cycles without the lock, after the search has returned.
            std::lock_guard lock(mutex);
            cycles.push_back(cycle);
            const auto it = stored.find(&s);
            if (it == stored.end())
                return false;
            bars = it->second;
            return true;
        };
        return job;
    }

    marketgen::CTestMarket market;
    std::map<const CSecurities*, std::vector<SHisData>> stored;
    std::vector<SHisData> templateBars = RandomBars(7, 40);
    std::mutex mutex;
    std::vector<uint16_t> cycles;
};

// A flat series has zero variance and a single point has no spread, so the quotient would be
// undefined. The flat case is tried on both sides, because either variance can be the zero one.
TEST(CandlePearsonTest, FlatOrShortSeriesHaveNoCoefficient)
{
    const float flat[] = {3, 3, 3, 3}, rising[] = {1, 2, 3, 4}, falling[] = {4, 3, 2, 1};
    EXPECT_EQ(CandlePearson(flat, rising, 4), kCandleCorrNoValue);
    EXPECT_EQ(CandlePearson(rising, flat, 4), kCandleCorrNoValue);
    EXPECT_EQ(CandlePearson(rising, rising, 1), kCandleCorrNoValue);
    EXPECT_FLOAT_EQ(CandlePearson(rising, falling, 4), -1.0f);
    EXPECT_FLOAT_EQ(CandlePearson(rising, rising, 4), 1.0f);
}

TEST_F(CandleCorrSearchTest, CoefficientsMatchNumpyAndFollowTheLengthRule)
{
    CSecurities* own = Add("SH600000", templateBars);
    CSecurities* longer = Add("SH600001", RandomBars(11, 90));
    CSecurities* shortest = Add("SH600002", RandomBars(12, 20)); // n / 2: not compared
    CSecurities* just = Add("SH600003", RandomBars(13, 21));     // compared over its 21 bars
    CSecurities* flat = Add("SH600004", RandomBars(14, 60, true));
    CSecurities* missing = market.Add("SH600005", "无数据");
    CSecurities* other = Add("SZ000001", RandomBars(15, 40));

    // The two blocks hold eight entries, two of them own, which leaves six.
    const auto candidates =
        CandleCorrCandidates({{own, longer, shortest, just}, {flat, missing, other, own}}, own);
    ASSERT_EQ(candidates.size(), 6u); // the template's own security is no candidate in either block
    for (CSecurities* c : candidates)
        EXPECT_NE(c, own);

    SCandleCorrJob job = Job(candidates);
    job.cycle = 9; // a weekly template: the candidates are read in weeks too
    std::vector<SCandleCorrResult> results;
    ASSERT_TRUE(RunCandleCorrSearch(job, results));
    ASSERT_EQ(results.size(), candidates.size());
    for (uint16_t c : cycles)
        EXPECT_EQ(c, 9);

    std::map<const CSecurities*, SCandleCorrResult> by;
    for (const auto& r : results)
        by[r.security] = r;
    EXPECT_EQ(by[shortest].firstTime, 0u);
    EXPECT_EQ(by[shortest].price, 0.0f);
    EXPECT_EQ(by[missing].firstTime, 0u);
    EXPECT_EQ(by[just].firstTime, stored[just].front().time);
    EXPECT_EQ(by[just].lastTime, stored[just].back().time);
    // Only the last 40 of the 90 bars are compared with the 40-bar template, so the span begins at
    // index 50.
    EXPECT_EQ(by[longer].firstTime, stored[longer][90 - 40].time);
    EXPECT_EQ(by[flat].price, kCandleCorrNoValue); // never 1.0
    EXPECT_EQ(by[flat].volume, kCandleCorrNoValue);

    TempDir dir;
    const std::string file = dir.File("series.txt");
    {
        // The inner scope closes the stream, and so flushes it, before the script opens the file.
        std::ofstream out(file);
        for (CSecurities* s : {longer, just, other, flat}) {
            // Both series are cut to their last k bars. For the 21-bar candidate k is 21, so the
            // template is written from index 19 on.
            const size_t k = std::min(templateBars.size(), stored[s].size());
            for (bool volume : {false, true})
                out << s->GetFullCode() << (volume ? "_v " : "_p ") << Series(templateBars, 40 - k, volume) << "| "
                    << Series(stored[s], stored[s].size() - k, volume) << '\n';
        }
    }
    const std::string output =
        pycheck::Output(std::string(MORAINE_SOURCE_DIR) + "/tests/analysis/candle_corr_expected.py", file);
    std::istringstream lines(output);
    std::string name, value;
    int checked = 0;
    while (lines >> name >> value) {
        // Drops the _p or _v suffix to get the code back; its last letter then picks the price or
        // the volume coefficient.
        const std::string code = name.substr(0, name.size() - 2);
        const bool volume = name.back() == 'v';
        const SCandleCorrResult* r = nullptr;
        for (const auto& [s, result] : by)
            if (s && s->GetFullCode() == code)
                r = &result;
        ASSERT_NE(r, nullptr) << name;
        const float got = volume ? r->volume : r->price;
        if (value == "nan")
            EXPECT_EQ(got, kCandleCorrNoValue) << name;
        else
            EXPECT_NEAR(got, std::stod(value), 1e-5) << name;
        ++checked;
    }
    // Four securities with a price and a volume line each. Without this count, empty script output
    // would skip the loop and pass.
    EXPECT_EQ(checked, 8) << output;

    // Ascending by price; the flat candidate without a coefficient last.
    for (size_t i = 1; i + 1 < results.size(); ++i)
        EXPECT_LE(results[i - 1].price, results[i].price);
    // The loop above stops one short of the last pair, so the place of the result without a
    // coefficient is checked here alone.
    EXPECT_EQ(results.back().security, flat);
}

// The candidate varies and is long enough to be compared, so the flat template alone is what
// leaves both coefficients without a value.
TEST_F(CandleCorrSearchTest, FlatTemplateGivesNoCoefficient)
{
    templateBars = RandomBars(3, 30, true);
    CSecurities* a = Add("SH600010", RandomBars(21, 50));
    std::vector<SCandleCorrResult> results;
    ASSERT_TRUE(RunCandleCorrSearch(Job({a}), results));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].price, kCandleCorrNoValue);
    EXPECT_EQ(results[0].volume, kCandleCorrNoValue);
}

TEST_F(CandleCorrSearchTest, StoppedOrWithoutTemplateGivesNoResults)
{
    CSecurities* a = Add("SH600020", RandomBars(31, 50));
    std::atomic<int> running{0};
    std::atomic<int> done{0};
    SCandleCorrJob job = Job({a, a, a});
    job.running = &running;
    job.done = &done;
    // Starts with two entries so that the empty check proves the search clears old results when it
    // is stopped.
    std::vector<SCandleCorrResult> results(2);
    EXPECT_FALSE(RunCandleCorrSearch(job, results));
    EXPECT_TRUE(results.empty());

    running = 1;
    EXPECT_TRUE(RunCandleCorrSearch(job, results));
    // The same security listed three times counts as three candidates.
    EXPECT_EQ(done.load(), 3);

    job.templateBars.clear();
    EXPECT_FALSE(RunCandleCorrSearch(job, results));
    EXPECT_TRUE(results.empty());
}

} // namespace
