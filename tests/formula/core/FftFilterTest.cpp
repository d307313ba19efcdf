/*
 * Checks a complex Fourier transform of power-of-two length against a direct sum, then a filter
 * for float series through its results. The filter's fourth argument selects what comes out: 0
 * gives a spectrum, 1 gives the input back and 4 smooths short periods away. Results from the
 * transforms are compared with tolerances because rounding differs between ways of summing.
 */
#include "formula/core/FftFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

// Direct sum with a negative exponent and no scaling, which fixes the sign and scale expected of
// FftForward. The factor 1/m therefore has to come from FftInverse, or the round trip would return
// x multiplied by m.
std::vector<std::complex<double>> NaiveDft(const std::vector<std::complex<double>>& x)
{
    const size_t m = x.size();
    std::vector<std::complex<double>> out(m);
    for (size_t j = 0; j < m; ++j) {
        std::complex<double> s = 0;
        for (size_t t = 0; t < m; ++t)
            s += x[t] * std::polar(1.0, -2.0 * M_PI * double(j * t) / double(m));
        out[j] = s;
    }
    return out;
}

} // namespace

TEST(Fft, ForwardMatchesTheDefinitionAndInverseRestores)
{
    // k is the base-2 logarithm of the length, so 0 covers a single point and 6 covers 64 points.
    for (int k : {0, 1, 3, 6}) {
        const size_t m = size_t{1} << k;
        std::vector<std::complex<double>> x(m);
        for (size_t i = 0; i < m; ++i)
            x[i] = std::complex<double>(std::sin(double(i) * 0.7) + double(i % 3), std::cos(double(i)));
        std::vector<std::complex<double>> y(m), back(m);
        FftForward(x.data(), y.data(), k);
        auto ref = NaiveDft(x);
        for (size_t j = 0; j < m; ++j)
            EXPECT_NEAR(std::abs(y[j] - ref[j]), 0.0, 1e-6) << "k=" << k << " j=" << j;
        FftInverse(y.data(), back.data(), k);
        for (size_t i = 0; i < m; ++i)
            EXPECT_NEAR(std::abs(back[i] - x[i]), 0.0, 1e-6);
    }
}

TEST(FftFilter, ModeOneReturnsTheInput)
{
    // 5 and 37 are not powers of two, so the filter has to cope with lengths that the transform
    // cannot take directly. The -99 fill exposes a slot that was never written.
    for (int n : {1, 5, 16, 37}) {
        std::vector<float> v(n), r(n, -99.0f);
        for (int i = 0; i < n; ++i)
            v[i] = 10.0f + float(i % 7) * 0.5f;
        ASSERT_TRUE(FftFilter(v.data(), n, 0, 1, r.data()));
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(r[i], v[i], 1e-4) << "n=" << n << " i=" << i;
    }
}

TEST(FftFilter, SpectrumOfAConstantIsZeroAndCapped)
{
    std::vector<float> v(20, 3.0f), r(20, -1.0f);
    ASSERT_TRUE(FftFilter(v.data(), 20, 0, 0, r.data()));
    for (float x : r)
        EXPECT_NEAR(x, 0.0f, 1e-4);

    // A strong alternating signal has a bin far above 1000.
    std::vector<float> w(64), s(64);
    // The square wave repeats every 4 samples, so its lowest nonzero bin is 64 / 4 = 16, where the
    // output is held at 1000. The upper half of the output, from 32 on, must be zero.
    for (int i = 0; i < 64; ++i)
        w[i] = (i % 4 < 2) ? 500.0f : -500.0f;
    ASSERT_TRUE(FftFilter(w.data(), 64, 0, 0, s.data()));
    EXPECT_FLOAT_EQ(s[0], 0.0f);
    EXPECT_FLOAT_EQ(s[16], 1000.0f);
    for (int j = 32; j < 64; ++j)
        EXPECT_FLOAT_EQ(s[j], 0.0f);
}

TEST(FftFilter, LowPassRemovesShortPeriods)
{
    const int n = 64;
    std::vector<float> v(n), r(n);
    // The values alternate between 99 and 101. A tolerance of 0.6 is smaller than the swing of 1,
    // so handing the input back unchanged would fail.
    for (int i = 0; i < n; ++i)
        v[i] = 100.0f + ((i % 2) ? 1.0f : -1.0f); // period of 2 bars
    ASSERT_TRUE(FftFilter(v.data(), n, 0, 4, r.data()));
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(r[i], 100.0f, 0.6f);
}

TEST(FftFilter, RefusesBadArguments)
{
    float v[3] = {1, 2, 3}, r[3];
    // The length must be positive and the third argument must lie in 0 to n - 1, so 3 is already
    // one too far for three values.
    EXPECT_FALSE(FftFilter(v, 0, 0, 1, r));
    EXPECT_FALSE(FftFilter(v, 3, 3, 1, r));
    EXPECT_FALSE(FftFilter(v, 3, -1, 1, r));
}
