#pragma once
// The Fourier filter behind the formula function FFT and its transforms.

#include <complex>

// Unnormalised discrete Fourier transform of 2^k samples (radix 2, decimation
// in frequency, outputs in natural order). input and output may be the same.
void FftForward(const std::complex<double>* input, std::complex<double>* output, int k);
// Inverse of FftForward, divided by 2^k.
void FftInverse(const std::complex<double>* input, std::complex<double>* output, int k);

// values[0..n-1] with first valid index first (0 <= first < n) into result[0..n-1].
// mode > 0: low-pass that removes the components whose period is shorter than
// mode bars (mode 1 gives the input back); mode <= 0: the magnitude spectrum,
// bin 0 set to 0 and every magnitude capped at 1000. Returns false (result
// untouched) for arguments outside those ranges.
bool FftFilter(const float* values, int n, int first, int mode, float* result);
