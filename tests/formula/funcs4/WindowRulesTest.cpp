// HHV and LLV pick, among equal values, +0 and -0 and NaN, exactly the value
// the bar-by-bar rules pick; STD, STDP, VAR, VARP, DEVSQ and AVEDEV from the
// window's running sums agree with each window's statistics computed afresh
// in double precision, through NaN gaps, constant stretches, huge values
// that leave the window and windows as long as the data.

#include "CallHelper.h"

#include "formula/functions/FncIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The rules of HHV (high) and LLV over n >= 2 bars as the language states
// them, one bar after another: the running extreme (strictly better values
// replace it) while the window fills; then the new value when it is at least
// the last extreme, the last extreme while the value leaving was not it,
// else the window scanned afresh with strictly better values replacing.
std::vector<float> RuleExtreme(bool high, const std::vector<float>& x, int f, int n)
{
    auto better = [&](float a, float b) { return high ? a > b : a < b; };
    auto atLeast = [&](float a, float b) { return high ? a >= b : a <= b; };
    const int count = int(x.size());
    std::vector<float> out(x.size(), kNaN);
    float e = x[size_t(f)];
    for (int i = f; i < std::min(f + n, count); ++i) {
        if (better(x[size_t(i)], e))
            e = x[size_t(i)];
        out[size_t(i)] = e;
    }
    for (int i = f + n; i < count; ++i) {
        const float prev = out[size_t(i - 1)];
        if (atLeast(x[size_t(i)], prev)) {
            out[size_t(i)] = x[size_t(i)];
        } else if (better(prev, x[size_t(i - n)])) {
            out[size_t(i)] = prev;
        } else {
            float m = x[size_t(i - n + 1)];
            for (int j = i - n + 2; j <= i; ++j)
                if (better(x[size_t(j)], m))
                    m = x[size_t(j)];
            out[size_t(i)] = m;
        }
    }
    return out;
}

void ExpectRuleBits(uint32_t id, const std::vector<float>& x, int f, int n, const std::string& what)
{
    const FncResult r = CallFnc(FNC_SHAPE_SERIES_CONST, id, {FncArg::Series(x, f), FncArg::Number(float(n))},
                                int(x.size()));
    ASSERT_EQ(r.first, f) << what;
    const std::vector<float> want = RuleExtreme(id == FNC_HHV, x, f, n);
    for (size_t i = size_t(f); i < x.size(); ++i)
        ASSERT_EQ(Bits(r.values[i]), Bits(want[i])) << what << " bar " << i << ": " << r.values[i] << " for "
                                                    << want[i];
}

// Series over a few values, so that equal values, both zeros and NaN meet in
// every order inside the windows.
std::vector<float> Draw(const std::vector<float>& alphabet, int count, uint32_t seed)
{
    std::vector<float> x;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        x.push_back(alphabet[(seed >> 16) % alphabet.size()]);
    }
    return x;
}

TEST(WindowExtremes, PickTheValueTheRulesPick)
{
    const struct {
        const char* what;
        std::vector<float> alphabet;
    } alphabets[] = {
        {"prices", {10.5f, 10.25f, 11.0f, 9.75f, 10.5f, 12.0f}},
        {"equal values", {3.0f, 3.0f, 2.0f}},
        {"both zeros", {0.0f, -0.0f}},
        {"zeros among values", {0.0f, -0.0f, 1.0f, -1.0f}},
        {"NaN gaps", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, kNaN}},
        {"NaN, zeros and equal values", {kNaN, 0.0f, -0.0f, 1.0f, 1.0f, -2.0f}},
        {"mostly NaN", {kNaN, kNaN, kNaN, 7.0f, -0.0f}},
        {"infinities", {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.0f}},
    };
    for (const auto& a : alphabets)
        for (int n : {2, 3, 4, 5, 7, 8, 9, 16, 17, 40})
            for (int f : {0, 3})
                for (uint32_t seed : {1u, 2u, 3u})
                    for (uint32_t id : {FNC_HHV, FNC_LLV})
                        ExpectRuleBits(id, Draw(a.alphabet, 120, seed + uint32_t(n)), f, n,
                                       std::string(a.what) + (id == FNC_HHV ? " HHV" : " LLV") + " n " +
                                           std::to_string(n) + " first " + std::to_string(f));
}

TEST(WindowExtremes, WindowsAsLongAsTheDataOrLonger)
{
    const std::vector<float> x = {4, -0.0f, 0.0f, 7, kNaN, 7, 2};
    for (int n : {6, 7, 8, 100})
        for (uint32_t id : {FNC_HHV, FNC_LLV})
            ExpectRuleBits(id, x, 0, n, "n " + std::to_string(n));
}

TEST(WindowExtremes, ZerosOfBothSignsAsTheRulesChoose)
{
    // The newest of equal values enters; a window scanned afresh keeps the oldest.
    const std::vector<float> x = {-0.0f, 0.0f, -1.0f, -1.0f, 0.0f, -0.0f, -2.0f, -3.0f};
    const FncResult r =
        CallFnc(FNC_SHAPE_SERIES_CONST, FNC_HHV, {FncArg::Series(x), FncArg::Number(2)}, int(x.size()));
    const std::vector<float> want = {-0.0f, -0.0f, 0.0f, -1.0f, 0.0f, -0.0f, -0.0f, -2.0f};
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(Bits(r.values[i]), Bits(want[i])) << "bar " << i;
}

// ---- moving-window statistics

enum : uint32_t { kAveDev = 0x40901, kDevSq = 0x40902, kStd = 0x40905, kStdP = 0x40907, kVar = 0x40908, kVarP = 0x40909 };

