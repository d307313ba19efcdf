/*
 * Smooths a float series by removing part of its frequency spectrum, or returns the strength of
 * its frequencies. FftFilter pads the series to a power of two and runs FftForward; depending on
 * the mode it then goes back through FftInverse or writes out magnitudes. Both transforms take the
 * length as an exponent k, and the caller provides room for 2^k values.
 */
#include "formula/core/FftFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307;

// Mirrors the lowest k bits: with k = 3, 1 (001) becomes 4 (100).
unsigned ReverseBits(unsigned v, int k)
{
    unsigned r = 0;
    for (int i = 0; i < k; ++i) {
        r = (r << 1) | (v & 1u);
        v >>= 1;
    }
    return r;
}

} // namespace

void FftForward(const std::complex<double>* input, std::complex<double>* output, int k)
{
    if (k < 0)
        return;
    const size_t m = size_t{1} << k;
    // Working on a copy lets input and output be the same array, which FftInverse relies on.
    std::vector<std::complex<double>> x(input, input + m);
    std::vector<std::complex<double>> w(m / 2 > 0 ? m / 2 : 1);
    for (size_t j = 0; j < m / 2; ++j)
        w[j] = std::complex<double>(std::cos(kTwoPi * double(j) / double(m)),
                                    -std::sin(kTwoPi * double(j) / double(m)));
    // Stage s splits every block of length L = 2^(k-s) into the sums of its
    // halves and their differences turned by the block's twiddles.
    for (int s = 0; s < k; ++s) {
        const size_t len = size_t{1} << (k - s);
        const size_t half = len / 2;
        // The twiddles are stored for the full length, so later stages skip through them: for m =
        // 8 and s = 1, half is 2 and w[0] and w[2] are used.
        const size_t step = size_t{1} << s;
        for (size_t start = 0; start < m; start += len) {
            for (size_t b = 0; b < half; ++b) {
                std::complex<double> u = x[start + b];
                std::complex<double> v = x[start + b + half];
                x[start + b] = u + v;
                x[start + b + half] = (u - v) * w[b * step];
            }
        }
    }
    // The stages leave the results in bit-reversed order; this puts them in order of frequency.
    for (size_t i = 0; i < m; ++i)
        output[ReverseBits(static_cast<unsigned>(i), k)] = x[i];
}

void FftInverse(const std::complex<double>* input, std::complex<double>* output, int k)
{
    if (k < 0)
        return;
    const size_t m = size_t{1} << k;
    std::vector<std::complex<double>> x(m);
    for (size_t i = 0; i < m; ++i)
        x[i] = std::conj(input[i]);
    // Conjugating before and after a forward transform and dividing by m gives the inverse, so no
    // second set of stages is needed.
    FftForward(x.data(), x.data(), k);
    for (size_t i = 0; i < m; ++i)
        output[i] = std::conj(x[i] / double(m));
}

// A mode above 1 smooths, more strongly as it grows, mode 1 goes forward and back without a cut,
// and 0 or less gives magnitudes.
bool FftFilter(const float* values, int n, int first, int mode, float* result)
{
    if (!values || !result || n < 1 || first < 0 || first >= n)
        return false;
    long long m = 1;
    int k = 0;
    // Finds the smallest power of two not below n: 100 gives m = 128 and k = 7, with a pad of 14
    // below.
    for (int guard = 0; m < n && guard < 10000; ++guard) {
        m *= 2;
        ++k;
    }
    if (m < n)
        return false;
    const long long pad = (m - n) / 2;

    std::vector<std::complex<double>> samples(static_cast<size_t>(m));
    for (long long pos = 0; pos < m; ++pos) {
        double v;
        // The first valid value also stands in for the entries before it, and the last value fills
        // the right end, so the padding adds no jump to zero.
        if (pos < pad + first)
            v = values[first];
        else if (pos < pad + n)
            v = values[pos - pad];
        else
            v = values[n - 1];
        samples[static_cast<size_t>(pos)] = std::complex<double>(v, 0.0);
    }
    std::vector<std::complex<double>> spectrum(static_cast<size_t>(m));
    FftForward(samples.data(), spectrum.data(), k);

    if (mode > 0) {
        if (mode > 1) {
            long long cut = m / mode;
            long long top = static_cast<long long>(static_cast<float>(m) * 0.9756098f);
            // For m = 128 and mode 4, bins 32 to 123 are cleared. A mode above m gives cut 0 and
            // clears nothing, which protects bin 0, the sum of the samples.
            if (cut >= 1 && cut < top)
                for (long long j = cut; j < top; ++j)
                    spectrum[static_cast<size_t>(j)] = 0.0;
        }
        FftInverse(spectrum.data(), samples.data(), k);
        for (int i = 0; i < n; ++i)
            result[i] = static_cast<float>(samples[static_cast<size_t>(pad + i)].real());
        return true;
    }

    std::fill(result, result + n, 0.0f);
    // Bin 0 is left out and the upper half mirrors the lower for real input. With n = 100, entries
    // 1 to 63 are set and the others stay 0.
    for (long long j = 1; j < m / 2 && j < n; ++j)
        result[j] = static_cast<float>(std::min(std::abs(spectrum[static_cast<size_t>(j)]), 1000.0));
    return true;
}