// The statistic of x[i-n+1..i], two passes in double; NaN when a value of
// the window is not finite.
double Oracle(uint32_t id, const std::vector<float>& x, int i, int n)
{
    if (n == 1 && (id == kStd || id == kVar))
        return 0.0;
    double sum = 0;
    for (int k = i - n + 1; k <= i; ++k) {
        if (!std::isfinite(x[size_t(k)]))
            return std::nan("");
        sum += x[size_t(k)];
    }
    const double mean = sum / n;
    double sq = 0, dev = 0;
    for (int k = i - n + 1; k <= i; ++k) {
        sq += (x[size_t(k)] - mean) * (x[size_t(k)] - mean);
        dev += std::fabs(x[size_t(k)] - mean);
    }
    switch (id) {
    case kAveDev: return dev / n;
    case kDevSq: return sq;
    case kStd: return std::sqrt(sq / (n - 1));
    case kVar: return sq / (n - 1);
    case kStdP: return std::sqrt(sq / n);
    default: return sq / n;
    }
}

void ExpectStatistics(const std::vector<float>& x, int f, int n, double scale, const std::string& what)
{
    for (uint32_t id : {kAveDev, kDevSq, kStd, kStdP, kVar, kVarP}) {
        const FncResult r = CallFnc(FNC_SHAPE_SERIES_CONST, id, {FncArg::Series(x, f), FncArg::Number(float(n))},
                                    int(x.size()));
        const std::string name = what + " id " + std::to_string(id - 0x40900) + " n " + std::to_string(n);
        ASSERT_EQ(r.first, f + n - 1) << name;
        for (int i = f + n - 1; i < int(x.size()); ++i) {
            const double want = Oracle(id, x, i, n);
            const float got = r.values[size_t(i)];
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got)) << name << " bar " << i;
                continue;
            }
            if (want > std::numeric_limits<float>::max()) {
                EXPECT_EQ(got, std::numeric_limits<float>::infinity()) << name << " bar " << i;
                continue;
            }
            // One rounding to float, beside a tolerance of the statistic's
            // scale for a deviation near zero (squares carry twice the digits).
            const double limit = 2e-7 * std::fabs(want) + 1e-12 * scale;
            EXPECT_NEAR(got, want, limit) << name << " bar " << i;
        }
    }
}

std::vector<float> Walk(int count, float start, float step, uint32_t seed)
{
    std::vector<float> x;
    float v = start;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v += step * (float(seed >> 8) / float(1u << 24) - 0.5f);
        x.push_back(v);
    }
    return x;
}

TEST(MovingStatistics, AgreeWithEachWindowComputedAfresh)
{
    std::vector<float> gaps = Walk(300, 20.0f, 0.8f, 7);
    for (size_t i = 40; i < gaps.size(); i += 37)
        gaps[i] = kNaN;
    std::vector<float> flat(200, 12.34f);
    for (size_t i = 100; i < flat.size(); ++i)
        flat[i] = i < 150 ? 12.35f : 0.1f;
    std::vector<float> outlier = Walk(200, 50.0f, 1.0f, 9);
    outlier[60] = 3.0e30f;
    outlier[61] = -2.0e30f;
    std::vector<float> infinity = Walk(100, 5.0f, 0.1f, 11);
    infinity[30] = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        std::vector<float> x;
        double scale; // of the squares of the values
    } tables[] = {
        {"prices", Walk(400, 30.0f, 1.0f, 3), 1e3},
        {"volumes", Walk(400, 2.0e6f, 3.0e5f, 5), 1e13},
        {"prices near zero", Walk(300, 0.0f, 0.01f, 13), 1e-2},
        {"NaN gaps", gaps, 1e3},
        {"constant stretches", flat, 1e3},
        {"huge values leaving the window", outlier, 1e4},
        {"an infinity", infinity, 1e2},
    };
    for (const auto& t : tables)
        for (int n : {1, 2, 5, 20, 60})
            for (int f : {0, 7})
                ExpectStatistics(t.x, f, n, t.scale, std::string(t.what) + " first " + std::to_string(f));
}

TEST(MovingStatistics, AConstantSeriesHasNoDeviation)
{
    const std::vector<float> x(50, 17.3f);
    for (uint32_t id : {kAveDev, kDevSq, kStd, kStdP, kVar, kVarP}) {
        const FncResult r =
            CallFnc(FNC_SHAPE_SERIES_CONST, id, {FncArg::Series(x), FncArg::Number(10)}, int(x.size()));
        ASSERT_EQ(r.first, 9);
        for (size_t i = 9; i < x.size(); ++i)
            EXPECT_EQ(r.values[i], 0.0f) << "id " << (id - 0x40900) << " bar " << i;
    }
}

TEST(MovingStatistics, WindowsAsLongAsTheData)
{
    const std::vector<float> x = Walk(12, 8.0f, 1.0f, 17);
    // The deviations and variances need one value more than the window;
    // DEVSQ and AVEDEV take it whole.
    for (uint32_t id : {kStd, kVar, kStdP, kVarP})
        EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST, id, {FncArg::Series(x), FncArg::Number(12)}, 12).first, -1);
    for (uint32_t id : {kDevSq, kAveDev})
        EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST, id, {FncArg::Series(x), FncArg::Number(12)}, 12).first, 11);
    for (uint32_t id : {kDevSq, kAveDev})
        EXPECT_EQ(CallFnc(FNC_SHAPE_SERIES_CONST, id, {FncArg::Series(x), FncArg::Number(13)}, 12).first, -1);
    ExpectStatistics(x, 0, 11, 1e2, "eleven of twelve");
}

} // namespace
